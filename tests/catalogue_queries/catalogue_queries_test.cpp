// 数据库连接1 and 记录集1 on the real catalogue, as the main window drives
// them: connecting, the full listing, name searches, positions and reads, and
// a failed open that shows exactly one message.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/owners.h"
#include "platform/platform.h"
#include "catalogue/catalogue_queries.h"

using namespace catalogue;
using platform::MessageBoxFunction;
using platform::setMessageBoxFunction;

namespace {

struct MessageBoxCall {
    HWND owner;
    std::wstring text;
    const wchar_t* caption;
    UINT flags;
};
std::vector<MessageBoxCall> messageBoxes;

int recordMessageBox(HWND owner, const wchar_t* text, const wchar_t* caption, UINT flags) {
    messageBoxes.push_back({owner, text ? text : L"(null)", caption, flags});
    return IDOK;
}

std::filesystem::path besideTest(const wchar_t* name) {
    wchar_t exe[MAX_PATH];
    GetModuleFileNameW(nullptr, exe, MAX_PATH);
    return std::filesystem::path(exe).parent_path() / name;
}

const std::wstring kTable = L"数据表1";
const std::wstring kName = L"字体名";
const std::wstring kAddress = L"下载地址";

class CatalogueQueries : public ::testing::Test {
protected:
    void SetUp() override {
        messageBoxes.clear();
        previous = platform::setMessageBoxFunction(recordMessageBox);
        path = besideTest(L"catalogue_queries.mdb").wstring();
        ASSERT_TRUE(connection.ConnectCatalogue(path, L""));
        ASSERT_TRUE(records.BindConnection(connection));
    }
    void TearDown() override {
        platform::setMessageBoxFunction(previous);
        EXPECT_TRUE(messageBoxes.empty() || expectMessages);
    }

    std::vector<std::wstring> names() {
        std::vector<std::wstring> out;
        for (int32_t k = 0; k < records.RecordCount(); ++k) {
            records.MoveToIndex(k);
            out.push_back(records.ReadFieldText(kName));
        }
        return out;
    }

    platform::MessageBoxFunction previous = nullptr;
    bool expectMessages = false;
    std::wstring path;
    CatalogueConnection connection;
    CatalogueRecordSet records;
};

TEST_F(CatalogueQueries, ConnectionStringAsTheProgramForms) {
    EXPECT_EQ(connection.connectionString(), L"Provider=Microsoft.Jet.OLEDB.4.0; Data Source=" + path);
    CatalogueConnection other;
    EXPECT_TRUE(other.ConnectCatalogue(path, L"pw"));  // no password on the catalogue: accepted
    EXPECT_EQ(other.connectionString(),
              L"Provider=Microsoft.Jet.OLEDB.4.0; Data Source=" + path + L";Jet OLEDB:Database Password=pw;");
}

TEST_F(CatalogueQueries, FullListingAndPositions) {
    ASSERT_TRUE(records.OpenSorted(kTable.c_str(), L"字体名 ASC"));
    EXPECT_EQ(records.lastQueryText(), L"select * from 数据表1 order by 字体名 ASC");
    const int32_t n = records.RecordCount();
    ASSERT_EQ(n, 2055);
    EXPECT_EQ(records.RecordCount(), n);
    // The first row is current after the open; every row has both values.
    EXPECT_FALSE(records.ReadFieldText(kName).empty());
    const auto all = names();
    for (const auto& name : all) EXPECT_FALSE(name.empty());
    records.MoveToIndex(n - 1);
    EXPECT_EQ(records.ReadFieldText(L"下载地址").rfind(L"http://", 0) == 0 ||
                  records.ReadFieldText(L"下载地址").rfind(L" http://", 0) == 0,
              true);

    struct Read {
        int32_t k;
        bool hasRow;
    };
    for (const Read r : {Read{n, false}, Read{-1, false}, Read{0, true}, Read{n + 5, true}}) {
        SCOPED_TRACE(r.k);
        records.MoveToIndex(r.k);
        EXPECT_EQ(!records.ReadFieldText(kName).empty(), r.hasRow);
        EXPECT_EQ(!records.ReadFieldText(kAddress).empty(), r.hasRow);
    }
    records.MoveToIndex(0);
    EXPECT_EQ(records.ReadFieldText(L"no such column"), L"");
}

TEST_F(CatalogueQueries, NameSearches) {
    struct Case {
        std::wstring typed;
        int32_t minimum, maximum;
    };
    const Case cases[] = {
        {L"'", 0, 0}, {L"%", 2055, 2055}, {L"_", 2055, 2055}, {L"shx", 2047, 2055},   {L"  ", 0, 2055},
        {L"[", 0, 0}, {L"宋体", 1, 15},   {L"zzzzqqq", 0, 0}, {L"' or 1=1 --", 0, 0}, {L"%' order by", 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.typed.begin(), c.typed.end()));
        ASSERT_TRUE(records.OpenNameSearch(c.typed));
        // The typed text never becomes part of the query's text.
        EXPECT_EQ(records.lastQueryText(), L"select * from 数据表1 where 字体名 like ? order by 字体名 ASC");
        EXPECT_GE(records.RecordCount(), c.minimum);
        EXPECT_LE(records.RecordCount(), c.maximum);
        if (c.maximum == 0) {
            EXPECT_EQ(records.ReadFieldText(kName), L"");
        }
    }
    // "shx" finds ".SHX" and ".shx" alike.
    ASSERT_TRUE(records.OpenNameSearch(L"shx"));
    bool upper = false, lower = false;
    for (const auto& name : names()) {
        upper = upper || name.ends_with(L".SHX");
        lower = lower || name.ends_with(L".shx");
    }
    EXPECT_TRUE(upper && lower);
}

// Which of these names the catalogue holds: each name it holds once, as it
// writes it, and its rows in the list's order; the names only ever bound.
TEST_F(CatalogueQueries, FontNamesAnswerWithTheNamesHeld) {
    const std::vector<std::u16string> asked = {u"TXT.SHX",  u"agreverence-roman.sh", u"txt.shx",
                                               u"none.shx", u"' or 1=1 --",          u"黑体.shx"};
    const std::optional<std::vector<std::u16string>> held = records.openFontNames(asked);
    ASSERT_TRUE(held.has_value());
    std::vector<std::u16string> sorted = *held;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<std::u16string>{u"AGReverence-Roman.sh", u"txt.shx", u"黑体.shx"}));
    EXPECT_EQ(records.lastQueryText(), L"select * from 数据表1 where 字体名 in (?, ?, ?, ?, ?, ?) order by 字体名 ASC");
    // txt.shx is catalogued twice: four rows for three names.
    EXPECT_EQ(records.RecordCount(), 4);
    // No names, no rows; a name the catalogue's own comparison takes for
    // another (a long s) is not one of the names asked for.
    EXPECT_EQ(records.openFontNames({}), std::vector<std::u16string>{});
    EXPECT_EQ(records.RecordCount(), 0);
    EXPECT_EQ(records.openFontNames(std::vector<std::u16string>{u"\u017Fimplex.shx"}), std::vector<std::u16string>{});
}

TEST_F(CatalogueQueries, FailedOpenShowsOneMessageThenNothing) {
    expectMessages = true;
    ASSERT_TRUE(records.OpenNameSearch(L"shx"));
    ASSERT_GT(records.RecordCount(), 0);
    EXPECT_FALSE(records.OpenSorted(L"数据表9", L"字体名 ASC"));
    ASSERT_EQ(messageBoxes.size(), 1u);
    EXPECT_EQ(messageBoxes[0].owner, nullptr);
    EXPECT_EQ(messageBoxes[0].caption, nullptr);
    EXPECT_EQ(messageBoxes[0].flags, static_cast<UINT>(MB_OK));
    EXPECT_NE(messageBoxes[0].text.find(L"数据表9"), std::wstring::npos);
    // Closed: −1, empty reads, and no further message from any of them.
    EXPECT_EQ(records.RecordCount(), -1);
    records.MoveToIndex(0);
    EXPECT_EQ(records.ReadFieldText(kName), L"");
    EXPECT_EQ(records.ReadFieldText(kAddress), L"");
    EXPECT_EQ(records.RecordCount(), -1);
    EXPECT_EQ(messageBoxes.size(), 1u);
    // The next good open works again.
    EXPECT_TRUE(records.OpenSorted(kTable.c_str(), L"字体名 ASC"));
    EXPECT_EQ(records.RecordCount(), 2055);
    // Missing arguments yield false without a message.
    EXPECT_FALSE(records.OpenSorted(nullptr, L"字体名 ASC"));
    EXPECT_EQ(messageBoxes.size(), 1u);
}

TEST_F(CatalogueQueries, UnboundOrUnconnectedRecordSets) {
    CatalogueRecordSet unbound;
    EXPECT_FALSE(unbound.OpenNameSearch(L"shx"));  // no connection bound: no message
    EXPECT_EQ(unbound.RecordCount(), -1);
    EXPECT_EQ(unbound.ReadFieldText(kName), L"");

    // Connecting fails silently for a missing or a broken file.
    CatalogueConnection bad;
    EXPECT_FALSE(bad.ConnectCatalogue(besideTest(L"missing.mdb").wstring(), L""));
    const auto broken = besideTest(L"broken.mdb");
    {
        platform::KernelHandle f(
            CreateFileW(broken.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
        ASSERT_TRUE(f);
        DWORD written;
        WriteFile(f.get(), "not a database", 14, &written, nullptr);
    }
    EXPECT_FALSE(bad.ConnectCatalogue(broken.wstring(), L""));
    DeleteFileW(broken.c_str());
    EXPECT_TRUE(messageBoxes.empty());
}

// While connected the file is held: an exclusive writer (the start-up's
// extraction) cannot open it; after the connection is gone it can. The path
// has Chinese characters, as a user's temporary directory may.
TEST_F(CatalogueQueries, ConnectionHoldsTheFile) {
    const auto dir = besideTest(L"临时目录");
    std::filesystem::create_directories(dir);
    const auto copy = dir / L"mrvn.mdb";
    ASSERT_TRUE(CopyFileW(path.c_str(), copy.c_str(), FALSE));
    const auto exclusiveWrite = [&] {
        platform::KernelHandle f(
            CreateFileW(copy.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        return static_cast<bool>(f);
    };
    {
        CatalogueConnection held;
        ASSERT_TRUE(held.ConnectCatalogue(copy.wstring(), L""));
        EXPECT_FALSE(exclusiveWrite());
        // A second reader (another copy of the program) still connects.
        CatalogueConnection second;
        EXPECT_TRUE(second.ConnectCatalogue(copy.wstring(), L""));
        CatalogueRecordSet rs;
        ASSERT_TRUE(rs.BindConnection(held));
        ASSERT_TRUE(rs.OpenNameSearch(L"shx"));
        EXPECT_GE(rs.RecordCount(), 2047);
    }
    EXPECT_TRUE(exclusiveWrite());
    std::filesystem::remove_all(dir);
}

}  // namespace
