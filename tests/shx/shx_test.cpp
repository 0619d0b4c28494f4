// The SHX reader over files the tests write: each kind told from its
// header with its shapes, and each way a file can fail to be one.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "drawing/shx/shx.h"
#include "tests/shx/shx_writer.h"

using drawing::shx::Fault;
using drawing::shx::Kind;
using tests::shx::FontSpec;

namespace {

using namespace std::string_view_literals;

// Takes a view so that zero bytes survive: a literal with the sv suffix keeps them, while a plain
// one ends at its first zero.
std::vector<uint8_t> bytesOf(std::string_view text) { return {text.begin(), text.end()}; }

// Reads a file as a caller does: its first bytes, then as many as asked.
drawing::shx::Reading readAsAsked(const std::vector<uint8_t>& file, uint64_t* largestRead = nullptr) {
    uint64_t asked = std::min<uint64_t>(drawing::shx::kFirstRead, file.size());
    for (;;) {
        // Each turn passes the file again from its first byte, only longer, with the full size
        // beside it so the reader can tell a short prefix from a short file.
        drawing::shx::Reading r = drawing::shx::read(std::span(file).first(asked), file.size());
        if (largestRead) *largestRead = asked;
        // Needing no more than it was given is the reader's sign that the answer is final.
        if (r.needed <= asked) return r;
        EXPECT_LE(r.needed, file.size());
        asked = r.needed;
    }
}

struct GoodCase {
    const char* what;
    FontSpec spec;
};

const GoodCase kGood[] = {
    {"a text font", {Kind::textFont, {'A', 'B', 'a', 10, 130, 132, 255, 256, 258}}},
    {"a text font without the closing EOF", {Kind::textFont, {'0', '1'}, {}, false}},
    {"a shape file", {Kind::shapeFile, {1, 2, 130, 133}}},
    {"a Unicode font", {Kind::unicodeFont, {'A', 0xB0, 0x2205, 0x4E2D, 0x6587}}},
    {"a Unicode font without the closing EOF", {Kind::unicodeFont, {'A'}, {}, false}},
    {"a big font", {Kind::bigFont, {0xD6D0, 0xCEC4, 0xB1EA}, {{0x81, 0xFE}}}},
    {"a big font of two ranges", {Kind::bigFont, {0x8140, 0xE0A1}, {{0x81, 0x9F}, {0xE0, 0xFC}}}},
    {"a big font of symbols led by '|'", {Kind::bigFont, {0x7C41, 0x7C61}, {{0x7C, 0x7C}}}},
};

TEST(ShxReader, TellsEachKindAndItsShapes) {
    for (const GoodCase& c : kGood) {
        SCOPED_TRACE(c.what);
        const std::vector<uint8_t> file = tests::shx::writeFont(c.spec);
        const drawing::shx::Font font = drawing::shx::readFont(file);
        EXPECT_EQ(font.fault, Fault::none);
        EXPECT_EQ(font.kind, c.spec.kind);
        std::vector<uint16_t> expected = c.spec.codes;
        // The reader gives codes in ascending order whatever the file's order: 'A', 'B', 'a', 10,
        // 130 are expected as 10, 65, 66, 97, 130.
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(font.codes, expected);
        for (uint16_t code : c.spec.codes) EXPECT_TRUE(font.has(code)) << code;
        // Shape 0 holds the font's name and measures, and the padding slot of a big font also
        // bears code 0, yet neither may count as a character.
        EXPECT_FALSE(font.has(0));
        if (c.spec.kind == Kind::bigFont) {
            ASSERT_EQ(font.escapes.size(), c.spec.escapes.size());
            EXPECT_TRUE(font.servesLead(c.spec.escapes[0].first));
            EXPECT_TRUE(font.servesLead(c.spec.escapes[0].last));
            // 0x41 lies outside every range in the table of cases; a new big font whose ranges
            // take it in would fail here.
            EXPECT_FALSE(font.servesLead(0x41));
        }
        // Bytes after the file's last shape are no shape.
        std::vector<uint8_t> longer = file;
        // The extra bytes follow the EOF mark, or the last shape itself where the case leaves the
        // mark out, so the reader has to stop by the file's counts and not by its size.
        longer.insert(longer.end(), 100, 0xEE);
        const drawing::shx::Font padded = drawing::shx::readFont(longer);
        EXPECT_EQ(padded.fault, Fault::none);
        EXPECT_EQ(padded.codes, font.codes);
    }
}

TEST(ShxReader, ReadsOnlyAsFarAsTheTablesReach) {
    // A text font of many long shapes: its kind and codes lie in the table.
    FontSpec spec{Kind::textFont, {}};
    // Codes 33 to 255 make 223 shapes, enough for their records to outweigh the tables.
    for (uint16_t c = 33; c < 256; ++c) spec.codes.push_back(c);
    for (Kind kind : {Kind::textFont, Kind::bigFont}) {
        spec.kind = kind;
        // Changes the list in place, 33 becoming 0x8121, so the big font has to come after the
        // text font. The lead byte 0x81 lies in the default range.
        if (kind == Kind::bigFont)
            for (uint16_t& c : spec.codes) c = static_cast<uint16_t>(0x8100 + c);
        const std::vector<uint8_t> f = tests::shx::writeFont(spec);
        uint64_t largest = 0;
        const drawing::shx::Reading r = readAsAsked(f, &largest);
        EXPECT_EQ(r.font.fault, Fault::none);
        EXPECT_EQ(r.font.codes.size(), spec.codes.size());
        // The tables and shape 0, which comes first; none of the other shapes.
        EXPECT_LE(largest, tests::shx::layoutOf(spec).dataAt + 32) << "read beyond the tables";
        // The text font's table ends at byte 926 of 2440, so the bound above is 958 against a half
        // of 1220. The big font's slots end at 1835 of 3862, which makes 1867 against 1931;
        // shorter shape records or more slots could break this check with the reader unchanged.
        EXPECT_LT(largest, f.size() / 2);
    }
    // Asked for step by step, every kind reads as read whole.
    for (const GoodCase& c : kGood) {
        const std::vector<uint8_t> f = tests::shx::writeFont(c.spec);
        const drawing::shx::Reading r = readAsAsked(f);
        const drawing::shx::Font whole = drawing::shx::readFont(f);
        EXPECT_EQ(r.font.fault, whole.fault) << c.what;
        EXPECT_EQ(r.font.kind, whole.kind) << c.what;
        EXPECT_EQ(r.font.codes, whole.codes) << c.what;
    }
}

// A written file with a change made to it.
struct FaultCase {
    const char* what;
    std::vector<uint8_t> file;
    Fault fault;
};

// Overwrites bytes in place and keeps the size, so the new bytes have to fit before the end. The
// file comes by value, which leaves the shared original whole for the next case.
std::vector<uint8_t> with(std::vector<uint8_t> file, size_t at, std::vector<uint8_t> bytes) {
    std::copy(bytes.begin(), bytes.end(), file.begin() + static_cast<ptrdiff_t>(at));
    return file;
}

// Meant for a size below the file's own; a larger one would append zeros.
std::vector<uint8_t> cut(std::vector<uint8_t> file, size_t size) {
    file.resize(size);
    return file;
}

std::vector<FaultCase> faultCases() {
    const FontSpec text{Kind::textFont, {'A', 'B'}};
    const FontSpec shapes{Kind::shapeFile, {1, 2}};
    const FontSpec big{Kind::bigFont, {0xD6D0, 0xCEC4}};
    const FontSpec uni{Kind::unicodeFont, {'A', 0x4E2D}};
    const auto textFile = tests::shx::writeFont(text), bigFile = tests::shx::writeFont(big),
               uniFile = tests::shx::writeFont(uni), shapesFile = tests::shx::writeFont(shapes);
    const auto textAt = tests::shx::layoutOf(text), bigAt = tests::shx::layoutOf(big),
               uniAt = tests::shx::layoutOf(uni);
    // The big font's slots: after the entry size, counts and one range.
    const size_t firstSlot = bigAt.tableAt + 6 + 4;
    std::vector<uint8_t> trueType = {0x00, 0x01, 0x00, 0x00, 0x00, 0x0A, 0x00, 0x80};
    trueType.resize(300, 0x11);
    // Text font: the table is at 24 and counts three shapes, shape 0 included, so shape 0 starts
    // at 24 + 6 + 3 * 4 = 42 and its 17 bytes are all overwritten, terminator too. Big font: the
    // slots start at 35, and firstSlot + 8 + 4 = 47 is the offset field of the second slot, the
    // first after shape 0; an offset of 8 lies before the shape data at 67, one of 0xFFFF past the
    // end. Unicode font: the count at 25 is 3, so 9 sends the reader past the last shape.
    return {
        {"no bytes", {}, Fault::empty},
        {"a TrueType file renamed", trueType, Fault::notShx},
        {"an OpenType file renamed", bytesOf("OTTO\x00\x0b\x00\x80 and the rest of an OpenType font"sv), Fault::notShx},
        {"a text file", bytesOf("*0,4,txt\n21,7,2,0\n"), Fault::notShx},
        {"another kind of AutoCAD file", bytesOf("AutoCAD Binary DXF\r\n\x1a\x00"sv), Fault::notShx},
        {"a version no AutoCAD wrote", bytesOf("AutoCAD-86 shapes 2.0\r\n\x1a\x01\x00\x01\x00\x01\x00"sv),
         Fault::notShx},
        {"the signature cut", bytesOf("AutoCAD-86 sha"), Fault::cutShort},
        {"a text font cut in its counts", cut(textFile, textAt.tableAt + 3), Fault::cutShort},
        {"a text font cut in its table", cut(textFile, textAt.dataAt - 2), Fault::cutShort},
        {"a text font cut in its shapes", cut(textFile, textAt.dataAt + 3), Fault::cutShort},
        {"a text font counting no shapes", with(textFile, textAt.tableAt + 4, {0, 0}), Fault::damaged},
        {"a text font whose shape 0 names no font", with(textFile, textAt.dataAt, std::vector<uint8_t>(17, 'x')),
         Fault::damaged},
        {"a shape file cut in its shapes", cut(shapesFile, shapesFile.size() - 5), Fault::cutShort},
        {"a big font cut in its slots", cut(bigFile, firstSlot + 12), Fault::cutShort},
        {"a big font whose shape lies past the end", with(bigFile, firstSlot + 8 + 4, {0xFF, 0xFF, 0, 0}),
         Fault::cutShort},
        {"a big font whose shape lies in its slots", with(bigFile, firstSlot + 8 + 4, {8, 0, 0, 0}), Fault::damaged},
        {"a big font without ranges", with(bigFile, bigAt.tableAt + 4, {0, 0}), Fault::damaged},
        {"a big font whose range runs backwards", with(bigFile, bigAt.tableAt + 6, {0xFE, 0, 0x81, 0}), Fault::damaged},
        {"a big font without slots", with(bigFile, bigAt.tableAt + 2, {0, 0}), Fault::damaged},
        {"a Unicode font cut in a shape", cut(uniFile, uniFile.size() - 6), Fault::cutShort},
        {"a Unicode font counting more shapes than it holds", with(uniFile, uniAt.tableAt, {9}), Fault::cutShort},
        {"a Unicode font cut in its information", cut(uniFile, uniAt.tableAt + 8), Fault::cutShort},
        {"a Unicode font counting nothing", with(uniFile, uniAt.tableAt, {0}), Fault::damaged},
        {"a Unicode font whose information names no font",
         with(uniFile, uniAt.tableAt + 6, std::vector<uint8_t>(uniAt.dataAt - uniAt.tableAt - 6, 'x')), Fault::damaged},
    };
}

TEST(ShxReader, TellsEachFault) {
    for (const FaultCase& c : faultCases()) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(drawing::shx::readFont(c.file).fault, c.fault);
        EXPECT_EQ(readAsAsked(c.file).font.fault, c.fault);
    }
}

TEST(ShxReader, KnowsATrueTypeFileByItsFirstBytes) {
    EXPECT_TRUE(drawing::shx::looksLikeTrueType(std::vector<uint8_t>{0, 1, 0, 0, 0}));
    EXPECT_TRUE(drawing::shx::looksLikeTrueType(bytesOf("ttcf\x00\x02"sv)));
    EXPECT_TRUE(drawing::shx::looksLikeTrueType(bytesOf("OTTO")));
    // An empty spec still writes a text font with shape 0 alone. The three bytes of OTT below are
    // too few for the four-byte tag.
    EXPECT_FALSE(drawing::shx::looksLikeTrueType(tests::shx::writeFont({})));
    EXPECT_FALSE(drawing::shx::looksLikeTrueType(bytesOf("OTT")));
}

}  // namespace
