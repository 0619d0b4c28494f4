#include "jet/format/text.h"

namespace jet::format {
namespace {

// A compressed text begins with this marker. From there it alternates
// between runs of one byte a character (the high byte is zero) and runs of
// plain UCS-2, starting with a one-byte run; a zero byte where a character
// would begin switches to the other kind of run.
constexpr uint8_t kCompressedMarker[2] = {0xFF, 0xFE};
constexpr uint8_t kRunToggle = 0x00;

}  // namespace

std::u16string decodeText(const Bytes& stored, const char* what)
{
    const uint8_t* p = stored.data();
    size_t n = stored.size();
    std::u16string out;
    if (n >= 2 && p[0] == kCompressedMarker[0] && p[1] == kCompressedMarker[1]) {
        out.reserve(n - 2);
        bool oneByte = true;
        size_t i = 2;
        while (i < n) {
            if (p[i] == kRunToggle) {
                oneByte = !oneByte;
                ++i;
            } else if (oneByte) {
                out.push_back(char16_t(p[i]));
                ++i;
            } else {
                if (n - i < 2)
                    fail(stored.where(), std::string(what) + ": compressed text ends inside a two-byte character");
                out.push_back(char16_t(p[i] | p[i + 1] << 8));
                i += 2;
            }
        }
        return out;
    }
    if (n % 2 != 0)
        fail(stored.where(), std::string(what) + ": text of odd length " + std::to_string(n) + " is not UCS-2");
    out.resize(n / 2);
    for (size_t i = 0; i < n / 2; ++i)
        out[i] = char16_t(p[2 * i] | p[2 * i + 1] << 8);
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
