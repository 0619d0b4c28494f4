#include "jet/format/rows.h"

#include <set>

#include "jet/format/data_page.h"
#include "jet/format/data_types.h"
#include "jet/format/memo.h"
#include "jet/format/text.h"
#include "jet/format/usage_map.h"

namespace jet::format {
namespace {

// From the front: the number of columns the row carries, then the fixed
// area. From the back: the null mask (a set bit means "not null"; for a
// Boolean it is the value), the number of variable offsets, the offsets
// themselves (the first one nearest the end), and the end-of-data offset.
constexpr size_t kColumnCountSize = 2;
constexpr size_t kFixedAreaOffset = 2;
constexpr size_t kVariableCountSize = 2;
constexpr size_t kVariableOffsetSize = 2;
constexpr size_t kEndOfDataSize = 2;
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

[[noreturn]] void longerThanColumn(const Bytes& row, uint16_t rowNumber, const ColumnDef& col, size_t units) {
    fail(row.where() + ", row " + std::to_string(rowNumber),
         "column " + toUtf8(col.name) + " holds a text of " + std::to_string(units) +
             " characters, longer than the column's maximum of " + std::to_string(col.maxLength / 2));
}

}  // namespace

void locateRow(const TableDef& def, const TableLayout& layout, const Bytes& row, uint16_t rowNumber,
               std::vector<StoredValue>& out) {
    const size_t size = row.size();
    const uint16_t stored = row.u16(0, "row column count");
    const size_t maskSize = (size_t(stored) + 7) / 8;
    if (size < kColumnCountSize + maskSize)
        fail(row.where(), "row of " + std::to_string(size) + " bytes cannot hold the null mask of its " +
                              std::to_string(stored) + " columns");
    const uint8_t* mask = row.data() + size - maskSize;

    // A table that never had a variable column stores no variable table.
    bool hasVariable = layout.hasVariableTable;
    uint16_t variableCount = 0;
    size_t tableEnd = size - maskSize;  // the variable offset table ends here
    size_t endOfData = tableEnd;
    size_t fixedEnd = tableEnd;
    if (hasVariable) {
        variableCount = row.u16(tableEnd - kVariableCountSize, "variable column count");
        // Variable columns are some of the row's columns: a row that holds
        // more variable values than columns does not say which is whose.
        if (variableCount > stored) [[unlikely]]
            fail(row.where() + ", row " + std::to_string(rowNumber),
                 "row of " + std::to_string(stored) + " columns holds " + std::to_string(variableCount) +
                     " variable values");
        size_t tableBytes = kVariableCountSize + size_t(variableCount) * kVariableOffsetSize + kEndOfDataSize;
        if (tableEnd < kColumnCountSize + tableBytes)
            fail(row.where(), "row of " + std::to_string(size) + " bytes cannot hold " + std::to_string(variableCount) +
                                  " variable column offsets");
        size_t eodPos = tableEnd - tableBytes;
        endOfData = row.u16(eodPos, "end of data");
        if (endOfData < kFixedAreaOffset || endOfData > eodPos)
            fail(row.where(), "row's end of data " + std::to_string(endOfData) + " lies outside its data area (2 to " +
                                  std::to_string(eodPos) + ")");
        fixedEnd = variableCount > 0 ? row.u16(tableEnd - kVariableCountSize - kVariableOffsetSize) : endOfData;
        if (fixedEnd > endOfData) fixedEnd = endOfData;
    }
    auto variableOffset = [&](size_t i) {
        return row.u16(tableEnd - kVariableCountSize - (i + 1) * kVariableOffsetSize);
    };

    out.resize(def.columns.size());
    for (size_t c = 0; c < def.columns.size(); ++c) {
        const ColumnDef& col = def.columns[c];
        const ColumnLayout& lay = layout.columns[c];
        StoredValue& v = out[c];
        // A column added after the row was written is not in it: null, or
        // No for a Yes/No column, which has no null.
        if (lay.number >= stored) {
            v.state = col.type == DataType::Boolean ? StoredValue::State::No : StoredValue::State::Null;
            continue;
        }
        bool bit = mask[lay.number / 8] >> (lay.number % 8) & 1;
        if (col.type == DataType::Boolean) {
            v.state = bit ? StoredValue::State::Yes : StoredValue::State::No;
            continue;
        }
        if (!bit) {
            v.state = StoredValue::State::Null;
            continue;
        }
        if (col.fixedLength) {
            size_t length = isVariableType(col.type) ? col.maxLength : fixedSize(col.type);
            size_t at = kFixedAreaOffset + lay.fixedOffset;
            if (at + length > fixedEnd)
                fail(row.where(), "fixed value of column " + toUtf8(col.name) + " at " + std::to_string(at) + " (" +
                                      std::to_string(length) + " bytes) runs past the fixed area ending at " +
                                      std::to_string(fixedEnd));
            v.bytes = row.sub(at, length, "fixed value");
        } else {
            if (lay.variableIndex >= variableCount) {
                v.state = StoredValue::State::Null;
                continue;
            }
            size_t start = variableOffset(lay.variableIndex);
            size_t end =
                size_t(lay.variableIndex) + 1 < variableCount ? variableOffset(lay.variableIndex + 1) : endOfData;
            if (start < kFixedAreaOffset || start > end || end > endOfData)
                fail(row.where(), "variable value of column " + toUtf8(col.name) + " spans " + std::to_string(start) +
                                      " to " + std::to_string(end) + ", outside the row's data area (2 to " +
                                      std::to_string(endOfData) + ")");
            if (!isVariableType(col.type)) fail(row.where(), "variable value for a fixed-length type");
            v.bytes = row.sub(start, end - start, "variable value");
        }
        v.state = StoredValue::State::Stored;
        // A longer text than the column declares is one no engine wrote,
        // and one that its readers need not be ready for.
        if (col.type == DataType::Text) {
            const size_t units = checkText(v.bytes, "text value");
            if (units > col.maxLength / 2) [[unlikely]]
                longerThanColumn(row, rowNumber, col, units);
        }
    }
}

namespace {

// A memo's text, read from its long value rows.
Bytes memoText(const Pages& pages, const StoredValue& stored, const LongValueOwner& owner,
               std::vector<uint8_t>& bytes) {
    bytes = readLongValue(pages, stored.bytes, owner);
    return Bytes(bytes, "memo value on page", stored.bytes.page());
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

void scanStoredRows(const Pages& pages, const TableDef& def, const TableLayout& layout,
                    const std::function<void(std::span<const StoredValue>)>& callback) {
    std::vector<StoredValue> values;
    // The moved rows that pointers reached, and those that stand on the
    // table's pages: each must be reached once, or a pointer to it is lost
    // and the row would go missing without a word.
    std::set<uint32_t> moved;
    std::vector<uint32_t> standing;
    const std::vector<uint32_t> map = readUsageMap(pages, layout.usedPagesMap, "table's page usage map");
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
                Bytes row = page.rowBytes(slot);
                uint16_t number = i;
                if (slot.overflow) [[unlikely]]
                    row = followOverflow(pages, def, row, map[k], number, moved);
                locateRow(def, layout, row, number, values);
                callback(values);
                pages.releaseSingles();
            }
        }
        first += run;
    }
    if (standing.size() != moved.size()) [[unlikely]]
        for (const uint32_t pointer : standing)
            if (!moved.count(pointer))
                fail(pageName(pointerPage(pointer)), "row " + std::to_string(pointerRow(pointer)) +
                                                         " stands moved, but no overflow pointer reaches it");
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
