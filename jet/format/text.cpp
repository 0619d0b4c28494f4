#include "jet/format/text.h"

#include <bit>
#include <cstring>

namespace jet::format {
namespace {

// Walks a compressed text, handing each character to `put`.
template <class Put>
void walkCompressed(const Bytes& stored, const char* what, Put put) {
    const auto walked = walkCompressedUnits(stored.data(), stored.size(), [&](char16_t c) {
        put(c);
        return false;
    });
    if (walked == CompressedWalk::Cut)
        fail(stored.where(), std::string(what) + ": compressed text ends inside a two-byte character");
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

}  // namespace jet::format
