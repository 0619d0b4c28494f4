// The table definition page (TDEF): a table's columns and where its usage
// maps are.
#pragma once

#include "jet/writer/page.h"
#include "jet/writer/table_layout.h"

namespace jet::writer {

struct TableCounts {
    uint32_t liveRows = 0;
    uint32_t usedPagesMap = 0;  // row pointer to the map of the table's data pages
    uint32_t freePagesMap = 0;  // row pointer to the map of those with room left
};

// A table without indexes.  Throws WriteError when the definition does not
// fit on one page.
ByteBuffer tableDefinitionPage(const TablePlan& table, const TableCounts& counts, Collation collation);

}  // namespace jet::writer
