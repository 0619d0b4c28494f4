#include "jet/writer/database_writer.h"

#include <string>

#include "jet/writer/data_pages.h"
#include "jet/writer/header_page.h"
#include "jet/writer/row_encoder.h"
#include "jet/writer/system_tables.h"
#include "jet/writer/table_definition.h"
#include "jet/format/text.h"
#include "jet/writer/usage_map.h"

namespace jet::writer {
namespace {

// Page 1 holds the file's map of free pages (as its first row) and the
// usage maps of every table.  Page 2 is MSysObjects' definition: readers
// look for it there before they know anything else.
constexpr uint32_t kMapsPage = 1;
constexpr uint8_t kFreePagesRow = 0;
constexpr uint32_t kFirstDefinitionPage = 2;
// The maps page is a data page that no table owns.
constexpr uint32_t kNoOwner = 0;

struct PlannedTable {
    const TableSpec* wanted;
    TablePlan layout;
    uint32_t definitionPage = 0;
    std::vector<PackedDataPage> dataPages;
    uint32_t firstDataPage = 0;
    uint32_t liveRows = 0;
    size_t largestRow = 0;
};

}  // namespace

ByteBuffer writeDatabase(const DatabaseSpec& wanted) {
    for (size_t i = 0; i < wanted.tables.size(); ++i) {
        const auto& t = wanted.tables[i];
        if (t.name.size() >= 4 && t.name.compare(0, 4, u"MSys") == 0)
            throw WriteError("table \"" + format::toUtf8(t.name) + "\": names beginning with MSys are the engine's");
        checkName(t.name, "table");
        for (size_t j = 0; j < i; ++j) checkNamesDiffer(wanted.tables[j].name, t.name, "tables");
    }

    std::vector<TableSpec> system = systemTables();
    std::vector<PlacedTable> placed;
    uint32_t nextPage = kFirstDefinitionPage;
    for (const auto& t : system) placed.push_back({t.name, nextPage++, true});
    for (const auto& t : wanted.tables) placed.push_back({t.name, nextPage++, false});
    fillSystemRows(system, placed, wanted.created);

    std::vector<PlannedTable> plan;
    for (const auto& t : system) plan.push_back({&t, layoutTable(t, true), 0, {}, 0, 0, 0});
    for (const auto& t : wanted.tables) plan.push_back({&t, layoutTable(t, false), 0, {}, 0, 0, 0});

    for (size_t i = 0; i < plan.size(); ++i) {
        auto& p = plan[i];
        p.definitionPage = placed[i].definitionPage;
        std::vector<EncodedRow> rows;
        for (size_t r = 0; r < p.wanted->rows.size(); ++r) {
            const auto& row = p.wanted->rows[r];
            rows.push_back({encodeRow(p.layout, row, r), row.deleted});
            if (!row.deleted) ++p.liveRows;
            p.largestRow = std::max(p.largestRow, rows.back().bytes.size());
        }
        p.dataPages = packDataPages(p.definitionPage, rows, p.layout.nameUtf8);
        p.firstDataPage = nextPage;
        nextPage += uint32_t(p.dataPages.size());
    }

    // Each table's map of owned pages and of pages with room for another row
    // like its largest; a map too wide for its row takes map pages after
    // the data pages.
    std::vector<UsageMap> tableMaps;
    for (const auto& p : plan) {
        std::vector<uint32_t> owned, roomy;
        for (size_t k = 0; k < p.dataPages.size(); ++k) {
            owned.push_back(p.firstDataPage + uint32_t(k));
            if (p.dataPages[k].freeBytes >= p.largestRow + 2) roomy.push_back(p.firstDataPage + uint32_t(k));
        }
        tableMaps.push_back(usageMap(owned, nextPage));
        tableMaps.push_back(usageMap(roomy, nextPage));
    }

    // The free pages are those of a fixed size that nothing uses; should
    // their map need map pages, those are taken from the free pages' front.
    const uint32_t pageCount = wanted.pageCount == 0 ? nextPage : wanted.pageCount;
    auto freeFrom = [&](uint32_t first) {
        std::vector<uint32_t> pages;
        for (uint32_t pg = first; pg < pageCount; ++pg) pages.push_back(pg);
        return pages;
    };
    const uint32_t freeMapPages = uint32_t(mapPagesNeeded(freeFrom(nextPage)));
    uint32_t freeMapAt = nextPage;
    nextPage += freeMapPages;
    const UsageMap freeMap = usageMap(freeFrom(nextPage), freeMapAt);
    const uint32_t usedPages = nextPage;
    if (usedPages > pageCount)
        throw WriteError("the database needs " + std::to_string(usedPages) + " pages, more than the " +
                         std::to_string(pageCount) + " it may have");

    // Page 1: the free-page map, then each table's two maps.
    std::vector<EncodedRow> mapRows{{freeMap.row, false}};
    std::vector<TableCounts> counts;
    for (size_t i = 0; i < plan.size(); ++i) {
        TableCounts c;
        c.liveRows = plan[i].liveRows;
        c.usedPagesMap = rowPointer(kMapsPage, uint8_t(mapRows.size()));
        mapRows.push_back({tableMaps[2 * i].row, false});
        c.freePagesMap = rowPointer(kMapsPage, uint8_t(mapRows.size()));
        mapRows.push_back({tableMaps[2 * i + 1].row, false});
        counts.push_back(c);
    }
    auto mapsPage = packDataPages(kNoOwner, mapRows, "usage maps");
    if (mapsPage.size() != 1)
        throw WriteError("the usage maps of " + std::to_string(plan.size()) + " tables do not fit on one page");
    static_assert(kFreePagesRow == 0);

    ByteBuffer file;
    file.reserve(size_t(pageCount) * kPageSize);
    auto appendPage = [&](const ByteBuffer& page) { file.insert(file.end(), page.begin(), page.end()); };
    appendPage(headerPage(wanted.collation, wanted.created, wanted.password));
    appendPage(mapsPage.front().bytes);
    for (size_t i = 0; i < plan.size(); ++i)
        appendPage(tableDefinitionPage(plan[i].layout, counts[i], wanted.collation));
    for (const auto& p : plan)
        for (const auto& d : p.dataPages) appendPage(d.bytes);
    // Map pages were numbered in the order they are laid out here.
    auto appendMapPages = [&](const UsageMap& m) {
        for (const MapPage& page : m.pages) {
            if (size_t(page.number) * kPageSize != file.size()) throw std::logic_error("usage map page out of place");
            appendPage(page.bytes);
        }
    };
    for (const auto& m : tableMaps) appendMapPages(m);
    appendMapPages(freeMap);
    // Pages no object uses are left blank, as a freed page is.
    file.resize(size_t(pageCount) * kPageSize, 0);
    return file;
}

}  // namespace jet::writer
