// The record set as the program drives it, on a small in-memory catalogue:
// searches, order, positions, reads and failed opens.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>

#include <unistd.h>

#include "jet/query/collation.h"
#include "jet/query/record_set.h"
#include "jet/query/text.h"
#include "tests/jet/fixture.h"
#include "tests/query/fake_catalogue.h"

using namespace jet::query;

namespace {

constexpr std::u16string_view kSearch = u"select * from 数据表1 where 字体名 like ? order by 字体名 ASC";

std::u16string text(const jet::Value& v) {
    const auto* s = std::get_if<std::u16string>(&v);
    return s ? *s : u"";
}

// The ids (the number after "id=" in the address) of every row, in order.
std::vector<int> ids(RecordSet& rs) {
    std::vector<int> out;
    for (int32_t k = 0; k < rs.recordCount(); ++k) {
        EXPECT_TRUE(rs.move(k));
        jet::Value v;
        EXPECT_TRUE(rs.read(u"下载地址", v));
        const std::string a = toUtf8(text(v));
        out.push_back(std::stoi(a.substr(a.find("id=") + 3)));
    }
    return out;
}

class RecordSetTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(connection.open(tests::query::fakeCatalogue())); }

    Outcome search(std::u16string typed) {
        Command c;
        c.setText(std::u16string(kSearch));
        c.setParameter(u"%" + typed + u"%");
        return rs.open(connection, c);
    }

    Connection connection;
    RecordSet rs;
};

// Table order of the fake: txt(1) 宋体(2) ROMANS(3) a_b(4) Single-line(5)
// romans(6) 黑体(7) txt(8) axb(9) 123(10) x[1](11).
TEST_F(RecordSetTest, SearchesFindAndOrderLikeTheEngine) {
    const std::vector<int> all = {10, 4, 9, 3, 6, 5, 1, 8, 11, 7, 2};
    struct Case {
        std::u16string typed;
        std::vector<int> expected;
    };
    const Case cases[] = {
        {u"'", {}},   // a quote is an ordinary character
        {u"%", all},  // every name has a character
        {u"_", all},
        {u"", all},
        {u"shx", {10, 4, 9, 3, 6, 1, 8, 11, 7, 2}},  // .SHX and .shx alike
        {u"SHX", {10, 4, 9, 3, 6, 1, 8, 11, 7, 2}},
        {u"  ", {}},  // blanks only: taken as typed
        {u" ", {5}},
        {u"[", {11}},  // "[" stands for itself
        {u"[1]", {11}},
        {u"[a]", {}},
        {u"a_b", {4, 9}},     // "_" is any one character
        {u"romans", {3, 6}},  // equal names keep table order
        {u"txt.shx", {1, 8}},
        {u"体", {7, 2}},  // hei before song: pinyin
        {u"s%x", {10, 4, 9, 3, 6, 1, 8, 11, 7, 2}},
        {u"nothing", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(toUtf8(c.typed));
        ASSERT_TRUE(search(c.typed));
        EXPECT_EQ(rs.recordCount(), static_cast<int32_t>(c.expected.size()));
        EXPECT_EQ(ids(rs), c.expected);
    }
}

TEST_F(RecordSetTest, FullListingAscendingAndDescending) {
    ASSERT_TRUE(rs.open(connection, u"select * from 数据表1 order by 字体名 ASC"));
    EXPECT_EQ(ids(rs), (std::vector<int>{10, 4, 9, 3, 6, 5, 1, 8, 11, 7, 2}));
    // Descending reverses the order; equal names still keep table order.
    ASSERT_TRUE(rs.open(connection, u"SELECT * FROM [数据表1] ORDER BY [字体名] desc"));
    EXPECT_EQ(ids(rs), (std::vector<int>{2, 7, 11, 1, 8, 5, 3, 6, 9, 4, 10}));
}

// The sort works on byte keys of the texts; its order must be the
// collation's, equal names in table order, whatever the keys' first eight
// bytes leave open: names alike that far, names that differ only in letter
// case or width, one the start of another, code points beyond ASCII early
// and late, surrogates paired and alone.
TEST(TextOrder, ListingsOrderAsTheCollationComparesWithTiesInTableOrder) {
    const std::u16string names[] = {
        u"abcdefgh1",
        u"ABCDEFGH2",
        u"abcdefgh",
        u"abcdefgh1",
        u"abcdefgh\u00e9",
        u"abcdefgh宋",
        u"abcdefgh体",
        u"ａbc",
        u"abc",
        u"Abc",
        u"",
        u"a\u00e9b",
        u"a\U0001F600",
        u"a\xD800"
        u"b",
        u"a\xDBFF",
        u"a1",
        u"a１",
        u"宋体abcdefghijk",
        u"宋体abcdefghijj",
        u"宋体ABCDEFGHIJK",
        u"αβγ",
        u"ΑΒΓ",
        u"abcdefghijklmnopqrstu",
        u"abcdefghijklmnopqrst",
        u"abcdefghijklmnopqrsT",
        u"-abc",
        u"_abc",
        u" abc",
        u"\u212A",
        u"k",
    };
    std::vector<tests::query::FakeFont> fonts;
    for (size_t i = 0; i < std::size(names); ++i)
        fonts.push_back({names[i], u"http://example.test/soft/show.asp?id=" + fromUtf8(std::to_string(i))});
    Connection connection;
    ASSERT_TRUE(connection.open(tests::query::fakeCatalogue(fonts)));
    for (const bool descending : {false, true}) {
        SCOPED_TRACE(descending ? "DESC" : "ASC");
        std::vector<int> expected(fonts.size());
        for (size_t i = 0; i < expected.size(); ++i) expected[i] = int(i);
        std::stable_sort(expected.begin(), expected.end(), [&](int a, int b) {
            const int c = collation::compare(names[a], names[b]);
            return descending ? c > 0 : c < 0;
        });
        RecordSet rs;
        ASSERT_TRUE(rs.open(connection, descending ? u"select * from 数据表1 order by 字体名 DESC"
                                                   : u"select * from 数据表1 order by 字体名 ASC"));
        EXPECT_EQ(ids(rs), expected);
    }
}

// The fake catalogue with a stamp that never changes: a connection keeps
// what it reads of it, as it keeps a file's rows while the file is unchanged.
class UnchangingSource final : public MemoryTableSource {
public:
    bool stamp(std::vector<uint8_t>& out) const override {
        out.assign(1, 0);
        return true;
    }
};

std::unique_ptr<TableSource> keptCatalogue(const std::vector<tests::query::FakeFont>& fonts) {
    auto source = std::make_unique<UnchangingSource>();
    tests::query::addFakeTable(*source, fonts);
    return source;
}

// Hundreds of names alike for a long way: past eight and sixteen bytes of
// their sort keys, in Latin letters beyond ASCII (on both sides of U+00FF,
// where a search's narrow copy of the names ends), Cyrillic, Armenian,
// Chinese and characters beyond the BMP, one the start of another, equal names in other
// letter cases or the very same, so that the sort's every way of telling
// keys apart (and of finding them equal) is taken. The addresses carry the
// table position as the id, and their own order is neither table order nor
// the names'.
std::vector<tests::query::FakeFont> namesAlike() {
    const std::u16string bases[] = {
        u"abcdefghijklmnop",   u"ABCDEFGHIJKLMNOP",     u"abcdefgh", u"宋体宋体宋体", u"\u0100\u0100\u0100\u0100\u0100",
        u"\u0400\u0400\u0400", u"\U0001F600\U0001F600", u"romans",   u"a\u00e9",      u"ｘ",
        u"\u0178\u00ff\u00fe", u"\u0573\u0568\u0578",
    };
    std::vector<tests::query::FakeFont> fonts;
    for (size_t k = 0; k < 700; ++k) {
        const size_t variant = k / std::size(bases);
        std::u16string name = bases[k % std::size(bases)];
        if (variant % 23 != 0) name += fromUtf8(std::to_string(variant % 23));
        name += variant % 3 == 0 ? u".shx" : u".SHX";
        if (variant % 5 == 1)
            for (char16_t& c : name)
                if (c >= u'a' && c <= u'z') c = char16_t(c - 32);
        const char16_t folder = char16_t(u'a' + k * 7 % 26);
        fonts.push_back({name, u"http://example.test/" + std::u16string(1, folder) + u"/show.asp?id=" +
                                   fromUtf8(std::to_string(k))});
    }
    return fonts;
}

TEST(TextOrder, ManyNamesAlikeOrderAsTheCollationComparesReadOrKept) {
    const auto fonts = namesAlike();
    Connection fresh, kept;
    ASSERT_TRUE(fresh.open(tests::query::fakeCatalogue(fonts)));
    ASSERT_TRUE(kept.open(keptCatalogue(fonts)));
    for (const bool descending : {false, true}) {
        SCOPED_TRACE(descending ? "DESC" : "ASC");
        std::vector<int> expected(fonts.size());
        for (size_t i = 0; i < expected.size(); ++i) expected[i] = int(i);
        std::stable_sort(expected.begin(), expected.end(), [&](int a, int b) {
            const int c = collation::compare(fonts[a].name, fonts[b].name);
            return descending ? c > 0 : c < 0;
        });
        const std::u16string query =
            descending ? u"select * from 数据表1 order by 字体名 DESC" : u"select * from 数据表1 order by 字体名 ASC";
        RecordSet rs;
        ASSERT_TRUE(rs.open(fresh, query));
        EXPECT_EQ(ids(rs), expected) << "read afresh";
        // The first query of a table reads it as fresh does; the second
        // keeps it, the third picks from what was kept.
        for (int k = 0; k < 3; ++k) {
            ASSERT_TRUE(rs.open(kept, query));
            EXPECT_EQ(ids(rs), expected) << "query " << k << " on the kept connection";
        }
    }
}

// A connection that keeps its rows answers every query as one that reads
// afresh does, row for row: searches, name lists and listings, ascending and
// descending, equal names in table order; and when a query orders by
// another column, the kept rows are laid out anew, equal values still in
// table order (the order by address comes between orders by name).
TEST(KeptRows, AnswerAsReadingAfresh) {
    const auto fonts = namesAlike();
    Connection fresh, kept;
    ASSERT_TRUE(fresh.open(tests::query::fakeCatalogue(fonts)));
    ASSERT_TRUE(kept.open(keptCatalogue(fonts)));
    struct Query {
        std::u16string text;
        std::vector<std::u16string> parameters;
    };
    const std::u16string like = u"select * from 数据表1 where 字体名 like ? order by 字体名 ";
    const Query queries[] = {
        {like + u"ASC", {u"%shx%"}},
        {like + u"DESC", {u"%shx%"}},
        {like + u"ASC", {u"%ABCDEFGHIJKLMNOP1%"}},
        {like + u"DESC", {u"%宋体%"}},
        {like + u"ASC", {u"%\u0100\u01001%"}},
        {like + u"ASC", {u"%\U0001F600%"}},
        {like + u"ASC", {u"%\u00e9%"}},
        {like + u"DESC", {u"%\u00ff%"}},
        {like + u"ASC", {u"%\u00fe%"}},
        {like + u"ASC", {u"%\u00ff\u00fe%"}},
        {like + u"ASC", {u"%shx7%"}},  // Armenian letters whose low bytes spell "shx"
        {like + u"ASC", {u"%1_.shx%"}},
        {like + u"DESC", {u"%"}},
        {like + u"ASC", {u"%%"}},
        {like + u"ASC", {u"%nothing%"}},
        {u"select * from 数据表1 order by 下载地址 ASC", {}},
        {like + u"ASC", {u"%romans%"}},
        {u"select * from 数据表1 order by 下载地址 DESC", {}},
        {u"select * from 数据表1 order by 字体名 DESC", {}},
        {u"select * from 数据表1 where 字体名 in (?, ?, ?) order by 字体名 ASC",
         {u"romans.shx", u"ROMANS7.SHX", u"ａ\u00e9.shx"}},
        {u"select * from 数据表1 where 字体名 = ? or 字体名 = ? order by 字体名 DESC", {u"abcdefgh.shx", u"ｘ1.SHX"}},
        {u"select * from 数据表1 order by 字体名 ASC", {}},
    };
    for (const Query& q : queries) {
        SCOPED_TRACE(toUtf8(q.text) + (q.parameters.empty() ? "" : " with " + toUtf8(q.parameters.front())));
        Command command;
        command.setText(q.text);
        for (const auto& p : q.parameters) command.addParameter(p);
        RecordSet rs;
        ASSERT_TRUE(rs.open(fresh, command));
        const std::vector<int> expected = ids(rs);
        for (int k = 0; k < 2; ++k) {
            ASSERT_TRUE(rs.open(kept, command));
            EXPECT_EQ(ids(rs), expected) << "query " << k << " on the kept connection";
        }
    }
}

// A record set reads its texts through what it noted at open: they stay
// its own while the connection lays its kept rows out anew for another
// order and then closes, read row after row up or down.
TEST(KeptRows, AnswerKeepsItsTextsWhenTheRowsAreLaidOutAnew) {
    Connection connection;
    ASSERT_TRUE(connection.open(keptCatalogue(namesAlike())));
    Command command;
    command.setText(std::u16string(kSearch));
    command.setParameter(u"%shx%");
    RecordSet answer;
    ASSERT_TRUE(answer.open(connection, command));
    ASSERT_TRUE(answer.open(connection, command));  // from the kept rows
    const int32_t n = answer.recordCount();
    ASSERT_GT(n, 100);
    auto texts = [&](bool up) {
        std::vector<std::u16string> out;
        for (int32_t i = 0; i < n; ++i) {
            const int32_t k = up ? i : n - 1 - i;
            out.push_back(std::u16string(answer.textAt(k, u"字体名").value_or(u"?")) + u"|" +
                          std::u16string(answer.textAt(k, u"下载地址").value_or(u"?")));
        }
        if (!up) std::reverse(out.begin(), out.end());
        return out;
    };
    const std::vector<std::u16string> before = texts(true);
    // Names asked for lately are told apart by every unit, not by a few.
    for (const std::u16string column : {u"字体名", u"下载地址"})
        for (size_t i = 0; i < column.size(); ++i) {
            std::u16string other = column;
            other[i] = u'x';
            EXPECT_TRUE(answer.textAt(0, column));
            EXPECT_FALSE(answer.textAt(0, other)) << toUtf8(other);
        }
    for (int32_t k = 0; k < n; ++k) {
        ASSERT_TRUE(answer.move(k));
        jet::Value name, address;
        ASSERT_TRUE(answer.read(u"字体名", name));
        ASSERT_TRUE(answer.read(u"下载地址", address));
        EXPECT_EQ(before[size_t(k)], text(name) + u"|" + text(address)) << "row " << k;
    }
    RecordSet other;
    ASSERT_TRUE(other.open(connection, u"select * from 数据表1 order by 下载地址 DESC"));
    ASSERT_TRUE(other.open(connection, u"select * from 数据表1 order by 下载地址 DESC"));
    connection.close();
    other.close();
    EXPECT_EQ(texts(true), before);
    EXPECT_EQ(texts(false), before);
}

TEST_F(RecordSetTest, PositionsAndReads) {
    ASSERT_TRUE(search(u"romans"));
    const int32_t n = rs.recordCount();
    ASSERT_EQ(n, 2);
    EXPECT_EQ(rs.recordCount(), n);  // stable while the result is open
    jet::Value v;
    EXPECT_TRUE(rs.hasCurrentRow());  // the first row after an open
    ASSERT_TRUE(rs.read(u"字体名", v));
    EXPECT_EQ(text(v), u"ROMANS.SHX");

    struct Move {
        int32_t k;
        bool moves;   // the move itself succeeds
        bool hasRow;  // a row is current afterwards
    };
    const Move moves[] = {{1, true, true}, {n, true, false},     {-1, true, false},
                          {0, true, true}, {n + 1, false, true}, {-2, false, true}};
    for (const auto& m : moves) {
        SCOPED_TRACE(m.k);
        const Outcome moved = rs.move(m.k);
        EXPECT_EQ(moved.ok, m.moves);
        EXPECT_EQ(moved.description.find(u"Cannot move to row") == 0, !m.moves);
        EXPECT_EQ(rs.hasCurrentRow(), m.hasRow);
        const Outcome read = rs.read(u"字体名", v);
        EXPECT_EQ(read.ok, m.hasRow);
        EXPECT_EQ(read.description, m.hasRow ? u"" : u"There is no current row.");
    }

    // Column names in any letter case, as Jet; unknown ones are named.
    ASSERT_TRUE(rs.move(0));
    EXPECT_TRUE(rs.read(u"字体名", v));
    const Outcome unknown = rs.read(u"字体", v);
    EXPECT_FALSE(unknown);
    EXPECT_EQ(unknown.description, u"The result has no column \"字体\".");
}

TEST_F(RecordSetTest, EmptyAnswerHasNoRow) {
    ASSERT_TRUE(search(u"zzz"));
    EXPECT_EQ(rs.recordCount(), 0);
    EXPECT_FALSE(rs.hasCurrentRow());
    EXPECT_TRUE(rs.move(0));  // k = n
    EXPECT_TRUE(rs.move(-1));
    EXPECT_FALSE(rs.move(1));
}

TEST_F(RecordSetTest, FailedOpenClosesAndDescribes) {
    struct Case {
        std::u16string query;
        std::optional<std::u16string> parameter;
        std::u16string description;
    };
    const Case cases[] = {
        {u"select * from 数据表2 order by 字体名 ASC", {}, u"The table \"数据表2\" does not exist in the database."},
        {u"select * from 数据表1 order by 字号 ASC", {}, u"The column \"字号\" does not exist in table \"数据表1\"."},
        {std::u16string(kSearch), {}, u"No value was given for the query's parameter."},
        {u"select * from 数据表1 order by 字体名 ASC", u"%x%",
         u"A parameter value was given, but the query has no parameter."},
        {u"select * from 数据表1 where 名 like ? order by 字体名", u"%",
         u"The column \"名\" does not exist in table \"数据表1\"."},
        {u"select 字体名 from 数据表1",
         {},
         u"Syntax error in the query: expected \"*\", found \"字体名\" at character 8."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(toUtf8(c.query));
        ASSERT_TRUE(search(u"shx"));
        Command command;
        command.setText(c.query);
        if (c.parameter) command.setParameter(*c.parameter);
        const Outcome opened = rs.open(connection, command);
        EXPECT_FALSE(opened);
        EXPECT_EQ(opened.description, c.description);
        EXPECT_FALSE(rs.isOpen());
        EXPECT_EQ(rs.recordCount(), -1);
        jet::Value v;
        EXPECT_FALSE(rs.read(u"字体名", v));
        EXPECT_FALSE(rs.move(0));
    }
}

TEST_F(RecordSetTest, NamesAreFoundInAnyLetterCase) {
    jet::TableDef def;
    def.name = u"Fonts";
    jet::ColumnDef col;
    col.name = u"Name";
    def.columns = {col};
    auto source = std::make_unique<MemoryTableSource>();
    source->addTable(def, {{std::u16string(u"b")}, {std::u16string(u"A")}, {jet::Value{}}});
    ASSERT_TRUE(connection.open(std::move(source)));
    ASSERT_TRUE(rs.open(connection, u"select * from fonts order by NAME"));
    ASSERT_EQ(rs.recordCount(), 3);
    // Nulls first ascending; a null reads as a null value.
    jet::Value v;
    ASSERT_TRUE(rs.read(u"name", v));
    EXPECT_TRUE(jet::isNull(v));
    // A null matches no pattern, not even "%"; descending puts it last.
    Command command;
    command.setText(u"select * from FONTS where name like ? order by Name desc");
    command.setParameter(u"%");
    ASSERT_TRUE(rs.open(connection, command));
    ASSERT_EQ(rs.recordCount(), 2);
    ASSERT_TRUE(rs.read(u"Name", v));
    EXPECT_EQ(text(v), u"b");
    ASSERT_TRUE(rs.open(connection, u"select * from FONTS order by Name desc"));
    ASSERT_TRUE(rs.move(2));
    ASSERT_TRUE(rs.read(u"Name", v));
    EXPECT_TRUE(jet::isNull(v));
}

TEST(ConnectionTest, ResultOutlivesItsConnection) {
    Connection connection;
    ASSERT_TRUE(connection.open(tests::query::fakeCatalogue()));
    RecordSet rs;
    ASSERT_TRUE(rs.open(connection, u"select * from 数据表1 order by 字体名"));
    connection.close();
    EXPECT_EQ(rs.recordCount(), 11);
    // A closed connection opens nothing.
    EXPECT_EQ(rs.open(connection, u"select * from 数据表1 order by 字体名").description,
              u"The connection is not open.");
}

TEST(ConnectionTest, MissingOrBrokenFilesDoNotConnect) {
    const auto dir = std::filesystem::temp_directory_path() / "morvane-query-test";
    std::filesystem::create_directories(dir);
    const auto write = [&](const char* name, const std::string& bytes) {
        std::ofstream(dir / name, std::ios::binary) << bytes;
        return fromUtf8((dir / name).string());
    };
    std::string page(4096, '\0');
    page.replace(0, 20, std::string("\0\1\0\0Standard Jet DB\0", 20));
    struct Case {
        std::u16string path;
        std::u16string inDescription;
    };
    const Case cases[] = {
        {fromUtf8((dir / "missing.mdb").string()), u"is missing or not readable"},
        {write("empty.mdb", ""), u"is not a usable Jet 4 database"},
        {write("text.mdb", "this is not a database"), u"is not a usable Jet 4 database"},
        {write("jet3.mdb", page), u"is not a usable Jet 4 database"},  // byte 0x14 is 0: Jet 3
        {fromUtf8(dir.string()), u""},                                 // a directory
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(toUtf8(c.path));
        Connection connection;
        const Outcome opened = connection.open(u"Provider=Microsoft.Jet.OLEDB.4.0; Data Source=" + c.path);
        EXPECT_FALSE(opened);
        EXPECT_FALSE(connection.isOpen());
        EXPECT_NE(opened.description.find(c.inDescription), std::u16string::npos) << toUtf8(opened.description);
    }
    std::filesystem::remove_all(dir);
}

// The catalogue's shape in a file whose header holds a password (or none):
// the password given must be the stored one, letter case included.
TEST(ConnectionTest, DatabasePasswordMustBeGiven) {
    const auto dir = std::filesystem::temp_directory_path() / ("morvane-password-test-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const auto file = [&](const std::u16string& password) {
        const auto path = dir / (std::to_string(std::hash<std::u16string>{}(password)) + ".mdb");
        tests::jet::Layout layout;
        layout.password = password;
        const auto bytes = tests::jet::droppedColumnDatabase(layout);
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        return fromUtf8(path.string());
    };
    struct Case {
        std::u16string stored;
        std::u16string given;  // empty: the program's string, with no password part
        bool opens;
        std::u16string inDescription;
    };
    const Case cases[] = {
        {u"", u"", true, u""},
        {u"", u"secret", true, u""},  // a database without one takes any
        {u"秘密pw", u"", false, u"gives none"},
        {u"秘密pw", u"秘密pw", true, u""},
        {u"秘密pw", u"秘密PW", false, u"is not the database's"},
        {u"秘密pw", u"秘密p", false, u"is not the database's"},
        {u"秘密pw", u"秘密pw2", false, u"is not the database's"},
        {u"twenty-characters-pw", u"twenty-characters-pw", true, u""},  // the longest a header holds
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(toUtf8(c.stored) + " / " + toUtf8(c.given));
        std::u16string text = u"Provider=Microsoft.Jet.OLEDB.4.0; Data Source=" + file(c.stored);
        if (!c.given.empty()) text += u";Jet OLEDB:Database Password=" + c.given + u";";
        Connection connection;
        const Outcome opened = connection.open(text);
        EXPECT_EQ(opened.ok, c.opens) << toUtf8(opened.description);
        EXPECT_EQ(connection.isOpen(), c.opens);
        EXPECT_NE(opened.description.find(c.inDescription), std::u16string::npos) << toUtf8(opened.description);
        if (!c.opens) continue;
        RecordSet rs;
        ASSERT_TRUE(rs.open(connection, u"select * from 数据表1 order by 字体名 ASC"));
        EXPECT_EQ(rs.recordCount(), 3);
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
