// Data pages: rows packed from the end of the page towards its header.
#pragma once

#include <string_view>
#include <vector>

#include "jet/writer/page.h"

namespace jet::writer {

struct EncodedRow {
    ByteBuffer bytes;
    bool deleted = false;
};

// A data page as the writer fills it (the reader's DataPage reads one).
struct PackedDataPage {
    ByteBuffer bytes;
    size_t freeBytes = 0;
};

// Fills pages in order, each as full as it will go, all owned by the table
// whose definition is on page `definitionPage`.  Throws WriteError when a
// row cannot fit even an empty page.
std::vector<PackedDataPage> packDataPages(uint32_t definitionPage, const std::vector<EncodedRow>& rows,
                                          std::string_view tableName);

// The most bytes one row may take.
size_t largestRow();

}  // namespace jet::writer
