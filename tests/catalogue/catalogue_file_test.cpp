// The catalogue database as two independent readers see it: mdbtools (its
// command-line tools) and mdb-reader (through node).  Both must read the
// same tables, columns and rows, and what they read must have the shape the
// program relies on.  Facts that neither reader reports (column numbers,
// sort orders, deleted rows) are decoded from the pages the readers point to.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "jet/writer/database_writer.h"
#include "jet/format/text.h"
#include "tools/catalogue/catalogue_source.h"

namespace {

// Jet 4 databases use 4096-byte pages, so a page number times this is the page's byte offset in
// the file.
constexpr size_t kPageSize = 4096;
const std::string kTable = "数据表1";

// Runs a shell command and returns its standard output, with any NUL bytes kept. A command that
// cannot start or exits with a nonzero status records a test failure but does not throw, so
// callers still get whatever output there was, perhaps none, and must cope with an empty string.
std::string run(const std::string& command) {
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) {
        ADD_FAILURE() << "cannot run " << command;
        return out;
    }
    std::array<char, 65536> buffer;
    size_t n;
    while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) out.append(buffer.data(), n);
    const int status = pclose(pipe);
    EXPECT_EQ(status, 0) << command;
    return out;
}

// Single quotes keep the shell from touching spaces and other special characters. The string
// itself must hold no single quote, since none is escaped.
std::string quoted(const std::string& s) { return "'" + s + "'"; }

// A final newline adds no empty last line: "a\nb\n" gives two lines, and empty text gives none.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

// Fields of a line in the C-style escaping that mdb-export -e and the node
// script share; "\N" is a null.
std::vector<std::string> fields(const std::string& line) {
    // Starting with one empty field means even an empty line yields f[0], which the readers index
    // without a check.
    std::vector<std::string> out(1);
    for (size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '\t') {
            out.emplace_back();
        } else if (line[i] == '\\' && i + 1 < line.size()) {
            const char c = line[++i];
            // A null becomes a field of one NUL character, which keeps it apart from an empty
            // field. Any other escaped character stands for itself, so a doubled backslash gives
            // one; a backslash that ends the line has nothing to escape and is kept by the branch
            // below.
            out.back() += c == 't' ? '\t' : c == 'n' ? '\n' : c == 'r' ? '\r' : c == 'N' ? '\0' : c;
        } else {
            out.back() += line[i];
        }
    }
    return out;
}

// What one reader reports, in a shape both readers fill alike so that the tests can compare member
// by member. The vectors keep the reader's order, so a different order of tables, columns or rows
// counts as a difference too.
struct ReaderView {
    std::vector<std::pair<std::string, std::string>> tables;  // name, "user" or "system"
    std::map<std::string, std::vector<std::string>> columns;  // table -> column names in order
    std::map<std::string, std::string> objectIds;             // MSysObjects: name -> Id
    std::vector<std::pair<std::string, std::string>> rows;    // 下载地址, 字体名
    std::map<std::string, std::string> textLengths;           // 数据表1 column -> characters
};

// Sorts the script's tab-separated records into the view by their first field. When facts is not
// null it also receives every record as it came, including kinds the view has no place for, such
// as "password" and "header".
ReaderView readWithMdbReader(const std::string& file, std::vector<std::vector<std::string>>* facts) {
    ReaderView v;
    const auto out = run(quoted(NODE_PROGRAM) + " " + quoted(MDB_READER_SCRIPT) + " " + quoted(NODE_MODULES) + " " +
                         quoted(file) + " facts");
    for (const auto& l : lines(out)) {
        auto f = fields(l);
        if (f[0] == "table") v.tables.emplace_back(f[1], f[2]);
        if (f[0] == "column") {
            v.columns[f[1]].push_back(f[2]);
            // The script's length for a text column is halved, from bytes to two-byte characters:
            // 510 becomes 255 and 40 becomes 20. A column of another type stores its type name
            // instead, which would show up as a difference, because the mdbtools side records only
            // Text columns.
            if (f[1] == kTable) v.textLengths[f[2]] = f[3] == "text" ? std::to_string(std::stoi(f[4]) / 2) : f[3];
        }
        if (f[0] == "object") v.objectIds[f[1]] = f[2];
        if (f[0] == "row") v.rows.emplace_back(f[1], f[2]);
        if (facts) facts->push_back(f);
    }
    return v;
}

// Builds the same view from several mdbtools commands. Unlike facts in the other reader, schema
// must not be null: it receives the mdb-schema text of the user table, from which the column
// lengths are taken.
ReaderView readWithMdbtools(const std::string& file, std::string* schema) {
    ReaderView v;
    const auto all = lines(run("mdb-tables -S -1 " + quoted(file)));
    const auto user = lines(run("mdb-tables -1 " + quoted(file)));
    for (const auto& t : all) {
        // The listing with -S includes the system tables and the one without it does not, so a
        // name missing from the second is a system table.
        v.tables.emplace_back(t, std::find(user.begin(), user.end(), t) != user.end() ? "user" : "system");
        const auto header = lines(run("mdb-export -Q -e -d '\t' " + quoted(file) + " " + quoted(t) + " | head -1"));
        // The header line names the columns even when a table has no rows. With no output at all
        // the list must stay empty, since fields() would turn an empty line into one column with
        // an empty name.
        v.columns[t] = header.empty() ? std::vector<std::string>{} : fields(header[0]);
    }
    const auto objects = lines(run("mdb-export -Q -e -d '\t' " + quoted(file) + " MSysObjects"));
    const auto names = fields(objects.at(0));
    // The columns are found by name, not by a fixed position. If one were missing, the index would
    // equal the number of names and the at() calls below would throw instead of reading a wrong
    // field.
    const auto idAt = std::find(names.begin(), names.end(), "Id") - names.begin();
    const auto nameAt = std::find(names.begin(), names.end(), "Name") - names.begin();
    for (size_t i = 1; i < objects.size(); ++i) {
        const auto f = fields(objects[i]);
        // If a name occurs twice the later row wins, as in readWithMdbReader, so the two maps stay
        // comparable.
        v.objectIds[f.at(nameAt)] = f.at(idAt);
    }
    // Here -H drops the header, so every line is a row, and -e escapes line breaks inside values,
    // so a row never spans two lines.
    for (const auto& l : lines(run("mdb-export -H -Q -e -d '\t' " + quoted(file) + " " + quoted(kTable)))) {
        const auto f = fields(l);
        v.rows.emplace_back(f.at(0), f.at(1));
    }
    *schema = run("mdb-schema -T " + quoted(kTable) + " " + quoted(file));
    // Matches a schema line such as "[字体名] Text (20)", with or without a closing comma, and
    // captures the name and the length. Lines of other types do not match and are passed over.
    static const std::regex column(R"(^\s*\[(.+)\]\s+Text \((\d+)\),?\s*$)");
    for (const auto& l : lines(*schema)) {
        std::smatch m;
        if (std::regex_match(l, m, column)) v.textLengths[m[1]] = m[2];
    }
    return v;
}

// A file that cannot be opened gives an empty vector and no error, so callers notice it only
// through their checks of size or content.
std::vector<uint8_t> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx), which is one per character:
// "数据表1" has 10 bytes and counts as 4.
size_t codePoints(const std::string& s) {
    return size_t(std::count_if(s.begin(), s.end(), [](char c) { return (uint8_t(c) & 0xC0) != 0x80; }));
}

bool hasChinese(const std::string& s) {
    // U+4E00..U+9FFF are the three-byte sequences E4 B8 80 .. E9 BF BF.
    for (size_t i = 0; i + 2 < s.size(); ++i) {
        const auto b = uint8_t(s[i]);
        // Continuation bytes lie in 80..BF, so a byte in E4..E9 can only begin a sequence. E4
        // alone needs its second byte checked, because E4 80 80 to E4 B7 BF encode characters
        // below U+4E00.
        if (b >= 0xE4 && b <= 0xE9 && !(b == 0xE4 && uint8_t(s[i + 1]) < 0xB8)) return true;
    }
    return false;
}

std::string lower(std::string s) {
    // The cast to uint8_t matters: std::tolower is undefined for negative values, which the bytes
    // of Chinese characters would be where char is signed.
    for (auto& c : s) c = char(std::tolower(uint8_t(c)));
    return s;
}

// Little-endian reads; the bytes 04 08 give 0x0804. at() makes a wrong offset throw instead of
// reading past the file.
uint16_t u16(const std::vector<uint8_t>& b, size_t at) { return uint16_t(b.at(at) | (b.at(at + 1) << 8)); }
uint32_t u32(const std::vector<uint8_t>& b, size_t at) { return u16(b, at) | (uint32_t(u16(b, at + 2)) << 16); }

// Converts little-endian UTF-16 to UTF-8, taking the length in bytes and ignoring an odd last
// byte. Each unit is encoded on its own, which is right for characters up to U+FFFF outside the
// surrogates: 0x4E0B (下) becomes E4 B8 8B.
std::string utf8OfUtf16(const std::vector<uint8_t>& b, size_t at, size_t bytes) {
    std::string out;
    for (size_t i = 0; i + 1 < bytes; i += 2) {
        const uint32_t c = u16(b, at + i);
        if (c < 0x80) {
            out += char(c);
        } else if (c < 0x800) {
            out += char(0xC0 | (c >> 6)), out += char(0x80 | (c & 0x3F));
        } else {
            out += char(0xE0 | (c >> 12)), out += char(0x80 | ((c >> 6) & 0x3F)), out += char(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// A column entry of a table definition, at the offsets mdbtools' HACKING
// notes give for Jet 4.
struct RawColumn {
    uint8_t type;
    uint16_t number;
    uint16_t sortOrder;
    uint8_t sortVersion;
    uint8_t extraFlags;
    std::string name;
};
struct RawTable {
    uint16_t mostColumns, columnCount;
    uint32_t indexes, realIndexes;
    std::vector<RawColumn> columns;
};

// Decodes the table definition that starts on the given page. It reads straight on from there and
// follows no link to another page, so the definition must fit in its page. The page type is only
// an EXPECT: on a wrong page the test fails but decoding goes on.
RawTable decodeDefinition(const std::vector<uint8_t>& file, uint32_t page) {
    const size_t base = page * kPageSize;
    RawTable t{u16(file, base + 41), u16(file, base + 45), u32(file, base + 47), u32(file, base + 51), {}};
    EXPECT_EQ(file.at(base), 0x02) << "page " << page << " is no table definition";
    // After the 63-byte header come 12 bytes for each real index, then 25 bytes for each column,
    // then the names. For the user table, with no index and two columns, the entries start at 63
    // and 88 and the names at 113.
    size_t at = base + 63 + 12 * t.realIndexes;
    size_t names = at + 25 * t.columnCount;
    for (uint16_t i = 0; i < t.columnCount; ++i, at += 25) {
        RawColumn c{file.at(at), u16(file, at + 5), u16(file, at + 11), file.at(at + 14), file.at(at + 16), {}};
        const uint16_t length = u16(file, names);
        c.name = utf8OfUtf16(file, names + 2, length);
        // Names have no fixed size: each is a two-byte length followed by that many bytes, so they
        // can only be reached one after another, in step with the entries.
        names += 2 + length;
        t.columns.push_back(c);
    }
    return t;
}

class CatalogueFile : public testing::Test {
protected:
    // Runs once for the whole suite, because starting the external readers for each test would be
    // slow. The tests share the results through the static members below and must not change them.
    static void SetUpTestSuite() {
        bytes_ = readFile(MORVANE_CATALOGUE_MDB_PATH);
        mdbReader_ = readWithMdbReader(MORVANE_CATALOGUE_MDB_PATH, &facts_);
        mdbtools_ = readWithMdbtools(MORVANE_CATALOGUE_MDB_PATH, &schema_);
    }
    // Returns the first record of a kind, or null if the script gave none, so tests assert on the
    // pointer before they follow it.
    static const std::vector<std::string>* fact(const std::string& kind) {
        for (const auto& f : facts_)
            if (f[0] == kind) return &f;
        return nullptr;
    }
    static uint32_t definitionPage(const std::string& table) {
        // The low 24 bits of a table's Id are the page of its definition. An Id printed as
        // negative works too, since stoul wraps it: -2147483391 is 0x80000101 and gives page 257.
        // A name absent from MSysObjects throws.
        return uint32_t(std::stoul(mdbtools_.objectIds.at(table))) & 0x00FFFFFF;
    }
    static inline std::vector<uint8_t> bytes_;
    static inline ReaderView mdbReader_, mdbtools_;
    static inline std::vector<std::vector<std::string>> facts_;
    static inline std::string schema_;
};

TEST_F(CatalogueFile, BothReadersSeeTheSameTablesColumnsAndRows) {
    EXPECT_EQ(mdbtools_.tables, mdbReader_.tables);
    EXPECT_EQ(mdbtools_.columns, mdbReader_.columns);
    EXPECT_EQ(mdbtools_.objectIds, mdbReader_.objectIds);
    EXPECT_EQ(mdbtools_.textLengths, mdbReader_.textLengths);
    // The sizes must match before the loop indexes both vectors. The ASSERT inside it stops at the
    // first differing row, so one shifted row does not bring two thousand failures.
    ASSERT_EQ(mdbtools_.rows.size(), mdbReader_.rows.size());
    for (size_t i = 0; i < mdbtools_.rows.size(); ++i) ASSERT_EQ(mdbtools_.rows[i], mdbReader_.rows[i]) << "row " << i;
}

TEST_F(CatalogueFile, HoldsTheSystemTablesAndOneUserTable) {
    std::vector<std::string> user, system;
    for (const auto& [name, kind] : mdbtools_.tables) (kind == "user" ? user : system).push_back(name);
    EXPECT_EQ(user, std::vector<std::string>{kTable});
    for (const char* name : {"MSysObjects", "MSysACEs", "MSysQueries", "MSysRelationships"})
        EXPECT_NE(std::find(system.begin(), system.end(), name), system.end()) << name;
    // rfind with position 0 can match only at the start, which makes it a test for a prefix.
    for (const auto& name : system) EXPECT_EQ(name.rfind("MSys", 0), 0u) << name;
}

TEST_F(CatalogueFile, FileIs242PagesWithAJet4Header) {
    EXPECT_EQ(bytes_.size(), 991232u);
    EXPECT_EQ(bytes_.size(), 242 * kPageSize);
    const std::vector<uint8_t> expected = {0x00, 0x01, 0x00, 0x00, 'S', 't', 'a', 'n', 'd',  'a', 'r',
                                           'd',  ' ',  'J',  'e',  't', ' ', 'D', 'B', 0x00, 0x01};
    EXPECT_EQ(std::vector<uint8_t>(bytes_.begin(), bytes_.begin() + 21), expected);
    EXPECT_EQ(run("mdb-ver " + quoted(MORVANE_CATALOGUE_MDB_PATH)), "JET4\n");
    // No password, code page 936 and sort order 0x0804 (version 0, as Access
    // 2000 writes it) in the block mdb-reader deciphers.
    ASSERT_NE(fact("password"), nullptr);
    // This is how fields() delivers a null; an empty password would be an empty string and fail
    // here.
    EXPECT_EQ(fact("password")->at(1), std::string(1, '\0'));
    ASSERT_NE(fact("header"), nullptr);
    EXPECT_EQ(*fact("header"), (std::vector<std::string>{"header", "936", "804", "0"}));
}

TEST_F(CatalogueFile, UserTableHasTwoTextColumnsAfterADroppedOneAndNoIndex) {
    EXPECT_EQ(mdbtools_.columns.at(kTable), (std::vector<std::string>{"下载地址", "字体名"}));
    EXPECT_EQ(mdbtools_.textLengths, (std::map<std::string, std::string>{{"下载地址", "255"}, {"字体名", "20"}}));
    EXPECT_EQ(schema_.find("NOT NULL"), std::string::npos) << schema_;
    EXPECT_EQ(schema_.find("INDEX"), std::string::npos) << schema_;
    EXPECT_EQ(schema_.find("PRIMARY KEY"), std::string::npos) << schema_;

    // The count of columns ever numbered stays at 3 while the live count is 2, and the live
    // columns keep their numbers 1 and 2. The readers report neither fact, so both come from the
    // raw definition.
    const auto t = decodeDefinition(bytes_, definitionPage(kTable));
    EXPECT_EQ(t.indexes, 0u);
    EXPECT_EQ(t.realIndexes, 0u);
    EXPECT_EQ(t.mostColumns, 3) << "rows still hold the dropped column 0";
    ASSERT_EQ(t.columns.size(), 2u);
    EXPECT_EQ(t.columns[0].number, 1);
    EXPECT_EQ(t.columns[1].number, 2);
}

TEST_F(CatalogueFile, EveryTextColumnOfEveryTableSortsAsChinesePrcUncompressed) {
    size_t textColumns = 0;
    for (const auto& [table, kind] : mdbtools_.tables) {
        const auto t = decodeDefinition(bytes_, definitionPage(table));
        std::vector<std::string> names;
        for (const auto& c : t.columns) {
            names.push_back(c.name);
            if (c.type != 0x0A && c.type != 0x0C) continue;  // Text, Memo
            ++textColumns;
            EXPECT_EQ(c.sortOrder, 0x0804) << table << "." << c.name;
            EXPECT_EQ(c.sortVersion, 0) << table << "." << c.name;
            EXPECT_EQ(c.extraFlags & 0x01, 0) << table << "." << c.name << " has Unicode compression";
        }
        // The decoding is the one the readers made: same columns, same order.
        EXPECT_EQ(names, mdbtools_.columns.at(table)) << table;
    }
    // Guards against a decoding that finds hardly any text columns, with which the checks in the
    // loop would pass without testing much.
    EXPECT_GE(textColumns, 10u);
}

TEST_F(CatalogueFile, NamesHaveTheShippedProfile) {
    const auto& rows = mdbtools_.rows;
    ASSERT_EQ(rows.size(), 2055u);
    size_t upper = 0, lowerExt = 0, chinese = 0, underscore = 0, dash = 0;
    std::vector<std::string> cut;
    std::map<std::string, int> seen;
    // Sorts each name by its ending into three groups that together make up the table: 1558 + 489
    // + 8 = 2055. The cut names are those that end in neither spelling of the extension.
    for (const auto& [address, name] : rows) {
        const size_t n = codePoints(name);
        EXPECT_TRUE(n >= 5 && n <= 20) << name;
        EXPECT_EQ(name.find_first_of("%'["), std::string::npos) << name;
        const std::string ext = name.size() >= 4 ? name.substr(name.size() - 4) : "";
        if (ext == ".SHX")
            ++upper;
        else if (ext == ".shx")
            ++lowerExt;
        else
            cut.push_back(name);
        // The column holds 20 characters. A name of exactly that length could still end in its
        // extension if it happened to fit; this data has no such name, so length 20 and a lost
        // extension go together.
        if (n == 20) {
            EXPECT_TRUE(ext != ".SHX" && ext != ".shx") << name << " reaches the limit but kept its extension";
        }
        chinese += hasChinese(name);
        underscore += name.find('_') != std::string::npos;
        dash += name.find('-') != std::string::npos;
        // Folding case lets names that differ only in case count as repeated.
        ++seen[lower(name)];
    }
    EXPECT_EQ(upper, 1558u);
    EXPECT_EQ(lowerExt, 489u);
    EXPECT_EQ(chinese, 15u);
    EXPECT_EQ(underscore, 90u);
    EXPECT_EQ(dash, 119u);

    ASSERT_EQ(cut.size(), 8u);
    size_t bare = 0, sh = 0, variant = 0;
    for (const auto& name : cut) {
        EXPECT_EQ(codePoints(name), 20u) << name;
        // The 20 characters checked above are at least 20 bytes, so both substr positions are in
        // range. The branches exclude one another, and their counts must add up to the eight
        // names: 3 + 3 + 2.
        const auto tail3 = name.substr(name.size() - 3), tail8 = name.substr(name.size() - 8);
        if (tail3 == ".SH" || tail3 == ".sh")
            ++sh;
        else if (tail8 == "VAR_5000" || tail8 == "VAR_LINE")
            ++variant;
        else if (name.find('.') == std::string::npos)
            ++bare;
    }
    EXPECT_EQ(bare, 3u);
    EXPECT_EQ(sh, 3u);
    EXPECT_EQ(variant, 2u);

    std::map<std::string, int> repeated;
    for (const auto& [name, count] : seen)
        if (count > 1) repeated[name] = count;
    EXPECT_EQ(repeated, (std::map<std::string, int>{{"single-line fangsong", 2}, {"txt.shx", 2}}));
    // The map above has folded case; this shows that the two rows agree in their exact spelling as
    // well.
    EXPECT_EQ(std::count_if(rows.begin(), rows.end(), [](auto& r) { return r.second == "Single-line FangSong"; }), 2);
}

TEST_F(CatalogueFile, AddressesPointToOneSiteWithDistinctNumbers) {
    static const std::regex address(R"(^( ?)http://([^/]+)/soft/show\.asp\?id=([1-9][0-9]*)$)");
    std::set<std::string> hosts;
    std::set<int> numbers;
    size_t shortest = 1000, longest = 0, blanks = 0;
    for (const auto& [value, name] : mdbtools_.rows) {
        std::smatch m;
        ASSERT_TRUE(std::regex_match(value, m, address)) << value;
        const bool blank = m[1].length() == 1;
        // The leading blank and the "Single-line" names must come together: either one without the
        // other fails.
        EXPECT_EQ(blank, name.rfind("Single-line", 0) == 0) << name << " / \"" << value << "\"";
        blanks += blank;
        hosts.insert(m[2]);
        const int number = std::stoi(m[3]);
        EXPECT_TRUE(number >= 1 && number <= 2073) << value;
        // insert() reports false for a number already present. With 2055 distinct numbers between
        // 1 and 2073, exactly 18 are left unused, as checked below.
        EXPECT_TRUE(numbers.insert(number).second) << "number used twice: " << value;
        shortest = std::min(shortest, value.size());
        longest = std::max(longest, value.size());
    }
    EXPECT_EQ(blanks, 4u);
    ASSERT_EQ(hosts.size(), 1u);
    EXPECT_EQ(hosts.begin()->size(), 13u);
    EXPECT_EQ(2073 - numbers.size(), 18u);
    // The fixed parts take 7 + 13 + 18 = 38 characters: scheme, host, and path up to the number.
    // One digit makes 39; four digits and a leading blank make 43.
    EXPECT_EQ(shortest, 39u);
    EXPECT_EQ(longest, 43u);
}

// The rows a reader skips and the values it cannot see are still on the
// data pages: 316 rows marked deleted, and in every row the dropped column's
// value, the font's name before it was cut.
TEST_F(CatalogueFile, DataPagesKeepDeletedRowsAndTheDroppedColumn) {
    const uint32_t owner = definitionPage(kTable);
    size_t live = 0, deleted = 0, longer = 0;
    // Moves in step with the live rows found on the pages, which works only while page order is
    // the order in which mdbtools returns them.
    auto row = mdbtools_.rows.begin();
    for (size_t page = 1; page < bytes_.size() / kPageSize; ++page) {
        const size_t base = page * kPageSize;
        if (bytes_[base] != 0x01 || u32(bytes_, base + 4) != owner) continue;
        const uint16_t count = u16(bytes_, base + 12);
        // Rows are packed from the end of the page downwards, so each ends where the one before it
        // starts. With offsets 4000 and 3900, row 0 is bytes 4000..4095 and row 1 is 3900..3999.
        size_t end = kPageSize;
        for (uint16_t r = 0; r < count; ++r) {
            const uint16_t offset = u16(bytes_, base + 14 + 2 * r);
            const size_t start = offset & 0x1FFF;
            const auto finish = end;
            // Must come before the test for deletion: a deleted row still takes up its space, and
            // the next row ends where it starts.
            end = start;
            if (offset & 0x4000) {
                ++deleted;
                continue;
            }
            ++live;
            ASSERT_EQ(u16(bytes_, base + start), 3) << "columns in row " << live;
            const size_t last = base + finish - 1;  // the null mask, one byte
            ASSERT_EQ(u16(bytes_, last - 2), 3);
            // The row's tail is read backwards from the null mask: the count of variable columns,
            // then the start of each value, then the end of the last. Value i runs from the offset
            // at last - 4 - 2i to the one at last - 6 - 2i, both relative to the start of the row.
            auto value = [&](int i) {
                const size_t from = u16(bytes_, last - 4 - 2 * i), to = u16(bytes_, last - 6 - 2 * i);
                return utf8OfUtf16(bytes_, base + start + from, to - from);
            };
            ASSERT_NE(row, mdbtools_.rows.end());
            EXPECT_EQ(value(1), row->first);
            EXPECT_EQ(value(2), row->second);
            const auto full = value(0);
            // The dropped column must begin with the visible name. For the eight cut names it goes
            // on beyond 20 characters.
            EXPECT_EQ(full.rfind(row->second, 0), 0u) << full << " does not begin with " << row->second;
            longer += codePoints(full) > 20;
            ++row;
        }
    }
    EXPECT_EQ(live, 2055u);
    EXPECT_EQ(deleted, 316u);
    EXPECT_EQ(longer, 8u) << "the eight cut names keep their full names";
}

TEST(CatalogueBuild, IsByteIdenticalEveryTime) {
    // The process id in the name keeps test runs going on at the same time out of each other's
    // directory.
    const auto dir = std::filesystem::temp_directory_path() / ("catalogue-build-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    for (const char* name : {"a.mdb", "b.mdb"})
        run(quoted(MAKE_CATALOGUE_PATH) + " " + quoted(CATALOGUE_SOURCE_PATH) + " " + quoted((dir / name).string()));
    const auto a = readFile((dir / "a.mdb").string());
    EXPECT_EQ(a.size(), 991232u);
    // Comparing inside EXPECT_TRUE keeps the contents of the files out of a failure message.
    EXPECT_TRUE(a == readFile((dir / "b.mdb").string()));
    EXPECT_TRUE(a == readFile(MORVANE_CATALOGUE_MDB_PATH));
    std::filesystem::remove_all(dir);
}

// The builder's password option, for a planted catalogue that must not
// open: mdb-reader finds the password in the header, and nothing else of the
// file changes (the header block is enciphered with a stream cipher, so only
// the password's own bytes differ).
TEST(CatalogueBuild, PasswordOptionStoresOnlyThePassword) {
    const auto dir = std::filesystem::temp_directory_path() / ("catalogue-password-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const auto file = (dir / "locked.mdb").string();
    run(quoted(MAKE_CATALOGUE_PATH) + " --password '秘密 pw' " + quoted(CATALOGUE_SOURCE_PATH) + " " + quoted(file));
    std::vector<std::vector<std::string>> facts;
    const auto view = readWithMdbReader(file, &facts);
    // The reader is given no password and still returns every row, so the password leaves the data
    // readable to it.
    EXPECT_EQ(view.rows.size(), 2055u);
    const auto password = std::find_if(facts.begin(), facts.end(), [](auto& f) { return f[0] == "password"; });
    ASSERT_NE(password, facts.end());
    EXPECT_EQ(password->at(1), "秘密 pw");

    const auto locked = readFile(file), shipped = readFile(MORVANE_CATALOGUE_MDB_PATH);
    ASSERT_EQ(locked.size(), shipped.size());
    for (size_t i = 0; i < locked.size(); ++i)
        if (locked[i] != shipped[i]) {
            // The password has five characters of two bytes each, so only bytes 0x42 to 0x4B may
            // differ.
            EXPECT_TRUE(i >= 0x42 && i < 0x42 + 2 * 5) << "byte " << i << " differs";
        }
    std::filesystem::remove_all(dir);
}

// Catalogues ten and a hundred times the shipped one, the sizes the
// benchmarks measure on, as large as their rows need: the table's page map no
// longer fits its row, and both readers still read back every row written,
// in order.
class LargeCatalogue : public ::testing::TestWithParam<size_t> {};

TEST_P(LargeCatalogue, BothReadersReadBackEveryRowWritten) {
    const size_t copies = GetParam();
    std::ifstream source(CATALOGUE_SOURCE_PATH, std::ios::binary);
    const auto rows = tools::catalogue::repeatedRows(tools::catalogue::readSource(source), copies);
    const auto bytes = jet::writer::writeDatabase(tools::catalogue::catalogueDatabase(rows, 0));
    const auto dir = std::filesystem::temp_directory_path() / ("catalogue-large-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const std::string file = (dir / "large.mdb").string();
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the readers open it.
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));

    std::vector<std::pair<std::string, std::string>> written;
    // Rows marked deleted go into the file too, but the readers skip them, so they are left out of
    // what is expected back.
    for (const auto& r : rows)
        if (!r.deleted) written.emplace_back(jet::format::toUtf8(r.address), jet::format::toUtf8(r.name));
    ASSERT_EQ(written.size(), 2055u * copies);
    // A loose lower bound, a quarter of the size in proportion: ten copies must take more than 605
    // pages.
    EXPECT_GT(bytes.size(), copies * 242 * kPageSize / 4);
    EXPECT_EQ(bytes.size() % kPageSize, 0u);

    std::string schema;
    const ReaderView tools = readWithMdbtools(file, &schema), node = readWithMdbReader(file, nullptr);
    EXPECT_EQ(tools.tables, node.tables);
    EXPECT_EQ(tools.columns, node.columns);
    EXPECT_EQ(tools.rows.size(), written.size());
    EXPECT_EQ(node.rows.size(), written.size());
    EXPECT_TRUE(tools.rows == written) << "mdbtools reads other rows than were written";
    EXPECT_TRUE(node.rows == written) << "mdb-reader reads other rows than were written";

    // The table's map of owned pages: a reference map (type 1) on page 1.
    const uint32_t definition = uint32_t(std::stoul(tools.objectIds.at(kTable))) & 0x00FFFFFF;
    // The pointer holds a row number in its low byte and a page number in the three above it, so
    // 0x00000100 means row 0 of page 1.
    const uint32_t map = u32(bytes, definition * kPageSize + 55);
    ASSERT_EQ(map >> 8, 1u);
    const size_t mapRow = u16(bytes, kPageSize + 14 + 2 * (map & 0xFF)) & 0x1FFF;
    EXPECT_EQ(bytes.at(kPageSize + mapRow), 1) << "the map of " << bytes.size() / kPageSize << " pages is inline";
    std::filesystem::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Copies, LargeCatalogue, ::testing::Values(size_t(10), size_t(100)));

}  // namespace
