#include "jet/writer/table_definition.h"

#include <string>

namespace jet::writer {
namespace {

constexpr uint8_t kDefinitionPageType = 0x02;
constexpr size_t kFreeSpaceAt = 2;       // the page's free bytes less 8
constexpr size_t kFreeSpaceBias = 8;
constexpr size_t kNextPageAt = 4;        // 0: the definition fits on this page
constexpr size_t kDefinitionLengthAt = 8;
// Access writes this number into every definition and repeats it in each
// column entry; its meaning is not known.
constexpr uint32_t kTableMagic = 0x0659;
constexpr size_t kTableMagicAt = 12;
constexpr size_t kRowCountAt = 16;
constexpr size_t kAutonumberFlagAt = 24;  // lets Access hand out autonumbers
constexpr uint8_t kAutonumberFlag = 0x01;
constexpr size_t kTableTypeAt = 40;
constexpr uint8_t kUserTable = 0x4E;
constexpr uint8_t kSystemTable = 0x53;
constexpr size_t kMostColumnsAt = 41;     // columns a row may hold, dropped ones included
constexpr size_t kVariableColumnsAt = 43;
constexpr size_t kColumnCountAt = 45;
constexpr size_t kIndexCountAt = 47;
constexpr size_t kRealIndexCountAt = 51;
constexpr size_t kUsedPagesMapAt = 55;
constexpr size_t kFreePagesMapAt = 59;
constexpr size_t kColumnsAt = 63;         // right after the (absent) index entries

// One column entry, 25 bytes.
constexpr size_t kColumnEntryBytes = 25;
constexpr size_t kColTypeAt = 0;
constexpr size_t kColMagicAt = 1;
constexpr size_t kColNumberAt = 5;
constexpr size_t kColVariableIndexAt = 7;
constexpr size_t kColNumberAgainAt = 9;
constexpr size_t kColSortOrderAt = 11;    // textual columns; 4 bytes
constexpr size_t kColFlagsAt = 15;
constexpr size_t kColExtraFlagsAt = 16;   // 0x01 would be Unicode compression: always off here
constexpr size_t kColFixedOffsetAt = 21;
constexpr size_t kColLengthAt = 23;
constexpr uint8_t kColFixedLength = 0x01;
// Set on every column Access writes ("updatable"; some readers call it
// nullable).  Whether nulls are allowed is a column property, and a column
// without the property allows them.
constexpr uint8_t kColUpdatable = 0x02;

// The list of long-value columns with usage maps of their own ends here.
constexpr uint16_t kEndOfColumnMaps = 0xFFFF;

}  // namespace

Bytes tableDefinitionPage(const TableLayout& table, const TableCounts& counts, Collation collation) {
    Bytes d(kColumnsAt, 0);
    d[0] = kDefinitionPageType;
    d[1] = kPageTypeVersion;
    store32(d, kNextPageAt, 0);
    store32(d, kTableMagicAt, kTableMagic);
    store32(d, kRowCountAt, counts.liveRows);
    d[kAutonumberFlagAt] = kAutonumberFlag;
    d[kTableTypeAt] = table.system ? kSystemTable : kUserTable;
    store16(d, kMostColumnsAt, uint16_t(table.columns.size()));
    store16(d, kVariableColumnsAt, table.listedVariableColumns);
    store16(d, kColumnCountAt, uint16_t(table.listedCount()));
    store32(d, kIndexCountAt, 0);
    store32(d, kRealIndexCountAt, 0);
    store32(d, kUsedPagesMapAt, counts.usedPagesMap);
    store32(d, kFreePagesMapAt, counts.freePagesMap);

    for (const auto& c : table.columns) {
        if (!c.listed) continue;
        const auto& wanted = *c.wanted;
        const size_t at = d.size();
        d.resize(at + kColumnEntryBytes, 0);
        d[at + kColTypeAt] = uint8_t(wanted.type);
        store32(d, at + kColMagicAt, kTableMagic);
        store16(d, at + kColNumberAt, wanted.number);
        store16(d, at + kColVariableIndexAt, c.fixed ? 0 : c.variableIndex);
        store16(d, at + kColNumberAgainAt, wanted.number);
        if (isTextual(wanted.type)) storeSortOrder(d, at + kColSortOrderAt, collation.sortOrder);
        d[at + kColFlagsAt] = uint8_t(kColUpdatable | (c.fixed ? kColFixedLength : 0));
        d[at + kColExtraFlagsAt] = 0;
        store16(d, at + kColFixedOffsetAt, c.fixed ? c.fixedOffset : 0);
        store16(d, at + kColLengthAt, isLongValue(wanted.type) ? 0 : wanted.length);
    }
    for (const auto& c : table.columns) {
        if (!c.listed) continue;
        append16(d, uint16_t(c.wanted->name.size() * 2));
        for (char16_t ch : c.wanted->name) append16(d, uint16_t(ch));
    }
    append16(d, kEndOfColumnMaps);

    if (d.size() + kFreeSpaceBias > kPageSize)
        throw WriteError("table \"" + table.nameUtf8 + "\": its definition takes " + std::to_string(d.size()) +
                         " bytes, more than one page holds");
    store32(d, kDefinitionLengthAt, uint32_t(d.size()));
    store16(d, kFreeSpaceAt, uint16_t(kPageSize - d.size() - kFreeSpaceBias));
    d.resize(kPageSize, 0);
    return d;
}

}  // namespace jet::writer
