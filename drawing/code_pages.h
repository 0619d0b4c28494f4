// The code pages of drawings made before AutoCAD 2007, which store text in
// the code page of the computer that wrote them and name it ($DWGCODEPAGE
// in a DXF file). Decoded by tables of our own, the same on every system,
// so that a Chinese drawing reads alike on Windows and on the build machine.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace drawing {

struct CodePage {
    // The names drawings give it ("ANSI_936"), compared without regard to case.
    const char* names[2];
    // The characters of the bytes 0x80 to 0xFF alone; U+FFFD where the page
    // defines none, and for lead bytes.
    const char16_t* singles;
    // For a double-byte page, per byte from 0x80 a lead byte's characters of
    // the trail bytes firstTrail..lastTrail, or null where the byte leads
    // nothing; null for a single-byte page.
    const char16_t* const* rows;
    uint8_t firstTrail;
    uint8_t lastTrail;
};

// The page of that name, or null.
const CodePage* findCodePage(std::string_view name);
// The page drawings are in when they do not say and the caller names none:
// Windows' Western page.
const CodePage& defaultCodePage();
// Windows' ANSI code page of that number (what GetACP() answers), or the
// default page for a number this reader has no table of.
const CodePage& windowsCodePage(uint32_t number);

// Appends the text of `bytes` in `page` to `out`. Bytes below 0x80 are
// ASCII; a byte or pair that the page leaves undefined becomes U+FFFD, and
// a lead byte without its trail byte too, the next byte then read afresh.
void appendDecoded(const CodePage& page, std::span<const uint8_t> bytes, std::u16string& out);

// The code of `c` in `page`: the byte, or lead byte * 256 + trail byte;
// 0 when the page has no code for it. Where a page gives one character two
// codes, the lowest.
uint16_t encodeCharacter(const CodePage& page, char16_t c);

}  // namespace drawing
