// Bounds-checked reads of a DWG file's bytes and of its bit-coded objects.
//
// Every structure of a DWG file is found through offsets, sizes and counts
// that the file itself supplies, so none is trusted: each read checks its
// range with arithmetic that cannot wrap and raises DrawingError naming the
// place ("object 0x2F", "section map") instead of reading past the data.
// The place is kept as a label and a number and formed into a text only when
// a read fails, because a reader is made for every object of the drawing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "base/checked_bytes.h"
#include "drawing/font_references.h"

namespace drawing::dwg {

// Raises DrawingError: "DWG: ", the place and what was wrong there.
[[noreturn]] void fail(const std::string& place, const std::string& what,
                       DrawingErrorKind kind = DrawingErrorKind::damaged);

// A place in the file, for error messages: "object 0x2F" or "file header".
struct Place {
    const char* label = "file";
    uint64_t number = 0;
    bool hasNumber = false;
    std::string text() const;
};

// What names a DWG reader's place, and how a read outside it is reported:
// 64-bit offsets, as the file's own fields are, so that a 32-bit build
// cannot cut a huge one down to one that fits.
struct DwgBytes {
    using Place = dwg::Place;
    using Offset = uint64_t;
    [[noreturn]] static void outside(const Place& place, uint64_t offset, uint64_t length, size_t size,
                                     const char* what);
};

// Little-endian reads at byte offsets of a span.
class ByteReader : public base::CheckedBytes<DwgBytes> {
public:
    ByteReader(std::span<const uint8_t> data, Place place) : CheckedBytes(data, place) {}

    [[noreturn]] void bad(const std::string& what, DrawingErrorKind kind = DrawingErrorKind::damaged) const;
};

// A handle as the file writes it: a code (which says how it refers to its
// object: absolute or relative to the handle of the object that holds it)
// and a value.
struct HandleRef {
    uint8_t code = 0;
    uint64_t value = 0;
    // The handle it refers to, for an object whose own handle is `base`.
    uint64_t resolve(uint64_t base) const;
};

// Reads the bit-coded values of an object, most significant bit first, in
// [begin, end) bits of the data.
class BitReader {
public:
    BitReader(std::span<const uint8_t> data, Place place)
        : data_(data), end_(uint64_t(data.size()) * 8), place_(place) {}

    uint64_t position() const { return position_; }
    uint64_t end() const { return end_; }
    uint64_t remaining() const { return end_ - position_; }
    // Moves to a bit position inside [0, end]; a stream that ends earlier
    // than the data (the handle stream begins where the data stream stops)
    // is set with limit().
    void seek(uint64_t bit, const char* what);
    void limit(uint64_t bit, const char* what);
    void skip(uint64_t bits, const char* what);

    bool b();                                            // B
    uint8_t bb();                                        // BB: two bits
    uint8_t rc();                                        // RC: a byte, at any bit position
    uint16_t rs();                                       // RS: little-endian 16 bits
    uint32_t rl();                                       // RL
    uint64_t rawBits(unsigned count, const char* what);  // at most 32 bits
    uint16_t bs();                                       // BS: bit-coded short
    uint32_t bl();                                       // BL: bit-coded long
    uint64_t bll();                                      // BLL: length in 3 bits, then that many bytes
    void skipBd();                                       // BD: bit-coded double (its value never matters here)
    void skip3Bd();                                      // 3BD
    void skipRd(unsigned count);
    uint16_t ot();  // OT: object type of 2010 and later
    HandleRef h();  // H
    void skipBytes(uint64_t count, const char* what);
    // `count` bytes, as that many RC reads give them, into `out`.
    void rawBytes(uint8_t* out, uint64_t count, const char* what);

    [[noreturn]] void bad(const std::string& what) const;

private:
    void need(uint64_t bits, const char* what) const {
        if (!base::fitsIn(position_, bits, end_)) [[unlikely]]
            outside(bits, what);
    }
    [[noreturn]] void outside(uint64_t bits, const char* what) const;

    std::span<const uint8_t> data_;
    uint64_t position_ = 0;
    uint64_t end_ = 0;
    Place place_;
};

}  // namespace drawing::dwg
