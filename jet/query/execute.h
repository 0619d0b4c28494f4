// Runs a parsed query on a source's tables.
//
// A query on the tables as read for it tests every row and delivers its
// whole answer at open (page_scan.h); a query on a table kept whole (a
// connection keeps it while its file is provably unchanged) picks its rows
// out of the kept ones and their order (kept_table.h).
#pragma once

#include <span>
#include <string>

#include "jet/query/answer.h"
#include "jet/query/kept_table.h"
#include "jet/query/page_scan.h"
#include "jet/query/row_store.h"
#include "jet/query/sql.h"
#include "jet/query/table_query.h"
#include "jet/query/table_source.h"

namespace jet::query {

// `parameters` are the values of the query's "?", in order. Throws
// QueryError (unknown table or column, a parameter missing or left over),
// and FormatError from a damaged file.
QueryResult execute(const Tables& tables, const SelectQuery& query, std::span<const std::u16string> parameters,
                    QuerySpace& space);

}  // namespace jet::query
