#include "jet/format/table_definition.h"

#include <algorithm>
#include <numeric>
#include <set>

#include "jet/format/data_types.h"
#include "jet/format/text.h"

namespace jet::format {
using namespace table_definition_layout;

namespace {

// Index blocks after the column names, read past so that a definition
// whose counts overrun it is caught here rather than trusted.
constexpr size_t kRealIndexBlockSize = 52;
constexpr size_t kLogicalIndexBlockSize = 28;

// Limits of the format: more than these cannot come from a real file and
// would only make a corrupt count allocate without end.
constexpr uint16_t kMaxColumns = 255;
constexpr uint32_t kMaxIndexes = 1000;

Bytes gatherDefinition(const Pages& pages, uint32_t first, std::vector<uint8_t>& buffer) {
    std::set<uint32_t> seen;
    uint32_t page = first;
    while (page != 0) {
        if (!seen.insert(page).second)
            fail(pageName(first), "table definition pages loop back to page " + std::to_string(page));
        Bytes p = pages.page(page, PageType::TableDefinition, "table definition");
        size_t from = buffer.empty() ? 0 : kContinuationHeader;
        buffer.insert(buffer.end(), p.data() + from, p.data() + p.size());
        page = p.u32(kNextPageOffset, "next definition page");
    }
    return Bytes(buffer, {"table definition on page", first});
}

}  // namespace

void readTableDefinition(const Pages& pages, uint32_t first, std::u16string name, TableDef& def, TableLayout& layout) {
    std::vector<uint8_t> buffer;
    Bytes d = gatherDefinition(pages, first, buffer);

    def.name = std::move(name);
    def.definitionPage = first;
    def.rowCount = d.u32(kRowCountOffset, "row count");
    uint8_t tableType = d.u8(kTableTypeOffset, "table type");
    if (tableType != kUserTable && tableType != kSystemTable)
        fail(d.where(), "unknown table type " + std::to_string(tableType));
    layout.system = tableType == kSystemTable;
    layout.maxColumns = d.u16(kMaxColumnsOffset, "column slot count");
    layout.variableSlots = d.u16(kVariableSlotsOffset, "variable column slot count");
    uint16_t columnCount = d.u16(kColumnCountOffset, "column count");
    layout.indexCount = d.u32(kIndexCountOffset, "index count");
    layout.realIndexCount = d.u32(kRealIndexCountOffset, "index entry count");
    layout.usedPagesMap = d.u32(kUsedPagesOffset, "used pages map");
    layout.freePagesMap = d.u32(kFreePagesOffset, "free pages map");
    // Column numbers must be distinct and below the slot count, so more columns than slots could
    // never be valid.
    if (columnCount > kMaxColumns || columnCount > layout.maxColumns)
        fail(d.where(), "column count " + std::to_string(columnCount) + " exceeds the table's " +
                            std::to_string(layout.maxColumns) + " column slots or the format's " +
                            std::to_string(kMaxColumns));
    // With both counts at most 1000, the index blocks span at most 52,000 + 28,000 bytes, so the
    // position sums below cannot overflow.
    if (layout.indexCount > kMaxIndexes || layout.realIndexCount > kMaxIndexes)
        fail(d.where(), "index counts " + std::to_string(layout.indexCount) + "/" +
                            std::to_string(layout.realIndexCount) + " are beyond any real table");

    // With 2 index entries the column blocks start at 63 + 2 * 12 = 87; three columns then put the
    // first name at 87 + 3 * 25 = 162.
    size_t pos = kRealIndexStatsStart + size_t(layout.realIndexCount) * kRealIndexStatsSize;
    std::vector<ColumnDef> columns(columnCount);
    std::vector<ColumnLayout> layouts(columnCount);
    bool hasVariable = layout.variableSlots > 0;
    for (uint16_t i = 0; i < columnCount; ++i, pos += kColumnBlockSize) {
        Bytes c = d.sub(pos, kColumnBlockSize, "column block");
        uint8_t code = c.u8(kColTypeOffset);
        auto type = dataTypeFromCode(code);
        if (!type) fail(d.where(), "column " + std::to_string(i) + " has unknown type code " + std::to_string(code));
        ColumnDef& col = columns[i];
        ColumnLayout& lay = layouts[i];
        col.type = *type;
        lay.number = col.number = c.u16(kColNumberOffset);
        lay.variableIndex = c.u16(kColVariableIndexOffset);
        lay.fixedOffset = c.u16(kColFixedOffsetOffset);
        lay.flags = c.u8(kColFlagsOffset);
        lay.scale = c.u8(kColScaleOffset);
        col.maxLength = c.u16(kColLengthOffset);
        col.fixedLength = lay.flags & kFlagFixedLength;
        col.nullable = lay.flags & kFlagNullable;
        col.compressedUnicode = c.u8(kColExtFlagsOffset) & kExtFlagCompressedUnicode;
        const ColumnTypeFacts& facts = columnType(col.type);
        // These two bytes overlap the scale byte at offset 12, so lay.scale means something only
        // for Numeric columns.
        if (facts.text) col.sortOrder = c.u16(kColSortOrderOffset);
        if (col.number >= layout.maxColumns)
            fail(d.where(), "column " + std::to_string(i) + " has number " + std::to_string(col.number) +
                                ", beyond the table's " + std::to_string(layout.maxColumns) + " column slots");
        if (col.fixedLength && facts.longValue)
            fail(d.where(),
                 std::string("column ") + std::to_string(i) + " of type " + facts.name + " is marked fixed-length");
        if (!col.fixedLength && !facts.variable)
            fail(d.where(), std::string("column ") + std::to_string(i) + " of fixed type " + facts.name +
                                " is marked variable-length");
        // The variable slot count is not checked against the columns' slots:
        // writers differ on whether it counts the slots of dropped columns.
        // Each row's own offset table bounds the slots it can be read from.
        hasVariable = hasVariable || !col.fixedLength;
    }
    // Names follow in the order of the blocks, not of column numbers, so they are attached before
    // sorting. The length counts bytes: 10 means five plain characters and moves pos by 12.
    for (uint16_t i = 0; i < columnCount; ++i) {
        uint16_t length = d.u16(pos, "column name length");
        columns[i].name = decodeText(d.sub(pos + 2, length, "column name"), "column name");
        pos += 2 + size_t(length);
    }

    pos += size_t(layout.realIndexCount) * kRealIndexBlockSize + size_t(layout.indexCount) * kLogicalIndexBlockSize;
    for (uint32_t i = 0; i < layout.indexCount; ++i) {
        uint16_t length = d.u16(pos, "index name length");
        d.require(pos + 2, length, "index name");
        pos += 2 + size_t(length);
    }

    layout.hasVariableTable = hasVariable;

    // Sorting indexes instead of the columns lets both parallel vectors take the same order:
    // numbers 4, 0, 2 give order 1, 2, 0.
    std::vector<size_t> order(columnCount);
    std::iota(order.begin(), order.end(), size_t(0));
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return columns[a].number < columns[b].number; });
    def.columns.clear();
    layout.columns.clear();
    for (size_t k = 0; k < order.size(); ++k) {
        // Equal numbers are neighbours after the sort, and would share one null mask bit. The
        // previous column has already been moved from, but its number is a plain integer that
        // moving leaves intact.
        if (k > 0 && columns[order[k]].number == columns[order[k - 1]].number)
            fail(d.where(), "two columns share column number " + std::to_string(columns[order[k]].number));
        def.columns.push_back(std::move(columns[order[k]]));
        layout.columns.push_back(layouts[order[k]]);
    }
}

}  // namespace jet::format
