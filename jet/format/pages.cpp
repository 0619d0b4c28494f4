#include "jet/format/pages.h"

namespace jet::format {

const char* pageTypeName(uint8_t type)
{
    switch (static_cast<PageType>(type)) {
    case PageType::DatabaseDefinition: return "database definition";
    case PageType::Data: return "data";
    case PageType::TableDefinition: return "table definition";
    case PageType::IndexNode: return "index node";
    case PageType::IndexLeaf: return "index leaf";
    case PageType::UsageMap: return "usage map";
    }
    return "unknown";
}

Bytes Pages::page(uint32_t number, const char* what) const
{
    if (number >= count())
        fail("", std::string(what) + " points to page " + std::to_string(number) + ", but the file has only " +
                     std::to_string(count()) + " pages");
    return Bytes(file_.subspan(size_t(number) * kPageSize, kPageSize), "page", number);
}

Bytes Pages::page(uint32_t number, PageType type, const char* what) const
{
    Bytes p = page(number, what);
    if (p.u8(0) != static_cast<uint8_t>(type))
        fail(p.where(), std::string(what) + ": expected a " + pageTypeName(static_cast<uint8_t>(type)) +
                            " page, found page type " + std::to_string(p.u8(0)) + " (" + pageTypeName(p.u8(0)) + ")");
    return p;
}

}  // namespace jet::format
