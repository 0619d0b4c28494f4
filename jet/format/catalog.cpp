/*
 * Lists the tables of a database by reading its catalog, which is itself stored as a table.
 * readCatalog loads that table's definition from a fixed page, finds the four columns it needs,
 * then scans the rows and keeps those that describe tables.
 */
#include "jet/format/catalog.h"

#include "jet/format/rows.h"
#include "jet/format/table_definition.h"
#include "jet/format/text.h"

namespace jet::format {
namespace {

constexpr uint32_t kCatalogDefinitionPage = 2;
constexpr char16_t kCatalogName[] = u"MSysObjects";
constexpr int64_t kTypeTable = 1;
// For a table, Id is its definition page; the top byte is not part of it.
constexpr uint32_t kIdPageMask = 0x00FFFFFF;
constexpr uint32_t kSystemFlags = 0x80000002;
constexpr char16_t kSystemPrefix[] = u"MSys";

// The index returned is also the position of the value in each scanned row. A missing column or
// another type throws, so the scan never starts on a layout it does not expect.
size_t requireColumn(const TableDef& def, std::u16string_view name, DataType type) {
    for (size_t i = 0; i < def.columns.size(); ++i)
        if (def.columns[i].name == name) {
            if (def.columns[i].type != type)
                fail(pageName(kCatalogDefinitionPage),
                     "MSysObjects column " + toUtf8(name) + " has type " + std::to_string(int(def.columns[i].type)));
            return i;
        }
    fail(pageName(kCatalogDefinitionPage), "MSysObjects has no column " + toUtf8(name));
}

}  // namespace

std::vector<CatalogEntry> readCatalog(const Pages& pages) {
    TableDef def;
    TableLayout layout;
    readTableDefinition(pages, kCatalogDefinitionPage, kCatalogName, def, layout);
    size_t id = requireColumn(def, u"Id", DataType::LongInteger);
    size_t name = requireColumn(def, u"Name", DataType::Text);
    size_t type = requireColumn(def, u"Type", DataType::Integer);
    size_t flags = requireColumn(def, u"Flags", DataType::LongInteger);

    std::vector<CatalogEntry> out;
    scanRows(pages, def, layout, [&](std::span<const Value> row) {
        auto* t = std::get_if<int64_t>(&row[type]);
        auto* n = std::get_if<std::u16string>(&row[name]);
        auto* i = std::get_if<int64_t>(&row[id]);
        // Skips just this row: a null or differently typed value makes get_if return a null
        // pointer.
        if (!t || *t != kTypeTable || !n || !i) return;
        CatalogEntry e;
        e.name = *n;
        e.definitionPage = static_cast<uint32_t>(*i) & kIdPageMask;
        auto* f = std::get_if<int64_t>(&row[flags]);
        // The cast keeps the bit pattern of a negative value, so -2147483648 becomes 0x80000000
        // and matches. Null flags leave the decision to the name.
        e.system = e.name.starts_with(kSystemPrefix) || (f && (static_cast<uint32_t>(*f) & kSystemFlags));
        out.push_back(std::move(e));
    });
    return out;
}

}  // namespace jet::format
