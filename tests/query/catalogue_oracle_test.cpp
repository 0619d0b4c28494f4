// The real catalogue: every search of a table of texts, and the full
// listings, must give the rows that mdbtools reads from the same file,
// filtered and sorted here by a small implementation of our rules of our own
// (case folding as far as it reaches the catalogue's ASCII names, class
// order, GB2312 order through iconv(3)).
#include <gtest/gtest.h>

#include <iconv.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include <fstream>

#include "jet/format/header.h"
#include "jet/query/record_set.h"
#include "jet/query/text.h"
#include "jet/writer/database_writer.h"
#include "tools/catalogue/catalogue_source.h"

using namespace jet::query;

namespace {

constexpr char kCatalogue[] = MORVANE_CATALOGUE_MDB;

struct Font {
    std::u16string name;
    std::u16string address;
    bool operator==(const Font&) const = default;
};

std::vector<std::string> split(const std::string& s, char sep) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (size_t end; (end = s.find(sep, start)) != std::string::npos; start = end + 1)
        parts.push_back(s.substr(start, end - start));
    parts.push_back(s.substr(start));
    return parts;
}

// 数据表1 as mdb-export reads it, in table order.
std::vector<Font> exportedRows(const std::string& file = kCatalogue) {
    const std::string command = "mdb-export -d '\t' -Q '" + file + "' 数据表1";
    std::FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return {};
    std::string out;
    char buf[4096];
    for (size_t n; (n = fread(buf, 1, sizeof buf, pipe)) > 0;) out.append(buf, n);
    EXPECT_EQ(pclose(pipe), 0) << command;
    std::vector<std::string> lines = split(out, '\n');
    while (!lines.empty() && lines.back().empty()) lines.pop_back();
    if (lines.empty()) return {};
    const auto header = split(lines[0], '\t');
    const size_t nameAt = std::find(header.begin(), header.end(), "字体名") - header.begin();
    const size_t addressAt = std::find(header.begin(), header.end(), "下载地址") - header.begin();
    EXPECT_LT(nameAt, header.size());
    EXPECT_LT(addressAt, header.size());
    std::vector<Font> rows;
    for (size_t i = 1; i < lines.size(); ++i) {
        const auto f = split(lines[i], '\t');
        EXPECT_EQ(f.size(), header.size()) << lines[i];
        if (f.size() != header.size()) continue;
        rows.push_back({fromUtf8(f[nameAt]), fromUtf8(f[addressAt])});
    }
    return rows;
}

// Of all the characters that Unicode's simple case folding changes, these
// fold into ASCII: the capitals, LATIN SMALL LETTER LONG S and KELVIN SIGN;
// and the Cyrillic capitals of the catalogue's code page fold to their small
// forms.
char16_t lower(char16_t c) {
    if (c >= u'A' && c <= u'Z') return static_cast<char16_t>(c + 32);
    if (c == u'\u017F') return u's';
    if (c == u'\u212A') return u'k';
    if (c >= 0x0410 && c <= 0x042F) return static_cast<char16_t>(c + 32);
    if (c == 0x0401) return 0x0451;
    return c;
}

// The Cyrillic letters of the catalogue's code page: А..я, Ё and ё.
bool cyrillic(char16_t c) { return (c >= 0x0410 && c <= 0x044F) || c == 0x0401 || c == 0x0451; }

// The oracle's sort key of one character. The catalogue's names are ASCII,
// Chinese and Cyrillic, whose letters follow the Latin ones, by their small
// forms; anything else is beyond this oracle and fails the test.
uint64_t oracleWeight(char16_t c) {
    c = lower(c);
    if (c >= u'0' && c <= u'9') return (1ull << 32) | c;
    if (c >= u'a' && c <= u'z') return (2ull << 32) | c;
    if (c < 0x80) return c;
    if (cyrillic(c)) return (3ull << 32) | c;
    EXPECT_TRUE(c >= 0x4E00 && c <= 0x9FFF) << "character beyond the oracle: " << int(c);
    static iconv_t cd = iconv_open("GB2312", "UTF-16LE");
    char in[2] = {static_cast<char>(c & 0xFF), static_cast<char>(c >> 8)};
    unsigned char gb[4];
    char* ip = in;
    char* op = reinterpret_cast<char*>(gb);
    size_t il = 2, ol = sizeof gb;
    if (iconv(cd, &ip, &il, &op, &ol) != static_cast<size_t>(-1) && ol == 2) return (4ull << 32) | (gb[0] << 8) | gb[1];
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    return (4ull << 32) | 0x10000 | c;
}

std::vector<uint64_t> oracleKey(const std::u16string& s) {
    std::vector<uint64_t> key;
    for (char16_t c : s) key.push_back(oracleWeight(c));
    return key;
}

bool oracleLike(std::u16string_view p, std::u16string_view t) {
    if (p.empty()) return t.empty();
    if (p[0] == u'%') return oracleLike(p.substr(1), t) || (!t.empty() && oracleLike(p, t.substr(1)));
    return !t.empty() && (p[0] == u'_' || lower(p[0]) == lower(t[0])) && oracleLike(p.substr(1), t.substr(1));
}

std::vector<Font> oracle(std::vector<Font> rows, const std::u16string* typed, bool descending) {
    if (typed) {
        const std::u16string pattern = u"%" + *typed + u"%";
        std::erase_if(rows, [&](const Font& f) { return !oracleLike(pattern, f.name); });
    }
    std::stable_sort(rows.begin(), rows.end(), [&](const Font& a, const Font& b) {
        return descending ? oracleKey(b.name) < oracleKey(a.name) : oracleKey(a.name) < oracleKey(b.name);
    });
    return rows;
}

std::u16string text(const jet::Value& v) {
    const auto* s = std::get_if<std::u16string>(&v);
    return s ? *s : u"";
}

std::vector<Font> readAll(RecordSet& rs) {
    std::vector<Font> rows;
    for (int32_t k = 0; k < rs.recordCount(); ++k) {
        jet::Value name, address;
        EXPECT_TRUE(rs.move(k));
        EXPECT_TRUE(rs.read(u"字体名", name));
        EXPECT_TRUE(rs.read(u"下载地址", address));
        rows.push_back({text(name), text(address)});
    }
    return rows;
}

std::u16string connectionString(const std::string& file = kCatalogue) {
    return u"Provider=Microsoft.Jet.OLEDB.4.0; Data Source=" + fromUtf8(file);
}

Outcome openSearch(RecordSet& rs, const Connection& connection, const std::u16string& typed) {
    Command command;
    command.setText(u"select * from 数据表1 where 字体名 like ? order by 字体名 ASC");
    command.setParameter(u"%" + typed + u"%");
    return rs.open(connection, command);
}

// A catalogue written by our writer from `rows`, in a file of its own.
class WrittenCatalogue {
public:
    WrittenCatalogue(const std::vector<tools::catalogue::SourceRow>& rows, const std::string& name)
        : dir_(std::filesystem::temp_directory_path() / ("query-oracle-" + std::to_string(getpid()))),
          path_((dir_ / name).string()) {
        std::filesystem::create_directories(dir_);
        write(rows);
    }
    ~WrittenCatalogue() {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    // In place, as another program would: the same file, truncated and written whole.
    void write(const std::vector<tools::catalogue::SourceRow>& rows) const {
        const auto bytes = jet::writer::writeDatabase(tools::catalogue::catalogueDatabase(rows, 0));
        std::ofstream(path_, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    const std::string& path() const { return path_; }

private:
    std::filesystem::path dir_;
    std::string path_;
};

std::vector<tools::catalogue::SourceRow> sourceRows() {
    std::ifstream in(CATALOGUE_SOURCE_PATH, std::ios::binary);
    return tools::catalogue::readSource(in);
}

class CatalogueOracle : public ::testing::Test {
protected:
    static void SetUpTestSuite() { rows_ = new std::vector<Font>(exportedRows()); }
    static void TearDownTestSuite() { delete rows_; }
    void SetUp() override {
        ASSERT_EQ(rows_->size(), 2055u) << "mdb-export could not read " << kCatalogue;
        const Outcome opened = connection.open(connectionString());
        ASSERT_TRUE(opened) << toUtf8(opened.description);
    }
    static std::vector<Font>* rows_;
    Connection connection;
    RecordSet rs;
};
std::vector<Font>* CatalogueOracle::rows_ = nullptr;

TEST_F(CatalogueOracle, NameSearchesMatchTheOracle) {
    const std::u16string searches[] = {
        u"shx",      u"SHX",    u"sHx",
        u".shx",     u"宋",     u"体",
        u"黑体",     u"_",      u"%",
        u"'",        u"[",      u"  ",
        u" ",        u"-",      u"single-line",
        u"txt.shx",  u".sh",    u"var_",
        u"1",        u"s%x",    u"x_x",
        u"line f",   u"zz",     u"",
        u"a",        u"romans", u"__________________",
        u"gb",       u"5000",   u"%%%%",
        u"k",        u"K",      u"\u212A",
        u"\u212Aai", u"ſhx",    u"ſ",
        u".ſh",      u"шрифт",  u"ГОСТ",
        u"гост п",   u"Д-4",
    };
    for (const auto& typed : searches) {
        SCOPED_TRACE(toUtf8(typed));
        const Outcome opened = openSearch(rs, connection, typed);
        ASSERT_TRUE(opened) << toUtf8(opened.description);
        const auto expected = oracle(*rows_, &typed, false);
        EXPECT_EQ(rs.recordCount(), static_cast<int32_t>(expected.size()));
        EXPECT_TRUE(readAll(rs) == expected);
    }
}

TEST_F(CatalogueOracle, FullListingsMatchTheOracle) {
    for (const bool descending : {false, true}) {
        SCOPED_TRACE(descending ? "DESC" : "ASC");
        ASSERT_TRUE(rs.open(connection, descending ? u"select * from 数据表1 order by 字体名 DESC"
                                                   : u"select * from 数据表1 order by 字体名 ASC"));
        EXPECT_TRUE(readAll(rs) == oracle(*rows_, nullptr, descending));
    }
    // "shx" finds the names ending in ".SHX" and ".shx" alike.
    Command command;
    command.setText(u"select * from 数据表1 where 字体名 like ? order by 字体名 ASC");
    command.setParameter(u"%shx%");
    ASSERT_TRUE(rs.open(connection, command));
    EXPECT_GE(rs.recordCount(), 2047);
}

TEST_F(CatalogueOracle, KelvinSignFindsWhatKFinds) {
    const auto count = [&](const std::u16string& typed) {
        Command command;
        command.setText(u"select * from 数据表1 where 字体名 like ? order by 字体名 ASC");
        command.setParameter(u"%" + typed + u"%");
        EXPECT_TRUE(rs.open(connection, command));
        return rs.recordCount();
    };
    const int32_t k = count(u"k");
    EXPECT_GT(k, 0);
    EXPECT_EQ(count(u"K"), k);
    EXPECT_EQ(count(u"\u212A"), k);
}

TEST_F(CatalogueOracle, PasswordForADatabaseWithoutOneIsAccepted) {
    Connection withPassword;
    EXPECT_TRUE(withPassword.open(connectionString() + u";Jet OLEDB:Database Password=secret;"));
}

// Ten times the catalogue, its names marked per copy: runs of equal names
// and names alike in their first characters by the thousand, read, sorted
// and laid out as an answer far beyond the shipped size.
TEST(LargeCatalogueOracle, SearchesAndListingsMatchTheOracle) {
    const WrittenCatalogue large(tools::catalogue::repeatedRows(sourceRows(), 10), "large.mdb");
    const std::vector<Font> rows = exportedRows(large.path());
    ASSERT_EQ(rows.size(), 20550u);
    Connection connection;
    ASSERT_TRUE(connection.open(connectionString(large.path())));
    RecordSet rs;
    for (const std::u16string typed : {u"shx", u"1.", u"体", u"single-line", u"_", u"txt"}) {
        SCOPED_TRACE(toUtf8(typed));
        ASSERT_TRUE(openSearch(rs, connection, typed));
        EXPECT_TRUE(readAll(rs) == oracle(rows, &typed, false));
    }
    for (const bool descending : {false, true}) {
        SCOPED_TRACE(descending ? "DESC" : "ASC");
        ASSERT_TRUE(rs.open(connection, descending ? u"select * from 数据表1 order by 字体名 DESC"
                                                   : u"select * from 数据表1 order by 字体名 ASC"));
        EXPECT_TRUE(readAll(rs) == oracle(rows, nullptr, descending));
    }
}

// What earlier queries read stands in for the file only while it is
// provably the same: a file rewritten under an open connection, after
// enough searches that the connection keeps the whole table, is what the
// next search finds, whether the rewrite changed its size or not.
// A catalogue written from the source's rows, searched under an open
// connection often enough that it keeps the whole table.
class RewrittenCatalogue : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(connection.open(connectionString(file.path())));
        for (int search = 0; search < 3; ++search) {
            ASSERT_TRUE(openSearch(rs, connection, u"shx"));
            EXPECT_EQ(rs.recordCount(), 2047);
        }
    }
    // The rows with the first live name ending in ".shx" ending in ".ttf"
    // instead, a name of the same length; `old` gets the name it had.
    std::vector<tools::catalogue::SourceRow> renamed(std::u16string& old) const {
        std::vector<tools::catalogue::SourceRow> out = rows;
        const auto shx = std::find_if(out.begin(), out.end(), [](const auto& r) {
            return !r.deleted && r.name.size() > 4 && r.name.ends_with(u".shx");
        });
        EXPECT_NE(shx, out.end());
        if (shx == out.end()) return out;
        old = shx->name;
        shx->name.replace(shx->name.size() - 4, 4, u".ttf");
        return out;
    }

    std::vector<tools::catalogue::SourceRow> rows = sourceRows();
    const WrittenCatalogue file{rows, "rewritten.mdb"};
    Connection connection;
    RecordSet rs;
};

TEST_F(RewrittenCatalogue, NextSearchReadsTheFileAsItIsNow) {
    // The same rows with one name changed for another of its length: the
    // file keeps its size to the byte, and its first page stays the same.
    const auto before = std::filesystem::file_size(file.path());
    std::u16string old;
    file.write(renamed(old));
    ASSERT_EQ(std::filesystem::file_size(file.path()), before);
    ASSERT_TRUE(openSearch(rs, connection, u"shx"));
    EXPECT_EQ(rs.recordCount(), 2046) << "the search after the rewrite still finds " << toUtf8(old);
    const std::u16string ttf = u".ttf";
    ASSERT_TRUE(openSearch(rs, connection, ttf));
    EXPECT_TRUE(readAll(rs) == oracle(exportedRows(file.path()), &ttf, false));

    std::erase_if(rows, [](const auto& r) { return r.name.find(u".shx") == std::u16string::npos; });
    rows.resize(3);
    rows[1].name = u"AAA.shx";
    file.write(rows);
    ASSERT_TRUE(openSearch(rs, connection, u"shx"));
    const std::vector<Font> found = readAll(rs);
    ASSERT_EQ(found.size(), 3u);
    EXPECT_EQ(found[0].name, u"AAA.shx");
    EXPECT_TRUE(found == oracle(exportedRows(file.path()), nullptr, false));
}

// The header is part of what proves the file the same: an engine rewrites
// its commit bytes (kept at the end of page 0) at every commit, so a change
// that leaves the size and the write time as they were, as a coarse clock or
// a program that sets the time back would, is still seen by the next search
// when those bytes moved.
TEST_F(RewrittenCatalogue, ChangedCommitBytesAloneAreSeen) {
    ASSERT_TRUE(openSearch(rs, connection, u"ttf"));
    const int32_t ttf = rs.recordCount();
    const auto size = std::filesystem::file_size(file.path());
    const auto written = std::filesystem::last_write_time(file.path());

    std::u16string old;
    file.write(renamed(old));
    {
        std::fstream bytes(file.path(), std::ios::binary | std::ios::in | std::ios::out);
        bytes.seekg(jet::format::kPageSize - 2);
        const int before = bytes.get();
        bytes.seekp(jet::format::kPageSize - 2);
        bytes.put(char(before ^ 0xFF));
    }
    std::filesystem::last_write_time(file.path(), written);
    ASSERT_EQ(std::filesystem::file_size(file.path()), size);
    ASSERT_EQ(std::filesystem::last_write_time(file.path()), written);
    ASSERT_TRUE(openSearch(rs, connection, u"shx"));
    EXPECT_EQ(rs.recordCount(), 2046);
    // And as long as nothing moves again, the rows read are kept and right.
    for (int search = 0; search < 2; ++search) {
        ASSERT_TRUE(openSearch(rs, connection, u"ttf"));
        EXPECT_EQ(rs.recordCount(), ttf + 1);
    }
}

// A drawing's font names, as the program asks for them: every row whose name
// equals one of the values, letter case aside, in the listing's order; the
// same for "in (...)" and for "=" joined by "or".
std::vector<Font> oracleNames(std::vector<Font> rows, const std::vector<std::u16string>& names) {
    const auto folded = [](std::u16string_view s) {
        std::u16string out;
        for (char16_t c : s) out += lower(c);
        return out;
    };
    std::erase_if(rows, [&](const Font& f) {
        return std::none_of(names.begin(), names.end(), [&](const auto& n) { return folded(n) == folded(f.name); });
    });
    return oracle(std::move(rows), nullptr, false);
}

Outcome openNames(RecordSet& rs, const Connection& connection, const std::vector<std::u16string>& names, bool in) {
    std::u16string text = u"select * from 数据表1 where ";
    for (size_t i = 0; i < names.size(); ++i) {
        if (in)
            text += i == 0 ? u"字体名 in (?" : u", ?";
        else
            text += i == 0 ? u"字体名 = ?" : u" or 字体名 = ?";
    }
    if (in) text += u")";
    text += u" order by 字体名 ASC";
    Command command;
    command.setText(text);
    for (const auto& n : names) command.addParameter(n);
    return rs.open(connection, command);
}

TEST_F(CatalogueOracle, NameListsMatchTheOracle) {
    // Names the catalogue holds in other letter cases, twice ("txt.shx"),
    // in Chinese, and not at all; wildcards are ordinary characters here.
    const std::vector<std::u16string> lists[] = {
        {u"txt.shx"},
        {u"TXT.SHX", u"romans.shx", u"gbcbig.shx"},
        {u"txt.shx", u"txt.shx", u"TXT.shx"},
        {u"nothere.shx"},
        {u"%", u"_", u"txt%", u"'"},
        {u"txt"},
        {u" txt.shx", u"txt.shx "},
        {u""},
        {u"ſimplex.shx", u"\u212Aai.shx"},
    };
    std::vector<std::u16string> chinese;
    for (const Font& f : *rows_)
        if (std::any_of(f.name.begin(), f.name.end(), [](char16_t c) { return c >= 0x80; })) chinese.push_back(f.name);
    ASSERT_FALSE(chinese.empty());
    std::vector<std::u16string> many;
    for (size_t i = 0; i < rows_->size(); i += 7) many.push_back((*rows_)[i].name);
    std::vector<std::vector<std::u16string>> all(std::begin(lists), std::end(lists));
    all.push_back({chinese.front(), chinese.back()});
    all.push_back(many);
    for (const auto& names : all) {
        const auto expected = oracleNames(*rows_, names);
        for (const bool in : {true, false}) {
            SCOPED_TRACE(toUtf8(names.front()) + (in ? " in" : " or") + " of " + std::to_string(names.size()));
            const Outcome opened = openNames(rs, connection, names, in);
            ASSERT_TRUE(opened) << toUtf8(opened.description);
            EXPECT_EQ(rs.recordCount(), static_cast<int32_t>(expected.size()));
            EXPECT_TRUE(readAll(rs) == expected);
        }
    }
    // The name that the catalogue holds twice gives both rows.
    ASSERT_TRUE(openNames(rs, connection, {u"TXT.SHX"}, true));
    EXPECT_EQ(rs.recordCount(), 2);
}

TEST_F(CatalogueOracle, NameListsNeedOneValuePerParameter) {
    struct Case {
        std::u16string query;
        size_t values;
        std::u16string description;
    };
    const Case cases[] = {
        {u"select * from 数据表1 where 字体名 in (?, ?) order by 字体名", 1,
         u"No value was given for the query's parameter."},
        {u"select * from 数据表1 where 字体名 = ? or 字体名 = ? order by 字体名", 3,
         u"More parameter values were given than the query has parameters."},
        {u"select * from 数据表1 where 名 in (?) order by 字体名", 1,
         u"The column \"名\" does not exist in table \"数据表1\"."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(toUtf8(c.query));
        Command command;
        command.setText(c.query);
        for (size_t i = 0; i < c.values; ++i) command.addParameter(u"txt.shx");
        const Outcome opened = rs.open(connection, command);
        EXPECT_FALSE(opened);
        EXPECT_EQ(opened.description, c.description);
        EXPECT_EQ(rs.recordCount(), -1);
    }
}

#ifdef __linux__
// The connection holds the file open, as the Jet engine does, until it closes.
TEST_F(CatalogueOracle, FileStaysOpenWhileConnected) {
    const auto target = std::filesystem::canonical(kCatalogue);
    const auto handles = [&] {
        int n = 0;
        for (const auto& fd : std::filesystem::directory_iterator("/proc/self/fd")) {
            std::error_code ec;
            if (std::filesystem::read_symlink(fd.path(), ec) == target) ++n;
        }
        return n;
    };
    EXPECT_EQ(handles(), 1);
    connection.close();
    EXPECT_EQ(handles(), 0);
}
#endif

}  // namespace
