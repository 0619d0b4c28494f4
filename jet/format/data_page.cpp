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

void DataPage::noSuchRow(uint16_t row) const {
    fail(page_.where(),
         "row " + std::to_string(row) + " asked for, but the page holds " + std::to_string(rowCount_) + " rows");
}

void DataPage::outsideRowArea(const RowSlot& s) const {
    fail(page_.where(), "row at offsets " + std::to_string(s.start) + " to " + std::to_string(s.end) +
                            " lies outside the page's row area (" +
                            std::to_string(kRowTableOffset + size_t(rowCount_) * kRowTableEntryBytes) + " to " +
                            std::to_string(page_.size()) + ")");
}

Bytes pointedRow(const Pages& pages, uint32_t pointer, const char* what, RowSlot* slotOut) {
    DataPage page(pages.page(pointerPage(pointer), PageType::Data, what));
    RowSlot s = page.slot(pointerRow(pointer));
    if (slotOut) *slotOut = s;
    return page.rowBytes(s);
}

}  // namespace jet::format
