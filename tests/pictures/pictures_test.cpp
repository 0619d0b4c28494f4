// The committed pictures: reproducible from the generator, in the formats and
// sizes the program relies on, with the key-colour pixels that shape its
// windows.  Pixel checks decode with ImageMagick, which shares no code with
// our encoders.
#include <gtest/gtest.h>

#include <cstdio>
#include <array>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <jpeglib.h>

#include "tools/pictures/gif_writer.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using Pixel = std::pair<int, int>;
using Rgb = std::array<int, 3>;
namespace fs = std::filesystem;

// A file that cannot be opened gives an empty vector and no error, so callers have to check for
// that. Binary mode keeps the bytes unchanged.
Bytes readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The folder comes from a macro that the build has to define, so the tests do not depend on the
// working directory.
fs::path committedPath(const std::string& name) { return fs::path(MORVANE_COMMITTED_PICTURES) / name; }
Bytes committed(const std::string& name) { return readFile(committedPath(name)); }

// GIF and ICO store the low byte first: 0x49 0x02 reads as 585. Access through at() throws on a
// truncated file, which fails the test instead of reading past the end.
int le16(const Bytes& b, std::size_t at) { return b.at(at) | (b.at(at + 1) << 8); }
// The upper half is made unsigned before the shift, since a value from 0x8000 up would not fit an
// int after it.
std::uint32_t le32(const Bytes& b, std::size_t at) {
    return static_cast<std::uint32_t>(le16(b, at)) | (static_cast<std::uint32_t>(le16(b, at + 2)) << 16);
}
// JPEG stores the high byte first: 0x00 0x1C reads as 28.
int be16(const Bytes& b, std::size_t at) { return (b.at(at) << 8) | b.at(at + 1); }

// ---------------------------------------------------------------- ImageMagick

bool haveConvert() { return std::system("command -v convert >/dev/null 2>&1") == 0; }

// Every pixel of the picture as decoded by ImageMagick: colour, and whether
// it is transparent.
struct Decoded {
    // A width of 0 means that no header was read. Pixels lie row by row from the top, and at()
    // checks only the combined index, so an x equal to width would give the first pixel of the
    // next row.
    int width = 0, height = 0;
    std::vector<Rgb> colour;
    std::vector<bool> transparent;
    Rgb at(int x, int y) const { return colour.at(static_cast<std::size_t>(y) * width + x); }
};

// Runs convert and parses its text listing, one line for each pixel. The result is empty when the
// pipe cannot be opened, convert reports failure or no header arrives. The depth of 8 gives two
// hex digits for each channel.
std::optional<Decoded> decodeWithConvert(const fs::path& file) {
    std::string command = "convert '" + file.string() + "' -depth 8 txt:- 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return std::nullopt;
    Decoded d;
    char line[512];
    bool header = true;
    while (std::fgets(line, sizeof line, pipe)) {
        if (header) {
            header = false;
            if (std::sscanf(line, "# ImageMagick pixel enumeration: %d,%d", &d.width, &d.height) != 2) break;
            // No decoded colour can be -1, so a pixel that the listing leaves out stays
            // recognisable; ImageMagickDecodesTheFullSize looks for exactly that.
            d.colour.assign(static_cast<std::size_t>(d.width) * d.height, Rgb{-1, -1, -1});
            d.transparent.assign(d.colour.size(), false);
            continue;
        }
        int x = 0, y = 0;
        // A pixel line looks like "0,0: (255,127,0)  #FF7F00  ...". Lines without the hash or with
        // a position outside the picture are passed over, which also keeps the index below in
        // range.
        const char* hash = std::strchr(line, '#');
        if (std::sscanf(line, "%d,%d:", &x, &y) != 2 || !hash || x < 0 || y < 0 || x >= d.width || y >= d.height)
            continue;
        unsigned v = 0, alpha = 255;
        std::string hex(hash + 1);
        // Cuts the text at the first character that is no hex digit. Six digits are a colour,
        // eight carry alpha in the last two; any other length is skipped and leaves the pixel
        // marked as missing.
        hex = hex.substr(0, hex.find_first_not_of("0123456789ABCDEFabcdef"));
        if (hex.size() != 6 && hex.size() != 8) continue;
        v = static_cast<unsigned>(std::stoul(hex.substr(0, 6), nullptr, 16));
        if (hex.size() == 8) alpha = static_cast<unsigned>(std::stoul(hex.substr(6, 2), nullptr, 16));
        std::size_t i = static_cast<std::size_t>(y) * d.width + x;
        // FF7F00 splits into 255, 127 and 0.
        d.colour[i] = {static_cast<int>(v >> 16), static_cast<int>((v >> 8) & 0xFF), static_cast<int>(v & 0xFF)};
        // Only full transparency counts; a partly transparent pixel is taken as opaque.
        d.transparent[i] = alpha == 0;
    }
    // pclose waits for convert and gives its status. A failure discards the pixels read so far, so
    // a partial picture never reaches a test.
    int status = pclose(pipe);
    if (status != 0 || d.width == 0) return std::nullopt;
    return d;
}

// The committed pictures are decoded once and shared by the tests.
const Decoded* decodedCommitted(const std::string& name) {
    // Failures are kept too, as empty entries, so an unreadable picture is not tried again.
    // Entries of a map do not move when others are added, so the returned pointers stay valid.
    static std::map<std::string, std::optional<Decoded>> cache;
    auto it = cache.find(name);
    if (it == cache.end()) it = cache.emplace(name, decodeWithConvert(committedPath(name))).first;
    return it->second ? &*it->second : nullptr;
}

// GTEST_SKIP returns from the function it stands in, so this must be used directly in a test body.
// The loop makes the macro a single statement.
#define REQUIRE_CONVERT()                                                             \
    do {                                                                              \
        if (!haveConvert()) GTEST_SKIP() << "ImageMagick's convert is not installed"; \
    } while (0)

// ---------------------------------------------------------------- reproducible

class Reproducible : public ::testing::TestWithParam<const char*> {};

TEST_P(Reproducible, GeneratedFileEqualsCommittedFile) {
    Bytes fresh = readFile(fs::path(MORVANE_GENERATED_PICTURES) / GetParam());
    Bytes kept = committed(GetParam());
    // Both are checked for content first, because two missing files would compare as equal.
    ASSERT_FALSE(fresh.empty()) << "the generator wrote no " << GetParam();
    ASSERT_FALSE(kept.empty()) << "resources/pictures/" << GetParam() << " is missing";
    // The comparison is made outside the macro, so a failure prints the hint and not the bytes.
    EXPECT_TRUE(fresh == kept) << GetParam()
                               << " differs from the committed file; rebuild with the regenerate_pictures target";
}

INSTANTIATE_TEST_SUITE_P(Pictures, Reproducible,
                         ::testing::Values("main_background.gif", "about_background.gif", "close_normal.jpg",
                                           "close_hot.jpg", "search_magnifier.gif", "program.ico"));

// ------------------------------------------------------------------------ GIF

struct GifFacts {
    std::string signature;
    int width = 0, height = 0;
    int tableEntries = 0;  // 0 without a global table
    std::vector<Rgb> palette;
    int images = 0;
    // The position starts at -1, so the 0 that the tests expect must really have been read from an
    // image descriptor.
    int imageLeft = -1, imageTop = -1, imageWidth = 0, imageHeight = 0;
    bool localTable = false;
    std::optional<int> transparent;
    bool trailer = false;
};

// Walks the block structure; the pixels themselves are left to ImageMagick.
GifFacts readGif(const Bytes& b) {
    GifFacts f;
    f.signature.assign(b.begin(), b.begin() + 6);
    f.width = le16(b, 6);
    f.height = le16(b, 8);
    // Bit 7 announces a global table and the low three bits give its size: a value of 7 there
    // means 1 << 8, or 256 entries. The table starts at byte 13, after the 6 bytes of signature
    // and 7 of screen description.
    std::uint8_t flags = b.at(10);
    std::size_t at = 13;
    if (flags & 0x80) {
        f.tableEntries = 1 << ((flags & 7) + 1);
        for (int i = 0; i < f.tableEntries; ++i, at += 3) f.palette.push_back({b.at(at), b.at(at + 1), b.at(at + 2)});
    }
    // Data comes in blocks led by a length byte, and a length of 0 ends the chain. The bytes 02 4C
    // 01 00 are thus passed in one go, leaving the position just after the zero.
    auto skipSubBlocks = [&] {
        while (std::uint8_t n = b.at(at++)) at += n;
    };
    while (at < b.size()) {
        std::uint8_t kind = b.at(at++);
        // The end mark counts only as the very last byte; anything after it leaves trailer false.
        if (kind == 0x3B) {
            f.trailer = at == b.size();
            break;
        }
        if (kind == 0x21) {
            std::uint8_t label = b.at(at++);
            // The position still stands on the block's length byte, which must be 4. Bit 0 of the
            // next byte says whether a transparent index is given, and the index is the fourth
            // data byte. Since nothing is advanced here, skipSubBlocks can start from that same
            // length byte.
            if (label == 0xF9 && b.at(at) == 4 && (b.at(at + 1) & 1)) f.transparent = b.at(at + 4);
            skipSubBlocks();
        } else if (kind == 0x2C) {
            ++f.images;
            // Four 16-bit values, then a flag byte at offset 8 whose top bit announces a table
            // belonging to this image alone.
            f.imageLeft = le16(b, at);
            f.imageTop = le16(b, at + 2);
            f.imageWidth = le16(b, at + 4);
            f.imageHeight = le16(b, at + 6);
            f.localTable = (b.at(at + 8) & 0x80) != 0;
            at += 9 + 1;  // descriptor, LZW minimum code size
            skipSubBlocks();
        } else {
            // An unknown block kind ends the walk with trailer still false, so the format test
            // fails.
            break;
        }
    }
    return f;
}

struct GifCase {
    const char* name;
    int width, height;
    bool transparent;
};

// GoogleTest finds this by argument type and prints the name for a failing case instead of the raw
// bytes of the struct.
void PrintTo(const GifCase& c, std::ostream* os) { *os << c.name; }

class GifFormat : public ::testing::TestWithParam<GifCase> {};

TEST_P(GifFormat, OneFullImageWithA256ColourTable) {
    const GifCase& c = GetParam();
    GifFacts f = readGif(committed(c.name));
    EXPECT_EQ(f.signature, "GIF89a");
    EXPECT_EQ(f.width, c.width);
    EXPECT_EQ(f.height, c.height);
    EXPECT_EQ(f.tableEntries, 256);
    EXPECT_EQ(f.images, 1);
    EXPECT_EQ(f.imageLeft, 0);
    EXPECT_EQ(f.imageTop, 0);
    EXPECT_EQ(f.imageWidth, c.width);
    EXPECT_EQ(f.imageHeight, c.height);
    EXPECT_FALSE(f.localTable);
    EXPECT_TRUE(f.trailer);
    // Must be an ASSERT, because the lines below dereference the index.
    ASSERT_EQ(f.transparent.has_value(), c.transparent);
    if (c.transparent) {
        EXPECT_EQ(f.palette.at(static_cast<std::size_t>(*f.transparent)), (Rgb{255, 255, 255}));
    }
}

TEST_P(GifFormat, ImageMagickDecodesTheFullSize) {
    REQUIRE_CONVERT();
    const GifCase& c = GetParam();
    const Decoded* d = decodedCommitted(c.name);
    ASSERT_TRUE(d) << "ImageMagick cannot read " << c.name;
    EXPECT_EQ(d->width, c.width);
    EXPECT_EQ(d->height, c.height);
    // Stops at the first missing pixel; with EXPECT a bad picture could report hundreds of
    // thousands.
    for (const Rgb& p : d->colour) ASSERT_NE(p[0], -1) << "pixel missing from the decoded " << c.name;
}

INSTANTIATE_TEST_SUITE_P(Pictures, GifFormat,
                         ::testing::Values(GifCase{"main_background.gif", 585, 527, false},
                                           GifCase{"about_background.gif", 395, 294, false},
                                           GifCase{"search_magnifier.gif", 24, 24, true}),
                         [](const auto& info) {
                             // Test names may not contain a dot, so main_background.gif becomes
                             // main_background.
                             std::string n = info.param.name;
                             return n.substr(0, n.find('.'));
                         });

// ------------------------------------------------------------ window key colour

struct KeyCase {
    const char* name;
    // Positions are x, y from the top left corner, and band counts the rows from the top, so the
    // body starts at row band.
    std::set<Pixel> key;
    int band;  // header rows
};

// Both ends are included: rowRun(0, 391, 394) gives four pixels. An x0 beyond x1 gives an empty
// set.
std::set<Pixel> rowRun(int y, int x0, int x1) {
    std::set<Pixel> s;
    for (int x = x0; x <= x1; ++x) s.insert({x, y});
    return s;
}

std::set<Pixel> joined(std::initializer_list<std::set<Pixel>> parts) {
    std::set<Pixel> s;
    for (const auto& p : parts) s.insert(p.begin(), p.end());
    return s;
}

// The picture is 585 pixels wide, so x 584 is its last column: three pixels in the left corner and
// four in the right.
const KeyCase kMainKey{"main_background.gif", {{0, 0}, {1, 0}, {0, 1}, {583, 0}, {584, 0}, {584, 1}, {584, 2}}, 93};
// Column 394 is the last one here. The right corner narrows from four pixels in the top two rows
// to one in rows 4 and 5, 15 in all, and the left corner adds 4.
const KeyCase kAboutKey{"about_background.gif",
                        joined({{{0, 0}, {1, 0}, {0, 1}, {0, 2}},
                                rowRun(0, 391, 394),
                                rowRun(1, 391, 394),
                                rowRun(2, 392, 394),
                                rowRun(3, 393, 394),
                                rowRun(4, 394, 394),
                                rowRun(5, 394, 394)}),
                        64};

void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

class KeyColour : public ::testing::TestWithParam<KeyCase> {};

TEST_P(KeyColour, ExactlyTheCornerPixelsArePureGreen) {
    REQUIRE_CONVERT();
    const KeyCase& c = GetParam();
    const Decoded* d = decodedCommitted(c.name);
    ASSERT_TRUE(d);
    std::set<Pixel> green;
    for (int y = 0; y < d->height; ++y)
        for (int x = 0; x < d->width; ++x)
            if (d->at(x, y) == Rgb{0, 255, 0}) green.insert({x, y});
    // Comparing whole sets catches both a corner pixel that lost the colour and a stray green one
    // elsewhere.
    EXPECT_EQ(green, c.key);
}

TEST_P(KeyColour, OnlyOnePaletteEntryIsPureGreen) {
    GifFacts f = readGif(committed(GetParam().name));
    int entries = 0;
    // Each comparison adds 0 or 1. Entries that no pixel uses count as well, which the pixel test
    // above could not notice.
    for (const Rgb& p : f.palette) entries += p == Rgb{0, 255, 0};
    EXPECT_EQ(entries, 1);
}

TEST_P(KeyColour, HeaderRunsFromRedOrangeToOrangeOverAWhiteBody) {
    REQUIRE_CONVERT();
    const KeyCase& c = GetParam();
    const Decoded* d = decodedCommitted(c.name);
    ASSERT_TRUE(d);
    // The tolerance applies to each channel separately and its limit is included: with 14, a
    // wanted green of 31 accepts 17 to 45.
    auto near = [](Rgb got, Rgb want, int tolerance) {
        for (int k = 0; k < 3; ++k)
            if (std::abs(got[k] - want[k]) > tolerance) return false;
        return true;
    };
    // Spots in the band that no curve, letter or icon reaches.
    Rgb left = d->at(3, c.band - 8), right = d->at(d->width - 4, c.band - 8);
    EXPECT_TRUE(near(left, {255, 31, 0}, 14)) << left[0] << "," << left[1] << "," << left[2];
    EXPECT_TRUE(near(right, {255, 127, 0}, 14)) << right[0] << "," << right[1] << "," << right[2];
    // The middle of the body below the band: column 292, row 310 in the main picture.
    EXPECT_EQ(d->at(d->width / 2, (c.band + d->height) / 2), (Rgb{255, 255, 255}));
    // The frame along the body's left, right and bottom edges is not white.
    for (Pixel p : {Pixel{0, c.band + 20}, Pixel{d->width - 1, c.band + 20}, Pixel{d->width / 2, d->height - 1}})
        EXPECT_NE(d->at(p.first, p.second), (Rgb{255, 255, 255})) << p.first << "," << p.second;
}

// The names follow the position in Values, so the order of the two cases matters.
INSTANTIATE_TEST_SUITE_P(Pictures, KeyColour, ::testing::Values(kMainKey, kAboutKey),
                         [](const auto& info) { return info.index == 0 ? "main" : "about"; });

TEST(Magnifier, WhiteGroundIsTransparentAndTheGlassIsBlue) {
    REQUIRE_CONVERT();
    const Decoded* d = decodedCommitted("search_magnifier.gif");
    ASSERT_TRUE(d);
    // The first and last elements are the top left and bottom right corners.
    EXPECT_TRUE(d->transparent.at(0));
    EXPECT_TRUE(d->transparent.back());
    int blue = 0;
    // Blue means opaque with the blue channel more than 40 above the red; over 40 of the 576
    // pixels must qualify.
    for (std::size_t i = 0; i < d->colour.size(); ++i)
        if (!d->transparent[i] && d->colour[i][2] > d->colour[i][0] + 40) ++blue;
    EXPECT_GT(blue, 40);
}

// ---------------------------------------------------------------- GIF encoder

// Our LZW stream read back by an independent decoder, on pictures chosen to
// reach the code-width steps and the table resets.
struct EncoderCase {
    const char* label;
    int width, height;
    int pattern;  // 0 flat, 1 noise, 2 ramp
};

void PrintTo(const EncoderCase& c, std::ostream* os) { *os << c.label; }

class GifEncoder : public ::testing::TestWithParam<EncoderCase> {};

TEST_P(GifEncoder, IndependentDecoderSeesEveryPixel) {
    REQUIRE_CONVERT();
    const EncoderCase& c = GetParam();
    tools::pictures::Indexed img;
    img.width = c.width;
    img.height = c.height;
    // Red equals the index, so all 256 colours differ and a wrongly decoded index always shows as
    // a wrong colour. Index 7 gives 7, 248, 3.
    for (int i = 0; i < 256; ++i)
        img.palette.push_back({static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(255 - i),
                               static_cast<std::uint8_t>((i * 37) & 0xFF)});
    // A xorshift generator with a fixed start, so the noise is the same in every run. The start
    // must not be 0, since these steps would then yield 0 forever.
    std::uint32_t state = 2463534242u;
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x) {
            state ^= state << 13;
            state ^= state >> 17;
            state ^= state << 5;
            // The ramp stays within a byte because x is below the width: at 611 wide, the last
            // column gives 610 * 256 / 611 = 255.
            int v = c.pattern == 0 ? 7 : c.pattern == 1 ? static_cast<int>(state & 0xFF) : (x * 256) / c.width;
            img.index.push_back(static_cast<std::uint8_t>(v));
        }
    // The label in the name keeps cases apart when they run at the same time.
    fs::path file = fs::temp_directory_path() / ("morvane_lzw_" + std::string(c.label) + ".gif");
    {
        Bytes gif = tools::pictures::encodeGif(img);
        // The stream is a temporary that closes at the end of this statement, so the file is
        // complete before convert opens it.
        std::ofstream(file, std::ios::binary)
            .write(reinterpret_cast<const char*>(gif.data()), static_cast<std::streamsize>(gif.size()));
    }
    auto d = decodeWithConvert(file);
    // Removed before the first assertion, so a failing case leaves no file behind.
    fs::remove(file);
    ASSERT_TRUE(d);
    ASSERT_EQ(d->width, c.width);
    ASSERT_EQ(d->height, c.height);
    // Both sides are stored row by row, so one index addresses the same pixel in each.
    for (std::size_t i = 0; i < img.index.size(); ++i) {
        const auto& want = img.palette[img.index[i]];
        ASSERT_EQ(d->colour[i], (Rgb{want.r, want.g, want.b})) << "pixel " << i;
    }
}

// One pixel gives the shortest stream, the flat picture long repeats over 308295 pixels, the noise
// few repeats that use up codes quickly, and the ramp the same row over and over.
INSTANTIATE_TEST_SUITE_P(Lzw, GifEncoder,
                         ::testing::Values(EncoderCase{"single", 1, 1, 1}, EncoderCase{"flat", 585, 527, 0},
                                           EncoderCase{"noise", 300, 200, 1}, EncoderCase{"ramp", 611, 37, 2}),
                         [](const auto& info) { return std::string(info.param.label); });

// ----------------------------------------------------------------------- JPEG

struct JpegFacts {
    // A list and not a single value, so that a second frame header would show in the comparison.
    std::vector<int> frameMarkers;  // every SOFn seen
    int precision = 0, width = 0, height = 0, components = 0;
};

JpegFacts readJpegMarkers(const Bytes& b) {
    JpegFacts f;
    // ASSERT cannot be used in a function that returns a value, so a wrong start is recorded and
    // the walk goes on.
    EXPECT_EQ(be16(b, 0), 0xFFD8);
    std::size_t at = 2;
    while (at + 4 <= b.size() && b[at] == 0xFF) {
        int marker = b[at + 1];
        int length = be16(b, at + 2);
        // C4, C8 and CC lie within the range but are no frame headers.
        bool isFrame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (isFrame) {
            f.frameMarkers.push_back(marker);
            // Height comes before width in a frame header.
            f.precision = b.at(at + 4);
            f.height = be16(b, at + 5);
            f.width = be16(b, at + 7);
            f.components = b.at(at + 9);
        }
        if (marker == 0xDA) break;  // entropy-coded data follows
        // The length counts its own two bytes but not the two of the marker: a frame header for
        // three components has length 17, so the next segment starts 19 bytes on.
        at += 2 + static_cast<std::size_t>(length);
    }
    return f;
}

Rgb averageColour(const Bytes& jpeg) {
    jpeg_decompress_struct cinfo{};
    jpeg_error_mgr err{};
    // The error handler must be in place before the decompressor is created, because that call can
    // already report errors.
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_decompress(&cinfo);
    // The library reads straight from this memory, so jpeg has to stay alive until decoding ends.
    jpeg_mem_src(&cinfo, jpeg.data(), static_cast<unsigned long>(jpeg.size()));
    jpeg_read_header(&cinfo, TRUE);
    // Has to stand between reading the header, which sets a default, and the start of decoding. It
    // ensures three samples for each pixel, on which the index 3 * x + k relies.
    cinfo.out_color_space = JCS_RGB;
    jpeg_start_decompress(&cinfo);
    std::vector<JSAMPLE> row(static_cast<std::size_t>(cinfo.output_width) * cinfo.output_components);
    long sum[3] = {0, 0, 0}, n = 0;
    // The library advances output_scanline itself with each row read. n counts pixels, not
    // samples, so it divides each channel's sum alike.
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW rows[1] = {row.data()};
        jpeg_read_scanlines(&cinfo, rows, 1);
        for (std::size_t x = 0; x < cinfo.output_width; ++x, ++n)
            for (int k = 0; k < 3; ++k) sum[k] += row[3 * x + k];
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return {static_cast<int>(sum[0] / n), static_cast<int>(sum[1] / n), static_cast<int>(sum[2] / n)};
}

class CloseButton : public ::testing::TestWithParam<const char*> {};

TEST_P(CloseButton, Baseline28By28Colour) {
    JpegFacts f = readJpegMarkers(committed(GetParam()));
    // Exactly one frame header, and it must be the baseline kind; a progressive file would carry
    // C2.
    EXPECT_EQ(f.frameMarkers, std::vector<int>{0xC0});
    EXPECT_EQ(f.precision, 8);
    EXPECT_EQ(f.width, 28);
    EXPECT_EQ(f.height, 28);
    EXPECT_EQ(f.components, 3);
}

INSTANTIATE_TEST_SUITE_P(Pictures, CloseButton, ::testing::Values("close_normal.jpg", "close_hot.jpg"),
                         [](const auto& info) { return info.index == 0 ? "normal" : "hot"; });

TEST(CloseButtonColour, OrangeOnAverageAndLighterWhenHot) {
    Rgb normal = averageColour(committed("close_normal.jpg"));
    Rgb hot = averageColour(committed("close_hot.jpg"));
    const Rgb want{245, 110, 15};
    // Each channel may differ by up to 8, so red may lie between 237 and 253.
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(normal[k], want[k], 8) << "channel " << k;
    // The three channels together must rise by more than 10, and green alone may not fall.
    EXPECT_GT(hot[0] + hot[1] + hot[2], normal[0] + normal[1] + normal[2] + 10);
    EXPECT_GE(hot[1], normal[1]);
}

// ------------------------------------------------------------------------ ICO

TEST(ProgramIcon, TwelveImagesInFourSizesAndThreeDepths) {
    Bytes b = committed("program.ico");
    // The header of 6 bytes holds a zero, the type 1 for icons and the number of images.
    ASSERT_GE(b.size(), 6u);
    EXPECT_EQ(le16(b, 0), 0);
    EXPECT_EQ(le16(b, 2), 1);
    ASSERT_EQ(le16(b, 4), 12);
    std::set<std::pair<int, int>> seen;
    for (int i = 0; i < 12; ++i) {
        // Directory entries take 16 bytes each after the header, so the third starts at byte 38.
        std::size_t e = 6 + 16 * static_cast<std::size_t>(i);
        int size = b.at(e), bits = le16(b, e + 6);
        std::uint32_t bytes = le32(b, e + 8), offset = le32(b, e + 12);
        SCOPED_TRACE("image " + std::to_string(size) + " px, " + std::to_string(bits) + " bits");
        EXPECT_EQ(b.at(e + 1), size);
        // The colour count is a single byte: 16 for 4 bits, and 0 for 8 bits, since 256 does not
        // fit, as well as for 32 bits.
        EXPECT_EQ(b.at(e + 2), bits == 4 ? 16 : 0);
        EXPECT_EQ(le16(b, e + 4), 1);
        seen.insert({size, bits});
        // Must hold before the image's own header is read. The sum is made in size_t, so that two
        // large 32-bit values do not wrap around in a 64-bit build.
        ASSERT_LE(static_cast<std::size_t>(offset) + bytes, b.size());
        // The image is a BMP without file header: twice the height (colours and
        // mask), its palette, and both bitmaps with rows padded to 4 bytes.
        EXPECT_EQ(le32(b, offset), 40u);
        EXPECT_EQ(static_cast<int>(le32(b, offset + 4)), size);
        EXPECT_EQ(static_cast<int>(le32(b, offset + 8)), 2 * size);
        // Depth and compression as in the BMP header; a compression of 0 means plain rows, on
        // which the size calculated below depends.
        EXPECT_EQ(le16(b, offset + 14), bits);
        EXPECT_EQ(le32(b, offset + 16), 0u);
        // Palette entries take 4 bytes, so 4 << bits gives 64 bytes for 4 bits and 1024 for 8;
        // 32-bit images have none.
        std::size_t palette = bits == 32 ? 0 : 4u << bits;
        // Rows are rounded up to whole 32-bit units. At 24 pixels and 4 bits a colour row takes 12
        // bytes and a mask row 4, so the image has 40 + 64 + 16 * 24 = 488 bytes.
        std::size_t colourRow = ((size * bits + 31) / 32) * 4, maskRow = ((size + 31) / 32) * 4;
        EXPECT_EQ(bytes, 40 + palette + (colourRow + maskRow) * size);
    }
    std::set<std::pair<int, int>> want;
    for (int size : {16, 24, 32, 48})
        for (int bits : {4, 8, 32}) want.insert({size, bits});
    // With twelve entries and twelve wanted pairs, equality also rules out a size and depth that
    // occurs twice.
    EXPECT_EQ(seen, want);
}

}  // namespace
