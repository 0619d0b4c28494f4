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

// `places` (ascending, all or some of the places of an ascending order
// whose runs of equal values begin at the places `runs`) with the runs they
// fall into in reverse, each run's places still ascending: a descending
// order, equal values still in table order.
std::vector<uint32_t> descendingOrder(const std::vector<uint32_t>& places, const std::vector<uint32_t>& runs);

}  // namespace jet::query
