// Runs a parsed query on a table source: the whole table is read, filtered
// by LIKE and sorted (stably) under the catalogue's collation.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "jet/query/sql.h"
#include "jet/query/table_source.h"

namespace jet::query {

struct QueryResult {
    std::vector<std::u16string> columns;
    std::vector<Row> rows;
};

// Throws QueryError (unknown table or column, a parameter missing or left over).
QueryResult execute(const TableSource& source, const SelectQuery& query,
                    const std::optional<std::u16string>& parameter);

}  // namespace jet::query
