#include "jet/query/kept_table.h"

#include <algorithm>

#include "jet/query/collation.h"
#include "jet/query/row_test.h"
#include "jet/query/sort.h"
#include "jet/query/table_query.h"
#include "jet/query/word_search.h"

namespace jet::query {

namespace {

using Kind = RowStore::Kind;
using Cell = RowStore::Cell;

// A store row handed over as a stored row, so that RowStore::put copies it
// as it copies a row read from the file.
class StoreRow final : public jet::StoredRow {
public:
    StoreRow(const RowStore& store, size_t row) : store_(store), row_(row) {}
    size_t size() const override { return store_.columns().size(); }
    bool isNull(size_t c) const override { return store_.cell(row_, c).kind == Kind::Null; }
    jet::Value value(size_t c) const override { return store_.value(store_.cell(row_, c)); }
    bool appendText(size_t c, std::u16string& out) const override {
        const Cell& cell = store_.cell(row_, c);
        if (cell.kind != Kind::Text) return false;
        out += store_.text(cell);
        return true;
    }

private:
    const RowStore& store_;
    size_t row_;
};

// The kept rows laid out anew in ascending order of `column`, equal values
// in table order.
void layOut(KeptTable& kept, size_t column) {
    const RowStore& store = *kept.store;
    std::vector<uint32_t> order, runs;
    sortRows(store, column, order, runs);
    // The sort keeps equal values in store order; table order is asked for.
    if (kept.orderedBy)
        for (size_t k = 0; k < runs.size(); ++k) {
            const size_t end = k + 1 < runs.size() ? runs[k + 1] : order.size();
            if (end - runs[k] > 1)
                std::sort(order.begin() + runs[k], order.begin() + end,
                          [&](uint32_t a, uint32_t b) { return kept.tableRows[a] < kept.tableRows[b]; });
        }
    auto laid = std::make_shared<RowStore>(store.columns());
    laid->reserveRows(store.rows());
    std::vector<bool> text;
    for (const auto& c : kept.table->columns) text.push_back(isTextType(c.type));
    std::vector<uint32_t> tableRows(order.size());
    for (size_t k = 0; k < order.size(); ++k) {
        const size_t r = laid->add();
        const StoreRow row(store, order[k]);
        for (size_t c = 0; c < text.size(); ++c) laid->put(r, c, row, text[c]);
        tableRows[k] = kept.orderedBy ? kept.tableRows[order[k]] : order[k];
    }
    kept.store = std::move(laid);
    kept.tableRows = std::move(tableRows);
    kept.runs = std::move(runs);
    kept.orderedBy = column;
    kept.folded.assign(kept.table->columns.size(), std::nullopt);
}

// A folded unit from here up is one narrow byte, the same for all; so is
// the unit between rows. No literal that holds none of them finds one.
constexpr char16_t kWide = 0xFF;

const KeptTable::Folded& folded(KeptTable& kept, size_t column) {
    std::optional<KeptTable::Folded>& folded = kept.folded[column];
    if (!folded) {
        // Rows that no literal's unit can run across.
        constexpr char16_t kBetween = 0xD800;
        const RowStore& store = *kept.store;
        KeptTable::Folded f;
        f.starts.reserve(store.rows() + 1);
        for (size_t r = 0; r < store.rows(); ++r) {
            f.starts.push_back(f.units.size());
            const Cell& c = store.cell(r, column);
            if (c.kind == Kind::Text) collation::LikePattern::foldUnits(store.text(c), f.units);
            f.units.push_back(kBetween);
        }
        f.starts.push_back(f.units.size());
        f.narrow.resize(f.units.size());
        for (size_t i = 0; i < f.units.size(); ++i) f.narrow[i] = char(f.units[i] < kWide ? f.units[i] : kWide);
        folded = std::move(f);
    }
    return *folded;
}

}  // namespace

void keepTable(const Tables& tables, const SelectQuery& query, KeptTable& kept) {
    const jet::TableDef& table = findTable(tables, query.table);
    std::vector<std::u16string> names;
    std::vector<bool> text;
    for (const auto& c : table.columns) {
        names.push_back(c.name);
        text.push_back(isTextType(c.type));
    }
    auto store = std::make_shared<RowStore>(std::move(names));
    tables.scan(table, [&](const jet::StoredRow& row) {
        checkRow(table, row, text.size(), *store);
        const size_t r = store->add();
        for (size_t c = 0; c < text.size(); ++c) store->put(r, c, row, text[c]);
    });
    kept.table = &table;
    kept.store = std::move(store);
    kept.orderedBy.reset();
    kept.tableRows.clear();
    kept.runs.clear();
    kept.folded.assign(table.columns.size(), std::nullopt);
}

QueryResult execute(KeptTable& kept, const SelectQuery& query, std::span<const std::u16string> parameters) {
    const QueryColumns columns = queryColumns(*kept.table, query, parameters);
    if (kept.orderedBy != columns.order) layOut(kept, columns.order);
    QueryResult result;
    result.store = kept.store;
    const RowStore& store = *kept.store;
    if (!columns.tested && !query.descending) return result;  // every row, as they lie
    std::vector<uint32_t> rows;
    if (!columns.tested) {
        rows.resize(store.rows());
        for (size_t r = 0; r < rows.size(); ++r) rows[r] = uint32_t(r);
    } else {
        // The rows tested in store order, which is the answer's: the rows
        // found need no sort.
        RowTest test(query, parameters);
        const std::u16string* literal = test.pattern() ? test.pattern()->unitLiteral() : nullptr;
        if (literal && !literal->empty()) {
            // The name search's shape: one search for the literal through
            // the column's texts as they were folded once for every query.
            const KeptTable::Folded& f = folded(kept, *columns.tested);
            rows.reserve(store.rows());
            auto pick = [&](auto units, auto literal) {
                size_t r = 0;
                for (size_t at = findLiteral(units, literal, 0); at != decltype(units)::npos;
                     at = findLiteral(units, literal, f.starts[r + 1])) {
                    while (f.starts[r + 1] <= at) ++r;
                    rows.push_back(uint32_t(r));
                }
            };
            if (std::all_of(literal->begin(), literal->end(), [](char16_t u) { return u < kWide; })) {
                const std::string narrow(literal->begin(), literal->end());
                pick(std::string_view(f.narrow), std::string_view(narrow));
            } else {
                pick(std::u16string_view(f.units), std::u16string_view(*literal));
            }
        } else {
            for (size_t r = 0; r < store.rows(); ++r) {
                const Cell& c = store.cell(r, *columns.tested);
                if (c.kind == Kind::Text && test.selects(store.text(c))) rows.push_back(uint32_t(r));
            }
        }
    }
    result.picked = true;
    result.rows = query.descending ? descendingOrder(rows, kept.runs) : std::move(rows);
    return result;
}

}  // namespace jet::query
