// The two LZ77 variants that compress the pages of DWG files: the one of
// 2004 and later, and the one of 2007.
//
// A stream is a run of literal bytes, then copies of earlier output, each
// followed by a few literals, until the end code (2004) or the end of the
// input (2007). Every page declares how large it is once decompressed: the
// output span has that size, and a stream that would write past it, copy
// from before its start, or run past its input is refused.
#pragma once

#include <cstdint>
#include <span>

#include "drawing/dwg/bit_reader.h"

namespace drawing::dwg {

// Decompresses `input` into `output`; returns the bytes written.
size_t decompress2004(std::span<const uint8_t> input, std::span<uint8_t> output, const Place& place);

// How the 2007 variant stores a literal run: 32 bytes and more as 32-byte
// groups of four 8-byte pieces, the last piece first; what is left (under 32
// bytes) cut in pieces by its length: their sizes in the order they are
// written out, each taken from the end of the stored bytes backwards, its
// bytes in order.
extern const uint8_t kLiteralPieces2007[32][8];

// Decompresses a 2007 stream into `output`; returns the bytes written.
size_t decompress2007(std::span<const uint8_t> input, std::span<uint8_t> output, const Place& place);

}  // namespace drawing::dwg
