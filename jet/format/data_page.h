// Data pages (type 0x01): the row offset table at the head of the page and
// the rows it locates, stored from the end of the page downwards. Long
// value (LVAL) pages share the layout and differ only in their owner field.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "jet/format/bytes.h"
#include "jet/format/pages.h"

namespace jet::format {

// Where a data page keeps what it holds; the writer lays pages out by the
// same numbers.
namespace data_page_layout {
constexpr size_t kFreeSpaceOffset = 2;
constexpr size_t kOwnerOffset = 4;  // the owning table's definition page, or "LVAL"
constexpr size_t kRowCountOffset = 12;
constexpr size_t kRowTableOffset = 14;
constexpr size_t kRowTableEntryBytes = 2;
// Access marks a deleted row with both flags (0xC000); a row moved to
// another page leaves a pointer flagged 0x4000 and is stored there flagged
// 0x8000, so that a scan of that page passes over it.
constexpr uint16_t kDeletedFlag = 0x8000;
constexpr uint16_t kOverflowFlag = 0x4000;
constexpr uint16_t kOffsetMask = 0x1FFF;
}  // namespace data_page_layout

struct RowSlot {
    uint16_t start = 0;     // offset of the row on its page
    uint16_t end = 0;       // one past its last byte
    bool deleted = false;   // passed over by a scan: deleted, or moved here
    bool moved = false;     // of those, a row moved here, which a pointer elsewhere reaches
    bool overflow = false;  // the slot holds only a pointer to the row's new place
};

// A data pointer names a row anywhere in the file: its row number in the
// low byte, its page in the upper three bytes.
inline uint32_t pointerPage(uint32_t pointer) { return pointer >> 8; }
inline uint8_t pointerRow(uint32_t pointer) { return static_cast<uint8_t>(pointer & 0xFF); }

class DataPage {
public:
    // `page` must be a data page; throws FormatError when its row table
    // does not fit the page.
    explicit DataPage(Bytes page);

    uint32_t owner() const { return owner_; }  // the table definition page, or the "LVAL" tag
    bool isLongValuePage() const;
    uint16_t rowCount() const { return rowCount_; }

    // Slot `row` as stored; rowBytes() checks its range. Inline, as a scan
    // asks for every row; the messages are formed out of line.
    RowSlot slot(uint16_t row) const {
        using namespace data_page_layout;
        if (row >= rowCount_) [[unlikely]]
            noSuchRow(row);
        uint16_t raw = page_.u16(kRowTableOffset + size_t(row) * kRowTableEntryBytes);
        RowSlot s;
        s.deleted = raw & kDeletedFlag;
        s.moved = (raw & (kDeletedFlag | kOverflowFlag)) == kDeletedFlag;
        s.overflow = (raw & kOverflowFlag) && !s.deleted;
        s.start = raw & kOffsetMask;
        // A row ends where the row stored before it begins; the first row
        // runs to the end of the page.
        s.end = row == 0 ? uint16_t(page_.size())
                         : page_.u16(kRowTableOffset + size_t(row - 1) * kRowTableEntryBytes) & kOffsetMask;
        return s;
    }
    Bytes rowBytes(const RowSlot& s) const {
        using namespace data_page_layout;
        // Every row read must lie between the row table and the row stored
        // before it. Deleted rows are not read, so their ranges are not
        // checked.
        size_t tableEnd = kRowTableOffset + size_t(rowCount_) * kRowTableEntryBytes;
        if (s.start < tableEnd || s.start >= s.end || s.end > page_.size()) [[unlikely]]
            outsideRowArea(s);
        return page_.sub(s.start, size_t(s.end - s.start), "row");
    }

    const Bytes& bytes() const { return page_; }

private:
    [[noreturn]] void noSuchRow(uint16_t row) const;
    [[noreturn]] void outsideRowArea(const RowSlot& s) const;

    Bytes page_;
    uint32_t owner_ = 0;
    uint16_t rowCount_ = 0;
};

// The bytes of the row that `pointer` names; `what` says who points there.
// The slot's own flags are ignored: whoever holds the pointer owns the row.
Bytes pointedRow(const Pages& pages, uint32_t pointer, const char* what, RowSlot* slotOut = nullptr);

}  // namespace jet::format
