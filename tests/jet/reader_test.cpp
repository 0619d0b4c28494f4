// Reading hand-laid Jet 4 files: each fixture shows one feature of the
// format, and the expected values are what the fixture stores.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "jet/format/database.h"
#include "jet/format/header.h"
#include "tests/jet/fixture.h"
#include "tests/jet/support.h"

using jet::Database;
using tests::jet::show;

namespace {

std::vector<std::vector<std::string>> shownRows(const Database& db, std::u16string_view table) {
    const jet::TableDef* t = db.findTable(table);
    EXPECT_NE(t, nullptr);
    std::vector<std::vector<std::string>> out;
    if (!t) return out;
    for (const auto& row : db.readRows(*t)) {
        out.emplace_back();
        for (const jet::Value& v : row) out.back().push_back(show(v));
    }
    return out;
}

const std::string kNull = "<null>";

}  // namespace

TEST(JetReader, SampleRowsHoldEveryKindOfValue) {
    Database db(tests::jet::sampleDatabase());
    // Columns: ID Name Price Active Note Ratio Small Count Weight When Key Amount Blob Pic.
    // Row 3 was moved to the second page (its slot on the first page is an
    // overflow pointer), so it is read in the place of that slot; the
    // deleted slot between rows 1 and 3 is passed over; row 5 carries only
    // the table's first three columns.
    const std::vector<std::vector<std::string>> expected = {
        {"1", "Alpha", "12.3400", "1", "short memo", "0.5", "7", "-3", "1.5", "36526.25",
         "0x101112131415161718191a1b1c1d1e1f", "-123.45", "0x010203", kNull},
        {"3", "Moved", kNull, "0", std::string(3000, 'x'), kNull, kNull, kNull, kNull, kNull, kNull, kNull, kNull,
         "0x89504e47000102"},
        {"4", "宋体.shx", kNull, "0", "备注在单独的页上", kNull, kNull, kNull, kNull, kNull, kNull, kNull, kNull,
         kNull},
        {"5", "Old", kNull, "0", kNull, kNull, kNull, kNull, kNull, kNull, kNull, kNull, kNull, kNull},
        {"6", "Mix宋体abc字", "-5.0000", "1", "", kNull, "255", "32767", "-2.25", kNull, kNull, "0.07", kNull, kNull},
    };
    EXPECT_EQ(shownRows(db, u"Fonts"), expected);
}

TEST(JetReader, ColumnsStandInNumberOrderWithTheDroppedNumberLeftOut) {
    Database db(tests::jet::droppedColumnDatabase());
    const jet::TableDef* t = db.findTable(u"数据表1");
    ASSERT_NE(t, nullptr);
    ASSERT_EQ(t->columns.size(), 2u);
    EXPECT_EQ(t->columns[0].name, u"下载地址");
    EXPECT_EQ(t->columns[0].number, 1);
    EXPECT_EQ(t->columns[0].maxLength, 510);
    EXPECT_EQ(t->columns[1].name, u"字体名");
    EXPECT_EQ(t->columns[1].number, 2);
    EXPECT_EQ(t->columns[1].maxLength, 40);
    for (const jet::ColumnDef& c : t->columns) {
        EXPECT_EQ(c.type, jet::DataType::Text);
        EXPECT_EQ(c.sortOrder, 0x0804);
        EXPECT_TRUE(c.nullable);
        EXPECT_FALSE(c.compressedUnicode);
        EXPECT_FALSE(c.fixedLength);
    }
    EXPECT_EQ(t->rowCount, 3u);
    EXPECT_EQ(t->column(u"字体名"), &t->columns[1]);
    EXPECT_EQ(t->column(u"字体"), nullptr);
}

// The same content laid out in every way the format allows must read the same.
class JetReaderLayout : public ::testing::TestWithParam<std::pair<const char*, tests::jet::Layout>> {};

TEST_P(JetReaderLayout, ReadsTheSameRows) {
    Database db(tests::jet::droppedColumnDatabase(GetParam().second));
    // Every row also stores the dropped column's value (the longer name);
    // the deleted copy of the first row stays hidden.
    const std::vector<std::vector<std::string>> expected = {
        {"http://fonts.example/soft/show.asp?id=1", "宋体.shx"},
        {"http://fonts.example/soft/show.asp?id=2", "txt.shx"},
        {" http://fonts.example/soft/show.asp?id=3", "Single-line FangSong"},
    };
    EXPECT_EQ(shownRows(db, u"数据表1"), expected);
    EXPECT_EQ(db.tableNames(), std::vector<std::u16string>{u"数据表1"});
}

tests::jet::Layout layout(void (*change)(tests::jet::Layout&)) {
    tests::jet::Layout l;
    change(l);
    return l;
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, JetReaderLayout,
    ::testing::Values(std::pair{"inline_usage_map", tests::jet::Layout{}},
                      std::pair{"reference_usage_map", layout([](auto& l) { l.referenceMap = true; })},
                      std::pair{"definition_over_two_pages", layout([](auto& l) { l.splitDefinitionAt = 100; })},
                      std::pair{"with_indexes", layout([](auto& l) { l.indexes = 2; })},
                      std::pair{"indexes_and_split", layout([](auto& l) { l.splitDefinitionAt = 200, l.indexes = 3; })},
                      std::pair{"enciphered_pages", layout([](auto& l) { l.databaseKey = 0x5A17C3E1; })}),
    [](const auto& info) { return std::string(info.param.first); });

TEST(JetReader, TableNamesLeaveSystemTablesOutUnlessAsked) {
    Database db(tests::jet::sampleDatabase());
    EXPECT_EQ(db.tableNames(), std::vector<std::u16string>{u"Fonts"});
    std::vector<std::u16string> all = db.tableNames(true);
    EXPECT_NE(std::find(all.begin(), all.end(), u"MSysObjects"), all.end());
    EXPECT_EQ(db.findTable(u"fonts"), nullptr);  // names compare exactly
    EXPECT_NE(db.findTable(u"MSysObjects"), nullptr);
}

TEST(JetReader, HeaderSettingsAreDeciphered) {
    Database plain(tests::jet::droppedColumnDatabase());
    EXPECT_EQ(plain.header().version, 1);
    EXPECT_EQ(plain.header().codePage, 1252);
    EXPECT_EQ(plain.header().sortOrder & 0xFFFF, 0x0804u);
    EXPECT_EQ(plain.header().databaseKey, 0u);
    EXPECT_TRUE(plain.header().password.empty());

    Database locked(tests::jet::droppedColumnDatabase(layout([](auto& l) { l.password = u"秘密pw"; })));
    EXPECT_EQ(locked.header().password, u"秘密pw");
}

TEST(JetReader, CopiedDefinitionReadsLikeTheOriginal) {
    Database db(tests::jet::droppedColumnDatabase());
    jet::TableDef copy = *db.findTable(u"数据表1");
    size_t n = 0;
    db.forEachRow(copy, [&](std::span<const jet::Value> row) {
        EXPECT_EQ(row.size(), 2u);
        ++n;
    });
    EXPECT_EQ(n, 3u);
    copy.name = u"Nope";
    EXPECT_THROW(db.forEachRow(copy, [](std::span<const jet::Value>) {}), std::invalid_argument);
}

TEST(JetReader, FromFileTakesAUtf8Path) {
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / fs::path(u8"jet读取测试");
    fs::create_directories(dir);
    fs::path file = dir / fs::path(u8"目录.mdb");
    tests::jet::Bytes bytes = tests::jet::droppedColumnDatabase();
    {
        std::ofstream out(file, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    std::u8string u8 = file.u8string();
    std::string path(u8.begin(), u8.end());
    {
        // The database holds its file while it lives: Windows removes no open file.
        Database db = Database::fromFile(path);
        EXPECT_EQ(db.tableNames(), std::vector<std::u16string>{u"数据表1"});
    }
    fs::remove_all(dir);

    try {
        Database::fromFile(path);
        FAIL() << "opened a missing file";
    } catch (const jet::FormatError& e) {
        EXPECT_NE(std::string(e.what()).find("cannot open"), std::string::npos) << e.what();
    }
}

#ifndef _WIN32
// The fixtures must be real Jet 4 files, not only files this reader
// accepts: mdbtools must read the same values from them.
namespace {

std::vector<std::vector<std::string>> mdbExport(const std::string& file, const std::string& table) {
    int status = 0;
    std::string out =
        tests::jet::run("mdb-export -H -Q -d '\x1f' -R '\x1e' '" + file + "' '" + table + "' 2>/dev/null", &status);
    EXPECT_EQ(status, 0) << "mdb-export failed on " << file;
    return tests::jet::splitRecords(out);
}

}  // namespace

TEST(JetReader, FixturesReadTheSameWithMdbtools) {
    if (std::system("command -v mdb-export >/dev/null 2>&1") != 0) GTEST_SKIP() << "mdb-export is not installed";
    struct Case {
        const char* file;
        tests::jet::Bytes bytes;
        std::u16string table;
    } cases[] = {{"sample", tests::jet::sampleDatabase(), u"Fonts"},
                 {"dropped", tests::jet::droppedColumnDatabase(), u"数据表1"},
                 {"dropped_ref", tests::jet::droppedColumnDatabase(layout([](auto& l) {
                      l.referenceMap = true;
                      l.indexes = 1;
                  })),
                  u"数据表1"}};
    for (Case& c : cases) {
        std::string path =
            (std::filesystem::temp_directory_path() / (std::string("jet_fixture_") + c.file + ".mdb")).string();
        {
            std::ofstream out(path, std::ios::binary);
            out.write(reinterpret_cast<const char*>(c.bytes.data()), std::streamsize(c.bytes.size()));
        }
        Database db(c.bytes);
        const jet::TableDef* t = db.findTable(c.table);
        ASSERT_NE(t, nullptr);
        // Compare the columns whose printed form mdb-export does not choose by
        // its own settings; rows as sets, since mdbtools reads a moved row
        // where it lies rather than where its pointer stands.
        std::vector<std::vector<std::string>> ours, theirs;
        for (const auto& row : db.readRows(*t)) {
            ours.emplace_back();
            for (size_t i = 0; i < row.size(); ++i) {
                jet::DataType type = t->columns[i].type;
                bool comparable = type == jet::DataType::Text || type == jet::DataType::Memo ||
                                  type == jet::DataType::LongInteger || type == jet::DataType::Integer ||
                                  type == jet::DataType::Byte || type == jet::DataType::Boolean ||
                                  type == jet::DataType::Money || type == jet::DataType::Numeric;
                ours.back().push_back(!comparable ? "-" : jet::isNull(row[i]) ? "" : show(row[i]));
            }
        }
        for (auto row : mdbExport(path, tests::jet::utf8(c.table))) {
            row.resize(t->columns.size());
            for (size_t i = 0; i < row.size(); ++i)
                if (ours.front()[i] == "-") row[i] = "-";
            theirs.push_back(row);
        }
        std::sort(ours.begin(), ours.end());
        std::sort(theirs.begin(), theirs.end());
        EXPECT_EQ(ours, theirs) << c.file;
        std::remove(path.c_str());
    }
}
#endif
