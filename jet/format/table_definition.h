// Table definition pages (type 0x02): the columns of a table and where its
// rows keep their values.
#pragma once

#include <cstdint>
#include <vector>

#include "jet/format/database.h"
#include "jet/format/pages.h"

namespace jet::format {

// Where a column's value lies inside a row, beside the public ColumnDef.
struct ColumnLayout {
    uint16_t number = 0;        // bit in the null mask
    uint16_t variableIndex = 0; // entry in the row's variable offset table
    uint16_t fixedOffset = 0;   // offset inside the fixed area
    uint8_t scale = 0;          // Numeric
    uint8_t flags = 0;
};

// What the reader needs besides the public TableDef.
struct TableLayout {
    std::vector<ColumnLayout> columns;  // parallel to TableDef::columns
    uint16_t maxColumns = 0;            // columns a row may carry, dropped ones included
    uint16_t variableSlots = 0;         // variable column slots, as the definition counts them
    bool hasVariableTable = false;      // rows carry a variable offset table
    bool system = false;                // the definition's own table type
    uint32_t usedPagesMap = 0;          // data pointer to the map of the table's pages
    uint32_t freePagesMap = 0;          // and to the map of those with free space
    uint32_t indexCount = 0;            // logical indexes (read past, not used)
    uint32_t realIndexCount = 0;
};

// Reads the definition starting at `page`, following its continuation
// pages. `name` is the table's name from the catalogue.
void readTableDefinition(const Pages& pages, uint32_t page, std::u16string name, TableDef& def, TableLayout& layout);

}  // namespace jet::format
