// The class section: the object types from 500 on, which each drawing
// defines for itself, with the DXF name of each ("MULTILEADER").
#include <algorithm>
#include <iterator>
#include <optional>

#include "drawing/dwg/objects.h"

namespace drawing::dwg {

namespace {

constexpr uint8_t kClassesSentinel[] = {0x8D, 0xA1, 0xC4, 0xB8, 0xC4, 0xA9, 0xF8, 0xC5,
                                        0xC0, 0xDC, 0xF4, 0x5F, 0xE7, 0xCF, 0xB6, 0x8A};
constexpr uint64_t kSizeAt = std::size(kClassesSentinel);
constexpr uint16_t kFirstClassType = 500;
// The fewest bits a class takes: two shorts, three empty texts, a bit and
// a short.
constexpr uint64_t kSmallestClassBits = 13;

// A text of the class data: before 2007 bytes in the data itself (class
// names are ASCII), from 2007 on UTF-16 in the string stream.
std::string className(BitReader& data, std::optional<BitReader>& strings) {
    BitReader& in = strings ? *strings : data;
    uint16_t count = in.bs();
    unsigned unitBits = strings ? 16 : 8;
    if (count > in.remaining() / unitBits) in.bad("a class name runs past the class data");
    std::string name;
    name.reserve(count);
    for (uint16_t i = 0; i < count; ++i) {
        uint16_t unit = strings ? in.rs() : in.rc();
        if (unit == 0) continue;
        name.push_back(unit < 0x80 ? char(unit) : '?');
    }
    return name;
}

}  // namespace

ClassNames readClasses(std::span<const uint8_t> section, Release release, bool secondSize) {
    ByteReader bytes(section, Place{"class section"});
    if (!bytes.contains(0, kSizeAt) ||
        !std::equal(std::begin(kClassesSentinel), std::end(kClassesSentinel), section.begin()))
        bytes.bad("it does not begin with its sentinel");
    uint32_t size = bytes.u32(kSizeAt, "size");
    uint64_t at = kSizeAt + 4 + (secondSize ? 4 : 0);
    BitReader in(bytes.bytes(at, size, "class data"), Place{"class section"});
    std::optional<BitReader> strings;
    if (release >= Release::r2007) {
        uint32_t bits = in.rl();
        strings.emplace(stringStream(in, bits));
        in.limit(strings->position(), "class data");
    }
    // From 2004 on the data says how many classes it holds; before, they
    // fill it.
    uint64_t count = UINT64_MAX;
    if (release >= Release::r2004) {
        uint16_t last = in.bs();
        in.rc();
        in.rc();
        in.b();
        count = last >= kFirstClassType ? last - kFirstClassType + 1u : 0;
        if (count > in.remaining() / kSmallestClassBits) in.bad(std::to_string(count) + " classes");
    }
    ClassNames names;
    constexpr uint64_t kPaddingBits = 8;
    for (uint64_t i = 0; i < count && (count != UINT64_MAX || in.remaining() >= kPaddingBits); ++i) {
        uint16_t number = in.bs();
        in.bs();                 // proxy flags
        className(in, strings);  // application
        className(in, strings);  // C++ class
        std::string dxfName = className(in, strings);
        in.b();   // was a proxy
        in.bs();  // entity or object
        if (release >= Release::r2004) {
            in.bl();  // instances
            in.bs();  // release of the class
            in.bs();  // its maintenance release
            in.bl();
            in.bl();
        }
        if (number < kFirstClassType) in.bad("a class numbered " + std::to_string(number));
        names[number] = std::move(dxfName);
    }
    return names;
}

}  // namespace drawing::dwg
