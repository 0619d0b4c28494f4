// Rows (Jet 4): the column count, the fixed area, the variable area, the
// variable offset table and the null mask, read against a table definition.
#pragma once

#include <vector>

#include "jet/format/database.h"
#include "jet/format/pages.h"
#include "jet/format/table_definition.h"

namespace jet::format {

// Decodes `row` into `out`, one value for each column of `def`, in order.
void decodeRow(const Pages& pages, const TableDef& def, const TableLayout& layout, const Bytes& row,
               std::vector<Value>& out);

}  // namespace jet::format

#include <functional>
#include <span>

namespace jet::format {

// Calls `row` for every live row of the table, page by page in the order of
// the table's usage map and slot by slot within a page.
void scanRows(const Pages& pages, const TableDef& def, const TableLayout& layout,
              const std::function<void(std::span<const Value>)>& row);

}  // namespace jet::format
