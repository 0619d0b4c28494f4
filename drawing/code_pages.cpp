/*
 * Converts text between the code pages of drawings and UTF-16 with the tables of the included
 * file. A page is found by name or number and then passed to appendDecoded, which walks the bytes,
 * or to encodeCharacter, which looks a character up the other way. For double-byte pages the
 * latter relies on reversed tables, built once and shared by later calls.
 */
#include "drawing/code_pages.h"

#include <cstring>
#include <iterator>
#include <string>
#include <vector>

namespace drawing {

namespace {

#include "drawing/code_page_tables.inc"

constexpr char16_t kUndefined = 0xFFFD;

bool sameName(std::string_view a, const char* b) {
    // A null name slot matches nothing.
    if (!b) return false;
    std::string_view bv(b);
    if (a.size() != bv.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        // Folds ASCII letters only, so the result does not depend on the locale.
        auto up = [](char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; };
        if (up(a[i]) != up(bv[i])) return false;
    }
    return true;
}

}  // namespace

const CodePage* findCodePage(std::string_view name) {
    for (const CodePage& page : kCodePages)
        if (sameName(name, page.names[0]) || sameName(name, page.names[1])) return &page;
    return nullptr;
}

// Dereferenced without a test: the table must keep an entry named ANSI_1252.
const CodePage& defaultCodePage() { return *findCodePage("ANSI_1252"); }

const CodePage& windowsCodePage(uint32_t number) {
    // 936 is looked up as "ANSI_936".
    const CodePage* page = findCodePage("ANSI_" + std::to_string(number));
    return page ? *page : defaultCodePage();
}

void appendDecoded(const CodePage& page, std::span<const uint8_t> bytes, std::u16string& out) {
    // Each byte gives at most one unit: the room is made once and written
    // through a pointer, then cut to what was written.
    const size_t start = out.size();
    out.resize(start + bytes.size());
    char16_t* to = out.data() + start;
    for (size_t i = 0; i < bytes.size(); ++i) {
        // Runs of ASCII, most of any text, eight bytes at a time.
        while (bytes.size() - i >= 8) {
            uint64_t word;
            std::memcpy(&word, bytes.data() + i, 8);
            // The mask picks the top bit of each of the eight bytes; one that is set sends the
            // whole group to the bytewise path below.
            if (word & 0x8080808080808080ull) break;
            for (size_t k = 0; k < 8; ++k) to[k] = char16_t(bytes[i + k]);
            to += 8;
            i += 8;
        }
        // The fast loop may have used up the input, and bytes[i] would then lie past its end.
        if (i == bytes.size()) break;
        const uint8_t b = bytes[i];
        if (b < 0x80) {
            *to++ = char16_t(b);
            continue;
        }
        const char16_t* row = page.rows ? page.rows[b - 0x80] : nullptr;
        if (!row) {
            *to++ = page.singles[b - 0x80];
            continue;
        }
        // Where 0x81 is a lead byte and trail bytes start at 0x40, 0x81 0x30 gives U+FFFD and then
        // "0", because i moves past the second byte only when it is in range.
        if (i + 1 < bytes.size() && bytes[i + 1] >= page.firstTrail && bytes[i + 1] <= page.lastTrail) {
            *to++ = row[bytes[i + 1] - page.firstTrail];
            ++i;
        } else {
            *to++ = kUndefined;
        }
    }
    out.resize(size_t(to - out.data()));
}

uint16_t encodeCharacter(const CodePage& page, char16_t c) {
    // U+0000 also gives 0, the same answer as for a character without a code.
    if (c < 0x80) return c;
    if (!page.rows) {
        for (unsigned b = 0x80; b <= 0xFF; ++b)
            if (page.singles[b - 0x80] == c) return static_cast<uint16_t>(b);
        return 0;
    }
    // The double-byte pages' tables read backwards, made at the first call
    // (a static's initialisation is safe from any thread): a drawing asks
    // for thousands of characters, each a lookup.
    static const std::vector<std::vector<uint16_t>> reversed = [] {
        std::vector<std::vector<uint16_t>> all(std::size(kCodePages));
        for (size_t i = 0; i < std::size(kCodePages); ++i) {
            const CodePage& p = kCodePages[i];
            if (!p.rows) continue;
            std::vector<uint16_t>& codes = all[i];
            // One entry for each char16_t value, so the lookup by c needs no range check; 0 stands
            // for no code.
            codes.assign(0x10000, 0);
            // Runs downwards so that a lower pair overwrites a higher one for the same character:
            // of 0xA2A1 and 0xA1A1, 0xA1A1 stays.
            for (unsigned b = 0xFF; b >= 0x80; --b) {
                const char16_t* row = p.rows[b - 0x80];
                if (!row) {
                    if (p.singles[b - 0x80] != kUndefined) codes[p.singles[b - 0x80]] = static_cast<uint16_t>(b);
                    continue;
                }
                // The test comes before the decrement, so t runs from lastTrail down to
                // firstTrail, both included. Lead 0xB0 with trail 0xA1 is stored as 0xB0A1.
                for (unsigned t = p.lastTrail + 1u; t-- > p.firstTrail;)
                    if (row[t - p.firstTrail] != kUndefined)
                        codes[row[t - p.firstTrail]] = static_cast<uint16_t>(b << 8 | t);
            }
        }
        return all;
    }();
    // The page's place in kCodePages selects its reversed table, so a double-byte page must be the
    // table's own entry, not a copy.
    const size_t index = static_cast<size_t>(&page - kCodePages);
    if (index >= std::size(kCodePages)) return 0;
    return reversed[index][c];
}

}  // namespace drawing
