// Rows (Jet 4): the column count, the fixed area, the variable area, the
// variable offset table and the null mask, read against a table definition.
#pragma once

#include <functional>
#include <span>
#include <vector>

#include "jet/format/database.h"
#include "jet/format/memo.h"
#include "jet/format/pages.h"
#include "jet/format/table_definition.h"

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

// A row's layout read and checked (its column count, null mask and
// variable offset table), its values located one column at a time, each
// with every check that decoding it makes: a reader that needs a few
// columns of a row locates only those.
class RowFrame {
public:
    RowFrame(const TableDef& def, const TableLayout& layout) : def_(&def), layout_(&layout) {}
    // Reads the layout of `row`, slot `rowNumber` on its page (for the
    // messages); FormatError when it does not fit the row.
    void read(const Bytes& row, uint16_t rowNumber);
    // Where the row keeps column `c`'s value, its place checked against the
    // row's areas, and a text checked for its length and form.
    StoredValue locate(size_t c) const;

private:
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
