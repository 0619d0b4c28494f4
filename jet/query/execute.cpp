#include "jet/query/execute.h"

#include <algorithm>
#include <numeric>

#include "jet/query/collation.h"
#include "jet/query/outcome.h"

namespace jet::query {

namespace {

// Jet names are not case-sensitive: an exact match first, then any that
// differs only in letter case.
const jet::TableDef& findTable(const TableSource& source, const std::u16string& name) {
    if (const jet::TableDef* t = source.findTable(name)) return *t;
    for (const std::u16string& candidate : source.tableNames())
        if (collation::sameName(candidate, name))
            if (const jet::TableDef* t = source.findTable(candidate)) return *t;
    throw QueryError(u"The table \"" + name + u"\" does not exist in the database.");
}

size_t findColumn(const jet::TableDef& table, const std::u16string& name) {
    for (size_t i = 0; i < table.columns.size(); ++i)
        if (table.columns[i].name == name) return i;
    for (size_t i = 0; i < table.columns.size(); ++i)
        if (collation::sameName(table.columns[i].name, name)) return i;
    throw QueryError(u"The column \"" + name + u"\" does not exist in table \"" + table.name + u"\".");
}

bool isTextType(jet::DataType t) { return t == jet::DataType::Text || t == jet::DataType::Memo; }

// Order of two non-text values of one column; nulls come first.
int compareValues(const jet::Value& a, const jet::Value& b) {
    if (a.index() != b.index()) return a.index() < b.index() ? -1 : 1;
    return std::visit(
        [&](const auto& x) -> int {
            using T = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<T, std::monostate>) {
                return 0;
            } else if constexpr (std::is_same_v<T, std::u16string>) {
                return collation::compare(x, std::get<T>(b));
            } else {
                const T& y = std::get<T>(b);
                return x < y ? -1 : (y < x ? 1 : 0);
            }
        },
        a);
}

// Orders row indices by one column, stably. Texts are compared through
// precomputed collation keys: one pass of folding per row instead of one per
// comparison.
void sortRows(std::vector<Row>& rows, size_t column, const jet::ColumnDef& def, bool descending) {
    std::vector<uint32_t> order(rows.size());
    std::iota(order.begin(), order.end(), 0u);
    if (isTextType(def.type)) {
        std::vector<uint32_t> keys;
        std::vector<uint32_t> start(rows.size() + 1);
        std::vector<bool> null(rows.size());
        for (size_t r = 0; r < rows.size(); ++r) {
            start[r] = static_cast<uint32_t>(keys.size());
            if (const auto* s = std::get_if<std::u16string>(&rows[r][column])) collation::appendKey(*s, keys);
            else null[r] = true;
        }
        start[rows.size()] = static_cast<uint32_t>(keys.size());
        auto less = [&](uint32_t a, uint32_t b) {
            if (null[a] || null[b]) return null[a] && !null[b];
            return std::lexicographical_compare(keys.begin() + start[a], keys.begin() + start[a + 1],
                                                keys.begin() + start[b], keys.begin() + start[b + 1]);
        };
        if (descending) std::stable_sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) { return less(b, a); });
        else std::stable_sort(order.begin(), order.end(), less);
    } else {
        std::stable_sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
            const int c = compareValues(rows[a][column], rows[b][column]);
            return descending ? c > 0 : c < 0;
        });
    }
    std::vector<Row> sorted;
    sorted.reserve(rows.size());
    for (uint32_t i : order) sorted.push_back(std::move(rows[i]));
    rows = std::move(sorted);
}

}  // namespace

QueryResult execute(const TableSource& source, const SelectQuery& query,
                    const std::optional<std::u16string>& parameter) {
    const jet::TableDef& table = findTable(source, query.table);
    std::optional<size_t> likeColumn;
    if (query.likeColumn) {
        likeColumn = findColumn(table, *query.likeColumn);
        if (!isTextType(table.columns[*likeColumn].type))
            throw QueryError(u"LIKE needs a text column; \"" + table.columns[*likeColumn].name + u"\" is not one.");
        if (!parameter) throw QueryError(u"No value was given for the query's parameter.");
    } else if (parameter) {
        throw QueryError(u"A parameter value was given, but the query has no parameter.");
    }
    const size_t orderColumn = findColumn(table, query.orderColumn);

    QueryResult result;
    for (const auto& c : table.columns) result.columns.push_back(c.name);
    result.rows = source.readRows(table);
    for (const Row& row : result.rows)
        if (row.size() != table.columns.size())
            throw QueryError(u"A row of table \"" + table.name + u"\" does not match the table's columns.");

    if (likeColumn) {
        const collation::LikePattern pattern(*parameter);
        std::erase_if(result.rows, [&](const Row& row) {
            const auto* s = std::get_if<std::u16string>(&row[*likeColumn]);
            return !s || !pattern.matches(*s);
        });
    }
    sortRows(result.rows, orderColumn, table.columns[orderColumn], query.descending);
    return result;
}

}  // namespace jet::query
