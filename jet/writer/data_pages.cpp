/*
 * Lays encoded rows into data pages, opening a new page when the next row does not fit. Row bytes
 * grow down from the page's end while the table of row offsets grows up from its header; `top` and
 * `rowsOnPage` track where the two stand. A page's row count and free space are written only when
 * it is closed.
 */
#include "jet/writer/data_pages.h"

#include <string>

#include "jet/format/data_page.h"
#include "jet/format/pages.h"
#include "jet/writer/schema.h"

namespace jet::writer {
using namespace format::data_page_layout;

namespace {

constexpr uint8_t kDataPageType = static_cast<uint8_t>(format::PageType::Data);
// A deleted row carries both flags: readers disagree on which of the two
// marks it (mdbtools and mdb-reader take 0x4000, jackcess 0x8000).
constexpr uint16_t kDeletedRowFlags = kDeletedFlag | kOverflowFlag;

// A row's index on its page is stored in one byte wherever a row is pointed to.
constexpr size_t kMostRowsPerPage = 255;

}  // namespace

size_t largestRow() { return kPageSize - kRowTableOffset - kRowTableEntryBytes; }

std::vector<PackedDataPage> packDataPages(uint32_t definitionPage, const std::vector<EncodedRow>& rows,
                                          std::string_view tableName) {
    std::vector<PackedDataPage> pages;
    size_t rowsOnPage = 0, top = kPageSize;
    auto startPage = [&] {
        PackedDataPage p{blankPage(), 0};
        p.bytes[0] = kDataPageType;
        p.bytes[1] = kPageTypeVersion;
        store32(p.bytes, kOwnerOffset, definitionPage);
        pages.push_back(std::move(p));
        rowsOnPage = 0;
        top = kPageSize;
    };
    // Does nothing before the first page exists, so empty `rows` yield no pages at all. The fit
    // test keeps `top` at or above the end of the row table, so the subtraction cannot wrap.
    auto finishPage = [&] {
        if (pages.empty()) return;
        auto& p = pages.back();
        store16(p.bytes, kRowCountOffset, uint16_t(rowsOnPage));
        p.freeBytes = top - (kRowTableOffset + rowsOnPage * kRowTableEntryBytes);
        store16(p.bytes, kFreeSpaceOffset, uint16_t(p.freeBytes));
    };

    for (size_t i = 0; i < rows.size(); ++i) {
        const auto& row = rows[i];
        if (row.bytes.size() > largestRow())
            throw WriteError("table \"" + std::string(tableName) + "\", row " + std::to_string(i) + ": " +
                             std::to_string(row.bytes.size()) + " bytes, more than the " +
                             std::to_string(largestRow()) + " that fit on a data page");
        // The + 1 counts the table entry this row would need; a row that fills the gap exactly
        // still fits.
        const bool fits = !pages.empty() && rowsOnPage < kMostRowsPerPage &&
                          kRowTableOffset + (rowsOnPage + 1) * kRowTableEntryBytes + row.bytes.size() <= top;
        if (!fits) {
            finishPage();
            startPage();
        }
        auto& p = pages.back();
        top -= row.bytes.size();
        std::copy(row.bytes.begin(), row.bytes.end(), p.bytes.begin() + top);
        // Only the row's start is stored: rows of 100 and 50 bytes on a fresh page get kPageSize -
        // 100 and kPageSize - 150.
        uint16_t offset = uint16_t(top) & kOffsetMask;
        if (row.deleted) offset |= kDeletedRowFlags;
        store16(p.bytes, kRowTableOffset + rowsOnPage * kRowTableEntryBytes, offset);
        ++rowsOnPage;
    }
    finishPage();
    return pages;
}

}  // namespace jet::writer
