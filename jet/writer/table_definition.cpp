#include "jet/writer/table_definition.h"

#include <string>

#include "jet/format/data_types.h"
#include "jet/format/pages.h"
#include "jet/format/table_definition.h"

namespace jet::writer {
using namespace format::table_definition_layout;

namespace {

constexpr uint8_t kDefinitionPageType = static_cast<uint8_t>(format::PageType::TableDefinition);
constexpr size_t kFreeSpaceAt = 2;  // the page's free bytes less 8
constexpr size_t kFreeSpaceBias = 8;
constexpr size_t kDefinitionLengthAt = 8;
// Access writes this number into every definition and repeats it in each
// column entry; its meaning is not known.
constexpr uint32_t kTableMagic = 0x0659;
constexpr size_t kTableMagicAt = 12;
constexpr size_t kAutonumberFlagAt = 24;  // lets Access hand out autonumbers
constexpr uint8_t kAutonumberFlag = 0x01;
constexpr size_t kColumnsAt = kRealIndexStatsStart;  // no index entries come before them

// In a column entry, beside the fields a reader uses.
constexpr size_t kColMagicAt = 1;
constexpr size_t kColNumberAgainAt = 9;
// Set on every column Access writes ("updatable"; some readers call it
// nullable).  Whether nulls are allowed is a column property, and a column
// without the property allows them.
constexpr uint8_t kColUpdatable = kFlagNullable;

// The list of long-value columns with usage maps of their own ends here.
constexpr uint16_t kEndOfColumnMaps = 0xFFFF;

}  // namespace

ByteBuffer tableDefinitionPage(const TablePlan& table, const TableCounts& counts, Collation collation) {
    ByteBuffer d(kColumnsAt, 0);
    d[0] = kDefinitionPageType;
    d[1] = kPageTypeVersion;
    store32(d, kNextPageOffset, 0);
    store32(d, kTableMagicAt, kTableMagic);
    store32(d, kRowCountOffset, counts.liveRows);
    d[kAutonumberFlagAt] = kAutonumberFlag;
    d[kTableTypeOffset] = table.system ? kSystemTable : kUserTable;
    store16(d, kMaxColumnsOffset, uint16_t(table.columns.size()));
    store16(d, kVariableSlotsOffset, table.listedVariableColumns);
    store16(d, kColumnCountOffset, uint16_t(table.listedCount()));
    store32(d, kIndexCountOffset, 0);
    store32(d, kRealIndexCountOffset, 0);
    store32(d, kUsedPagesOffset, counts.usedPagesMap);
    store32(d, kFreePagesOffset, counts.freePagesMap);

    for (const auto& c : table.columns) {
        if (!c.listed) continue;
        const auto& wanted = *c.wanted;
        const size_t at = d.size();
        d.resize(at + kColumnBlockSize, 0);
        d[at + kColTypeOffset] = uint8_t(wanted.type);
        store32(d, at + kColMagicAt, kTableMagic);
        store16(d, at + kColNumberOffset, wanted.number);
        store16(d, at + kColVariableIndexOffset, c.fixed ? 0 : c.variableIndex);
        store16(d, at + kColNumberAgainAt, wanted.number);
        const format::ColumnTypeFacts& facts = format::columnType(wanted.type);
        if (facts.text) storeSortOrder(d, at + kColSortOrderOffset, collation.sortOrder);
        d[at + kColFlagsOffset] = uint8_t(kColUpdatable | (c.fixed ? kFlagFixedLength : 0));
        d[at + kColExtFlagsOffset] = 0;
        store16(d, at + kColFixedOffsetOffset, c.fixed ? c.fixedOffset : 0);
        store16(d, at + kColLengthOffset, facts.longValue ? 0 : wanted.length);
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
