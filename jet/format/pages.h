// The file as an array of pages, and the page kinds that the reader meets.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "jet/format/bytes.h"
#include "jet/format/header.h"

namespace jet::format {

enum class PageType : uint8_t {
    DatabaseDefinition = 0x00,
    Data = 0x01,
    TableDefinition = 0x02,
    IndexNode = 0x03,
    IndexLeaf = 0x04,
    UsageMap = 0x05,
};

class Pages {
public:
    explicit Pages(std::span<const uint8_t> file) : file_(file) {}

    uint32_t count() const { return static_cast<uint32_t>(file_.size() / kPageSize); }

    // Page `number`; `what` says why it was wanted, for the error when the
    // number points past the end of the file.
    Bytes page(uint32_t number, const char* what) const;

    // As page(), and the page must be of `type`.
    Bytes page(uint32_t number, PageType type, const char* what) const;

private:
    std::span<const uint8_t> file_;
};

const char* pageTypeName(uint8_t type);

}  // namespace jet::format
