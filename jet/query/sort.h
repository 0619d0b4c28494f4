// The order of a query's answer: rows by one column under the catalogue's
// collation, equal values in table order. Apart from the query's scan so
// that a benchmark can time the sort on its own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace jet::query {

class RowStore;

// Row indices of `store` in ascending order of `column`, equal values in
// table order, and the first index of each run of equal values: the order
// execute() gives its answer.
void sortRows(const RowStore& store, size_t column, std::vector<uint32_t>& order, std::vector<uint32_t>& runs);

// The rows of `ascending` with their runs of equal values in reverse, each
// run still in table order.
std::vector<uint32_t> descendingOrder(const std::vector<uint32_t>& ascending, const std::vector<uint32_t>& runs);

}  // namespace jet::query
