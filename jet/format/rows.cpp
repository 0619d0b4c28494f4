#include "jet/format/rows.h"

#include <set>

#include "jet/format/data_page.h"
#include "jet/format/data_types.h"
#include "jet/format/memo.h"
#include "jet/format/text.h"
#include "jet/format/usage_map.h"

namespace jet::format {
namespace {

constexpr size_t kOverflowPointerSize = 4;

// The row that the overflow slot `row` (slot `slot` of page `page`) points
// to; `slot` becomes the moved row's number on its page. Access moves a row
// once: the slot it left keeps a pointer, and the row stands in its new
// place flagged as moved (the deleted bit alone), which a scan passes over.
// So the row pointed to must carry exactly that flag (a deleted row, a live
// one or a further pointer is no moved row), and no moved row may be
// reached from two slots: `reached` holds those reached so far in this
// scan.
Bytes followOverflow(const Pages& pages, const TableDef& def, const Bytes& row, uint32_t page, uint16_t& slot,
                     std::set<uint32_t>& reached) {
    auto from = [&] { return pageName(page) + ", row " + std::to_string(slot); };
    if (row.size() < kOverflowPointerSize)
        fail(from(), "overflow row of " + std::to_string(row.size()) + " bytes holds no row pointer");
    const uint32_t pointer = row.u32(0);
    auto to = [&] {
        return "overflow pointer to row " + std::to_string(pointerRow(pointer)) + " of page " +
               std::to_string(pointerPage(pointer));
    };
    DataPage target(pages.page(pointerPage(pointer), PageType::Data, "overflow row"));
    if (target.owner() != def.definitionPage)
        fail(target.bytes().where(), "overflow row points to a page of table definition " +
                                         std::to_string(target.owner()) + ", not " +
                                         std::to_string(def.definitionPage));
    const RowSlot moved = target.slot(pointerRow(pointer));
    if (!moved.moved)
        fail(from(), to() + ", which is not a moved row (" +
                         (moved.deleted    ? "a deleted row"
                          : moved.overflow ? "another overflow pointer"
                                           : "a live row") +
                         ")");
    if (!reached.insert(pointer).second) fail(from(), to() + ", which another slot reached before");
    slot = pointerRow(pointer);
    return target.rowBytes(moved);
}

}  // namespace

void RowFrame::noRoomForMask() const {
    fail(row_.where(), "row of " + std::to_string(row_.size()) + " bytes cannot hold the null mask of its " +
                           std::to_string(stored_) + " columns");
}

void RowFrame::moreVariablesThanColumns() const {
    fail(row_.where() + ", row " + std::to_string(number_),
         "row of " + std::to_string(stored_) + " columns holds " + std::to_string(variableCount_) + " variable values");
}

void RowFrame::noRoomForVariableTable() const {
    fail(row_.where(), "row of " + std::to_string(row_.size()) + " bytes cannot hold " +
                           std::to_string(variableCount_) + " variable column offsets");
}

void RowFrame::endOfDataOutside(size_t eodPos) const {
    fail(row_.where(), "row's end of data " + std::to_string(endOfData_) + " lies outside its data area (2 to " +
                           std::to_string(eodPos) + ")");
}

void RowFrame::fixedPastArea(const ColumnDef& col, size_t at, size_t length) const {
    fail(row_.where(), "fixed value of column " + toUtf8(col.name) + " at " + std::to_string(at) + " (" +
                           std::to_string(length) + " bytes) runs past the fixed area ending at " +
                           std::to_string(fixedEnd_));
}

void RowFrame::variableOutside(const ColumnDef& col, size_t start, size_t end) const {
    fail(row_.where(), "variable value of column " + toUtf8(col.name) + " spans " + std::to_string(start) + " to " +
                           std::to_string(end) + ", outside the row's data area (2 to " + std::to_string(endOfData_) +
                           ")");
}

void RowFrame::variableForFixedType() const { fail(row_.where(), "variable value for a fixed-length type"); }

void RowFrame::longerThanColumn(const ColumnDef& col, size_t units) const {
    fail(row_.where() + ", row " + std::to_string(number_),
         "column " + toUtf8(col.name) + " holds a text of " + std::to_string(units) +
             " characters, longer than the column's maximum of " + std::to_string(col.maxLength / 2));
}

void locateRow(const TableDef& def, const TableLayout& layout, const Bytes& row, uint16_t rowNumber,
               std::vector<StoredValue>& out) {
    RowFrame frame(def, layout);
    frame.read(row, rowNumber);
    out.resize(def.columns.size());
    for (size_t c = 0; c < def.columns.size(); ++c) frame.locate(c, out[c]);
}

namespace {

// A memo's text, read from its long value rows.
Bytes memoText(const Pages& pages, const StoredValue& stored, const LongValueOwner& owner,
               std::vector<uint8_t>& bytes) {
    bytes = readLongValue(pages, stored.bytes, owner);
    return Bytes(bytes, {"memo value on page", stored.bytes.place().page});
}

}  // namespace

Value decodeStored(const Pages& pages, const TableDef& def, const TableLayout& layout, size_t c,
                   const StoredValue& stored, const LongValueOwner& owner) {
    const ColumnDef& col = def.columns[c];
    switch (stored.state) {
    case StoredValue::State::Null:
        return std::monostate{};
    case StoredValue::State::No:
        return false;
    case StoredValue::State::Yes:
        return true;
    case StoredValue::State::Stored:
        break;
    }
    const Bytes& b = stored.bytes;
    switch (col.type) {
    case DataType::Text:
        return decodeText(b, "text value");
    case DataType::Binary:
        return std::vector<uint8_t>(b.data(), b.data() + b.size());
    case DataType::Ole:
        return readLongValue(pages, b, owner);
    case DataType::Memo: {
        std::vector<uint8_t> bytes;
        return decodeText(memoText(pages, stored, owner, bytes), "memo value");
    }
    default:
        return decodeFixed(col.type, b, layout.columns[c].scale);
    }
}

bool appendStoredText(const Pages& pages, const TableDef& def, size_t c, const StoredValue& stored,
                      const LongValueOwner& owner, std::u16string& out) {
    if (stored.state != StoredValue::State::Stored) return false;
    switch (def.columns[c].type) {
    case DataType::Text:
        appendText(stored.bytes, "text value", out);
        return true;
    case DataType::Memo: {
        std::vector<uint8_t> bytes;
        appendText(memoText(pages, stored, owner, bytes), "memo value", out);
        return true;
    }
    default:
        return false;
    }
}

void decodeRow(const Pages& pages, const TableDef& def, const TableLayout& layout, const Bytes& row, uint16_t rowNumber,
               std::vector<Value>& out) {
    std::vector<StoredValue> stored;
    locateRow(def, layout, row, rowNumber, stored);
    out.resize(stored.size());
    for (size_t c = 0; c < stored.size(); ++c) out[c] = decodeStored(pages, def, layout, c, stored[c], {});
}

namespace {

[[noreturn]] void notTheTablesPage(const DataPage& page, const TableDef& def) {
    fail(page.bytes().where(), "the usage map of table " + toUtf8(def.name) +
                                   " marks this page, but it is a data page of table definition " +
                                   std::to_string(page.owner()) + ", not " + std::to_string(def.definitionPage));
}

}  // namespace

void scanRowBatches(const Pages& pages, const TableDef& def, const TableLayout& layout, RowBatches& to) {
    std::vector<RawRow> batch;
    // The moved rows that pointers reached, and those that stand on the
    // table's pages: each must be reached once, or a pointer to it is lost
    // and the row would go missing without a word.
    std::set<uint32_t> moved;
    std::vector<uint32_t> standing;
    const std::vector<uint32_t> map = readUsageMap(pages, layout.usedPagesMap, "table's page usage map");
    const TableReading table{pages, def, layout, map.size()};
    // The live rows found, against the count the table definition keeps:
    // a page whose row count or slots were damaged loses rows with no other
    // trace.
    uint64_t found = 0;
    auto flush = [&] {
        if (!batch.empty()) to.rows(table, batch);
        batch.clear();
        pages.releaseSingles();
    };
    for (size_t first = 0; first < map.size();) {
        // Pages that follow one another in the file are read together.
        uint32_t run = 1;
        while (first + run < map.size() && run < Pages::kRunPages && map[first + run] == map[first] + run) ++run;
        pages.loadRun(map[first], run);
        for (size_t k = first; k < first + run; ++k) {
            // Every page that the map marks holds rows of the table: one
            // that is not its data page means the table lost rows there,
            // and the rows left are not the table.
            DataPage page(pages.page(map[k], PageType::Data, "table's page usage map"));
            if (page.owner() != def.definitionPage) [[unlikely]]
                notTheTablesPage(page, def);
            for (uint16_t i = 0; i < page.rowCount(); ++i) {
                RowSlot slot = page.slot(i);
                if (slot.deleted) {
                    if (slot.moved) [[unlikely]]
                        standing.push_back(map[k] << 8 | i);
                    continue;
                }
                if (slot.overflow) [[unlikely]] {
                    // A moved row lies on a page read on its own, which
                    // the next one read may take the place of: it goes alone.
                    flush();
                    uint16_t number = i;
                    batch.push_back({followOverflow(pages, def, page.rowBytes(slot), map[k], number, moved), number});
                    ++found;
                    flush();
                    continue;
                }
                batch.push_back({page.rowBytes(slot), i});
                ++found;
            }
            flush();
        }
        first += run;
    }
    if (standing.size() != moved.size()) [[unlikely]]
        for (const uint32_t pointer : standing)
            if (!moved.count(pointer))
                fail(pageName(pointerPage(pointer)), "row " + std::to_string(pointerRow(pointer)) +
                                                         " stands moved, but no overflow pointer reaches it");
    if (found != def.rowCount) [[unlikely]]
        fail(pageName(def.definitionPage), "the definition of table " + toUtf8(def.name) + " counts " +
                                               std::to_string(def.rowCount) + " rows, but its pages hold " +
                                               std::to_string(found));
}

void scanStoredRows(const Pages& pages, const TableDef& def, const TableLayout& layout,
                    const std::function<void(std::span<const StoredValue>)>& callback) {
    class Located final : public RowBatches {
    public:
        explicit Located(const std::function<void(std::span<const StoredValue>)>& callback) : callback_(callback) {}
        void rows(const TableReading& table, std::span<const RawRow> rows) override {
            for (const RawRow& row : rows) {
                locateRow(table.def, table.layout, row.bytes, row.number, values_);
                callback_(values_);
                table.pages.releaseSingles();
            }
        }

    private:
        const std::function<void(std::span<const StoredValue>)>& callback_;
        std::vector<StoredValue> values_;
    } located(callback);
    scanRowBatches(pages, def, layout, located);
}

void scanRows(const Pages& pages, const TableDef& def, const TableLayout& layout,
              const std::function<void(std::span<const Value>)>& callback) {
    std::vector<Value> values(def.columns.size());
    LongValueRows longValues;
    uint64_t value = 0;
    scanStoredRows(pages, def, layout, [&](std::span<const StoredValue> stored) {
        for (size_t c = 0; c < stored.size(); ++c)
            values[c] = decodeStored(pages, def, layout, c, stored[c], {&longValues, value++});
        callback(values);
    });
}

}  // namespace jet::format
