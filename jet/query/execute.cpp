#include "jet/query/execute.h"

#include <numeric>

#include "jet/query/sort.h"

namespace jet::query {

QueryResult execute(const Tables& tables, const SelectQuery& query, std::span<const std::u16string> parameters,
                    QuerySpace& space) {
    RowStore& store = space.scan;
    selectRows(tables, query, parameters, store);
    const size_t orderColumn = findColumn(findTable(tables, query.table), query.orderColumn);
    std::vector<uint32_t> ascending, runs;
    sortRows(store, orderColumn, ascending, runs);
    std::vector<uint32_t> order = std::move(ascending);
    if (query.descending) {
        // The places of the ascending order reversed run by run, then the
        // rows at those places.
        std::vector<uint32_t> places(order.size());
        std::iota(places.begin(), places.end(), 0u);
        places = descendingOrder(places, runs);
        for (uint32_t& place : places) place = order[place];
        order = std::move(places);
    }
    QueryResult result;
    result.store = space.answer ? std::move(space.answer) : std::make_shared<RowStore>();
    store.moveInOrder(order, *result.store);
    return result;
}

}  // namespace jet::query
