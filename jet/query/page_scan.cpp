#include "jet/query/page_scan.h"

#include <algorithm>
#include <optional>

#include "jet/format/header.h"
#include "jet/query/outcome.h"
#include "jet/query/row_test.h"
#include "jet/query/table_query.h"

namespace jet::query {

namespace {

using Kind = RowStore::Kind;
using Cell = RowStore::Cell;

}  // namespace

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

}  // namespace jet::query
