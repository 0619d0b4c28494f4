/*
 * Builds a Windows icon file from square images of 4, 8 or 32 bits. Each image is first encoded on
 * its own by bitmap, because the directory at the front has to state every body's length and
 * offset. encodeIco then writes the directory followed by the bodies in the same order.
 */
#include "tools/pictures/ico_writer.h"

#include <stdexcept>

#include "tools/pictures/byte_order.h"
#include "tools/pictures/quantize.h"

namespace tools::pictures {
namespace {

constexpr int kIconType = 1;
constexpr int kDirectorySize = 6;
constexpr int kEntrySize = 16;
constexpr int kInfoHeaderSize = 40;
// Palette images know only solid or transparent pixels, and this alpha is the dividing line.
constexpr int kOpaqueAlpha = 128;

// BMP rows are padded to whole 32-bit units. A 1-bit row of 16 pixels gives (16 + 31) / 32 = 1
// unit, so 4 bytes.
int rowBytes(int width, int bits) { return ((width * bits + 31) / 32) * 4; }

// Produces the header, the palette if there is one, the colour rows and then the 1-bit mask.
// Throws std::invalid_argument for another bit depth or a pixel count other than size * size.
std::vector<std::uint8_t> bitmap(const IconImage& img) {
    const int n = img.size;
    if (img.bits != 4 && img.bits != 8 && img.bits != 32)
        throw std::invalid_argument("icon images are 4, 8 or 32 bits");
    if (img.pixels.size() != static_cast<std::size_t>(n) * n)
        throw std::invalid_argument("icon pixels do not match the size");
    const int colourRow = rowBytes(n, img.bits), maskRow = rowBytes(n, 1);
    const int paletteEntries = img.bits == 32 ? 0 : 1 << img.bits;
    // Palette, indices and mask all use this one test, so they agree on which pixels are solid. At
    // 32 bits only alpha 0 is masked out, since the stored alpha handles soft edges.
    auto opaque = [&](int x, int y) {
        return img.pixels[static_cast<std::size_t>(y) * n + x].a >= (img.bits == 32 ? 1 : kOpaqueAlpha);
    };

    std::vector<Rgb8> palette;
    std::vector<std::uint8_t> index;
    if (paletteEntries > 0) {
        // Entry 0 is black and serves the transparent pixels; opaque ones may use
        // it too, the mask tells them apart.
        std::vector<Rgb8> solid;
        // Only solid pixels are gathered, so colours hidden under transparency take no palette
        // entries.
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x)
                if (opaque(x, y)) {
                    const Rgba8& p = img.pixels[static_cast<std::size_t>(y) * n + x];
                    solid.push_back({p.r, p.g, p.b});
                }
        palette.push_back({0, 0, 0});
        // One entry less is requested, 15 or 255, because black already holds entry 0.
        for (const Rgb8& c : medianCut(solid, paletteEntries - 1)) palette.push_back(c);
        // Transparent pixels keep index 0: where the mask is set, Windows combines the colour with
        // the screen by XOR, and black leaves the screen unchanged.
        index.assign(static_cast<std::size_t>(n) * n, 0);
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x)
                if (opaque(x, y)) {
                    const Rgba8& p = img.pixels[static_cast<std::size_t>(y) * n + x];
                    index[static_cast<std::size_t>(y) * n + x] =
                        static_cast<std::uint8_t>(nearestEntry(palette, {p.r, p.g, p.b}));
                }
        // The header's zero colour count promises a full table, so the palette is padded, but only
        // after the nearest-colour search.
        palette.resize(static_cast<std::size_t>(paletteEntries), Rgb8{0, 0, 0});
    }

    std::vector<std::uint8_t> out;
    // Counts both bitmaps but not header or palette: 16 pixels at 4 bits give (8 + 4) * 16 = 192.
    const std::uint32_t imageBytes = static_cast<std::uint32_t>((colourRow + maskRow) * n);
    putLe32(out, kInfoHeaderSize);
    putLe32(out, static_cast<std::uint32_t>(n));
    // The height field covers the colour rows and the mask rows together, hence twice the size.
    putLe32(out, static_cast<std::uint32_t>(2 * n));  // colour bitmap and mask
    putLe16(out, 1);                                  // planes
    putLe16(out, static_cast<std::uint32_t>(img.bits));
    putLe32(out, 0);  // uncompressed
    putLe32(out, imageBytes);
    putLe32(out, 0);
    putLe32(out, 0);
    putLe32(out, 0);  // all palette entries used
    putLe32(out, 0);
    // Palette entries are stored blue, green, red and a zero byte. At 32 bits the palette is empty
    // and nothing is written.
    for (const Rgb8& c : palette) out.insert(out.end(), {c.b, c.g, c.r, 0});

    // BMP rows run from the bottom up. Each row starts zeroed, so its padding bytes are 0.
    for (int y = n - 1; y >= 0; --y) {
        std::vector<std::uint8_t> row(static_cast<std::size_t>(colourRow), 0);
        for (int x = 0; x < n; ++x) {
            const Rgba8& p = img.pixels[static_cast<std::size_t>(y) * n + x];
            if (img.bits == 32) {
                row[4 * x] = p.b;
                row[4 * x + 1] = p.g;
                row[4 * x + 2] = p.r;
                row[4 * x + 3] = p.a;
            } else if (img.bits == 8) {
                row[x] = index[static_cast<std::size_t>(y) * n + x];
            } else {
                std::uint8_t v = index[static_cast<std::size_t>(y) * n + x];
                // The left pixel of a pair takes the high half of the byte: indices 5 and 3 become
                // 0x53.
                row[x / 2] |= static_cast<std::uint8_t>(x % 2 == 0 ? v << 4 : v);
            }
        }
        out.insert(out.end(), row.begin(), row.end());
    }
    for (int y = n - 1; y >= 0; --y) {
        std::vector<std::uint8_t> row(static_cast<std::size_t>(maskRow), 0);
        // A set bit means transparent, with the leftmost pixel in the top bit: x = 10 sets 0x20 in
        // byte 1.
        for (int x = 0; x < n; ++x)
            if (!opaque(x, y)) row[x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
        out.insert(out.end(), row.begin(), row.end());
    }
    return out;
}

}  // namespace

std::vector<std::uint8_t> encodeIco(const std::vector<IconImage>& images) {
    std::vector<std::vector<std::uint8_t>> bodies;
    for (const IconImage& img : images) bodies.push_back(bitmap(img));
    std::vector<std::uint8_t> out;
    putLe16(out, 0);
    putLe16(out, kIconType);
    putLe16(out, static_cast<std::uint32_t>(images.size()));
    // The first body starts right after the directory; with three images that is 6 + 16 * 3 = 54.
    std::uint32_t offset = static_cast<std::uint32_t>(kDirectorySize + kEntrySize * images.size());
    for (std::size_t i = 0; i < images.size(); ++i) {
        const IconImage& img = images[i];
        // The size has a single byte, in which 0 stands for 256.
        out.push_back(static_cast<std::uint8_t>(img.size >= 256 ? 0 : img.size));
        out.push_back(static_cast<std::uint8_t>(img.size >= 256 ? 0 : img.size));
        out.push_back(static_cast<std::uint8_t>(img.bits == 4 ? 16 : 0));  // 0: 256 or more colours
        out.push_back(0);
        putLe16(out, 1);
        putLe16(out, static_cast<std::uint32_t>(img.bits));
        putLe32(out, static_cast<std::uint32_t>(bodies[i].size()));
        putLe32(out, offset);
        offset += static_cast<std::uint32_t>(bodies[i].size());
    }
    // Must follow the order of the entries, because the offsets were added up in that order.
    for (const auto& b : bodies) out.insert(out.end(), b.begin(), b.end());
    return out;
}

}  // namespace tools::pictures
