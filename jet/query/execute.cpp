#include "jet/query/execute.h"

#include <algorithm>
#include <functional>
#include <numeric>

#include "jet/query/collation.h"
#include "jet/query/outcome.h"

namespace jet::query {

struct CachedTable {
    std::u16string name;
    std::vector<std::u16string> columns;
    std::vector<jet::DataType> types;
    // Row after row, one value a column: one block, so that reading the
    // answer by position walks few cache lines.
    std::vector<jet::Value> values;
    size_t rowCount = 0;

    const jet::Value& at(size_t row, size_t column) const { return values[row * columns.size() + column]; }

    // Where one row's value lies in a buffer of folded code points or keys.
    struct Span {
        size_t offset = 0, length = 0;
        bool null = true;
    };
    // The folded code points of every row's value of one text column, end to end.
    struct Folded {
        std::vector<char32_t> text;
        std::vector<Span> spans;  // one a row
    };
    // Row indices in ascending order of one column, equal values in table
    // order; and the first index of each run of equal values within it.
    struct Order {
        std::vector<uint32_t> ascending;
        std::vector<uint32_t> runStarts;
    };
    std::map<size_t, Folded> folded;
    std::map<size_t, Order> orders;
};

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

size_t findColumn(const CachedTable& table, const std::u16string& name) {
    for (size_t i = 0; i < table.columns.size(); ++i)
        if (table.columns[i] == name) return i;
    for (size_t i = 0; i < table.columns.size(); ++i)
        if (collation::sameName(table.columns[i], name)) return i;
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

const CachedTable::Folded& foldedColumn(CachedTable& table, size_t column) {
    if (auto it = table.folded.find(column); it != table.folded.end()) return it->second;
    // Built aside and kept only when whole: a failure leaves nothing half made.
    CachedTable::Folded f;
    f.spans.reserve(table.rowCount);
    for (size_t r = 0; r < table.rowCount; ++r) {
        CachedTable::Span span{f.text.size(), 0, true};
        if (const auto* s = std::get_if<std::u16string>(&table.at(r, column))) {
            collation::appendFolded(*s, f.text);
            span.length = f.text.size() - span.offset;
            span.null = false;
        }
        f.spans.push_back(span);
    }
    return table.folded.emplace(column, std::move(f)).first->second;
}

const CachedTable::Order& columnOrder(CachedTable& table, size_t column) {
    if (auto it = table.orders.find(column); it != table.orders.end()) return it->second;
    CachedTable::Order order;
    order.ascending.resize(table.rowCount);
    std::iota(order.ascending.begin(), order.ascending.end(), 0u);
    std::function<int(uint32_t, uint32_t)> compare;
    std::vector<uint32_t> keys;
    std::vector<CachedTable::Span> spans;
    if (isTextType(table.types[column])) {
        // Keys built once per row, not once per comparison.
        spans.reserve(table.rowCount);
        for (size_t r = 0; r < table.rowCount; ++r) {
            CachedTable::Span span{keys.size(), 0, true};
            if (const auto* s = std::get_if<std::u16string>(&table.at(r, column))) {
                collation::appendKey(*s, keys);
                span.length = keys.size() - span.offset;
                span.null = false;
            }
            spans.push_back(span);
        }
        compare = [&](uint32_t a, uint32_t b) -> int {
            const bool na = spans[a].null, nb = spans[b].null;
            if (na || nb) return na == nb ? 0 : (na ? -1 : 1);
            const auto ab = keys.begin() + spans[a].offset, ae = ab + spans[a].length;
            const auto bb = keys.begin() + spans[b].offset, be = bb + spans[b].length;
            const auto m = std::mismatch(ab, ae, bb, be);
            if (m.first == ae) return m.second == be ? 0 : -1;
            if (m.second == be) return 1;
            return *m.first < *m.second ? -1 : 1;
        };
    } else {
        compare = [&](uint32_t a, uint32_t b) { return compareValues(table.at(a, column), table.at(b, column)); };
    }
    std::stable_sort(order.ascending.begin(), order.ascending.end(),
                     [&](uint32_t a, uint32_t b) { return compare(a, b) < 0; });
    for (size_t i = 0; i < order.ascending.size(); ++i)
        if (i == 0 || compare(order.ascending[i - 1], order.ascending[i]) != 0)
            order.runStarts.push_back(static_cast<uint32_t>(i));
    return table.orders.emplace(column, std::move(order)).first->second;
}

}  // namespace

TableCache::TableCache() = default;
TableCache::~TableCache() = default;

std::shared_ptr<CachedTable> TableCache::get(const TableSource& source, const jet::TableDef& table) {
    auto& cached = tables_[&table];
    if (cached) return cached;
    auto t = std::make_shared<CachedTable>();
    t->name = table.name;
    for (const auto& c : table.columns) {
        t->columns.push_back(c.name);
        t->types.push_back(c.type);
    }
    std::vector<Row> rows = source.readRows(table);
    if (rows.size() >= UINT32_MAX) throw QueryError(u"The table \"" + table.name + u"\" has too many rows.");
    t->values.reserve(rows.size() * table.columns.size());
    for (Row& row : rows) {
        if (row.size() != table.columns.size())
            throw QueryError(u"A row of table \"" + table.name + u"\" does not match the table's columns.");
        for (jet::Value& v : row) t->values.push_back(std::move(v));
    }
    t->rowCount = rows.size();
    cached = std::move(t);
    return cached;
}


QueryResult execute(const TableSource& source, TableCache& cache, const SelectQuery& query,
                    const std::optional<std::u16string>& parameter) {
    const std::shared_ptr<CachedTable> table = cache.get(source, findTable(source, query.table));
    std::optional<size_t> likeColumn;
    if (query.likeColumn) {
        likeColumn = findColumn(*table, *query.likeColumn);
        if (!isTextType(table->types[*likeColumn]))
            throw QueryError(u"LIKE needs a text column; \"" + table->columns[*likeColumn] + u"\" is not one.");
        if (!parameter) throw QueryError(u"No value was given for the query's parameter.");
    } else if (parameter) {
        throw QueryError(u"A parameter value was given, but the query has no parameter.");
    }
    const CachedTable::Order& order = columnOrder(*table, findColumn(*table, query.orderColumn));

    // Descending: the runs of equal values in reverse, each still in table order.
    std::vector<uint32_t> sequence;
    const std::vector<uint32_t>* rows = &order.ascending;
    if (query.descending) {
        sequence.reserve(order.ascending.size());
        for (size_t r = order.runStarts.size(); r-- > 0;) {
            const size_t end = r + 1 < order.runStarts.size() ? order.runStarts[r + 1] : order.ascending.size();
            sequence.insert(sequence.end(), order.ascending.begin() + order.runStarts[r],
                            order.ascending.begin() + end);
        }
        rows = &sequence;
    }

    QueryResult result;
    if (likeColumn) {
        const CachedTable::Folded& folded = foldedColumn(*table, *likeColumn);
        const collation::LikePattern pattern(*parameter);
        result.rows.reserve(rows->size());
        for (uint32_t r : *rows) {
            const CachedTable::Span& span = folded.spans[r];
            if (!span.null && pattern.matchesFolded({folded.text.data() + span.offset, span.length}))
                result.rows.push_back(r);
        }
    } else if (rows == &sequence) {
        result.rows = std::move(sequence);
    } else {
        result.rows = *rows;
    }
    result.columns = &table->columns;
    result.values = table->values.data();
    result.table = table;
    return result;
}

}  // namespace jet::query
