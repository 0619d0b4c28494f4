// Rows (Jet 4): the column count, the fixed area, the variable area, the
// variable offset table and the null mask, read against a table definition.
#pragma once

#include <functional>
#include <span>
#include <vector>

#include "jet/format/data_types.h"
#include "jet/format/database.h"
#include "jet/format/memo.h"
#include "jet/format/pages.h"
#include "jet/format/table_definition.h"
#include "jet/format/text.h"

namespace jet::format {

// Where a row keeps one column's value: found, checked, not yet decoded.
struct StoredValue {
    enum class State : uint8_t {
        Null,
        No,  // a Yes/No column's value, which is its null-mask bit
        Yes,
        Stored,  // in `bytes`
    };
    State state = State::Null;
    Bytes bytes;
};

// Where a row keeps what it holds. From the front: the number of columns
// the row carries, then the fixed area. From the back: the null mask (a set
// bit means "not null"; for a Boolean it is the value), the number of
// variable offsets, the offsets themselves (the first one nearest the end),
// and the end-of-data offset.
namespace row_layout {
constexpr size_t kColumnCountSize = 2;
constexpr size_t kFixedAreaOffset = 2;
constexpr size_t kVariableCountSize = 2;
constexpr size_t kVariableOffsetSize = 2;
constexpr size_t kEndOfDataSize = 2;
}  // namespace row_layout

// A row's layout read and checked (its column count, null mask and
// variable offset table), its values located one column at a time, each
// with every check that decoding it makes: a reader that needs a few
// columns of a row locates only those. Inline, as a scan reads every row;
// the messages are formed out of line.
class RowFrame {
public:
    RowFrame(const TableDef& def, const TableLayout& layout) : def_(&def), layout_(&layout) {}

    // Reads the layout of `row`, slot `rowNumber` on its page (for the
    // messages); FormatError when it does not fit the row.
    void read(const Bytes& row, uint16_t rowNumber) {
        using namespace row_layout;
        row_ = row;
        number_ = rowNumber;
        const size_t size = row.size();
        stored_ = row.u16(0, "row column count");
        const size_t maskSize = (size_t(stored_) + 7) / 8;
        if (size < kColumnCountSize + maskSize) [[unlikely]]
            noRoomForMask();
        mask_ = row.data() + size - maskSize;
        // A table that never had a variable column stores no variable table.
        variableCount_ = 0;
        tableEnd_ = size - maskSize;  // the variable offset table ends here
        endOfData_ = fixedEnd_ = tableEnd_;
        if (!layout_->hasVariableTable) return;
        variableCount_ = row.u16(tableEnd_ - kVariableCountSize, "variable column count");
        // Variable columns are some of the row's columns: a row that holds
        // more variable values than columns does not say which is whose.
        if (variableCount_ > stored_) [[unlikely]]
            moreVariablesThanColumns();
        const size_t tableBytes = kVariableCountSize + size_t(variableCount_) * kVariableOffsetSize + kEndOfDataSize;
        if (tableEnd_ < kColumnCountSize + tableBytes) [[unlikely]]
            noRoomForVariableTable();
        const size_t eodPos = tableEnd_ - tableBytes;
        endOfData_ = row.u16(eodPos, "end of data");
        if (endOfData_ < kFixedAreaOffset || endOfData_ > eodPos) [[unlikely]]
            endOfDataOutside(eodPos);
        fixedEnd_ = variableCount_ > 0 ? row.u16(tableEnd_ - kVariableCountSize - kVariableOffsetSize) : endOfData_;
        if (fixedEnd_ > endOfData_) fixedEnd_ = endOfData_;
    }

    // Where the row keeps column `c`'s value, its place checked against the
    // row's areas, and a text checked for its length and form. Into `v`,
    // not returned: a value handed back in memory would be read back whole
    // before its parts were all written.
    void locate(size_t c, StoredValue& v) const {
        using namespace row_layout;
        const ColumnDef& col = def_->columns[c];
        const ColumnLayout& lay = layout_->columns[c];
        v.bytes = {};
        // A column added after the row was written is not in it: null, or
        // No for a Yes/No column, which has no null.
        if (lay.number >= stored_) {
            v.state = col.type == DataType::Boolean ? StoredValue::State::No : StoredValue::State::Null;
            return;
        }
        const bool bit = mask_[lay.number / 8] >> (lay.number % 8) & 1;
        if (col.type == DataType::Boolean) {
            v.state = bit ? StoredValue::State::Yes : StoredValue::State::No;
            return;
        }
        if (!bit) {
            v.state = StoredValue::State::Null;
            return;
        }
        if (col.fixedLength) {
            const size_t length = isVariableType(col.type) ? col.maxLength : fixedSize(col.type);
            const size_t at = kFixedAreaOffset + lay.fixedOffset;
            if (at + length > fixedEnd_) [[unlikely]]
                fixedPastArea(col, at, length);
            v.bytes = row_.sub(at, length, "fixed value");
        } else {
            if (lay.variableIndex >= variableCount_) {
                v.state = StoredValue::State::Null;
                return;
            }
            const size_t start = variableOffset(lay.variableIndex);
            const size_t end =
                size_t(lay.variableIndex) + 1 < variableCount_ ? variableOffset(lay.variableIndex + 1) : endOfData_;
            if (start < kFixedAreaOffset || start > end || end > endOfData_) [[unlikely]]
                variableOutside(col, start, end);
            if (!isVariableType(col.type)) [[unlikely]]
                variableForFixedType();
            v.bytes = row_.sub(start, end - start, "variable value");
        }
        v.state = StoredValue::State::Stored;
        // A longer text than the column declares is one no engine wrote,
        // and one that its readers need not be ready for.
        if (col.type == DataType::Text) {
            const size_t units = checkText(v.bytes, "text value");
            if (units > col.maxLength / 2) [[unlikely]]
                longerThanColumn(col, units);
        }
    }

private:
    uint16_t variableOffset(size_t i) const {
        using namespace row_layout;
        return row_.u16(tableEnd_ - kVariableCountSize - (i + 1) * kVariableOffsetSize);
    }
    [[noreturn]] void noRoomForMask() const;
    [[noreturn]] void moreVariablesThanColumns() const;
    [[noreturn]] void noRoomForVariableTable() const;
    [[noreturn]] void endOfDataOutside(size_t eodPos) const;
    [[noreturn]] void fixedPastArea(const ColumnDef& col, size_t at, size_t length) const;
    [[noreturn]] void variableOutside(const ColumnDef& col, size_t start, size_t end) const;
    [[noreturn]] void variableForFixedType() const;
    [[noreturn]] void longerThanColumn(const ColumnDef& col, size_t units) const;

    const TableDef* def_;
    const TableLayout* layout_;
    Bytes row_;
    uint16_t number_ = 0;
    uint16_t stored_ = 0;  // the columns the row carries
    const uint8_t* mask_ = nullptr;
    uint16_t variableCount_ = 0;
    size_t tableEnd_ = 0, endOfData_ = 0, fixedEnd_ = 0;
};

// Finds the value of each column of `def` in `row`, in order, with every
// check that decoding the row makes of its layout and of its texts (no text
// longer than its column's maximum). `rowNumber` is the row's slot on its
// page, for the messages.
void locateRow(const TableDef& def, const TableLayout& layout, const Bytes& row, uint16_t rowNumber,
               std::vector<StoredValue>& out);

// The value that locateRow() found for column `c`; `owner` is the value
// that a long value is read for.
Value decodeStored(const Pages& pages, const TableDef& def, const TableLayout& layout, size_t c,
                   const StoredValue& stored, const LongValueOwner& owner);

// Appends the text that locateRow() found for column `c` (a Text or Memo
// column) to `out`; false, and nothing appended, for a null.
bool appendStoredText(const Pages& pages, const TableDef& def, size_t c, const StoredValue& stored,
                      const LongValueOwner& owner, std::u16string& out);

// Decodes `row` into `out`, one value for each column of `def`, in order.
void decodeRow(const Pages& pages, const TableDef& def, const TableLayout& layout, const Bytes& row, uint16_t rowNumber,
               std::vector<Value>& out);

// A table as a scan reads it.
struct TableReading {
    const Pages& pages;
    const TableDef& def;
    const TableLayout& layout;
    size_t pageCount;  // the table's data pages, as its usage map marks them
};

// A live row as its page holds it, none of its values located.
struct RawRow {
    Bytes bytes;
    uint16_t number;  // its slot on its page (a moved row's on the page it moved to)
};

// Takes a table's live rows a page at a time.
class RowBatches {
public:
    // The next rows in table order: a page's, or a moved row alone. They
    // stay valid until the call returns; `table.pages.releaseSingles()` may
    // be called after each row is done with.
    virtual void rows(const TableReading& table, std::span<const RawRow> rows) = 0;

protected:
    ~RowBatches() = default;
};

// Hands every live row of the table to `to`, page by page in the order of
// the table's usage map and slot by slot within a page, with every check
// of the pages and of the moved rows that scanStoredRows() makes.
void scanRowBatches(const Pages& pages, const TableDef& def, const TableLayout& layout, RowBatches& to);

// Calls `row` for every live row of the table, page by page in the order of
// the table's usage map and slot by slot within a page, with the row's
// values located. What `row` is given is valid only during the call.
void scanStoredRows(const Pages& pages, const TableDef& def, const TableLayout& layout,
                    const std::function<void(std::span<const StoredValue>)>& row);

// The same with the values decoded.
void scanRows(const Pages& pages, const TableDef& def, const TableLayout& layout,
              const std::function<void(std::span<const Value>)>& row);

}  // namespace jet::format
