// The unit of a Jet 4 file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "jet/format/header.h"

namespace jet::writer {

inline constexpr size_t kPageSize = format::kPageSize;

// Every page but the header has this byte right after its page type.
inline constexpr uint8_t kPageTypeVersion = 0x01;

// The bytes the writer builds up: pages, rows, the file (the reader's Bytes
// is a checked view of bytes already stored).
using ByteBuffer = std::vector<uint8_t>;

inline ByteBuffer blankPage() { return ByteBuffer(kPageSize, 0); }

// Little-endian stores; every multi-byte number of the format is little-endian.
inline void store16(ByteBuffer& b, size_t at, uint16_t v) {
    b.at(at) = uint8_t(v);
    b.at(at + 1) = uint8_t(v >> 8);
}
inline void store32(ByteBuffer& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b.at(at + i) = uint8_t(v >> (8 * i));
}
inline void append8(ByteBuffer& b, uint8_t v) { b.push_back(v); }
inline void append16(ByteBuffer& b, uint16_t v) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}
inline void append32(ByteBuffer& b, uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
}
void appendDouble(ByteBuffer& b, double v);

// The four-byte sort order field of the header and of text columns.
void storeSortOrder(ByteBuffer& b, size_t at, uint16_t sortOrder);

// A row's address as table definitions and usage maps store it: the page
// in the upper three bytes, the row's index on that page in the lowest.
inline uint32_t rowPointer(uint32_t page, uint8_t row) { return (page << 8) | row; }

}  // namespace jet::writer
