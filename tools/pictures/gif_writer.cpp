/*
 * Turns a palette image into the bytes of a complete GIF. encodeGif writes the blocks in the order
 * the format demands and cuts the stream from lzwCompress into length-prefixed sub-blocks.
 * lzwCompress builds its string table as it reads, and passes codes of growing width through
 * BitPacker, which lays them end to end without regard to byte borders.
 */
#include "tools/pictures/gif_writer.h"

#include <algorithm>
#include <cstring>

#include "tools/pictures/byte_order.h"

namespace tools::pictures {
namespace {

constexpr char kSignature[] = "GIF89a";
constexpr std::uint8_t kExtensionIntroducer = 0x21;
constexpr std::uint8_t kGraphicControlLabel = 0xF9;
constexpr std::uint8_t kImageSeparator = 0x2C;
constexpr std::uint8_t kTrailer = 0x3B;
// Global colour table present, 8 bits of colour resolution, unsorted, 2^(7+1) entries.
constexpr std::uint8_t kScreenFlags = 0x80 | (7 << 4) | 7;
constexpr int kTableEntries = 256;
// Fixes the code layout: 0..255 stand for single indices, 256 is clear, 257 is end, and new
// strings start at 258 with 9-bit codes.
constexpr int kMinCodeSize = 8;
constexpr int kMaxCodeBits = 12;
constexpr int kMaxCodes = 1 << kMaxCodeBits;
constexpr std::size_t kMaxSubBlock = 255;

// Packs codes lowest bit first, as GIF requires. Fewer than 8 bits remain between calls, so a
// further 12 fit easily into the 32-bit accumulator. The output vector is borrowed and must
// outlive the packer.
class BitPacker {
public:
    explicit BitPacker(std::vector<std::uint8_t>& out) : out_(out) {}
    void put(int code, int bits) {
        acc_ |= static_cast<std::uint32_t>(code) << count_;
        count_ += bits;
        while (count_ >= 8) {
            out_.push_back(static_cast<std::uint8_t>(acc_ & 0xFF));
            acc_ >>= 8;
            count_ -= 8;
        }
    }
    // Pads the last partial byte with zero bits; without this call its bits would be lost.
    void flush() {
        if (count_ > 0) out_.push_back(static_cast<std::uint8_t>(acc_ & 0xFF));
        acc_ = 0;
        count_ = 0;
    }

private:
    std::vector<std::uint8_t>& out_;
    std::uint32_t acc_ = 0;
    int count_ = 0;
};

}  // namespace

// The indices 7, 7, 7 become the codes 256, 7, 258, 257: the second 7 creates 258 for "7 7", which
// the third then completes. Empty input yields just clear and end, the bytes 00 03 02.
std::vector<std::uint8_t> lzwCompress(const std::vector<std::uint8_t>& indices) {
    const int clear = 1 << kMinCodeSize, end = clear + 1;
    std::vector<std::uint8_t> out;
    BitPacker bits(out);
    // child[prefix * 256 + byte] is the code for prefix followed by byte, or 0.
    std::vector<std::uint16_t> child(static_cast<std::size_t>(kMaxCodes) * 256, 0);
    int codeBits = kMinCodeSize + 1;
    int next = end + 1;
    bits.put(clear, codeBits);
    if (!indices.empty()) {
        int prefix = indices[0];
        for (std::size_t i = 1; i < indices.size(); ++i) {
            int k = indices[i];
            std::uint16_t& slot = child[static_cast<std::size_t>(prefix) * 256 + k];
            // The longer string is already known, so keep extending it and write nothing yet. 0
            // can mark a free slot because new codes start at 258.
            if (slot != 0) {
                prefix = slot;
                continue;
            }
            bits.put(prefix, codeBits);
            // For example, code 512 is the first that needs ten bits, so making it raises the
            // width from 9 to 10.
            slot = static_cast<std::uint16_t>(next);
            // The decoder learns each code one step later, so the width grows
            // once the code just made no longer fits.
            if (next == (1 << codeBits) && codeBits < kMaxCodeBits) ++codeBits;
            ++next;
            if (next == kMaxCodes) {
                // The clear code goes out at the old width, which the decoder is still reading;
                // only then do table and width start afresh.
                bits.put(clear, codeBits);
                std::fill(child.begin(), child.end(), 0);
                codeBits = kMinCodeSize + 1;
                next = end + 1;
            }
            // The byte that broke the match has not been written yet, so it begins the next
            // string, also after a clear.
            prefix = k;
        }
        bits.put(prefix, codeBits);
    }
    bits.put(end, codeBits);
    bits.flush();
    return out;
}

// Width and height must fit 16 bits, and image.index should hold one entry per pixel, row by row.
std::vector<std::uint8_t> encodeGif(const Indexed& image, std::optional<std::uint8_t> transparent) {
    std::vector<std::uint8_t> out(kSignature, kSignature + std::strlen(kSignature));
    putLe16(out, static_cast<std::uint32_t>(image.width));
    putLe16(out, static_cast<std::uint32_t>(image.height));
    out.push_back(kScreenFlags);
    out.push_back(0);  // background colour index
    out.push_back(0);  // no aspect ratio given
    // Always writes 256 entries, since the screen flags announce a table of that size.
    for (int i = 0; i < kTableEntries; ++i) {
        Rgb8 c = i < static_cast<int>(image.palette.size()) ? image.palette[i] : Rgb8{};
        out.insert(out.end(), {c.r, c.g, c.b});
    }
    // This extension applies to the image that follows, so it has to precede the image separator.
    if (transparent) {
        out.insert(out.end(), {kExtensionIntroducer, kGraphicControlLabel, 4,
                               0x01,  // no disposal, no user input, transparent index valid
                               0, 0,  // no delay
                               *transparent, 0});
    }
    out.push_back(kImageSeparator);
    putLe16(out, 0);
    putLe16(out, 0);
    putLe16(out, static_cast<std::uint32_t>(image.width));
    putLe16(out, static_cast<std::uint32_t>(image.height));
    out.push_back(0);  // no local table, not interlaced
    out.push_back(kMinCodeSize);
    std::vector<std::uint8_t> data = lzwCompress(image.index);
    // One length byte can announce at most 255 bytes, so 600 bytes go out as blocks of 255, 255
    // and 90.
    for (std::size_t at = 0; at < data.size(); at += kMaxSubBlock) {
        std::size_t n = std::min(kMaxSubBlock, data.size() - at);
        out.push_back(static_cast<std::uint8_t>(n));
        out.insert(out.end(), data.begin() + static_cast<std::ptrdiff_t>(at),
                   data.begin() + static_cast<std::ptrdiff_t>(at + n));
    }
    // An empty sub-block ends the image data.
    out.push_back(0);
    out.push_back(kTrailer);
    return out;
}

}  // namespace tools::pictures
