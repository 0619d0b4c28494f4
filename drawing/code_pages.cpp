#include "drawing/code_pages.h"

#include <string>

namespace drawing {

namespace {

#include "drawing/code_page_tables.inc"

constexpr char16_t kUndefined = 0xFFFD;

bool sameName(std::string_view a, const char* b) {
    if (!b) return false;
    std::string_view bv(b);
    if (a.size() != bv.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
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

const CodePage& defaultCodePage() { return *findCodePage("ANSI_1252"); }

const CodePage& windowsCodePage(uint32_t number) {
    const CodePage* page = findCodePage("ANSI_" + std::to_string(number));
    return page ? *page : defaultCodePage();
}

void appendDecoded(const CodePage& page, std::span<const uint8_t> bytes, std::u16string& out) {
    out.reserve(out.size() + bytes.size());
    for (size_t i = 0; i < bytes.size(); ++i) {
        uint8_t b = bytes[i];
        if (b < 0x80) {
            out += char16_t(b);
            continue;
        }
        const char16_t* row = page.rows ? page.rows[b - 0x80] : nullptr;
        if (!row) {
            out += page.singles[b - 0x80];
            continue;
        }
        if (i + 1 < bytes.size() && bytes[i + 1] >= page.firstTrail && bytes[i + 1] <= page.lastTrail) {
            out += row[bytes[i + 1] - page.firstTrail];
            ++i;
        } else {
            out += kUndefined;
        }
    }
}

}  // namespace drawing
