// A table kept whole by a connection while its file is provably unchanged,
// and the answers picked out of it: a query on a kept table decodes and
// copies nothing again, it picks its rows out of the kept ones and their
// order.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "jet/query/answer.h"
#include "jet/query/row_store.h"
#include "jet/query/sql.h"
#include "jet/query/table_source.h"

namespace jet::query {

// A table's rows decoded whole, every column, kept while the file is
// provably unchanged. From the first query on they are laid out in the
// order that query sorts by, texts too, so that a query of the same order
// reads its rows out front to back: found rows come out in the answer's
// order, and its reader walks memory in one direction.
struct KeptTable {
    const jet::TableDef* table = nullptr;
    std::shared_ptr<RowStore> store;
    // The column the store's rows are in ascending order of; none while
    // they are still in table order.
    std::optional<size_t> orderedBy;
    std::vector<uint32_t> tableRows;  // each store row's place in table order
    std::vector<uint32_t> runs;       // the first store row of each run of equal values
    // A text column's values folded unit by unit (LikePattern::foldUnits)
    // in store order, each followed by a unit that no literal holds, so
    // that one search runs through them all and never matches across two:
    // row r's from starts[r] to starts[r + 1] - 1. A row whose value is no
    // text has none, so no literal is found in it. `narrow` holds the same
    // a byte a unit, every unit from 0xFF up as 0xFF: half the memory for a
    // search of a literal whose units all lie below.
    struct Folded {
        std::u16string units;
        std::string narrow;
        std::vector<size_t> starts;
    };
    std::vector<std::optional<Folded>> folded;  // by column
};

// Every row of the table `query` names, decoded into `kept`: the scan that
// execute() makes, with every check, keeping every row.
void keepTable(const Tables& tables, const SelectQuery& query, KeptTable& kept);

// The answer of `query` from `kept` rows of its table: the same rows in the
// same order as execute() gives, none of them decoded or copied again.
QueryResult execute(KeptTable& kept, const SelectQuery& query, std::span<const std::u16string> parameters);

}  // namespace jet::query
