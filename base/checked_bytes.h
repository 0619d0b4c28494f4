// Bounds-checked little-endian reads over a slice of a file's bytes: the one
// check that every reader of the program's file formats (a Jet database, a
// DWG or binary DXF drawing) makes of the offsets, sizes and counts that a
// file supplies about itself, none of which may be trusted.
//
// A format says what its slices are through traits: the place a slice stands
// for ("page 12", "object 0x2F"), the offsets' type, and how a read that
// falls outside is reported (the format's own error, naming the place):
//
//   struct Traits {
//       using Place = ...;   // copied into every slice and sub-slice: keep it small
//       using Offset = ...;  // size_t, or uint64_t where a file's 64-bit fields
//                            // must not be cut short by a 32-bit build
//       [[noreturn]] static void outside(const Place&, Offset offset, Offset length,
//                                        size_t size, const char* what);
//   };
//
// The traits are a template parameter, not a value, so that each check
// compiles to two comparisons inline: readers check every field of every row
// and object. `outside` is defined out of line, so that nothing of a message
// is formed, nor any of its code inlined, until a check fails.
#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>

namespace base {

// True when [offset, offset + length) lies inside [0, size); written so that
// no offset or length, however large, can wrap around.
template <std::unsigned_integral Offset>
constexpr bool fitsIn(Offset offset, Offset length, Offset size) noexcept {
    return offset <= size && length <= size - offset;
}

// The words of a read that fell outside its slice, for the traits' message:
// "<what> at offset 12 (4 bytes) lies outside its 10 bytes".
std::string outsideText(const char* what, uint64_t offset, uint64_t length, size_t size);

template <class Traits>
class CheckedBytes {
public:
    using Place = typename Traits::Place;
    using Offset = typename Traits::Offset;
    static_assert(std::unsigned_integral<Offset> && sizeof(Offset) >= sizeof(size_t),
                  "a slice's size must convert to its offsets without loss");

    CheckedBytes() = default;
    CheckedBytes(std::span<const uint8_t> data, Place place) noexcept : data_(data), place_(place) {}

    size_t size() const noexcept { return data_.size(); }
    const uint8_t* data() const noexcept { return data_.data(); }
    std::span<const uint8_t> span() const noexcept { return data_; }
    const Place& place() const noexcept { return place_; }
    std::string where() const { return place_.text(); }

    bool contains(Offset offset, Offset length) const noexcept { return fitsIn(offset, length, Offset(data_.size())); }
    void require(Offset offset, Offset length, const char* what) const {
        if (!contains(offset, length)) [[unlikely]]
            Traits::outside(place_, offset, length, data_.size(), what);
    }

    uint8_t u8(Offset offset, const char* what = "byte") const {
        require(offset, 1, what);
        return data_[offset];
    }
    uint16_t u16(Offset offset, const char* what = "16-bit field") const {
        require(offset, 2, what);
        return static_cast<uint16_t>(data_[offset] | data_[offset + 1] << 8);
    }
    uint32_t u24(Offset offset, const char* what = "24-bit field") const {
        require(offset, 3, what);
        return uint32_t(data_[offset]) | uint32_t(data_[offset + 1]) << 8 | uint32_t(data_[offset + 2]) << 16;
    }
    uint32_t u32(Offset offset, const char* what = "32-bit field") const {
        require(offset, 4, what);
        return le32(offset);
    }
    uint64_t u64(Offset offset, const char* what = "64-bit field") const {
        require(offset, 8, what);
        return uint64_t(le32(offset)) | uint64_t(le32(offset + 4)) << 32;
    }
    float f32(Offset offset, const char* what = "single") const {
        const uint32_t bits = u32(offset, what);
        float f;
        std::memcpy(&f, &bits, sizeof f);
        return f;
    }
    double f64(Offset offset, const char* what = "double") const {
        const uint64_t bits = u64(offset, what);
        double d;
        std::memcpy(&d, &bits, sizeof d);
        return d;
    }

    // The bytes of [offset, offset + length), bare or as a slice of the same
    // place.
    std::span<const uint8_t> bytes(Offset offset, Offset length, const char* what) const {
        require(offset, length, what);
        return data_.subspan(offset, length);
    }
    CheckedBytes sub(Offset offset, Offset length, const char* what) const {
        return CheckedBytes(bytes(offset, length, what), place_);
    }

private:
    // Only after a check of the four bytes.
    uint32_t le32(Offset offset) const noexcept {
        return uint32_t(data_[offset]) | uint32_t(data_[offset + 1]) << 8 | uint32_t(data_[offset + 2]) << 16 |
               uint32_t(data_[offset + 3]) << 24;
    }

    std::span<const uint8_t> data_;
    Place place_{};
};

}  // namespace base
