// The two decompressors on streams laid out by hand, one for each kind of
// code, and on streams that break the rules: what the real drawings beside
// the repository exercise, kept here for every build.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "drawing/dwg/compression.h"
#include "tests/drawing_dwg/dwg_writer.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes bytesOf(const std::string& text) { return Bytes(text.begin(), text.end()); }

// "abcdabcd..." of `n` letters.
std::string abcd(size_t n) {
    std::string s;
    for (size_t i = 0; i < n; ++i) s += "abcd"[i % 4];
    return s;
}

Bytes concat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// `size` is the room the decompressor is given, not the length expected. The returned count trims
// the buffer, so a comparison also checks how much was written. A DrawingError passes through to
// the caller.
std::string run(size_t (*decompress)(std::span<const uint8_t>, std::span<uint8_t>, const drawing::dwg::Place&),
                const Bytes& stream, size_t size) {
    Bytes out(size);
    drawing::dwg::Place place{"test page"};
    out.resize(decompress(stream, out, place));
    return std::string(out.begin(), out.end());
}

// `expected` is the whole output where a stream should decompress, but a part of the error message
// where it should be refused.
struct Case {
    const char* name;
    Bytes stream;
    std::string expected;
};

// Most streams start with 0x01 and four literals, then copy from four bytes back. 0x5D differs
// from 0x5C in its low bits, which announce one literal after the copy. The long copy takes 0x22
// bytes from four back, so it reads bytes it has just written and repeats "abcd" up to 38 letters.
TEST(Decompress2004, EveryKindOfCode) {
    std::string run16k(0x4004, 'q');
    // Only the first four bytes differ from the filler, so the far copy gives "abcd" only if it
    // reaches back exactly 0x4004 bytes; a source further on would bring in a 'q'.
    for (size_t i = 0; i < 4; ++i) run16k[i] = char('a' + i);
    const Case cases[] = {
        {"literals only", concat({{0x01}, bytesOf("abcd"), {0x11}}), "abcd"},
        {"a long literal run", concat({{0x00, 0x02}, Bytes(0x0F + 3 + 2, 'z'), {0x11}}), std::string(20, 'z')},
        {"near copy (0x40 and up)", concat({{0x01}, bytesOf("abcd"), {0x5C, 0x00, 0x11}}), "abcdabcd"},
        {"near copy, one literal after", concat({{0x01}, bytesOf("abcd"), {0x5D, 0x00}, bytesOf("e"), {0x11}}),
         "abcdabcde"},
        {"copy with a two-byte offset (0x21-0x3F)", concat({{0x01}, bytesOf("abcd"), {0x22, 0x0C, 0x00, 0x11}}),
         "abcdabcd"},
        {"long copy (0x20)", concat({{0x01}, bytesOf("abcd"), {0x20, 0x01, 0x0C, 0x00, 0x11}}), abcd(4 + 0x22)},
        {"far copy (0x12-0x1F)", concat({{0x00}, Bytes(64, 0), {0x32}, bytesOf(run16k), {0x12, 0x10, 0x00, 0x11}}),
         run16k + "abcd"},
    };
    // The far copy's run: 0x0F + 3 + 64 * 0xFF + 0x32 bytes, past 0x4000.
    ASSERT_EQ(0x0F + 3 + 64 * 0xFF + 0x32, int(run16k.size()));
    // 0x8000 leaves room for the longest output, 0x4004 + 4 bytes.
    for (const Case& c : cases) EXPECT_EQ(run(drawing::dwg::decompress2004, c.stream, 0x8000), c.expected) << c.name;
}

// Each stream in the table breaks one rule, and the limit of 64 bytes is wide enough not to be the
// cause. 0x5C 0x01 reaches further back than the four bytes written so far, and 0x05 announces
// eight literals where three follow.
TEST(Decompress2004, RefusesWhatBreaksTheRules) {
    const Case cases[] = {
        {"a copy from before the start", concat({{0x01}, bytesOf("abcd"), {0x5C, 0x01, 0x11}}),
         "a copy from before the page's start"},
        {"no end code", concat({{0x01}, bytesOf("abcd")}), "the data ends inside a code"},
        {"an unknown code", concat({{0x01}, bytesOf("abcd"), {0x05}}), "an unknown code"},
        {"literals past the data", concat({{0x05}, bytesOf("abc")}), "literal bytes run past the data"},
    };
    for (const Case& c : cases) {
        try {
            run(drawing::dwg::decompress2004, c.stream, 64);
            // Reached only if the stream was accepted. An exception of another type is not caught
            // here, so the test framework reports it as a failure.
            ADD_FAILURE() << c.name;
        } catch (const drawing::DrawingError& e) {
            EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << c.name << ": " << e.what();
        }
    }
    // The page's declared size bounds the output.
    EXPECT_THROW(run(drawing::dwg::decompress2004, concat({{0x01}, bytesOf("abcd"), {0x5C, 0x00, 0x11}}), 6),
                 drawing::DrawingError);
}

TEST(Decompress2007, EveryKindOfCopy) {
    const Bytes literals = concat({{0x00}, bytesOf("abcdefgh")});  // eight literals, stored in order
    // The codes count offsets differently: 0x03 after 0x11 and 0x04 after 0x24 both mean four
    // bytes back. The 0x code copies 0x13 bytes from one back, which repeats the last 'h'. In the
    // last case the two literals are stored as "yx" and come out as "xy", since short pieces are
    // not kept in reading order.
    const Case cases[] = {
        {"copy, code 1x", concat({literals, {0x11, 0x03, 0x00}}), "abcdefghefgh"},
        {"copy, code 2x", concat({literals, {0x24, 0x04, 0x00, 0x00}}), "abcdefghefgh"},
        {"copy, code 0x", concat({literals, {0x00, 0x00, 0x00}}), "abcdefgh" + std::string(0x13, 'h')},
        {"copy, code 3x and up", concat({literals, {0x47, 0x00}}), "abcdefghabcd"},
        {"copy, then two literals", concat({literals, {0x47, 0x02}, bytesOf("yx")}), "abcdefghabcdxy"},
    };
    for (const Case& c : cases) EXPECT_EQ(run(drawing::dwg::decompress2007, c.stream, 64), c.expected) << c.name;
}

// A literal run of every length from 8 to 300 comes back as it went in:
// its 32-byte groups and the pieces of what is left.
TEST(Decompress2007, LiteralRunsOfEveryLength) {
    for (size_t n = 8; n <= 300; ++n) {
        Bytes data(n);
        // The pattern repeats after 50 bytes, longer than a 32-byte group, so bytes swapped within
        // a group or groups put in the wrong order change the result.
        for (size_t i = 0; i < n; ++i) data[i] = uint8_t('A' + i % 50);
        EXPECT_EQ(run(drawing::dwg::decompress2007, tests::drawing_dwg::literalRun2007(data), n),
                  std::string(data.begin(), data.end()))
            << n;
    }
}

// In turn: a copy from far before the eight bytes written, a literal run longer than its data, and
// a valid copy that needs 12 bytes where 10 are allowed. Only the type of the exception is
// checked, not its message.
TEST(Decompress2007, RefusesWhatBreaksTheRules) {
    const Bytes literals = concat({{0x00}, bytesOf("abcdefgh")});
    EXPECT_THROW(run(drawing::dwg::decompress2007, concat({literals, {0x40, 0xF8}}), 64), drawing::DrawingError);
    EXPECT_THROW(run(drawing::dwg::decompress2007, concat({{0x05}, bytesOf("abc")}), 64), drawing::DrawingError);
    EXPECT_THROW(run(drawing::dwg::decompress2007, concat({literals, {0x11, 0x03, 0x00}}), 10), drawing::DrawingError);
}

}  // namespace
