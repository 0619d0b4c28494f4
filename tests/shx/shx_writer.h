// SHX files made by the tests, of every kind and with chosen shapes: the
// suite carries no real font file (they are not ours), so each test writes
// the font it needs, laid out as AutoCAD's compiler lays them out.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "drawing/shx/shx.h"

namespace tests::shx {

struct FontSpec {
    ::drawing::shx::Kind kind = ::drawing::shx::Kind::textFont;
    // The shapes besides shape 0: character codes, %%nnn numbers, code
    // points, or lead * 256 + trail for a big font.
    std::vector<uint16_t> codes;
    // A big font's ranges of lead bytes.
    std::vector<::drawing::shx::EscapeRange> escapes = {{0x81, 0xFE}};
    // The closing "EOF" that the compiler writes; files in the wild may
    // lack it or carry more after it.
    bool closingEof = true;
    std::string name = "Morvane test";
};

std::vector<uint8_t> writeFont(const FontSpec& spec);

// Where the parts of a written file lie, for tests that damage one.
struct Layout {
    size_t tableAt = 0;  // the shapes table, the ranges or the unifont count
    size_t dataAt = 0;   // the first shape's bytes (after the slots)
};
Layout layoutOf(const FontSpec& spec);

// The GBK codes of a few common Chinese characters, as a big font holds them.
uint16_t gbkCode(char16_t c);

// Writes `bytes` to `path`; false when it cannot.
bool writeFile(const std::string& path, const std::vector<uint8_t>& bytes);

}  // namespace tests::shx
