// What a query asks of its table, found and checked as every way of
// answering it finds and checks them: the table, the column it tests and the
// one it orders by, and each row against the table's columns.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>

#include "jet/format/rows.h"
#include "jet/query/row_store.h"
#include "jet/query/sql.h"
#include "jet/query/table_source.h"

namespace jet::query {

// The table that `query` names: an exact match first, then any that
// differs only in letter case. Throws QueryError when there is none.
const jet::TableDef& findTable(const Tables& tables, const std::u16string& name);

// The column named `name` in `table`, found as the table is. Throws
// QueryError when there is none.
size_t findColumn(const jet::TableDef& table, const std::u16string& name);

// Whether a column of type `t` holds texts (Text, Memo).
bool isTextType(jet::DataType t);

// The column a query tests its rows on (by LIKE, or for equality with any
// of its parameters) and the one it orders by, its parameters counted.
struct QueryColumns {
    std::optional<size_t> tested;
    size_t order = 0;
};

// Throws QueryError for an unknown column, a tested column that holds no
// text, or parameters missing or left over.
QueryColumns queryColumns(const jet::TableDef& table, const SelectQuery& query,
                          std::span<const std::u16string> parameters);

// Throws QueryError for a row that does not match the table's `columns`,
// or one more than `store` can number.
void checkRow(const jet::TableDef& table, const jet::StoredRow& row, size_t columns, const RowStore& store);

}  // namespace jet::query
