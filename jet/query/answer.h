// What a query gives back, and what one query leaves for the next.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "jet/query/row_store.h"

namespace jet::query {

// An answer: its rows in the query's order. It owns them, so it outlives
// its connection. Either the store holds the answer's rows alone, in order,
// or (an answer from kept rows) `rows` names the store rows it shows.
struct QueryResult {
    std::shared_ptr<RowStore> store;
    std::vector<uint32_t> rows;
    bool picked = false;  // rows names them

    size_t size() const { return picked ? rows.size() : store ? store->rows() : 0; }
    // The store row of answer row k.
    size_t row(size_t k) const { return picked ? rows[k] : k; }
};

// What one query leaves for the next of the same record set to fill again:
// the memory of its stores, never their rows, so that a refresh neither
// grows its buffers afresh nor asks the system for them again.
struct QuerySpace {
    RowStore scan;                     // the selected rows in table order
    std::shared_ptr<RowStore> answer;  // a closed answer that nothing else holds
};

}  // namespace jet::query
