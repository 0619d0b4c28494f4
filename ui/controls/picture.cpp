#include "ui/controls/picture.h"

#include <objbase.h>
#include <wincodec.h>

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

template <class T>
struct ComPtr {
    T* p = nullptr;
    ~ComPtr() {
        if (p) p->Release();
    }
    T** out() { return &p; }
    T* operator->() const { return p; }
};

}  // namespace

// GIF through the platform's imaging component: the first frame, converted
// to straight-alpha BGRA. Transparent pixels stand for white, the colour
// the program's pictures were drawn against.
bool decodeGif(const void* data, size_t size, Picture& out) {
    if (size > 0xFFFFFFFFu) return false;
    // COM must be up for the imaging factory. The program initialises it at
    // start; a caller that did not (a tool, a test) still gets its picture.
    platform::ComScope com;
    ComPtr<IWICImagingFactory> factory;
    if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                                reinterpret_cast<void**>(factory.out()))))
        return false;
    ComPtr<IWICStream> stream;
    if (FAILED(factory->CreateStream(stream.out()))) return false;
    if (FAILED(stream->InitializeFromMemory(static_cast<BYTE*>(const_cast<void*>(data)), static_cast<DWORD>(size))))
        return false;
    ComPtr<IWICBitmapDecoder> decoder;
    if (FAILED(factory->CreateDecoderFromStream(stream.p, nullptr, WICDecodeMetadataCacheOnDemand, decoder.out())))
        return false;
    ComPtr<IWICBitmapFrameDecode> frame;
    if (FAILED(decoder->GetFrame(0, frame.out()))) return false;
    ComPtr<IWICFormatConverter> converter;
    if (FAILED(factory->CreateFormatConverter(converter.out()))) return false;
    if (FAILED(converter->Initialize(frame.p, GUID_WICPixelFormat32bppBGRA, WICBitmapDitherTypeNone, nullptr, 0.0,
                                     WICBitmapPaletteTypeCustom)))
        return false;
    UINT width = 0, height = 0;
    if (FAILED(converter->GetSize(&width, &height))) return false;
    if (width == 0 || height == 0 || width > kMaxSide || height > kMaxSide) return false;
    Picture picture;
    if (!picture.allocate(static_cast<int>(width), static_cast<int>(height))) return false;
    const UINT stride = width * 4;
    if (FAILED(converter->CopyPixels(nullptr, stride, stride * height, reinterpret_cast<BYTE*>(picture.bits_))))
        return false;
    for (size_t i = 0, n = size_t{width} * height; i < n; ++i) {
        std::uint32_t px = picture.bits_[i];
        unsigned a = px >> 24;
        unsigned r = (px >> 16) & 0xFF, g = (px >> 8) & 0xFF, b = px & 0xFF;
        if (a != 255) {
            r = (r * a + 255 * (255 - a) + 127) / 255;
            g = (g * a + 255 * (255 - a) + 127) / 255;
            b = (b * a + 255 * (255 - a) + 127) / 255;
        }
        picture.bits_[i] = packRgb(r, g, b);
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
