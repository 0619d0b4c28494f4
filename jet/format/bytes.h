// Bounds-checked little-endian reads over a slice of the file.
//
// Every structure in a Jet file is located by offsets that the file itself
// supplies, so no read may trust them: each accessor checks its range and
// raises FormatError naming the place (e.g. "page 12") instead of reading
// past the slice. The place is kept as a label and a page number, not as a
// formed text, because slices are made for every row and every value.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>

#include "jet/format/database.h"

namespace jet::format {

[[noreturn]] inline void fail(const std::string& where, const std::string& what) {
    throw FormatError(where.empty() ? what : where + ": " + what);
}

class Bytes {
public:
    Bytes() = default;
    // `label` must be a string literal (it is kept, not copied).
    Bytes(std::span<const uint8_t> data, const char* label, uint32_t page) : data_(data), label_(label), page_(page) {}

    size_t size() const { return data_.size(); }
    const uint8_t* data() const { return data_.data(); }
    std::span<const uint8_t> span() const { return data_; }
    uint32_t page() const { return page_; }
    std::string where() const { return std::string(label_) + " " + std::to_string(page_); }

    // True when [offset, offset + length) lies inside the slice; written so
    // that a huge offset cannot wrap around.
    bool contains(size_t offset, size_t length) const {
        return offset <= data_.size() && length <= data_.size() - offset;
    }

    // Inline: it runs for every field of every row; the message is formed
    // out of line, only when the check fails.
    void require(size_t offset, size_t length, const char* what) const {
        if (!contains(offset, length)) [[unlikely]]
            outside(offset, length, what);
    }

    uint8_t u8(size_t offset, const char* what = "byte") const {
        require(offset, 1, what);
        return data_[offset];
    }
    uint16_t u16(size_t offset, const char* what = "16-bit field") const {
        require(offset, 2, what);
        return static_cast<uint16_t>(data_[offset] | data_[offset + 1] << 8);
    }
    uint32_t u24(size_t offset, const char* what = "24-bit field") const {
        require(offset, 3, what);
        return uint32_t(data_[offset]) | uint32_t(data_[offset + 1]) << 8 | uint32_t(data_[offset + 2]) << 16;
    }
    uint32_t u32(size_t offset, const char* what = "32-bit field") const {
        require(offset, 4, what);
        return uint32_t(data_[offset]) | uint32_t(data_[offset + 1]) << 8 | uint32_t(data_[offset + 2]) << 16 |
               uint32_t(data_[offset + 3]) << 24;
    }
    uint64_t u64(size_t offset, const char* what = "64-bit field") const {
        require(offset, 8, what);
        return uint64_t(u32(offset)) | uint64_t(u32(offset + 4)) << 32;
    }
    double f64(size_t offset, const char* what = "double") const {
        uint64_t bits = u64(offset, what);
        double d;
        std::memcpy(&d, &bits, sizeof d);
        return d;
    }
    float f32(size_t offset, const char* what = "single") const {
        uint32_t bits = u32(offset, what);
        float f;
        std::memcpy(&f, &bits, sizeof f);
        return f;
    }

    Bytes sub(size_t offset, size_t length, const char* what) const {
        require(offset, length, what);
        return Bytes(data_.subspan(offset, length), label_, page_);
    }

private:
    [[noreturn]] void outside(size_t offset, size_t length, const char* what) const;

    std::span<const uint8_t> data_;
    const char* label_ = "page";
    uint32_t page_ = 0;
};

inline std::string pageName(uint32_t page) { return "page " + std::to_string(page); }

}  // namespace jet::format
