#include "ui/controls/picture.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

extern "C" {
#include <jpeglib.h>
#include <jerror.h>
}

#include <map>

#include "platform/owners.h"
#include "platform/resources.h"

namespace ui::controls {
namespace {

// Larger pictures than this are refused rather than allocated: the
// program's own are a few hundred pixels wide.
constexpr int kMaxSide = 1 << 14;

constexpr unsigned char kGifSignature87[] = {'G', 'I', 'F', '8', '7', 'a'};
constexpr unsigned char kGifSignature89[] = {'G', 'I', 'F', '8', '9', 'a'};
constexpr unsigned char kJpegSignature[] = {0xFF, 0xD8, 0xFF};

template <size_t N>
bool startsWith(const void* data, size_t size, const unsigned char (&signature)[N]) {
    return size >= N && std::memcmp(data, signature, N) == 0;
}

std::uint32_t packRgb(unsigned r, unsigned g, unsigned b) { return (r << 16) | (g << 8) | b; }

// Where a GIF keeps what the decoder reads (87a and 89a alike).
namespace gif_layout {
constexpr size_t kSignatureSize = 6;
constexpr uint8_t kColorTableFlag = 0x80;      // screen and image flags: a colour table follows
constexpr uint8_t kColorTableSizeBits = 0x07;  // the table has 2 << n entries of 3 bytes
constexpr uint8_t kExtensionIntroducer = 0x21;
constexpr uint8_t kGraphicControlLabel = 0xF9;
constexpr size_t kGraphicControlSize = 4;  // flags, delay (2), transparent index
constexpr uint8_t kTransparentFlag = 0x01;
constexpr uint8_t kImageSeparator = 0x2C;
constexpr uint8_t kInterlaceFlag = 0x40;
constexpr int kMaxCodeBits = 12;
constexpr int kMaxCodes = 1 << kMaxCodeBits;
}  // namespace gif_layout

// Reads bytes in order, every read checked against the end.
class ByteReader {
public:
    ByteReader(const void* data, size_t size) : data_(static_cast<const uint8_t*>(data)), size_(size) {}
    bool u8(uint8_t& v) {
        if (at_ >= size_) return false;
        v = data_[at_++];
        return true;
    }
    bool u16(uint16_t& v) {
        uint8_t lo = 0, hi = 0;
        if (!u8(lo) || !u8(hi)) return false;
        v = uint16_t(lo | hi << 8);
        return true;
    }
    bool take(size_t n, const uint8_t*& at) {
        if (n > size_ - at_) return false;
        at = data_ + at_;
        at_ += n;
        return true;
    }
    // Sub-blocks (a length byte, then that many bytes) up to the empty one,
    // their bytes appended to `out` when it is given.
    bool subBlocks(std::vector<uint8_t>* out) {
        for (;;) {
            uint8_t length = 0;
            const uint8_t* bytes = nullptr;
            if (!u8(length)) return false;
            if (length == 0) return true;
            if (!take(length, bytes)) return false;
            if (out) out->insert(out->end(), bytes, bytes + length);
        }
    }

private:
    const uint8_t* data_;
    size_t size_;
    size_t at_ = 0;
};

// The LZW code stream of a GIF image: `pixels` colour indices, or false
// when the stream is cut short or names a code the table does not hold.
bool decodeLzw(const std::vector<uint8_t>& stream, int minCodeSize, size_t pixels, std::vector<uint8_t>& out) {
    using namespace gif_layout;
    if (minCodeSize < 1 || minCodeSize > 8) return false;
    const int clear = 1 << minCodeSize, end = clear + 1;
    std::vector<uint16_t> prefix(kMaxCodes);
    // A string is at most one index longer than the table has entries.
    std::vector<uint8_t> suffix(kMaxCodes), first(kMaxCodes), string(kMaxCodes + 1);
    for (int c = 0; c < clear; ++c) suffix[size_t(c)] = first[size_t(c)] = uint8_t(c);
    int next = end + 1, codeBits = minCodeSize + 1, previous = -1, held = 0;
    uint32_t bits = 0;
    size_t at = 0;
    out.clear();
    out.reserve(pixels);
    while (out.size() < pixels) {
        while (held < codeBits) {
            if (at == stream.size()) return false;
            bits |= uint32_t(stream[at++]) << held;
            held += 8;
        }
        int code = int(bits & ((1u << codeBits) - 1));
        bits >>= codeBits;
        held -= codeBits;
        if (code == clear) {
            next = end + 1;
            codeBits = minCodeSize + 1;
            previous = -1;
            continue;
        }
        if (code == end) break;
        if (previous < 0) {
            if (code > clear) return false;
            out.push_back(uint8_t(code));
            previous = code;
            continue;
        }
        if (code > next || code == end || (code == next && next == kMaxCodes)) return false;
        const int read = code;
        size_t length = 0;
        // A code not yet in the table is the previous string and its first index.
        if (code == next) {
            string[length++] = first[size_t(previous)];
            code = previous;
        }
        // Every entry's prefix is an earlier code, so this ends.
        while (code > end) {
            string[length++] = suffix[size_t(code)];
            code = prefix[size_t(code)];
        }
        string[length++] = uint8_t(code);
        for (size_t k = length; k-- > 0 && out.size() < pixels;) out.push_back(string[k]);
        if (next < kMaxCodes) {
            prefix[size_t(next)] = uint16_t(previous);
            suffix[size_t(next)] = uint8_t(code);
            first[size_t(next)] = first[size_t(previous)];
            if (++next == 1 << codeBits && codeBits < kMaxCodeBits) ++codeBits;
        }
        previous = read;
    }
    return out.size() == pixels;
}

}  // namespace

// GIF decoded here rather than by the platform's imaging component, whose
// first use costs the program's start a library load and its set-up: the
// first image, with the colour table it names (its own, else the global
// one) and the transparent index of the graphic control block before it;
// interlaced rows put back in order. Transparent pixels stand for white,
// the colour the program's pictures were drawn against; an index past the
// table is black.
bool decodeGif(const void* data, size_t size, Picture& out) {
    using namespace gif_layout;
    ByteReader in(data, size);
    const uint8_t* skipped = nullptr;
    uint16_t screenWidth = 0, screenHeight = 0;
    uint8_t flags = 0, background = 0, aspect = 0;
    if (!in.take(kSignatureSize, skipped) || !in.u16(screenWidth) || !in.u16(screenHeight) || !in.u8(flags) ||
        !in.u8(background) || !in.u8(aspect))
        return false;
    auto colorTable = [&](uint8_t tableFlags, const uint8_t*& table, size_t& entries) {
        if (!(tableFlags & kColorTableFlag)) return true;
        entries = size_t(2) << (tableFlags & kColorTableSizeBits);
        return in.take(3 * entries, table);
    };
    const uint8_t* table = nullptr;
    size_t entries = 0;
    if (!colorTable(flags, table, entries)) return false;
    int transparent = -1;
    for (;;) {
        uint8_t block = 0;
        if (!in.u8(block)) return false;
        if (block == kImageSeparator) break;
        uint8_t label = 0;
        if (block != kExtensionIntroducer || !in.u8(label)) return false;  // the trailer, or no GIF block
        std::vector<uint8_t> body;
        if (!in.subBlocks(&body)) return false;
        if (label == kGraphicControlLabel && body.size() >= kGraphicControlSize)
            transparent = (body[0] & kTransparentFlag) ? body[3] : -1;
    }
    uint16_t left = 0, top = 0, width = 0, height = 0;
    uint8_t imageFlags = 0, minCodeSize = 0;
    if (!in.u16(left) || !in.u16(top) || !in.u16(width) || !in.u16(height) || !in.u8(imageFlags)) return false;
    if (!colorTable(imageFlags, table, entries)) return false;
    if (width == 0 || height == 0 || width > kMaxSide || height > kMaxSide) return false;
    std::vector<uint8_t> stream, indices;
    if (!in.u8(minCodeSize) || !in.subBlocks(&stream)) return false;
    if (!decodeLzw(stream, minCodeSize, size_t(width) * height, indices)) return false;
    Picture picture;
    if (!picture.allocate(width, height)) return false;
    // Interlaced rows come in four passes: every eighth from 0, every
    // eighth from 4, every fourth from 2, every second from 1.
    const int passStart[] = {0, 4, 2, 1}, passStep[] = {8, 8, 4, 2};
    const bool interlaced = (imageFlags & kInterlaceFlag) != 0;
    size_t source = 0;
    for (int pass = 0; pass < (interlaced ? 4 : 1); ++pass)
        for (int y = interlaced ? passStart[pass] : 0; y < height; y += interlaced ? passStep[pass] : 1)
            for (int x = 0; x < width; ++x) {
                const uint8_t index = indices[source++];
                std::uint32_t color = 0;
                if (index == transparent)
                    color = packRgb(255, 255, 255);
                else if (index < entries)
                    color = packRgb(table[3 * index], table[3 * index + 1], table[3 * index + 2]);
                picture.bits_[size_t(y) * width + size_t(x)] = color;
            }
    out = std::move(picture);
    return true;
}

namespace {

struct JpegError {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    bool truncated;
};

void jpegFail(j_common_ptr cinfo) { std::longjmp(reinterpret_cast<JpegError*>(cinfo->err)->jump, 1); }

// Warnings are silent; a stream that ends early would be padded with grey
// by the library, which counts as undecodable here.
void jpegMessage(j_common_ptr cinfo, int level) {
    auto* err = reinterpret_cast<JpegError*>(cinfo->err);
    if (level < 0 && err->manager.msg_code == JWRN_JPEG_EOF) err->truncated = true;
}

// Everything that setjmp must not skip lives outside the decoding function.
struct JpegState {
    jpeg_decompress_struct cinfo;
    JpegError err;
    std::vector<JSAMPLE> row;
};

bool decodeJpegRows(JpegState& s, const void* data, size_t size, Picture& picture) {
    if (setjmp(s.err.jump)) return false;
    jpeg_mem_src(&s.cinfo, static_cast<const unsigned char*>(data), static_cast<unsigned long>(size));
    if (jpeg_read_header(&s.cinfo, TRUE) != JPEG_HEADER_OK) return false;
    s.cinfo.out_color_space = JCS_RGB;
    if (s.cinfo.image_width == 0 || s.cinfo.image_height == 0 || s.cinfo.image_width > kMaxSide ||
        s.cinfo.image_height > kMaxSide)
        return false;
    jpeg_start_decompress(&s.cinfo);
    if (s.cinfo.output_components != 3) return false;
    const int width = static_cast<int>(s.cinfo.output_width);
    const int height = static_cast<int>(s.cinfo.output_height);
    // No object with a destructor may live in this frame past setjmp.
    picture = Picture::filled(width, height, RGB(0, 0, 0));
    if (picture.empty()) return false;
    s.row.resize(static_cast<size_t>(width) * 3);
    while (s.cinfo.output_scanline < s.cinfo.output_height) {
        const int y = static_cast<int>(s.cinfo.output_scanline);
        JSAMPROW rows[1] = {s.row.data()};
        if (jpeg_read_scanlines(&s.cinfo, rows, 1) != 1) return false;
        for (int x = 0; x < width; ++x) picture.setPixel(x, y, RGB(s.row[x * 3], s.row[x * 3 + 1], s.row[x * 3 + 2]));
    }
    jpeg_finish_decompress(&s.cinfo);
    return !s.err.truncated;
}

}  // namespace

// Baseline (and progressive) JPEG through libjpeg into 24-bit RGB rows.
bool decodeJpeg(const void* data, size_t size, Picture& out) {
    if (size > 0xFFFFFFFFu) return false;
    auto state = std::make_unique<JpegState>();
    state->cinfo.err = jpeg_std_error(&state->err.manager);
    state->err.manager.error_exit = jpegFail;
    state->err.manager.emit_message = jpegMessage;
    state->err.truncated = false;
    jpeg_create_decompress(&state->cinfo);
    Picture picture;
    bool ok = decodeJpegRows(*state, data, size, picture);
    jpeg_destroy_decompress(&state->cinfo);
    if (!ok) return false;
    out = std::move(picture);
    return true;
}

Picture::~Picture() { release(); }

Picture::Picture(Picture&& other) noexcept
    : bitmap_(std::move(other.bitmap_)),
      bits_(std::exchange(other.bits_, nullptr)),
      width_(std::exchange(other.width_, 0)),
      height_(std::exchange(other.height_, 0)) {}

Picture& Picture::operator=(Picture&& other) noexcept {
    if (this != &other) {
        release();
        bitmap_ = std::move(other.bitmap_);
        bits_ = std::exchange(other.bits_, nullptr);
        width_ = std::exchange(other.width_, 0);
        height_ = std::exchange(other.height_, 0);
    }
    return *this;
}

void Picture::release() {
    bitmap_.reset();
    bits_ = nullptr;
    width_ = height_ = 0;
}

bool Picture::allocate(int width, int height) {
    release();
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) return false;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // top-down: row 0 first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    platform::Bitmap bitmap(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!bitmap || !bits) return false;
    bitmap_ = std::move(bitmap);
    bits_ = static_cast<std::uint32_t*>(bits);
    width_ = width;
    height_ = height;
    return true;
}

Picture Picture::fromBytes(const void* data, size_t size) {
    Picture picture;
    if (!data) return picture;
    if (startsWith(data, size, kGifSignature87) || startsWith(data, size, kGifSignature89))
        decodeGif(data, size, picture);
    else if (startsWith(data, size, kJpegSignature))
        decodeJpeg(data, size, picture);
    return picture;
}

Picture Picture::fromResource(int id) {
    auto bytes = platform::resourceBytes(id);
    return fromBytes(bytes.data(), bytes.size());
}

std::shared_ptr<const Picture> programPicture(int id) {
    // Destroyed only with the program's statics, after its last window.
    static std::map<int, std::shared_ptr<const Picture>> decoded;
    auto& picture = decoded[id];
    if (!picture) picture = std::make_shared<const Picture>(Picture::fromResource(id));
    return picture;
}

Picture Picture::filled(int width, int height, COLORREF color) {
    Picture picture;
    if (!picture.allocate(width, height)) return picture;
    std::uint32_t value = packRgb(GetRValue(color), GetGValue(color), GetBValue(color));
    for (size_t i = 0, n = size_t(width) * height; i < n; ++i) picture.bits_[i] = value;
    return picture;
}

COLORREF Picture::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
    std::uint32_t px = bits_[size_t(y) * width_ + x];
    return RGB((px >> 16) & 0xFF, (px >> 8) & 0xFF, px & 0xFF);
}

void Picture::setPixel(int x, int y, COLORREF color) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    bits_[size_t(y) * width_ + x] = packRgb(GetRValue(color), GetGValue(color), GetBValue(color));
}

const std::uint32_t* Picture::row(int y) const {
    if (y < 0 || y >= height_) return nullptr;
    return bits_ + size_t(y) * width_;
}

void Picture::drawAt(HDC dc, int x, int y) const {
    if (empty()) return;
    platform::MemoryDc source(dc);
    platform::Selection selected(source.get(), bitmap_.get());
    BitBlt(dc, x, y, width_, height_, source.get(), 0, 0, SRCCOPY);
}

void Picture::drawStretched(HDC dc, const RECT& rect) const {
    if (empty()) return;
    platform::MemoryDc source(dc);
    platform::Selection selected(source.get(), bitmap_.get());
    // Shrinking averages the source pixels (halftone), so a small icon keeps
    // its shape instead of losing whole rows; enlarging repeats them.
    const int w = rect.right - rect.left, h = rect.bottom - rect.top;
    int oldMode = SetStretchBltMode(dc, (w < width_ || h < height_) ? HALFTONE : COLORONCOLOR);
    POINT oldOrigin;
    SetBrushOrgEx(dc, 0, 0, &oldOrigin);
    StretchBlt(dc, rect.left, rect.top, w, h, source.get(), 0, 0, width_, height_, SRCCOPY);
    SetBrushOrgEx(dc, oldOrigin.x, oldOrigin.y, nullptr);
    SetStretchBltMode(dc, oldMode);
}

}  // namespace ui::controls
