/*
 * Handles the stored texts that the inline fast paths in the header pass on: compressed ones,
 * which are walked unit by unit, and odd-length ones, which are refused.
 */
#include "jet/format/text.h"

namespace jet::format {
namespace {

// Walks a compressed text, handing each character to `put`.
template <class Put>
void walkCompressed(const Bytes& stored, const char* what, Put put) {
    // The callback never asks to stop, so the walk ends in End or Cut.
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

void appendCompressedOrOddText(const Bytes& stored, const char* what, std::u16string& out) {
    // An uncompressed text gets here only with an odd length, so this check throws and the walk
    // below sees compressed text alone.
    if (!isCompressedText(stored.data(), stored.size())) checkCompressedOrOddText(stored, what);
    // Each byte after the two-byte marker yields at most one character: FF FE 41 42 gives two.
    out.reserve(out.size() + stored.size() - 2);
    walkCompressed(stored, what, [&](char16_t c) { out.push_back(c); });
}

std::u16string decodeText(const Bytes& stored, const char* what) {
    std::u16string out;
    appendText(stored, what, out);
    return out;
}

}  // namespace jet::format
