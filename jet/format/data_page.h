// Data pages (type 0x01): the row offset table at the head of the page and
// the rows it locates, stored from the end of the page downwards. Long
// value (LVAL) pages share the layout and differ only in their owner field.
#pragma once

#include <cstdint>
#include <vector>

#include "jet/format/bytes.h"
#include "jet/format/pages.h"

namespace jet::format {

struct RowSlot {
    uint16_t start = 0;     // offset of the row on its page
    uint16_t end = 0;       // one past its last byte
    bool deleted = false;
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

    // Slot `row` as stored; rowBytes() checks its range.
    RowSlot slot(uint16_t row) const;
    Bytes rowBytes(const RowSlot& slot) const;

    const Bytes& bytes() const { return page_; }

private:
    Bytes page_;
    uint32_t owner_ = 0;
    uint16_t rowCount_ = 0;
};

// The bytes of the row that `pointer` names; `what` says who points there.
// The slot's own flags are ignored: whoever holds the pointer owns the row.
Bytes pointedRow(const Pages& pages, uint32_t pointer, const char* what, RowSlot* slotOut = nullptr);

}  // namespace jet::format
