/*
 * Takes bit-coded values out of a DWG object and turns a failed read into a DrawingError that
 * names the place. The small reads go through rawBits, which checks the range before it moves
 * position_, and the larger types are put together from the small ones, so each call must follow
 * the order of the fields in the stream. The checks keep position_ at or below end_, and end_
 * within the data; the unchecked arithmetic here depends on that. A handle from h() may be
 * relative, and resolve() then needs the handle of the object holding it.
 */
#include "drawing/dwg/bit_reader.h"

#include <bit>
#include <cstdio>
#include <cstring>

namespace drawing::dwg {

void fail(const std::string& place, const std::string& what, DrawingErrorKind kind) {
    // For the place "object 0x2F" the message begins "DWG: object 0x2F: ", and the last argument
    // carries "DWG object 0x2F" by itself.
    throw DrawingError("DWG: " + place + ": " + what, kind, "DWG " + place);
}

std::string Place::text() const {
    if (!hasNumber) return label;
    // Holds the longest case: "0x", sixteen digits and the terminating zero.
    char number_text[24];
    std::snprintf(number_text, sizeof number_text, "0x%llX", static_cast<unsigned long long>(number));
    return std::string(label) + " " + number_text;
}

void DwgBytes::outside(const Place& place, uint64_t offset, uint64_t length, size_t size, const char* what) {
    fail(place.text(), base::outsideText(what, offset, length, size));
}

void ByteReader::bad(const std::string& what, DrawingErrorKind kind) const { fail(place().text(), what, kind); }

uint64_t HandleRef::resolve(uint64_t base) const {
    // The codes of references relative to the holder's own handle.
    constexpr uint8_t kPlusOne = 6, kMinusOne = 8, kPlusOffset = 0xA, kMinusOffset = 0xC;
    // With base 0x2F, code 6 gives 0x30, and code 0xC with value 5 gives 0x2A. A code not listed
    // means that value is already the handle.
    switch (code) {
    case kPlusOne:
        return base + 1;
    case kMinusOne:
        return base - 1;
    case kPlusOffset:
        return base + value;
    case kMinusOffset:
        return base - value;
    default:
        return value;
    }
}

void BitReader::bad(const std::string& what) const { fail(place_.text(), what); }

void BitReader::outside(uint64_t bits, const char* what) const {
    bad(std::string(what) + std::string(" at bit ") + std::to_string(position_) + std::string(" (") +
        std::to_string(bits) + std::string(" bits) runs past the end at bit ") + std::to_string(end_));
}

void BitReader::seek(uint64_t bit, const char* what) {
    // Moving backwards is allowed, and so is the position end_ itself, where nothing is left to
    // read.
    if (bit > end_) bad(std::string(what) + std::string(" at bit ") + std::to_string(bit) + " lies past the end");
    position_ = bit;
}

void BitReader::limit(uint64_t bit, const char* what) {
    // Measured against the data, not the current end_, so a limit can also be widened again. An
    // end before position_ is refused because remaining() would wrap to a huge number.
    if (bit > uint64_t(data_.size()) * 8 || bit < position_)
        bad(std::string(what) + std::string(" ends at bit ") + std::to_string(bit) + ", outside the object");
    end_ = bit;
}

void BitReader::skip(uint64_t bits, const char* what) {
    need(bits, what);
    position_ += bits;
}

void BitReader::skipBytes(uint64_t count, const char* what) {
    // Dividing what is left avoids count * 8, which could wrap for a huge count. With 20 bits
    // left, at most 2 bytes pass.
    if (count > remaining() / 8)
        bad(std::string(what) + std::string(": ") + std::to_string(count) + " bytes run past the end");
    position_ += count * 8;
}

void BitReader::rawBytes(uint8_t* out, uint64_t count, const char* what) {
    if (count > remaining() / 8)
        bad(std::string(what) + std::string(": ") + std::to_string(count) + " bytes run past the end");
    if (count == 0) return;
    const uint8_t* in = data_.data() + (position_ >> 3);
    const unsigned shift = static_cast<unsigned>(position_ & 7);
    position_ += count * 8;
    if (shift == 0) {
        std::memcpy(out, in, count);
        return;
    }
    // Each byte straddles two: the byte after the last lies inside the
    // data, since the bits end within it. Eight at a time, then the rest.
    // In a little-endian word byte k is bits 8k up: each byte's own bits
    // moved up, the next byte's moved down into it, masked byte by byte.
    uint64_t i = 0;
    // The multiplication repeats a one-byte mask in all eight bytes. For shift 3 the masks are
    // 0xF8 and 0x07, which keep out bits shifted in from neighbouring bytes.
    const uint64_t high = 0x0101010101010101u * ((0xFFu << shift) & 0xFF);
    const uint64_t low = 0x0101010101010101u * (0xFFu >> (8 - shift));
    // On a big-endian machine this loop does not run and the bytewise loop does all the work.
    for (; std::endian::native == std::endian::little && i + 8 <= count; i += 8) {
        uint64_t eight;
        std::memcpy(&eight, in + i, 8);
        // Puts byte k + 1 in the place of byte k; the ninth byte fills the top.
        const uint64_t next = eight >> 8 | uint64_t(in[i + 8]) << 56;
        const uint64_t bytes = (eight << shift & high) | (next >> (8 - shift) & low);
        std::memcpy(out + i, &bytes, 8);
    }
    // With shift 3, the bytes 0xAB 0xCD give 0x58 | 0x06 = 0x5E.
    for (; i < count; ++i) out[i] = static_cast<uint8_t>(in[i] << shift | in[i + 1] >> (8 - shift));
}

uint64_t BitReader::rawBits(unsigned count, const char* what) {
    need(count, what);
    // The bytes that hold the bits, most significant first: for at most 32
    // bits, five bytes at the most, which a 64-bit window holds.
    if (count > 32) bad(std::string("a read of ") + std::to_string(count) + " bits at once");
    uint64_t first = position_ >> 3;
    unsigned skip = static_cast<unsigned>(position_ & 7);
    // For position 13 and count 6, skip is 5, so 2 bytes are loaded and drop is 5. If they are
    // 0xAB 0xCD, the window 0xABCD moved down by 5 and masked with 0x3F gives 0x1E.
    unsigned bytes = (skip + count + 7) >> 3;
    uint64_t window = 0;
    for (unsigned i = 0; i < bytes; ++i) window = window << 8 | data_[first + i];
    position_ += count;
    unsigned drop = bytes * 8 - skip - count;
    return (window >> drop) & ((uint64_t(1) << count) - 1);
}

bool BitReader::b() { return rawBits(1, "bit") != 0; }
uint8_t BitReader::bb() { return static_cast<uint8_t>(rawBits(2, "two bits")); }
uint8_t BitReader::rc() { return static_cast<uint8_t>(rawBits(8, "byte")); }
uint16_t BitReader::rs() {
    // The low byte is read in a statement of its own because C++ does not fix the order in which
    // the operands of | are evaluated. 0x34 0x12 gives 0x1234.
    uint16_t low = rc();
    return static_cast<uint16_t>(low | rc() << 8);
}
uint32_t BitReader::rl() {
    uint32_t low = rs();
    return low | uint32_t(rs()) << 16;
}

uint16_t BitReader::bs() {
    // The two-bit code tells what follows: a full short, one unsigned byte, or nothing for the
    // values 0 and 256. So 5 can take 10 bits instead of 18.
    switch (bb()) {
    case 0:
        return rs();
    case 1:
        return rc();
    case 2:
        return 0;
    default:
        return 256;
    }
}

uint32_t BitReader::bl() {
    switch (bb()) {
    case 0:
        return rl();
    case 1:
        return rc();
    case 2:
        return 0;
    default:
        bad("a bit-coded long uses the undefined code 3");
    }
}

uint64_t BitReader::bll() {
    unsigned length = static_cast<unsigned>(rawBits(3, "length of a long long"));
    uint64_t value = 0;
    // Low byte first; a three-bit length allows at most 7 bytes, so the shift stays below 64.
    for (unsigned i = 0; i < length; ++i) value |= uint64_t(rc()) << (8 * i);
    return value;
}

void BitReader::skipBd() {
    switch (bb()) {
    case 0:
        skip(64, "double");
        return;
    case 1:
    // These codes stand for a value by themselves, with no more bits to skip.
    case 2:
        return;
    default:
        bad("a bit-coded double uses the undefined code 3");
    }
}

void BitReader::skip3Bd() {
    for (int i = 0; i < 3; ++i) skipBd();
}

// Widened before the multiplication, so a large count cannot wrap in 32 bits.
void BitReader::skipRd(unsigned count) { skip(uint64_t(count) * 64, "raw double"); }

uint16_t BitReader::ot() {
    // The types of 2010 and later: one byte for the fixed types, one byte
    // above 0x1F0 for the first classes, else a full short.
    constexpr uint16_t kClassBase = 0x1F0;
    switch (bb()) {
    case 0:
        return rc();
    case 1:
        // A byte of 5 gives type 0x1F5.
        return static_cast<uint16_t>(rc() + kClassBase);
    default:
        return rs();
    }
}

HandleRef BitReader::h() {
    HandleRef ref;
    ref.code = static_cast<uint8_t>(rawBits(4, "handle code"));
    unsigned counter = static_cast<unsigned>(rawBits(4, "handle length"));
    // More than 8 bytes would push the first ones out of the 64-bit value.
    if (counter > 8) bad(std::string("a handle of ") + std::to_string(counter) + " bytes");
    // High byte first, unlike rs() and rl(): 0x01 0x2F gives 0x12F. A length of 0 leaves value at
    // 0, which is enough for the codes that mean one more or one less.
    for (unsigned i = 0; i < counter; ++i) ref.value = ref.value << 8 | rc();
    return ref;
}

}  // namespace drawing::dwg
