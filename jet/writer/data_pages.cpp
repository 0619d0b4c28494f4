#include "jet/writer/data_pages.h"

#include <string>

#include "jet/writer/schema.h"

namespace jet::writer {
namespace {

constexpr uint8_t kDataPageType = 0x01;
constexpr size_t kFreeSpaceAt = 2;
constexpr size_t kOwnerAt = 4;              // page of the owning table's definition
constexpr size_t kRowCountAt = 12;
constexpr size_t kRowOffsetsAt = 14;
constexpr size_t kRowOffsetBytes = 2;

// The upper bits of a row's offset are flags.  Readers disagree on which of
// the two marks a deleted row (mdbtools and mdb-reader take 0x4000, jackcess
// 0x8000); a deleted row carries both, so that each of them skips it.
constexpr uint16_t kDeletedRowFlags = 0xC000;
constexpr uint16_t kOffsetMask = 0x1FFF;

// A row's index on its page is stored in one byte wherever a row is pointed to.
constexpr size_t kMostRowsPerPage = 255;

}  // namespace

size_t largestRow() { return kPageSize - kRowOffsetsAt - kRowOffsetBytes; }

std::vector<DataPage> packDataPages(uint32_t definitionPage, const std::vector<EncodedRow>& rows,
                                    std::string_view tableName) {
    std::vector<DataPage> pages;
    size_t rowsOnPage = 0, top = kPageSize;
    auto startPage = [&] {
        DataPage p{blankPage(), 0};
        p.bytes[0] = kDataPageType;
        p.bytes[1] = kPageTypeVersion;
        store32(p.bytes, kOwnerAt, definitionPage);
        pages.push_back(std::move(p));
        rowsOnPage = 0;
        top = kPageSize;
    };
    auto finishPage = [&] {
        if (pages.empty()) return;
        auto& p = pages.back();
        store16(p.bytes, kRowCountAt, uint16_t(rowsOnPage));
        p.freeBytes = top - (kRowOffsetsAt + rowsOnPage * kRowOffsetBytes);
        store16(p.bytes, kFreeSpaceAt, uint16_t(p.freeBytes));
    };

    for (size_t i = 0; i < rows.size(); ++i) {
        const auto& row = rows[i];
        if (row.bytes.size() > largestRow())
            throw WriteError("table \"" + std::string(tableName) + "\", row " + std::to_string(i) + ": " +
                             std::to_string(row.bytes.size()) + " bytes, more than the " +
                             std::to_string(largestRow()) + " that fit on a data page");
        const bool fits = !pages.empty() && rowsOnPage < kMostRowsPerPage &&
                          kRowOffsetsAt + (rowsOnPage + 1) * kRowOffsetBytes + row.bytes.size() <= top;
        if (!fits) {
            finishPage();
            startPage();
        }
        auto& p = pages.back();
        top -= row.bytes.size();
        std::copy(row.bytes.begin(), row.bytes.end(), p.bytes.begin() + top);
        uint16_t offset = uint16_t(top) & kOffsetMask;
        if (row.deleted) offset |= kDeletedRowFlags;
        store16(p.bytes, kRowOffsetsAt + rowsOnPage * kRowOffsetBytes, offset);
        ++rowsOnPage;
    }
    finishPage();
    return pages;
}

}  // namespace jet::writer
