#include "jet/format/data_page.h"

#include <cstring>

namespace jet::format {
using namespace data_page_layout;

namespace {

constexpr char kLongValueTag[4] = {'L', 'V', 'A', 'L'};

}  // namespace

DataPage::DataPage(Bytes page) : page_(page) {
    owner_ = page_.u32(kOwnerOffset, "owner field");
    rowCount_ = page_.u16(kRowCountOffset, "row count");
    if (!page_.contains(kRowTableOffset, size_t(rowCount_) * kRowTableEntryBytes))
        fail(page_.where(), "row count " + std::to_string(rowCount_) + " does not fit the page's row table");
}

bool DataPage::isLongValuePage() const { return std::memcmp(page_.data() + kOwnerOffset, kLongValueTag, 4) == 0; }

RowSlot DataPage::slot(uint16_t row) const {
    if (row >= rowCount_)
        fail(page_.where(),
             "row " + std::to_string(row) + " asked for, but the page holds " + std::to_string(rowCount_) + " rows");
    uint16_t raw = page_.u16(kRowTableOffset + size_t(row) * kRowTableEntryBytes);
    RowSlot s;
    s.deleted = raw & kDeletedFlag;
    s.overflow = (raw & kOverflowFlag) && !s.deleted;
    s.start = raw & kOffsetMask;
    // A row ends where the row stored before it begins; the first row runs
    // to the end of the page.
    s.end = row == 0 ? uint16_t(page_.size())
                     : page_.u16(kRowTableOffset + size_t(row - 1) * kRowTableEntryBytes) & kOffsetMask;
    return s;
}

Bytes DataPage::rowBytes(const RowSlot& s) const {
    // Every row read must lie between the row table and the row stored
    // before it. Deleted rows are not read, so their ranges are not checked.
    size_t tableEnd = kRowTableOffset + size_t(rowCount_) * kRowTableEntryBytes;
    if (s.start < tableEnd || s.start >= s.end || s.end > page_.size())
        fail(page_.where(), "row at offsets " + std::to_string(s.start) + " to " + std::to_string(s.end) +
                                " lies outside the page's row area (" + std::to_string(tableEnd) + " to " +
                                std::to_string(page_.size()) + ")");
    return page_.sub(s.start, size_t(s.end - s.start), "row");
}

Bytes pointedRow(const Pages& pages, uint32_t pointer, const char* what, RowSlot* slotOut) {
    DataPage page(pages.page(pointerPage(pointer), PageType::Data, what));
    RowSlot s = page.slot(pointerRow(pointer));
    if (slotOut) *slotOut = s;
    return page.rowBytes(s);
}

}  // namespace jet::format
