// The tables that Access keeps for itself: the catalogue of objects
// (MSysObjects), their permissions (MSysACEs), saved queries and
// relationships (both empty here).
#pragma once

#include <vector>

#include "jet/writer/schema.h"

namespace jet::writer {

struct PlacedTable {
    std::u16string name;
    uint32_t definitionPage = 0;
    bool system = false;
};

// The system tables, MSysObjects first, with their columns and no rows.
std::vector<TableSpec> systemTables();

// Fills MSysObjects and MSysACEs (in `system`, as systemTables() made it)
// with the containers and one entry for each table.
void fillSystemRows(std::vector<TableSpec>& system, const std::vector<PlacedTable>& tables, DateTime created);

}  // namespace jet::writer
