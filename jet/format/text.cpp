#include "jet/format/text.h"

#include <bit>
#include <cstring>

namespace jet::format {
namespace {

// A compressed text begins with this marker. From there it alternates
// between runs of one byte a character (the high byte is zero) and runs of
// plain UCS-2, starting with a one-byte run; a zero byte where a character
// would begin switches to the other kind of run.
constexpr uint8_t kCompressedMarker[2] = {0xFF, 0xFE};
constexpr uint8_t kRunToggle = 0x00;

bool isCompressed(const uint8_t* p, size_t n)
{
    return n >= 2 && p[0] == kCompressedMarker[0] && p[1] == kCompressedMarker[1];
}

// Walks a compressed text, handing each character to `put`.
template <class Put>
void walkCompressed(const Bytes& stored, const char* what, Put put)
{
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

void checkText(const Bytes& stored, const char* what)
{
    if (isCompressed(stored.data(), stored.size()))
        walkCompressed(stored, what, [](char16_t) {});
    else if (stored.size() % 2 != 0)
        fail(stored.where(), std::string(what) + ": text of odd length " + std::to_string(stored.size()) +
                                 " is not UCS-2");
}

void appendText(const Bytes& stored, const char* what, std::u16string& out)
{
    const uint8_t* p = stored.data();
    const size_t n = stored.size();
    if (isCompressed(p, n)) {
        out.reserve(out.size() + n - 2);
        walkCompressed(stored, what, [&](char16_t c) { out.push_back(c); });
        return;
    }
    checkText(stored, what);
    if (n == 0)
        return;  // an empty slice may have no bytes to point at
    const size_t at = out.size();
    out.resize(at + n / 2);
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(out.data() + at, p, n);
    } else {
        for (size_t i = 0; i < n / 2; ++i)
            out[at + i] = char16_t(p[2 * i] | p[2 * i + 1] << 8);
    }
}

std::u16string decodeText(const Bytes& stored, const char* what)
{
    std::u16string out;
    appendText(stored, what, out);
    return out;
}

std::string toUtf8(std::u16string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        uint32_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = 0xFFFD;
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

}  // namespace jet::format
