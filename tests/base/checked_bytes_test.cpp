// The reader's checks at the edges that a file's offsets can reach: the end
// of the slice, and the top of the offsets' type, where a sum of offset and
// length wraps around to a small number that a careless check would pass.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>

#include "base/checked_bytes.h"

namespace {

struct NamedPlace {
    const char* label = "nowhere";
    std::string text() const { return label; }
};

struct PlaceError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

template <class OffsetType>
struct TestBytes {
    using Place = NamedPlace;
    using Offset = OffsetType;
    [[noreturn]] static void outside(const Place& place, Offset offset, Offset length, size_t size, const char* what) {
        throw PlaceError(place.text() + ": " + base::outsideText(what, offset, length, size));
    }
};

constexpr size_t kTop = std::numeric_limits<size_t>::max();
constexpr uint64_t kTop64 = std::numeric_limits<uint64_t>::max();

TEST(CheckedBytes, RangesFitWithoutWrapping) {
    struct Case {
        uint64_t offset, length, size;
        bool fits;
    };
    const Case cases[] = {
        {0, 0, 0, true},           {0, 1, 0, false},           {10, 0, 10, true},
        {10, 1, 10, false},        {9, 1, 10, true},           {11, 0, 10, false},
        {kTop64, 2, 10, false},    {2, kTop64, 10, false},     {kTop64, 1, kTop64, false},
        {kTop64, 0, kTop64, true}, {1, kTop64, kTop64, false}, {0, kTop64, kTop64, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(base::fitsIn(c.offset, c.length, c.size), c.fits)
            << c.offset << " + " << c.length << " in " << c.size;
        if (c.size <= kTop && c.offset <= kTop && c.length <= kTop) {
            EXPECT_EQ(base::fitsIn(size_t(c.offset), size_t(c.length), size_t(c.size)), c.fits);
        }
    }
    EXPECT_FALSE(base::fitsIn(kTop - 1, size_t(3), kTop));
}

TEST(CheckedBytes, ReadsLittleEndianUpToTheEnd) {
    const uint8_t data[] = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09};
    const base::CheckedBytes<TestBytes<size_t>> bytes(data, {"test slice"});
    EXPECT_EQ(bytes.u8(8), 0x09);
    EXPECT_EQ(bytes.u16(7), 0x0908);
    EXPECT_EQ(bytes.u24(6), 0x090807u);
    EXPECT_EQ(bytes.u32(5), 0x09080706u);
    EXPECT_EQ(bytes.u64(1), 0x0908070605040302u);
    const auto tail = bytes.sub(6, 3, "tail");
    EXPECT_EQ(tail.u16(1), 0x0908);
    EXPECT_STREQ(tail.place().label, "test slice");
}

// A read outside names the place, the read and the slice's size; one whose
// offset and length would wrap past the top reads nothing.
template <class Offset>
void expectOutside(Offset offset, const std::string& message) {
    const uint8_t data[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    const base::CheckedBytes<TestBytes<Offset>> bytes(data, {"page 7"});
    try {
        bytes.u32(offset, "count");
        ADD_FAILURE() << "read at " << offset << " passed";
    } catch (const PlaceError& e) {
        EXPECT_EQ(e.what(), message);
    }
}

TEST(CheckedBytes, ReadsOutsideNameThePlace) {
    expectOutside<size_t>(7, "page 7: count at offset 7 (4 bytes) lies outside its 10 bytes");
    expectOutside<size_t>(
        kTop - 1, "page 7: count at offset " + std::to_string(kTop - 1) + " (4 bytes) lies outside its 10 bytes");
    expectOutside<uint64_t>(
        kTop64 - 2, "page 7: count at offset " + std::to_string(kTop64 - 2) + " (4 bytes) lies outside its 10 bytes");
    // Where size_t is 32 bits, an offset past its top is not cut down to one
    // that fits.
    if constexpr (sizeof(size_t) < sizeof(uint64_t))
        expectOutside<uint64_t>(uint64_t(kTop) + 2, "page 7: count at offset " + std::to_string(uint64_t(kTop) + 2) +
                                                        " (4 bytes) lies outside its 10 bytes");
}

}  // namespace
