// Pictures decoded from bytes, drawn at natural size and stretched; broken
// bytes give an empty picture. Fonts draw as stored.
#include <gtest/gtest.h>

#include <vector>

#include "platform/owners.h"
#include "tests/controls/test_host.h"
#include "tests/controls/test_pictures.h"
#include "ui/controls/font.h"
#include "ui/controls/picture.h"

using testhost::colorNear;
using ui::controls::Font;
using ui::controls::FontSpec;
using ui::controls::Picture;

namespace {

TEST(Picture, GifPixelsWithTransparencyAsWhite) {
    Picture p = Picture::fromBytes(testpictures::kFourByTwoGif, sizeof testpictures::kFourByTwoGif);
    ASSERT_FALSE(p.empty());
    EXPECT_EQ(p.width(), 4);
    EXPECT_EQ(p.height(), 2);
    const COLORREF expected[2][4] = {
        {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255), RGB(255, 255, 255)},
        {RGB(0, 0, 0), RGB(255, 255, 255), RGB(255, 255, 0), RGB(128, 128, 128)},
    };
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) EXPECT_EQ(p.pixel(x, y), expected[y][x]) << x << "," << y;
    EXPECT_EQ(p.row(1)[2], 0xFFFF00u);
}

// Interlaced rows arrive every eighth from 0, every eighth from 4, every
// fourth from 2, then every second from 1: each lands in its own row.
TEST(Picture, InterlacedGifRowsStandInTheirPlaces) {
    Picture p = Picture::fromBytes(testpictures::kInterlaced4x5Gif, sizeof testpictures::kInterlaced4x5Gif);
    ASSERT_FALSE(p.empty());
    ASSERT_EQ(p.width(), 4);
    ASSERT_EQ(p.height(), 5);
    const COLORREF colors[] = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255), RGB(255, 255, 255), RGB(0, 0, 0)};
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 4; ++x) EXPECT_EQ(p.pixel(x, y), colors[(x + y) % 5]) << x << "," << y;
}

TEST(Picture, JpegBaselineAndProgressive) {
    struct Case {
        const unsigned char* data;
        size_t size;
        COLORREF top;
    } cases[] = {
        {testpictures::kOrange28Jpeg, sizeof testpictures::kOrange28Jpeg, RGB(200, 20, 20)},
        {testpictures::kOrange28ProgressiveJpeg, sizeof testpictures::kOrange28ProgressiveJpeg, RGB(245, 110, 15)},
    };
    for (const Case& c : cases) {
        Picture p = Picture::fromBytes(c.data, c.size);
        ASSERT_FALSE(p.empty());
        EXPECT_EQ(p.width(), 28);
        EXPECT_EQ(p.height(), 28);
        EXPECT_TRUE(colorNear(p.pixel(14, 20), RGB(245, 110, 15), 6));
        EXPECT_TRUE(colorNear(p.pixel(14, 0), c.top, 12));
    }
}

TEST(Picture, UndecodableBytesGiveAnEmptyPicture) {
    const auto& gif = testpictures::kFourByTwoGif;
    const auto& jpeg = testpictures::kOrange28Jpeg;
    std::vector<unsigned char> noise(300);
    for (size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<unsigned char>(i * 37 + 11);
    std::vector<unsigned char> jpegNoise(jpeg, jpeg + 40);
    jpegNoise.insert(jpegNoise.end(), noise.begin(), noise.end());
    // A 1 x 1 GIF whose first code (7, of three bits) lies beyond its table.
    const unsigned char badCode[] = {'G', 'I', 'F',  '8', '9', 'a', 1, 0, 1, 0, 0x80, 0, 0, 0, 0,    0, 255,
                                     255, 255, 0x2C, 0,   0,   0,   0, 1, 0, 1, 0,    0, 2, 1, 0x07, 0, 0x3B};
    struct Case {
        const char* name;
        const unsigned char* data;
        size_t size;
    } cases[] = {
        {"nothing", nullptr, 0},
        {"empty", gif, 0},
        {"gif signature only", gif, 6},
        {"gif cut in the header", gif, 20},
        {"gif cut in its image data", gif, sizeof gif - 5},
        {"gif naming a code its table lacks", badCode, sizeof badCode},
        {"jpeg signature only", jpeg, 3},
        {"jpeg cut in half", jpeg, sizeof jpeg / 2},
        {"jpeg header then noise", jpegNoise.data(), jpegNoise.size()},
        {"noise", noise.data(), noise.size()},
    };
    for (const Case& c : cases) {
        Picture p = Picture::fromBytes(c.data, c.size);
        EXPECT_TRUE(p.empty()) << c.name;
        EXPECT_EQ(p.width(), 0) << c.name;
        EXPECT_EQ(p.pixel(0, 0), 0u) << c.name;
    }
}

TEST(Picture, DrawsAtNaturalSizeAndStretched) {
    Picture p = Picture::fromBytes(testpictures::kFourByTwoGif, sizeof testpictures::kFourByTwoGif);
    ASSERT_FALSE(p.empty());
    testhost::Host host;
    host.extraPaint = [&](HDC dc) {
        p.drawAt(dc, 10, 10);
        RECT big{100, 100, 140, 120};  // ten times as wide and high
        p.drawStretched(dc, big);
        RECT small{200, 100, 202, 101};  // half as wide and high
        p.drawStretched(dc, small);
    };
    InvalidateRect(host.hwnd(), nullptr, TRUE);
    host.settle();
    EXPECT_EQ(host.pixel(10, 10), RGB(255, 0, 0));
    EXPECT_EQ(host.pixel(13, 11), RGB(128, 128, 128));
    EXPECT_EQ(host.pixel(14, 10), RGB(255, 255, 255));  // beyond the picture: untouched
    EXPECT_TRUE(colorNear(host.pixel(103, 103), RGB(255, 0, 0), 8));
    EXPECT_TRUE(colorNear(host.pixel(125, 115), RGB(255, 255, 0), 8));
    EXPECT_TRUE(colorNear(host.pixel(136, 103), RGB(255, 255, 255), 8));
    EXPECT_EQ(host.pixel(140, 103), RGB(255, 255, 255));
    // Shrunk, a pixel stands for several: nothing beyond the target changes.
    EXPECT_NE(host.pixel(200, 100), RGB(255, 255, 255));
    EXPECT_EQ(host.pixel(202, 100), RGB(255, 255, 255));
    EXPECT_EQ(host.pixel(200, 101), RGB(255, 255, 255));
}

// What `text` leaves when drawn black on white in `font`: its dark pixels,
// and the rows from the first to the last one that has any.
struct Ink {
    int pixels = 0;
    int rows = 0;
};

Ink inkOf(HFONT font, const wchar_t* text) {
    constexpr int kSide = 80;
    platform::WindowDc screen(nullptr);
    platform::MemoryDc dc(screen.get());
    platform::Bitmap canvas(CreateCompatibleBitmap(screen.get(), kSide, kSide));
    platform::Selection selectedCanvas(dc.get(), canvas.get());
    RECT all{0, 0, kSide, kSide};
    FillRect(dc.get(), &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    {
        platform::Selection selectedFont(dc.get(), font);
        SetBkMode(dc.get(), TRANSPARENT);
        SetTextColor(dc.get(), RGB(0, 0, 0));
        TextOutW(dc.get(), 8, 8, text, static_cast<int>(wcslen(text)));
    }
    Ink ink;
    int first = -1, last = -1;
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x)
            if (GetGValue(GetPixel(dc.get(), x, y)) < 128) {
                ++ink.pixels;
                if (first < 0) first = y;
                last = y;
            }
    ink.rows = first < 0 ? 0 : last - first + 1;
    return ink;
}

// A stored font draws at its character height (the cell less the internal
// leading) and in its weight.
TEST(Font, StoredFontDrawsAtItsHeightAndInItsWeight) {
    Font bold(FontSpec{L"Tahoma", 16, FW_BOLD});
    Font normal(FontSpec{L"Tahoma", 16, FW_NORMAL});
    Font twiceAsHigh(FontSpec{L"Tahoma", 32, FW_NORMAL});
    ASSERT_NE(bold.handle(), GetStockObject(DEFAULT_GUI_FONT));

    platform::WindowDc screen(nullptr);
    {
        // Which face draws is the font mapper's choice (a locale may map
        // Tahoma to another): only its measures are the stored font's.
        platform::Selection selected(screen.get(), bold.handle());
        TEXTMETRICW tm{};
        GetTextMetricsW(screen.get(), &tm);
        EXPECT_EQ(tm.tmHeight - tm.tmInternalLeading, 16);
    }
    const Ink boldInk = inkOf(bold.handle(), L"H"), normalInk = inkOf(normal.handle(), L"H");
    const Ink highInk = inkOf(twiceAsHigh.handle(), L"H");
    ASSERT_GT(normalInk.pixels, 0);
    EXPECT_GT(boldInk.pixels, normalInk.pixels * 5 / 4) << "bold strokes are wider";
    EXPECT_EQ(boldInk.rows, normalInk.rows) << "the weight leaves the height";
    EXPECT_NEAR(highInk.rows, 2 * normalInk.rows, 2) << "twice the height draws twice as tall";
}

TEST(Font, NoStoredFontGivesTheGuiFont) {
    Font font(FontSpec{});
    EXPECT_EQ(font.handle(), GetStockObject(DEFAULT_GUI_FONT));
    Font moved = std::move(font);
    EXPECT_EQ(moved.handle(), GetStockObject(DEFAULT_GUI_FONT));
}

}  // namespace
