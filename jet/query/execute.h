// Runs a parsed query on a table source.
//
// A connection reads each table it is asked about once, through the reader,
// and keeps the decoded rows together with what its queries derive from them
// (the folded text of a LIKE column, the stable order of an ORDER BY column).
// The file cannot change meanwhile: the reader holds its bytes in memory and
// the connection holds the file itself against writers. Every query then
// still tests every row of the table and delivers its whole answer at open,
// but pays for decoding, folding and sorting only once.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "jet/query/sql.h"
#include "jet/query/table_source.h"

namespace jet::query {

struct CachedTable;

// The tables one connection has read; empty until the first query.
class TableCache {
public:
    TableCache();
    ~TableCache();
    std::shared_ptr<CachedTable> get(const TableSource& source, const jet::TableDef& table);
    void clear() { tables_.clear(); }

private:
    std::map<const jet::TableDef*, std::shared_ptr<CachedTable>> tables_;
};

// An answer: positions into a table's rows, in the query's order. It keeps
// the rows alive by itself, so it outlives its connection.
struct QueryResult {
    std::shared_ptr<const CachedTable> table;
    std::vector<uint32_t> rows;
    // Into `table`, so that a read by position costs two index steps.
    const std::vector<std::u16string>* columns = nullptr;
    const jet::Value* values = nullptr;

    // The values of the k-th row of the answer, one a column.
    const jet::Value* row(size_t k) const { return values + rows[k] * columns->size(); }
};

// Throws QueryError (unknown table or column, a parameter missing or left over).
QueryResult execute(const TableSource& source, TableCache& cache, const SelectQuery& query,
                    const std::optional<std::u16string>& parameter);

}  // namespace jet::query
