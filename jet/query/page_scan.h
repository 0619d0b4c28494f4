// The fresh scan of a table as read for a query: every row tested, only
// the rows it selects decoded, straight into one flat store.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "jet/query/row_store.h"
#include "jet/query/sql.h"
#include "jet/query/table_source.h"

namespace jet::query {

// How far selectRows() takes each row of the table: its layout read, the
// tested value located, tested, or the row kept. Apart so that a benchmark
// can time each step by the engine's own code.
enum class ScanDepth : uint8_t { Framed, Located, Tested, Kept };

// The rows of the table `query` names that it selects, in table order, into
// `store`, reset to the table's columns: of a file's rows only the tested
// value is located and tested where its page holds it, and only a row it
// selects has its other values located and decoded. Rows taken only to
// `depth` are not kept. Throws as execute() does.
void selectRows(const Tables& tables, const SelectQuery& query, std::span<const std::u16string> parameters,
                RowStore& store, ScanDepth depth = ScanDepth::Kept);

}  // namespace jet::query
