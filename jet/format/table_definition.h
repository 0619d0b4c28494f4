// Table definition pages (type 0x02): the columns of a table and where its
// rows keep their values.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "jet/format/database.h"
#include "jet/format/pages.h"

namespace jet::format {

// Where a table definition keeps what it holds; the writer lays its
// definitions out by the same numbers.
namespace table_definition_layout {
// Page header; a long definition continues on further 0x02 pages whose
// contents after their own 8-byte header are appended to the first page's.
constexpr size_t kNextPageOffset = 4;
constexpr size_t kContinuationHeader = 8;

// Definition block.
constexpr size_t kRowCountOffset = 16;
constexpr size_t kTableTypeOffset = 40;
constexpr uint8_t kUserTable = 0x4E;
constexpr uint8_t kSystemTable = 0x53;
constexpr size_t kMaxColumnsOffset = 41;
constexpr size_t kVariableSlotsOffset = 43;
constexpr size_t kColumnCountOffset = 45;
constexpr size_t kIndexCountOffset = 47;
constexpr size_t kRealIndexCountOffset = 51;
constexpr size_t kUsedPagesOffset = 55;
constexpr size_t kFreePagesOffset = 59;
constexpr size_t kRealIndexStatsStart = 63;
constexpr size_t kRealIndexStatsSize = 12;

// One column block.
constexpr size_t kColumnBlockSize = 25;
constexpr size_t kColTypeOffset = 0;
constexpr size_t kColNumberOffset = 5;
constexpr size_t kColVariableIndexOffset = 7;
constexpr size_t kColSortOrderOffset = 11;  // text columns; Numeric keeps precision here
constexpr size_t kColScaleOffset = 12;      // Numeric
constexpr size_t kColFlagsOffset = 15;
constexpr size_t kColExtFlagsOffset = 16;
constexpr size_t kColFixedOffsetOffset = 21;
constexpr size_t kColLengthOffset = 23;

constexpr uint8_t kFlagFixedLength = 0x01;
constexpr uint8_t kFlagNullable = 0x02;
constexpr uint8_t kExtFlagCompressedUnicode = 0x01;
}  // namespace table_definition_layout

// Where a column's value lies inside a row, beside the public ColumnDef.
struct ColumnLayout {
    uint16_t number = 0;         // bit in the null mask
    uint16_t variableIndex = 0;  // entry in the row's variable offset table
    uint16_t fixedOffset = 0;    // offset inside the fixed area
    uint8_t scale = 0;           // Numeric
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
