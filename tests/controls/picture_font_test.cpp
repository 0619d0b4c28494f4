// Pictures decoded from bytes, drawn at natural size and stretched; broken
// bytes give an empty picture. Fonts carry the stored creation parameters.
#include <gtest/gtest.h>

#include <vector>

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
    struct Case {
        const char* name;
        const unsigned char* data;
        size_t size;
    } cases[] = {
        {"nothing", nullptr, 0},
        {"empty", gif, 0},
        {"gif signature only", gif, 6},
        {"gif cut in the header", gif, 20},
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

TEST(Font, StoredFontUsesTheCreationParameters) {
    Font font(FontSpec{L"Tahoma", 16, FW_BOLD});
    ASSERT_NE(font.handle(), nullptr);
    LOGFONTW lf{};
    ASSERT_EQ(GetObjectW(font.handle(), sizeof lf, &lf), int(sizeof lf));
    EXPECT_EQ(lf.lfHeight, -16);
    EXPECT_EQ(lf.lfWeight, FW_BOLD);
    EXPECT_EQ(lf.lfCharSet, DEFAULT_CHARSET);
    EXPECT_EQ(lf.lfOutPrecision, OUT_DEFAULT_PRECIS);
    EXPECT_EQ(lf.lfClipPrecision, CLIP_DEFAULT_PRECIS);
    EXPECT_EQ(lf.lfQuality, PROOF_QUALITY);
    EXPECT_EQ(lf.lfPitchAndFamily, DEFAULT_PITCH);
    EXPECT_FALSE(lf.lfItalic || lf.lfUnderline || lf.lfStrikeOut);
    EXPECT_STREQ(lf.lfFaceName, L"Tahoma");
    // The character height, not the cell height, is the stored one.
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font.handle());
    TEXTMETRICW tm{};
    GetTextMetricsW(dc, &tm);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    EXPECT_EQ(tm.tmHeight - tm.tmInternalLeading, 16);
}

TEST(Font, NoStoredFontGivesTheGuiFont) {
    Font font(FontSpec{});
    EXPECT_EQ(font.handle(), GetStockObject(DEFAULT_GUI_FONT));
    Font moved = std::move(font);
    EXPECT_EQ(moved.handle(), GetStockObject(DEFAULT_GUI_FONT));
}

}  // namespace
