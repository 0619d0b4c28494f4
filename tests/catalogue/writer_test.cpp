// What the Jet writer and the catalogue builder refuse, and how they say it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "jet/format/data_types.h"
#include "jet/format/database.h"
#include "jet/format/data_page.h"
#include "jet/format/usage_map.h"
#include "jet/writer/database_writer.h"
#include "tools/catalogue/catalogue_source.h"

namespace {

using namespace jet::writer;

// Column i gets the number i and the name "c" followed by the character i places after "0", so the
// names end in a digit for up to ten columns, c0 to c9. The table starts without rows and is valid
// as it stands, which leaves the one change a case makes as the cause of its refusal.
TableSpec textTable(size_t columns, uint16_t characters) {
    TableSpec t{u"t", {}, {}, {}};
    for (size_t i = 0; i < columns; ++i) {
        std::u16string name = u"c";
        name.push_back(char16_t(u'0' + i));
        t.columns.push_back(textColumn(name, uint16_t(i), characters));
    }
    return t;
}

// The number of values has to match the table's columns; passing more characters than the column
// was declared with is how a case builds a text that is too long.
Row filled(size_t columns, size_t characters) {
    Row r;
    for (size_t i = 0; i < columns; ++i) r.values.emplace_back(std::u16string(characters, u'x'));
    return r;
}

// One spec with a single fault. The message is matched as a substring, so it should hold the words
// that tell this fault from the others.
struct Refusal {
    const char* what;
    DatabaseSpec wanted;
    const char* message;  // a part of the error's text
};

// With pages left at 0 the file becomes as large as its contents need; another number fixes its
// size in pages. The table is taken by value, so a caller that passes a copy can still compare
// against its own rows afterwards.
DatabaseSpec withTable(TableSpec t, uint32_t pages = 0) {
    DatabaseSpec d;
    d.tables.push_back(std::move(t));
    d.pageCount = pages;
    return d;
}

std::vector<Refusal> refusals() {
    std::vector<Refusal> out;
    {
        // The texts alone come to 4590 bytes. Every value exactly fills its column, so the check
        // of text lengths passes and the size of the row is what gets refused.
        auto t = textTable(9, 255);  // 9 x 510 bytes: more than a page holds
        t.rows.push_back(filled(9, 255));
        out.push_back(
            {"row larger than a page", withTable(std::move(t)), "bytes, more than the 4080 that fit on a data page"});
    }
    {
        // A row has 510 bytes of text, so a page of 4080 takes 8 at the most and 100 rows need at
        // least 13 data pages. That is past 12 before any other page of the file is counted.
        auto t = textTable(1, 255);
        for (int i = 0; i < 100; ++i) t.rows.push_back(filled(1, 255));
        out.push_back(
            {"more pages than the fixed size", withTable(std::move(t), 12), "pages, more than the 12 it may have"});
    }
    {
        // The first row sits exactly at the limit and must pass. The error therefore names row 1,
        // counted from 0, and the first of its two columns that are too long.
        auto t = textTable(2, 20);
        t.rows.push_back(filled(2, 20));
        t.rows.push_back(filled(2, 21));
        out.push_back({"text longer than its column", withTable(std::move(t)),
                       "row 1, column \"c0\": a text of 21 characters is longer than the 20"});
    }
    {
        auto t = textTable(2, 20);
        // The numbers are now 0 and 3. There are no rows, so the definition alone brings the
        // refusal.
        t.columns[1].number = 3;
        out.push_back({"gap in the column numbers", withTable(std::move(t)), "column numbers must run"});
    }
    {
        auto t = textTable(1, 20);
        // The outer braces make the row and the inner ones its list of values: one integer, where
        // the column wants a text.
        t.rows.push_back({{int64_t(7)}});
        out.push_back({"value of the wrong kind", withTable(std::move(t)), "a text column takes a text"});
    }
    {
        // The rest of the definition is valid, so the table's name is what the writer objects to.
        TableSpec t{u"MSysMine", {textColumn(u"a", 0, 5)}, {}, {}};
        out.push_back({"table named like a system table", withTable(std::move(t)), "are the engine's"});
    }
    {
        auto d = withTable(textTable(1, 20));
        // One character more than the header holds, on a table that would be accepted by itself.
        d.password = std::u16string(21, u'p');
        out.push_back({"password longer than the header holds", std::move(d),
                       "the database password has 21 characters; the header holds at most 20"});
    }
    {
        auto t = textTable(1, 20);
        // Seven characters are well within the 20, so length is not the cause. Stored as
        // little-endian UTF-16, U+FEFF becomes the bytes FF FE, which Jet reads as the mark of
        // compressed text; the value would come back as something else.
        t.rows.push_back({{std::u16string(u"\uFEFF宋体.shx")}});
        out.push_back({"text beginning with U+FEFF", withTable(std::move(t)),
                       "row 0, column \"c0\": a text that begins with U+FEFF cannot be stored plain"});
    }
    {
        auto t = textTable(1, 20);
        // Nineteen characters of one unit each, then one outside the basic plane that takes a
        // surrogate pair: 20 characters, 21 units. The column's limit counts units, and the
        // message gives both numbers because 20 alone would seem to fit.
        t.rows.push_back({{u"一二三四五六七八九十一二三四五六七八九" + std::u16string(u"\U0001F600")}});
        out.push_back({"text of 20 characters in 21 units", withTable(std::move(t)),
                       "a text of 20 characters (21 UTF-16 units) is longer than the 20 UTF-16 units"});
    }
    // Names Jet does not take, and names that are one to Jet.
    const std::u16string longName(65, u'n'), longerName(300, u'n');
    // Two columns are enough to show both a clash between names and a fault in a single one; the
    // name that is not under test stays plain.
    struct Named {
        const char* what;
        std::u16string table, first, second;
        const char* message;
    };
    // The name with a NUL is built with an explicit length of 3, since a bare literal would end at
    // the zero and become a valid "a". Characters that cannot be printed are expected in the
    // message as U+ and four hex digits.
    const Named names[] = {
        {"two columns of one name", u"t", u"名", u"名", "table \"t\": columns \"名\" and \"名\": the same name twice"},
        {"column names differing in case", u"t", u"Name", u"NAME",
         "columns \"Name\" and \"NAME\": names that differ only in letter case are one name to Jet"},
        {"column name with a tab", u"t", u"a\tb", u"c", "column \"aU+0009b\": Jet takes no control character"},
        {"column name with a NUL", u"t", std::u16string(u"a\0b", 3), u"c", "column \"aU+0000b\": Jet takes no control"},
        {"column name with a lone surrogate", u"t", u"a\xD800", u"c",
         "column \"aU+D800\": a lone surrogate is no character"},
        {"column name beginning with a space", u"t", u" a", u"c", "begins with a space"},
        {"column name with a bracket", u"t", u"a[1]", u"c", "Jet takes no \"[\" in a name"},
        {"table name of 65 characters", longName, u"a", u"c",
         "table \"nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn\": a name of 65 characters; Jet "
         "takes at most 64"},
        {"table name of 300 characters", longerName, u"a", u"c", "a name of 300 characters; Jet takes at most 64"},
        {"column name of 300 characters", u"t", longerName, u"c", "column \"nnnnnnnn"},
    };
    for (const Named& n : names) {
        // The columns are numbered 0 and 1 without a gap, so the names are what remains to be
        // refused.
        TableSpec t{n.table, {textColumn(n.first, 0, 5), textColumn(n.second, 1, 5)}, {}, {}};
        out.push_back({n.what, withTable(std::move(t)), n.message});
    }
    {
        DatabaseSpec d;
        // Either table would be accepted alone; the clash needs both in one database, so this spec
        // is built without withTable.
        d.tables = {{u"fonts", {textColumn(u"a", 0, 5)}, {}, {}}, {u"FONTS", {textColumn(u"a", 0, 5)}, {}, {}}};
        out.push_back({"table names differing in case", std::move(d),
                       "tables \"fonts\" and \"FONTS\": names that differ only in letter case"});
    }
    {
        auto d = withTable(textTable(1, 20));
        // The length of 4 keeps the zero and the character after it. Without it the password would
        // end at the zero and become the harmless "pw".
        d.password = std::u16string(u"pw\0x", 4);
        out.push_back({"password with a zero in it", std::move(d), "holds the character U+0000"});
    }
    return out;
}

TEST(JetWriter, RefusesWhatItCannotStoreWithAClearMessage) {
    for (const auto& r : refusals()) {
        // A spec that is accepted records a failure without leaving the loop, so one run reports
        // the other cases too. An exception of another type is not caught here and fails the test.
        try {
            writeDatabase(r.wanted);
            ADD_FAILURE() << r.what << ": accepted";
        } catch (const WriteError& e) {
            EXPECT_NE(std::string(e.what()).find(r.message), std::string::npos)
                << r.what << ": message was \"" << e.what() << "\"";
        }
    }
}

// Each value becomes a row of its own, and an empty list gives a table without rows. As the sole
// column, it has to carry the number 0.
DatabaseSpec oneColumn(ColumnSpec c, std::vector<InputValue> values = {}) {
    TableSpec t{u"t", {std::move(c)}, {}, {}};
    for (auto& v : values) t.rows.push_back({{std::move(v)}});
    return withTable(std::move(t));
}

// A column type that the writer cannot lay out is refused before anything is
// written, naming the table, the column and the type: a file with such a
// column would not be one that a reader takes.
TEST(JetWriter, RefusesColumnTypesItCannotStore) {
    // The codes are raw numbers because some of them belong to no column type. The message shows
    // such a code in decimal: 0x0D appears as 13 and 0x11 as 17.
    const struct {
        uint8_t code;
        const char* message;
    } cases[] = {
        {0x05, "the writer cannot store a column of type Currency"},
        {0x06, "the writer cannot store a column of type Single"},
        {0x07, "the writer cannot store a column of type Double"},
        {0x0F, "the writer cannot store a column of type GUID"},
        {0x10, "the writer cannot store a column of type Decimal"},
        {0x00, "type code 0 is no column type"},
        {0x0D, "type code 13 is no column type"},
        {0x11, "type code 17 is no column type"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        ColumnSpec column{u"值", ColumnType(c.code), 0, 8};
        try {
            writeDatabase(oneColumn(column));
            ADD_FAILURE() << "accepted";
        } catch (const WriteError& e) {
            // Here the whole text is compared, so the place and the reason must both be exact,
            // with nothing before or after them.
            EXPECT_EQ(std::string(e.what()), std::string("table \"t\", column \"值\": ") + c.message);
        }
    }
}

// Every type that the writer takes comes back from the reader as written;
// Memo and OLE columns take nulls only.
TEST(JetWriter, StoresTheColumnTypesItTakes) {
    // The numbers are picked to expose a wrong width or sign: 200 does not fit a signed byte, -300
    // needs a sign and a second byte, 70000 needs more than 16 bits. The date is written as a
    // DateTime but read as a plain double; 45000.25 is exact in binary, so equality is a fair
    // test. Three bytes in a binary column of four must come back as three, without padding.
    const struct {
        ColumnSpec column;
        InputValue written;
        jet::Value read;
    } cases[] = {
        {column(u"b", ColumnType::Boolean, 0), true, true},
        {column(u"b", ColumnType::Byte, 0), int64_t(200), int64_t(200)},
        {column(u"i", ColumnType::Integer, 0), int64_t(-300), int64_t(-300)},
        {column(u"l", ColumnType::LongInteger, 0), int64_t(70000), int64_t(70000)},
        {column(u"d", ColumnType::DateTime, 0), DateTime{45000.25}, 45000.25},
        {textColumn(u"t", 0, 5), std::u16string(u"文字"), std::u16string(u"文字")},
        {binaryColumn(u"x", 0, 4), std::vector<uint8_t>{1, 2, 3}, std::vector<uint8_t>{1, 2, 3}},
        {column(u"m", ColumnType::Memo, 0), std::monostate{}, std::monostate{}},
        {column(u"o", ColumnType::Ole, 0), std::monostate{}, std::monostate{}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(jet::format::dataTypeName(c.column.type));
        const jet::Database db(writeDatabase(oneColumn(c.column, {c.written})));
        const jet::TableDef* t = db.findTable(u"t");
        ASSERT_NE(t, nullptr);
        // Stops the test before columns[0] is read from an empty list.
        ASSERT_EQ(t->columns.size(), 1u);
        EXPECT_EQ(t->columns[0].type, c.column.type);
        const auto rows = db.readRows(*t);
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0][0], c.read);
    }
    for (const ColumnType type : {ColumnType::Memo, ColumnType::Ole}) {
        try {
            // The same two types that took a null above must refuse a real value. The type's name
            // would follow the matched words and differs between the two, so the search ends
            // before it.
            writeDatabase(oneColumn(column(u"m", type, 0), {std::u16string(u"x")}));
            ADD_FAILURE() << "a long value was accepted";
        } catch (const WriteError& e) {
            EXPECT_NE(std::string(e.what()).find("column \"m\": the writer stores no values of type"),
                      std::string::npos)
                << e.what();
        }
    }
}

TEST(JetWriter, FillsTheFixedSizeWithFreePages) {
    auto t = textTable(1, 20);
    t.rows.push_back(filled(1, 3));
    const auto file = writeDatabase(withTable(t, 40));
    EXPECT_EQ(file.size(), 40 * kPageSize);
    // Without a fixed size the file still consists of whole pages, and one short row needs fewer
    // than 40 of them. The table is passed by copy, so it can serve all three calls.
    EXPECT_EQ(writeDatabase(withTable(t)).size() % kPageSize, 0u);
    EXPECT_LT(writeDatabase(withTable(t)).size(), file.size());
}

// Maps wider than an inline map holds: a table of more pages than one
// covers, in a file whose fixed size leaves more free pages than one covers.
TEST(JetWriter, MapsAsManyPagesAsTheFileHas) {
    // A text here has 205 characters, or 410 bytes, so at most 9 rows fit on a page: 4000 rows
    // need at least 445 data pages and 40000 at least 4445. Usage maps spend one bit on a page of
    // the file, and a map page of 4096 bytes has at most 32768 bits, fewer than the 40000 pages of
    // the last case.
    const struct {
        const char* what;
        size_t rows;
        uint32_t pages;
    } cases[] = {
        {"as large as its rows need", 4000, 0},
        {"fixed size, many pages free", 100, 3000},
        {"fixed size past one map page's reach", 40000, 40000},
    };
    for (const auto& c : cases) {
        auto t = textTable(1, 255);
        for (size_t i = 0; i < c.rows; ++i) {
            Row r;
            // The letter changes from row to row and repeats after 26, so rows that are swapped or
            // shifted do not compare equal.
            r.values.emplace_back(u"row " + std::u16string(1, char16_t(u'a' + i % 26)) + std::u16string(200, u'.'));
            t.rows.push_back(std::move(r));
        }
        const auto file = writeDatabase(withTable(t, c.pages));
        if (c.pages != 0) {
            EXPECT_EQ(file.size(), c.pages * kPageSize) << c.what;
        }
        const jet::Database db(file);
        const jet::TableDef* read = db.findTable(u"t");
        ASSERT_NE(read, nullptr) << c.what;
        const auto rows = db.readRows(*read);
        // Must hold before the loop below indexes the rows by the count that was written.
        ASSERT_EQ(rows.size(), c.rows) << c.what;
        for (size_t i = 0; i < c.rows; ++i)
            ASSERT_EQ(rows[i].at(0), jet::Value(std::get<std::u16string>(t.rows[i].values[0])))
                << c.what << ", row " << i;

        // The free-page map (the first row of page 1) marks exactly the pages
        // after the last one used.
        const jet::format::Pages pages(file);
        // The map is addressed by page and row in one number, with the row in the low eight bits:
        // 1 << 8 is page 1, row 0.
        const auto free = jet::format::readUsageMap(pages, 1u << 8, "free pages");
        if (c.pages == 0) {
            EXPECT_TRUE(free.empty()) << c.what;
        } else {
            // front() and back() are undefined on an empty list, so the test has to end here if
            // nothing is free.
            ASSERT_FALSE(free.empty()) << c.what;
            EXPECT_EQ(free.back(), c.pages - 1) << c.what;
            // The list ends at the file's last page, and its length equals the span it covers, so
            // it has no gaps. If the first free page of 3000 were 2990, the span would be 2999 -
            // 2990 + 1 = 10 and ten entries are expected.
            EXPECT_EQ(free.size(), size_t(free.back() - free.front() + 1)) << c.what;
            // Starts at the first free page, as the used ones before it need not begin with a zero
            // byte.
            for (uint32_t p = free.front(); p < c.pages; ++p) ASSERT_EQ(file.at(size_t(p) * kPageSize), 0) << c.what;
        }
    }
}

TEST(CatalogueSource, RefusesMalformedLinesNamingThem) {
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"live\ta.shx\ta.shx\n", "line 1: 3 fields, expected 4"},
        {"# comment\nlive\ta.shx\ta.shx\thttp://x/1\nkept\ta\ta\tb\n", "line 3: state \"kept\""},
        {"live\ta.shx\t\thttp://x/1\n", "line 1: an empty field"},
        {"live\ta\xC3.shx\ta.shx\thttp://x/1\n", "line 1: malformed UTF-8"},
        {"live\ta.shx\ta.shx\thttp://x/1\r\n", "line 1: carriage return"},
        {"live\ta.shx\ta.shx\thttp://x/1\n\n", "line 2: empty line"},
    };
    for (const auto& c : cases) {
        std::istringstream in(c.text);
        try {
            tools::catalogue::readSource(in);
            ADD_FAILURE() << c.text << ": accepted";
        } catch (const tools::catalogue::SourceError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

TEST(CatalogueSource, NameLongerThanTwentyCharactersStopsTheBuild) {
    // The name has 24 characters. Reading the source and building the spec both accept it; these
    // calls stand outside the EXPECT_THROW, so the refusal has to come from the writer.
    std::istringstream in("live\tSingle-line FangSong.shx\tSingle-line FangSong.shx\thttp://x/1\n");
    const auto wanted = tools::catalogue::catalogueDatabase(tools::catalogue::readSource(in));
    EXPECT_THROW(writeDatabase(wanted), WriteError);
}

TEST(CatalogueBuilder, FailsOnABadSourceAndLeavesNoFile) {
    // The process id in the name keeps test runs at the same time out of each other's directory.
    const auto dir = std::filesystem::temp_directory_path() / ("catalogue-bad-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const auto source = dir / "bad.tsv", output = dir / "out.mdb";
    // The temporary stream is closed at the end of this statement, so the line is on disk before
    // the builder starts. It has three fields where four are needed.
    std::ofstream(source) << "live\tx.shx\tx.shx\n";
    std::string command;
    for (const std::string& part : {std::string(MAKE_CATALOGUE_PATH), source.string(), output.string()})
        command += "'" + part + "' ";
    // The quotes keep a path with spaces in one piece, and the redirection catches the builder's
    // error output in a file that can be read once it has ended.
    command += "2>'" + (dir / "err").string() + "'";
    EXPECT_NE(std::system(command.c_str()), 0);
    std::ifstream err(dir / "err");
    // The extra parentheses around the first iterator keep this from being parsed as the
    // declaration of a function.
    const std::string message((std::istreambuf_iterator<char>(err)), std::istreambuf_iterator<char>());
    EXPECT_NE(message.find("line 1: 3 fields"), std::string::npos) << message;
    // A half-written or empty database left behind would count as a failure too.
    EXPECT_FALSE(std::filesystem::exists(output));
    std::filesystem::remove_all(dir);
}

}  // namespace
