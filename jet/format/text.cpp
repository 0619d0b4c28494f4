#include "jet/format/text.h"

#include <bit>
#include <cstring>

namespace jet::format {
namespace {

constexpr uint8_t kRunToggle = 0x00;  // see kCompressedMarker

constexpr char32_t kReplacementCharacter = 0xFFFD;

bool isHighSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool isLowSurrogate(char32_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// Walks a compressed text, handing each character to `put`.
template <class Put>
void walkCompressed(const Bytes& stored, const char* what, Put put) {
    const uint8_t* p = stored.data();
    const size_t n = stored.size();
    bool oneByte = true;
    size_t i = 2;
    while (i < n) {
        if (p[i] == kRunToggle) {
            oneByte = !oneByte;
            ++i;
        } else if (oneByte) {
            put(char16_t(p[i]));
            ++i;
        } else {
            if (n - i < 2)
                fail(stored.where(), std::string(what) + ": compressed text ends inside a two-byte character");
            put(char16_t(p[i] | p[i + 1] << 8));
            i += 2;
        }
    }
}

}  // namespace

size_t checkCompressedOrOddText(const Bytes& stored, const char* what) {
    size_t units = 0;
    if (isCompressedText(stored.data(), stored.size()))
        walkCompressed(stored, what, [&](char16_t) { ++units; });
    else if (stored.size() % 2 != 0)
        fail(stored.where(),
             std::string(what) + ": text of odd length " + std::to_string(stored.size()) + " is not UCS-2");
    else
        units = stored.size() / 2;
    return units;
}

void appendText(const Bytes& stored, const char* what, std::u16string& out) {
    const uint8_t* p = stored.data();
    const size_t n = stored.size();
    if (isCompressedText(p, n)) {
        out.reserve(out.size() + n - 2);
        walkCompressed(stored, what, [&](char16_t c) { out.push_back(c); });
        return;
    }
    checkText(stored, what);
    if (n == 0) return;  // an empty slice may have no bytes to point at
    const size_t at = out.size();
    out.resize(at + n / 2);
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(out.data() + at, p, n);
    } else {
        for (size_t i = 0; i < n / 2; ++i) out[at + i] = char16_t(p[2 * i] | p[2 * i + 1] << 8);
    }
}

std::u16string decodeText(const Bytes& stored, const char* what) {
    std::u16string out;
    appendText(stored, what, out);
    return out;
}

std::string toUtf8(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (isHighSurrogate(c) && i + 1 < text.size() && isLowSurrogate(text[i + 1])) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (isHighSurrogate(c) || isLowSurrogate(c)) {
            c = kReplacementCharacter;
        }
        if (c < 0x80) {
            out.push_back(char(c));
        } else if (c < 0x800) {
            out.push_back(char(0xC0 | c >> 6));
            out.push_back(char(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out.push_back(char(0xE0 | c >> 12));
            out.push_back(char(0x80 | (c >> 6 & 0x3F)));
            out.push_back(char(0x80 | (c & 0x3F)));
        } else {
            out.push_back(char(0xF0 | c >> 18));
            out.push_back(char(0x80 | (c >> 12 & 0x3F)));
            out.push_back(char(0x80 | (c >> 6 & 0x3F)));
            out.push_back(char(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

std::u16string fromUtf8(std::string_view text, Utf8Error* error) {
    std::u16string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        const auto lead = uint8_t(text[i]);
        const int extra = lead < 0x80             ? 0
                          : (lead & 0xE0) == 0xC0 ? 1
                          : (lead & 0xF0) == 0xE0 ? 2
                          : (lead & 0xF8) == 0xF0 ? 3
                                                  : -1;
        const char* why = nullptr;
        char32_t c = extra == 0 ? lead : extra == 1 ? (lead & 0x1F) : extra == 2 ? (lead & 0x0F) : (lead & 0x07);
        if (extra < 0) why = "invalid lead byte";
        for (int k = 1; !why && k <= extra; ++k) {
            if (i + k >= text.size()) {
                why = "truncated sequence";
                break;
            }
            const auto next = uint8_t(text[i + k]);
            if ((next & 0xC0) != 0x80) why = "invalid continuation byte";
            c = c << 6 | (next & 0x3F);
        }
        static constexpr char32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
        if (!why && c < kLeast[extra]) why = "overlong form";
        if (!why && (c > 0x10FFFF || isHighSurrogate(c) || isLowSurrogate(c))) why = "not a Unicode scalar value";
        if (why) {
            if (error) {
                *error = {i, why};
                return out;
            }
            out.push_back(char16_t(kReplacementCharacter));
            ++i;
            continue;
        }
        if (c >= 0x10000) {
            c -= 0x10000;
            out.push_back(char16_t(0xD800 | c >> 10));
            out.push_back(char16_t(0xDC00 | (c & 0x3FF)));
        } else {
            out.push_back(char16_t(c));
        }
        i += size_t(extra) + 1;
    }
    return out;
}

}  // namespace jet::format
