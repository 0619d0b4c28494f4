/*
 * Resolves the names in a parsed query to a table definition and column indices, and reports what
 * does not fit as a QueryError. The table comes first, because queryColumns() looks up both of its
 * columns in that definition. checkRow() is the check for each row, made against the store the
 * rows gather in.
 */
#include "jet/query/table_query.h"

#include "jet/query/collation.h"
#include "jet/query/outcome.h"

namespace jet::query {

// Jet names are not case-sensitive.
const jet::TableDef& findTable(const Tables& tables, const std::u16string& name) {
    if (const jet::TableDef* t = tables.findTable(name)) return *t;
    for (const std::u16string& candidate : tables.tableNames())
        if (collation::sameName(candidate, name))
            if (const jet::TableDef* t = tables.findTable(candidate)) return *t;
    throw QueryError(u"The table \"" + name + u"\" does not exist in the database.");
}

size_t findColumn(const jet::TableDef& table, const std::u16string& name) {
    // Two passes, so that an exact name wins wherever it stands: with columns "id" and "ID",
    // asking for "ID" gives 1, where a single loose pass would stop at 0.
    for (size_t i = 0; i < table.columns.size(); ++i)
        if (table.columns[i].name == name) return i;
    for (size_t i = 0; i < table.columns.size(); ++i)
        if (collation::sameName(table.columns[i].name, name)) return i;
    throw QueryError(u"The column \"" + name + u"\" does not exist in table \"" + table.name + u"\".");
}

bool isTextType(jet::DataType t) { return t == jet::DataType::Text || t == jet::DataType::Memo; }

QueryColumns queryColumns(const jet::TableDef& table, const SelectQuery& query,
                          std::span<const std::u16string> parameters) {
    QueryColumns columns;
    // With neither name set, `tested` stays empty and the query has no condition on its rows.
    const std::optional<std::u16string>& testedName = query.likeColumn ? query.likeColumn : query.equalColumn;
    if (testedName) {
        columns.tested = findColumn(table, *testedName);
        if (!isTextType(table.columns[*columns.tested].type)) {
            const std::u16string& name = table.columns[*columns.tested].name;
            throw QueryError(query.likeColumn ? u"LIKE needs a text column; \"" + name + u"\" is not one."
                                              : u"Only a text column can be compared with text values; \"" + name +
                                                    u"\" is not one.");
        }
    }
    // RowTest counts on this check having been made. For "C in (?, ?)", one value fails here and
    // three fail below.
    if (parameters.size() < query.parameters) throw QueryError(u"No value was given for the query's parameter.");
    if (parameters.size() > query.parameters)
        throw QueryError(query.parameters == 0 ? u"A parameter value was given, but the query has no parameter."
                                               : u"More parameter values were given than the query has parameters.");
    columns.order = findColumn(table, query.orderColumn);
    return columns;
}

void checkRow(const jet::TableDef& table, const jet::StoredRow& row, size_t columns, const RowStore& store) {
    // RowStore::put() reads the row by column index, so the widths must agree first.
    if (row.size() != columns)
        throw QueryError(u"A row of table \"" + table.name + u"\" does not match the table's columns.");
    // Sorting numbers rows in uint32_t. Checked before a row is added, a store of 4294967293 rows
    // takes one more, then refuses.
    if (store.rows() >= UINT32_MAX - 1) throw QueryError(u"The table \"" + table.name + u"\" has too many rows.");
}

}  // namespace jet::query
