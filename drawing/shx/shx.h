// AutoCAD's compiled shape files (SHX): what kind a file is and which
// characters it holds, read from its header and tables alone.
//
// Every SHX file begins with a signature line, "AutoCAD-86 <kind> <version>"
// ended by CR LF and Ctrl-Z, that says how the rest is laid out:
// - "shapes 1.0" and "1.1": a table of shape numbers and lengths, then the
//   shapes in that order. With shape 0, which describes the font, it is a
//   text font whose shape numbers are character codes; without, a shape
//   file of symbols (linetypes, the SHAPE command).
// - "unifont 1.0": a Unicode font; each shape carries its code point and
//   length in front of it, so the "table" is spread over the whole file.
// - "bigfont 1.0": a big font of double-byte characters; the lead bytes it
//   serves ("escape ranges") and a table of slots with absolute offsets.
// A font file is outside input: a damaged, cut or renamed file is told
// apart and named, never read past its end.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace drawing::shx {

enum class Kind : uint8_t {
    textFont,     // shapes with shape 0: a primary font of single-byte codes
    shapeFile,    // shapes without shape 0: symbols, not a font
    unicodeFont,  // unifont: a primary font of Unicode code points
    bigFont,      // bigfont: the double-byte characters of an Asian code page
};

// Why a file cannot serve as any SHX file.
enum class Fault : uint8_t {
    none,
    empty,     // no bytes at all
    notShx,    // no SHX signature (a TrueType file renamed, another format)
    cutShort,  // the tables or the shapes they list run past the file's end
    damaged,   // the header or a table contradicts itself
};

// One range of lead bytes that a big font serves.
struct EscapeRange {
    uint8_t first = 0;
    uint8_t last = 0;
};

struct Font {
    Fault fault = Fault::none;
    Kind kind = Kind::shapeFile;
    // The shape numbers the file defines, shape 0 (the font's own record)
    // left out, ascending and each once: single-byte codes and the numbers
    // that %%nnn names in a text font or a shape file, code points in a
    // Unicode font, lead byte * 256 + trail byte in a big font.
    std::vector<uint16_t> codes;
    // A big font's escape ranges, as the file lists them.
    std::vector<EscapeRange> escapes;

    bool usable() const { return fault == Fault::none; }
    bool has(uint32_t code) const;
    // True when a big font draws the double-byte characters led by `lead`.
    bool servesLead(uint8_t lead) const;
};

// What reading found so far. When `needed` is more than the bytes given,
// the tables reach further: read the file's first `needed` bytes and ask
// again (a text font needs its table, a big font its slots, a Unicode font
// all of it). Otherwise `font` is the answer.
struct Reading {
    Font font;
    uint64_t needed = 0;
};

// The bytes at the start of a file that tell its kind and its first
// table's size; the first read takes this many (or the whole file).
constexpr uint64_t kFirstRead = 64;

// Reads the first bytes of a file of `fileSize` bytes. `start` holds its
// first bytes, as many as the last Reading asked for (or the whole file).
Reading read(std::span<const uint8_t> start, uint64_t fileSize);

// A file held whole.
Font readFont(std::span<const uint8_t> bytes);

// True when the first bytes are a TrueType or OpenType font's or
// collection's: how a renamed TrueType file is recognised.
bool looksLikeTrueType(std::span<const uint8_t> start);

}  // namespace drawing::shx
