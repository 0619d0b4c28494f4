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

// Calls `row` for every live row of the table, page by page in the order of
// the table's usage map and slot by slot within a page, with the row's
// values located. What `row` is given is valid only during the call.
void scanStoredRows(const Pages& pages, const TableDef& def, const TableLayout& layout,
                    const std::function<void(std::span<const StoredValue>)>& row);

// The same with the values decoded.
void scanRows(const Pages& pages, const TableDef& def, const TableLayout& layout,
              const std::function<void(std::span<const Value>)>& row);

}  // namespace jet::format
