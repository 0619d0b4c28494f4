// The query texts and connection strings the layer accepts, and the ones it
// turns down with a description.
#include <gtest/gtest.h>

#include "jet/query/connection_string.h"
#include "jet/query/outcome.h"
#include "jet/query/sql.h"
#include "jet/query/text.h"

using namespace jet::query;

namespace {

// One query and the parts parseQuery must take out of it. Names are expected without their
// brackets and in the case the query wrote them.
struct AcceptedQuery {
    std::u16string text;
    std::u16string table;
    // Stays unset when the query has no LIKE condition. The test compares it as an optional, so a
    // parser that returned an empty name instead would fail.
    std::optional<std::u16string> likeColumn;
    std::u16string orderColumn;
    // False for an explicit ASC and also when the query gives no direction.
    bool descending;
};

// Keywords match in any case, and white space is needed only where two words would otherwise run
// together: "Select*From" and "LIKE?" both parse. Brackets let a name hold a space or be a
// keyword, as in [数据 表1] and [order].
TEST(QueryParser, AcceptsTheProgramsQueries) {
    const AcceptedQuery cases[] = {
        {u"select * from 数据表1 order by 字体名 ASC", u"数据表1", {}, u"字体名", false},
        {u"select * from 数据表1 order by 字体名 DESC", u"数据表1", {}, u"字体名", true},
        {u"SELECT * FROM T ORDER BY C asc", u"T", {}, u"C", false},
        {u"Select*From T Order By C Desc", u"T", {}, u"C", true},
        {u"  select\t*\r\nfrom  [数据 表1]  order by [字体名]  ", u"数据 表1", {}, u"字体名", false},
        {u"select * from T order by C", u"T", {}, u"C", false},
        {u"select * from 数据表1 where 字体名 like ? order by 字体名 ASC", u"数据表1", u"字体名", u"字体名", false},
        {u"select * from t WHERE [a b] LIKE? order by c desc", u"t", u"a b", u"c", true},
        {u"select * from [select] order by [order]", u"select", {}, u"order", false},
        {u"select * from T_2 order by col_1", u"T_2", {}, u"col_1", false},
    };
    for (const auto& c : cases) {
        // Every case fails on the same source lines, so the trace is what tells which query was at
        // fault.
        SCOPED_TRACE(toUtf8(c.text));
        // A QueryError thrown here is not caught in the loop, so one wrongly refused query ends
        // the test and the cases after it do not run.
        const SelectQuery q = parseQuery(c.text);
        EXPECT_EQ(q.table, c.table);
        EXPECT_EQ(q.likeColumn, c.likeColumn);
        EXPECT_EQ(q.orderColumn, c.orderColumn);
        EXPECT_EQ(q.descending, c.descending);
    }
}

struct RejectedText {
    std::u16string text;
    std::u16string inDescription;  // a part of the description that says what is wrong
};

// Works for both parsers because it ignores what parse returns and looks only at the QueryError.
// Taking the array by reference keeps its length, which the range-based for needs.
template <size_t N, class Parse>
void expectRejected(const RejectedText (&cases)[N], Parse parse) {
    for (const auto& c : cases) {
        SCOPED_TRACE(toUtf8(c.text));
        try {
            parse(c.text);
            // Records the failure without leaving the loop, so the remaining cases are still
            // tried.
            ADD_FAILURE() << "accepted";
        } catch (const QueryError& e) {
            // Only a fragment is compared, so the wording around it may change. An empty fragment
            // would match any description.
            EXPECT_NE(e.description().find(c.inDescription), std::u16string::npos) << toUtf8(e.description());
        }
    }
}

// Positions in descriptions count from 1: in "select * from T order by C ASC;" the semicolon is
// the 31st character. A keyword without brackets is no name, so "from order" lacks a table name.
TEST(QueryParser, RejectsEverythingElseWithADescription) {
    const RejectedText cases[] = {
        {u"", u"\"SELECT\""},
        {u"select 字体名 from T order by C", u"expected \"*\""},
        {u"select * from T", u"expected \"ORDER\""},
        {u"select * from T order C", u"expected \"BY\""},
        {u"select * from T order by C ASC;", u"\";\" at character 31"},
        {u"select * from T order by C, D", u"\",\""},
        {u"select * from T order by C ASC DESC", u"the end of the query text"},
        {u"select * from T where C <> ? order by C", u"\"LIKE\", \"IN\" or \"=\""},
        {u"select * from T where C like 'x%' order by C", u"\"?\""},
        {u"select * from T where C like ? and D like ? order by C", u"\"ORDER\""},
        {u"select * from order order by C", u"a table name"},
        {u"select * from T order by", u"a column name"},
        {u"select * from [T order by C", u"no closing"},
        {u"select * from [] order by C", u"empty"},
        {u"select * from T.x order by C", u"\".\""},
        {u"delete * from T", u"\"SELECT\""},
        {u"select * from T order by C ASC; drop table T", u"\";\""},
    };
    expectRejected(cases, parseQuery);
}

struct AcceptedList {
    std::u16string text;
    std::u16string column;
    // The number of "?" markers, whether they come from an IN list or from a chain of "=" joined
    // by OR.
    size_t parameters;
};

// An IN list and an OR chain over one column give the same result. Column names are compared
// without regard to case and the first spelling is kept: "c = ? or C = ?" gives c with 2
// parameters.
TEST(QueryParser, AcceptsListsOfNames) {
    const AcceptedList cases[] = {
        {u"select * from 数据表1 where 字体名 in (?) order by 字体名 ASC", u"字体名", 1},
        {u"select * from 数据表1 where 字体名 in (?, ?, ?) order by 字体名 ASC", u"字体名", 3},
        {u"select * from T where C IN(?,?)order by C", u"C", 2},
        {u"select * from T where C = ? order by C", u"C", 1},
        {u"select * from T where [a b]=? OR [a b] = ? or [A B]=? order by C", u"a b", 3},
        {u"select * from T where c = ? or C = ? order by C", u"c", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(toUtf8(c.text));
        const SelectQuery q = parseQuery(c.text);
        EXPECT_EQ(q.equalColumn, c.column);
        // An equality condition must leave the LIKE column unset, so the two kinds can be told
        // apart.
        EXPECT_FALSE(q.likeColumn);
        EXPECT_EQ(q.parameters, c.parameters);
    }
}

// A list needs at least one marker and no trailing comma, and takes no literals. An OR must repeat
// the first column, and nothing but ORDER may follow a closed IN list or an AND.
TEST(QueryParser, RejectsListsThatAreNotPlainLists) {
    const RejectedText cases[] = {
        {u"select * from T where C in () order by C", u"expected \"?\", found \")\""},
        {u"select * from T where C in (?, ) order by C", u"expected \"?\""},
        {u"select * from T where C in ('a') order by C", u"expected \"?\""},
        {u"select * from T where C in (? order by C", u"expected \")\""},
        {u"select * from T where C in ?, ? order by C", u"expected \"(\""},
        {u"select * from T where C = ? or D = ? order by C", u"the column \"C\" again, found \"D\""},
        {u"select * from T where C = ? and C = ? order by C", u"\"ORDER\""},
        {u"select * from T where C = 'a' order by C", u"expected \"?\""},
        {u"select * from T where C = ? or order by C", u"a column name"},
        {u"select * from T where C in (?) or C = ? order by C", u"\"ORDER\""},
    };
    expectRejected(cases, parseQuery);
}

struct AcceptedConnection {
    std::u16string text;
    std::u16string dataSource;
    // Empty when the string sets no password.
    std::u16string password;
};

// Keys and the provider name match in any case and keys come in any order. Spaces around a value
// are dropped but those inside it stay, empty segments between semicolons are skipped, and a
// doubled backslash in a path is kept as written.
TEST(ConnectionString, AcceptsJetProviderStrings) {
    const AcceptedConnection cases[] = {
        {u"Provider=Microsoft.Jet.OLEDB.4.0; Data Source=C:\\Temp\\\\mrvn.mdb", u"C:\\Temp\\\\mrvn.mdb", u""},
        {u"Provider=Microsoft.Jet.OLEDB.4.0; Data Source=C:\\a.mdb;Jet OLEDB:Database Password=pw;", u"C:\\a.mdb",
         u"pw"},
        {u"  provider = microsoft.jet.oledb.4.0 ;data source= /tmp/数据 库.mdb ;", u"/tmp/数据 库.mdb", u""},
        {u"DATA SOURCE=x.mdb;;PROVIDER=Microsoft.Jet.OLEDB.4.0", u"x.mdb", u""},
        {u"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=x.mdb; jet oledb:database password = 密码 ;", u"x.mdb",
         u"密码"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(toUtf8(c.text));
        const ConnectionSettings s = parseConnectionString(c.text);
        EXPECT_EQ(s.dataSource, c.dataSource);
        EXPECT_EQ(s.password, c.password);
    }
}

// A data source of blanks counts as none, and an unsupported setting such as Mode is refused by
// name instead of being ignored.
TEST(ConnectionString, RejectsOtherProvidersAndSettings) {
    const RejectedText cases[] = {
        {u"", u"no provider"},
        {u"Data Source=x.mdb", u"no provider"},
        {u"Provider=Microsoft.Jet.OLEDB.4.0", u"no data source"},
        {u"Provider=Microsoft.Jet.OLEDB.4.0; Data Source= ", u"no data source"},
        {u"Provider=Microsoft.ACE.OLEDB.12.0; Data Source=x.mdb", u"\"Microsoft.ACE.OLEDB.12.0\" is not available"},
        {u"Provider=SQLOLEDB; Data Source=x.mdb", u"\"SQLOLEDB\""},
        {u"Provider=Microsoft.Jet.OLEDB.4.0; Data Source=x.mdb; Mode=Share Deny None", u"\"Mode\" is not supported"},
        {u"Provider=Microsoft.Jet.OLEDB.4.0; Data Source", u"not of the form key=value"},
    };
    expectRejected(cases, parseConnectionString);
}

}  // namespace
