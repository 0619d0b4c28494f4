// The built catalogue read three ways: by this reader, by mdbtools
// (mdb-export) and by mdb-reader (node). All three must agree on every row
// of every table.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "jet/format/database.h"
#include "tests/jet/support.h"

namespace {

using Rows = std::vector<std::vector<std::string>>;

// Stands for a null in our rows when they are compared with mdb-reader's, so that a null and an
// empty text count as different there. The mdbtools comparison passes an empty string in its
// place.
const char kNullMark[] = "\x01";

// Columns of the other types become "-" on both sides, so only their presence is compared, not
// their values. A type added here must come out of show spelled exactly as both outside tools
// print it.
bool comparable(jet::DataType t) {
    using T = jet::DataType;
    return t == T::Text || t == T::Memo || t == T::LongInteger || t == T::Integer || t == T::Byte || t == T::Boolean;
}

// Our rows with the columns that cannot be compared blanked out; nulls as
// `null` (mdb-export prints a null and an empty text alike).
Rows ours(const jet::Database& db, const jet::TableDef& t, const std::string& null) {
    Rows rows;
    db.forEachRow(t, [&](std::span<const jet::Value> row) {
        rows.emplace_back();
        for (size_t i = 0; i < row.size(); ++i)
            rows.back().push_back(!comparable(t.columns[i].type) ? "-"
                                  : jet::isNull(row[i])          ? null
                                                                 : tests::jet::show(row[i]));
    });
    return rows;
}

// The resize gives each record one field per column, so that row[i] and t.columns[i] can be
// indexed together: missing trailing fields become empty text and surplus ones are dropped.
void blankIncomparable(Rows& rows, const jet::TableDef& t) {
    for (auto& row : rows) {
        row.resize(t.columns.size());
        for (size_t i = 0; i < row.size(); ++i)
            if (!comparable(t.columns[i].type)) row[i].assign(1, '-');
    }
}

std::string quote(const std::string& s) {
    std::string quoted(1, '\'');
    quoted += s;
    quoted += '\'';
    return quoted;
}

TEST(JetCatalogue, UserTableHasItsTwoColumnsInNumberOrder) {
    jet::Database db = jet::Database::fromFile(JET_CATALOGUE_FILE);
    EXPECT_EQ(db.tableNames(), std::vector<std::u16string>{u"数据表1"});
    const jet::TableDef* t = db.findTable(u"数据表1");
    ASSERT_NE(t, nullptr);
    ASSERT_EQ(t->columns.size(), 2u);
    EXPECT_EQ(t->columns[0].name, u"下载地址");
    EXPECT_EQ(t->columns[0].number, 1);
    EXPECT_EQ(t->columns[1].name, u"字体名");
    EXPECT_EQ(t->columns[1].number, 2);
    // Compares the rows actually read with the count that the table's own definition states.
    size_t rows = db.readRows(*t).size();
    EXPECT_EQ(rows, t->rowCount);
}

TEST(JetCatalogue, EveryTableReadsAsMdbtoolsReadsIt) {
    jet::Database db = jet::Database::fromFile(JET_CATALOGUE_FILE);
    for (const std::u16string& name : db.tableNames(true)) {
        const jet::TableDef* t = db.findTable(name);
        ASSERT_NE(t, nullptr);
        int status = 0;
        // The raw bytes 0x1F and 0x1E separate fields and records, so commas, quotes and line
        // breaks inside a text do not split it. -H leaves out the header row, which would
        // otherwise count as a record, and -Q leaves texts unquoted.
        std::string out = tests::jet::run("mdb-export -H -Q -d '\x1f' -R '\x1e' " + quote(JET_CATALOGUE_FILE) + " " +
                                              quote(tests::jet::utf8(name)) + " 2>/dev/null",
                                          &status);
        // Checked before the rows, so that output cut short by a failed command is reported as a
        // failed command and not as differing rows.
        ASSERT_EQ(status, 0) << tests::jet::utf8(name);
        Rows theirs = tests::jet::splitRecords(out);
        blankIncomparable(theirs, *t);
        Rows mine = ours(db, *t, "");
        // Same rows in the same order, unless a row was moved to another
        // page, which mdbtools reads where it lies.
        if (mine != theirs) {
            // Sorting both sides gives up the order only; a row that occurs twice must still occur
            // twice on the other side.
            std::sort(mine.begin(), mine.end());
            std::sort(theirs.begin(), theirs.end());
        }
        EXPECT_EQ(mine, theirs) << tests::jet::utf8(name);
    }
}

TEST(JetCatalogue, EveryTableReadsAsMdbReaderReadsIt) {
    if (!std::filesystem::exists(std::string(JET_NODE_MODULES) + "/mdb-reader"))
        GTEST_SKIP() << "mdb-reader is not installed in " << JET_NODE_MODULES;
    jet::Database db = jet::Database::fromFile(JET_CATALOGUE_FILE);
    for (const std::u16string& name : db.tableNames(true)) {
        const jet::TableDef* t = db.findTable(name);
        ASSERT_NE(t, nullptr);
        std::string command = "node ";
        command += quote(JET_MDB_READER_SCRIPT) + " " + quote(JET_NODE_MODULES) + " " + quote(JET_CATALOGUE_FILE) +
                   " rows " + quote(tests::jet::utf8(name));
        // The column names follow in the order of t->columns, the order in which blankIncomparable
        // and ours index the fields.
        for (const jet::ColumnDef& c : t->columns) command += ' ' + quote(tests::jet::utf8(c.name));
        int status = 0;
        Rows theirs = tests::jet::splitRecords(tests::jet::run(command, &status));
        ASSERT_EQ(status, 0) << tests::jet::utf8(name);
        blankIncomparable(theirs, *t);
        Rows mine = ours(db, *t, kNullMark);
        if (mine != theirs) {
            std::sort(mine.begin(), mine.end());
            std::sort(theirs.begin(), theirs.end());
        }
        EXPECT_EQ(mine, theirs) << tests::jet::utf8(name);
    }
}

}  // namespace
