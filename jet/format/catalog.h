// The system catalogue, MSysObjects: one row for every object of the
// database; its own definition is always on page 2.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "jet/format/pages.h"

namespace jet::format {

struct CatalogEntry {
    std::u16string name;
    uint32_t definitionPage = 0;
    bool system = false;
};

// The tables the catalogue lists (objects of type "table"), in catalogue order.
std::vector<CatalogEntry> readCatalog(const Pages& pages);

}  // namespace jet::format
