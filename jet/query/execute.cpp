#include "jet/query/execute.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <span>

#include "jet/format/header.h"
#include "jet/format/text.h"
#include "jet/query/collation.h"
#include "jet/query/outcome.h"
#include "jet/query/row_test.h"
#include "jet/query/sort.h"

namespace jet::query {

jet::Value RowStore::value(const Cell& c) const {
    switch (c.kind) {
    case Kind::Null:
        return std::monostate{};
    case Kind::Boolean:
        return c.bits != 0;
    case Kind::Integer:
        return static_cast<int64_t>(c.bits);
    case Kind::Double: {
        double d;
        std::memcpy(&d, &c.bits, sizeof d);
        return d;
    }
    case Kind::Text:
        return std::u16string(text(c));
    case Kind::Binary:
        return std::vector<uint8_t>(bytes_.begin() + c.bits, bytes_.begin() + c.bits + c.length);
    }
    return std::monostate{};
}

size_t RowStore::add() {
    textMark_ = text_.size();
    bytesMark_ = bytes_.size();
    cells_.resize(cells_.size() + columns_.size());
    // Rows of no columns hold nothing and count as none.
    if (!columns_.empty()) ++rows_;
    return rows_ - 1;
}

void RowStore::drop() {
    cells_.resize(cells_.size() - columns_.size());
    if (!columns_.empty()) --rows_;
    text_.resize(textMark_);
    bytes_.resize(bytesMark_);
}

void RowStore::put(size_t row, size_t column, const jet::StoredRow& source, bool isText) {
    Cell& c = cells_[row * columns_.size() + column];
    if (isText) {
        const size_t at = text_.size();
        if (source.appendText(column, text_)) {
            if (text_.size() - at > UINT32_MAX) throw QueryError(u"A text is too long for the result.");
            c = {at, uint32_t(text_.size() - at), Kind::Text};
            return;
        }
    }
    putValue(c, source.value(column));
}

void RowStore::put(size_t row, size_t column, const jet::format::TableReading& table,
                   const jet::format::StoredValue& stored, const jet::format::LongValueOwner& owner, bool isText) {
    Cell& c = cells_[row * columns_.size() + column];
    if (isText) {
        const size_t at = text_.size();
        // A Text column's value lies in its row: appended as it lies.
        if (stored.state == jet::format::StoredValue::State::Stored &&
            table.def.columns[column].type == jet::DataType::Text) {
            jet::format::appendText(stored.bytes, "text value", text_);
            if (text_.size() - at > UINT32_MAX) throw QueryError(u"A text is too long for the result.");
            c = {at, uint32_t(text_.size() - at), Kind::Text};
            return;
        }
        if (jet::format::appendStoredText(table.pages, table.def, column, stored, owner, text_)) {
            if (text_.size() - at > UINT32_MAX) throw QueryError(u"A text is too long for the result.");
            c = {at, uint32_t(text_.size() - at), Kind::Text};
            return;
        }
    }
    putValue(c, jet::format::decodeStored(table.pages, table.def, table.layout, column, stored, owner));
}

void RowStore::putValue(Cell& c, const jet::Value& v) {
    std::visit(
        [&](const auto& x) {
            using T = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<T, std::monostate>) {
                c = {};
            } else if constexpr (std::is_same_v<T, bool>) {
                c = {uint64_t(x), 0, Kind::Boolean};
            } else if constexpr (std::is_same_v<T, int64_t>) {
                c = {uint64_t(x), 0, Kind::Integer};
            } else if constexpr (std::is_same_v<T, double>) {
                uint64_t bits;
                std::memcpy(&bits, &x, sizeof bits);
                c = {bits, 0, Kind::Double};
            } else if constexpr (std::is_same_v<T, std::u16string>) {
                c = {text_.size(), uint32_t(x.size()), Kind::Text};
                text_ += x;
            } else {
                c = {bytes_.size(), uint32_t(x.size()), Kind::Binary};
                bytes_.insert(bytes_.end(), x.begin(), x.end());
            }
        },
        v);
}

void RowStore::reset(std::vector<std::u16string> columns) {
    columns_ = std::move(columns);
    cells_.clear();
    text_.clear();
    bytes_.clear();
    textMark_ = bytesMark_ = 0;
    rows_ = 0;
}

void RowStore::reserveRows(size_t rows, size_t textUnits) {
    cells_.reserve(rows * columns_.size());
    text_.reserve(textUnits);
}

void RowStore::moveInOrder(const std::vector<uint32_t>& order, RowStore& out) {
    out.reset(columns_);
    const size_t width = columns_.size();
    out.reserveRows(order.size());
    for (const uint32_t row : order)
        out.cells_.insert(out.cells_.end(), cells_.begin() + row * width, cells_.begin() + (row + 1) * width);
    out.rows_ = order.size();
    // The values stay where they are: the cells still point at them.
    out.text_.swap(text_);
    out.bytes_.swap(bytes_);
    reset({});
}

// Jet names are not case-sensitive: an exact match first, then any that
// differs only in letter case.
const jet::TableDef& findTable(const Tables& tables, const std::u16string& name) {
    if (const jet::TableDef* t = tables.findTable(name)) return *t;
    for (const std::u16string& candidate : tables.tableNames())
        if (collation::sameName(candidate, name))
            if (const jet::TableDef* t = tables.findTable(candidate)) return *t;
    throw QueryError(u"The table \"" + name + u"\" does not exist in the database.");
}

namespace {

size_t findColumn(const jet::TableDef& table, const std::u16string& name) {
    for (size_t i = 0; i < table.columns.size(); ++i)
        if (table.columns[i].name == name) return i;
    for (size_t i = 0; i < table.columns.size(); ++i)
        if (collation::sameName(table.columns[i].name, name)) return i;
    throw QueryError(u"The column \"" + name + u"\" does not exist in table \"" + table.name + u"\".");
}

bool isTextType(jet::DataType t) { return t == jet::DataType::Text || t == jet::DataType::Memo; }

using Kind = RowStore::Kind;
using Cell = RowStore::Cell;

// The column a query tests its rows on (by LIKE, or for equality with any
// of its parameters) and the one it orders by, its parameters counted.
struct QueryColumns {
    std::optional<size_t> tested;
    size_t order = 0;
};

QueryColumns queryColumns(const jet::TableDef& table, const SelectQuery& query,
                          std::span<const std::u16string> parameters) {
    QueryColumns columns;
    const std::optional<std::u16string>& testedName = query.likeColumn ? query.likeColumn : query.equalColumn;
    if (testedName) {
        columns.tested = findColumn(table, *testedName);
        if (!isTextType(table.columns[*columns.tested].type)) {
            const std::u16string& name = table.columns[*columns.tested].name;
            throw QueryError(query.likeColumn ? u"LIKE needs a text column; \"" + name + u"\" is not one."
                                              : u"Only a text column can be compared with text values; \"" + name +
                                                    u"\" is not one.");
        }
    }
    if (parameters.size() < query.parameters) throw QueryError(u"No value was given for the query's parameter.");
    if (parameters.size() > query.parameters)
        throw QueryError(query.parameters == 0 ? u"A parameter value was given, but the query has no parameter."
                                               : u"More parameter values were given than the query has parameters.");
    columns.order = findColumn(table, query.orderColumn);
    return columns;
}

void checkRow(const jet::TableDef& table, const jet::StoredRow& row, size_t columns, const RowStore& store) {
    if (row.size() != columns)
        throw QueryError(u"A row of table \"" + table.name + u"\" does not match the table's columns.");
    if (store.rows() >= UINT32_MAX - 1) throw QueryError(u"The table \"" + table.name + u"\" has too many rows.");
}

}  // namespace

namespace {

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

// The first place at or after `from` where `literal` (not empty) stands in
// `units`, or npos. A word's worth of units at a time is tested for the
// literal's first (a lane that equals it becomes zero); only a place where
// it stands is compared whole.
template <class Unit>
size_t findLiteral(std::basic_string_view<Unit> units, std::basic_string_view<Unit> literal, size_t from) {
    const size_t m = literal.size();
    if (units.size() < m) return std::basic_string_view<Unit>::npos;
    const size_t last = units.size() - m;  // the last place it can start
    const Unit first = literal[0];
    // A literal is a few units: compared in place, with no call.
    auto at = [&](size_t i) {
        for (size_t k = 1; k < m; ++k)
            if (units[i + k] != literal[k]) return false;
        return true;
    };
    size_t i = from;
    if constexpr (std::endian::native == std::endian::little) {
        constexpr size_t kLanes = sizeof(uint64_t) / sizeof(Unit), kBits = 8 * sizeof(Unit);
        constexpr uint64_t kOnes = ~uint64_t(0) / ((uint64_t(1) << kBits) - 1);
        constexpr uint64_t kHighs = kOnes << (kBits - 1);
        const uint64_t spread = kOnes * std::make_unsigned_t<Unit>(first);
        for (; i + kLanes <= last + 1; i += kLanes) {
            uint64_t word;
            std::memcpy(&word, units.data() + i, sizeof word);
            const uint64_t v = word ^ spread;
            // A lane above a zero one may be marked too; every mark is checked.
            for (uint64_t lanes = (v - kOnes) & ~v & kHighs; lanes != 0; lanes &= lanes - 1) {
                const size_t k = i + size_t(std::countr_zero(lanes)) / kBits;
                if (units[k] == first && at(k)) return k;
            }
        }
    }
    for (; i <= last; ++i)
        if (units[i] == first && at(i)) return i;
    return std::basic_string_view<Unit>::npos;
}

// The rows of ascending `rows` (store rows) with the runs of equal values
// they fall into in reverse, each run's rows still in table order.
std::vector<uint32_t> descendingRows(const std::vector<uint32_t>& rows, const std::vector<uint32_t>& runs) {
    std::vector<uint32_t> order;
    order.reserve(rows.size());
    for (size_t end = rows.size(); end > 0;) {
        const uint32_t first = *--std::upper_bound(runs.begin(), runs.end(), rows[end - 1]);
        size_t begin = end - 1;
        while (begin > 0 && rows[begin - 1] >= first) --begin;
        order.insert(order.end(), rows.begin() + begin, rows.begin() + end);
        end = begin;
    }
    return order;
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
    result.rows = query.descending ? descendingRows(rows, kept.runs) : std::move(rows);
    return result;
}

namespace {

// The fresh scan of a file's table, a page of rows at a time: each row's
// layout read, its tested value located and tested where the page holds
// it, and only a row that it selects located whole and decoded.
class PageScan final : public jet::format::RowBatches {
public:
    PageScan(RowStore& store, const std::vector<uint8_t>& text, std::optional<size_t> tested, RowTest* test,
             ScanDepth depth)
        : store_(store), text_(text), tested_(tested), test_(test), depth_(depth) {}

    void rows(const jet::format::TableReading& table, std::span<const jet::format::RawRow> rows) override {
        if (!frame_) {
            frame_.emplace(table.def, table.layout);
            values_.resize(table.def.columns.size());
            // Only long values read pages of their own, to be let go of.
            auto isLong = [](const jet::ColumnDef& c) {
                return c.type == jet::DataType::Memo || c.type == jet::DataType::Ole;
            };
            longColumns_ = std::any_of(table.def.columns.begin(), table.def.columns.end(), isLong);
            longTested_ = tested_ && isLong(table.def.columns[*tested_]);
            // Room once for what the table's pages can hold, rather than
            // grown step by step (every step fresh memory to fault in): no
            // more texts than their bytes, and the definition's row count,
            // a hint the file gives, only as far as the pages could hold
            // rows of 64 bytes.
            store_.reserveRows(std::min<size_t>(table.def.rowCount, table.pageCount * kRowsAPage),
                               table.pageCount * jet::format::kPageSize / 2);
        }
        const size_t width = text_.size();
        for (const jet::format::RawRow& row : rows) {
            frame_->read(row.bytes, row.number);
            // A value's number within the scan, as a long value's owner.
            const uint64_t first = rowsRead_++ * width;
            if (depth_ == ScanDepth::Framed) continue;
            if (tested_) {
                jet::format::StoredValue& tested = values_[*tested_];
                frame_->locate(*tested_, tested);
                if (depth_ == ScanDepth::Located) continue;
                const bool selected = test_->selects(table, *tested_, tested, {&longValues_, first + *tested_});
                if (longTested_) table.pages.releaseSingles();
                if (!selected || depth_ == ScanDepth::Tested) continue;
            }
            if (store_.rows() >= UINT32_MAX - 1)
                throw QueryError(u"The table \"" + table.def.name + u"\" has too many rows.");
            const size_t r = store_.add();
            for (size_t c = 0; c < width; ++c) {
                if (!tested_ || c != *tested_) frame_->locate(c, values_[c]);
                store_.put(r, c, table, values_[c], {&longValues_, first + c}, text_[c]);
            }
            if (longColumns_) table.pages.releaseSingles();
        }
    }

private:
    static constexpr size_t kRowsAPage = jet::format::kPageSize / 64;

    RowStore& store_;
    const std::vector<uint8_t>& text_;  // by column: whether it is a text
    std::optional<size_t> tested_;
    RowTest* test_;
    ScanDepth depth_;
    std::optional<jet::format::RowFrame> frame_;
    std::vector<jet::format::StoredValue> values_;  // the row's, as located
    jet::format::LongValueRows longValues_;
    uint64_t rowsRead_ = 0;
    bool longColumns_ = false, longTested_ = false;
};

}  // namespace

void selectRows(const Tables& tables, const SelectQuery& query, std::span<const std::u16string> parameters,
                RowStore& store, ScanDepth depth) {
    const jet::TableDef& table = findTable(tables, query.table);
    const QueryColumns columns = queryColumns(table, query, parameters);
    const std::optional<size_t>& tested = columns.tested;

    std::vector<std::u16string> names;
    std::vector<uint8_t> text;
    for (const auto& c : table.columns) {
        names.push_back(c.name);
        text.push_back(isTextType(c.type));
    }
    store.reset(std::move(names));
    std::optional<RowTest> test;
    if (tested) test.emplace(query, parameters);
    PageScan pages(store, text, tested, test ? &*test : nullptr, depth);
    if (tables.scanPages(table, pages)) return;
    // Rows that are no file's: each handed over on its own, its values
    // decoded when asked for.
    tables.scan(table, [&](const jet::StoredRow& row) {
        checkRow(table, row, text.size(), store);
        if (depth == ScanDepth::Framed) return;
        const size_t r = store.add();
        if (tested) {
            // The tested value first: a row that fails decodes nothing more.
            store.put(r, *tested, row, true);
            const Cell& c = store.cell(r, *tested);
            if (depth == ScanDepth::Located || c.kind != Kind::Text || !test->selects(store.text(c)) ||
                depth == ScanDepth::Tested) {
                store.drop();
                return;
            }
        }
        for (size_t c = 0; c < text.size(); ++c)
            if (!tested || c != *tested) store.put(r, c, row, text[c]);
    });
}

QueryResult execute(const Tables& tables, const SelectQuery& query, std::span<const std::u16string> parameters,
                    QuerySpace& space) {
    RowStore& store = space.scan;
    selectRows(tables, query, parameters, store);
    const size_t orderColumn = findColumn(findTable(tables, query.table), query.orderColumn);
    std::vector<uint32_t> ascending, runs;
    sortRows(store, orderColumn, ascending, runs);
    const std::vector<uint32_t> order = query.descending ? descendingOrder(ascending, runs) : std::move(ascending);
    QueryResult result;
    result.store = space.answer ? std::move(space.answer) : std::make_shared<RowStore>();
    store.moveInOrder(order, *result.store);
    return result;
}

}  // namespace jet::query
