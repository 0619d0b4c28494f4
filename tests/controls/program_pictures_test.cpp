// The program's own pictures through the program's decoding: sizes, the
// key-colour pixels that cut the window outlines, the close-button faces.
#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "tests/controls/test_host.h"
#include "ui/controls/picture.h"

using ui::controls::Picture;

namespace {

// Matched exactly, with no tolerance, so decoding must deliver pure green unchanged: a pixel one
// step off would no longer count as a key pixel.
constexpr COLORREF kKey = RGB(0, 255, 0);

Picture load(int id) { return Picture::fromResource(id); }

// Collects the coordinates of each key pixel as (x, y). A set makes the comparison independent of
// scan order, and an empty picture, having no width, gives an empty set.
std::set<std::pair<int, int>> keyPixels(const Picture& p) {
    std::set<std::pair<int, int>> found;
    for (int y = 0; y < p.height(); ++y)
        for (int x = 0; x < p.width(); ++x)
            if (p.pixel(x, y) == kKey) found.insert({x, y});
    return found;
}

TEST(ProgramPictures, BackgroundsHaveTheirSizeAndKeyPixels) {
    Picture main = load(101);
    ASSERT_FALSE(main.empty());
    EXPECT_EQ(main.width(), 585);
    EXPECT_EQ(main.height(), 527);
    // Equality of the whole set also fails on a stray key pixel anywhere inside the picture, not
    // just on a missing corner pixel.
    EXPECT_EQ(keyPixels(main),
              (std::set<std::pair<int, int>>{{0, 0}, {1, 0}, {0, 1}, {583, 0}, {584, 0}, {584, 1}, {584, 2}}));

    Picture about = load(102);
    ASSERT_FALSE(about.empty());
    EXPECT_EQ(about.width(), 395);
    EXPECT_EQ(about.height(), 294);
    std::set<std::pair<int, int>> expected{{0, 0}, {1, 0}, {0, 1}, {0, 2}, {394, 4}, {394, 5}};
    // The right corner is a staircase: four pixels in rows 0 and 1, three in row 2, two in row 3,
    // one in rows 4 and 5. With the four on the left that makes 19 pixels.
    for (int x = 391; x <= 394; ++x) expected.insert({{x, 0}, {x, 1}});
    for (int x = 392; x <= 394; ++x) expected.insert({x, 2});
    expected.insert({{393, 3}, {394, 3}});
    EXPECT_EQ(keyPixels(about), expected);
}

TEST(ProgramPictures, CloseButtonFacesAreOrangeAndTheHotOneLighter) {
    // Averages each channel with integer division. The pixel count is the divisor, so the picture
    // must not be empty; the assertions below end the test before that could happen.
    auto average = [](const Picture& p) {
        long r = 0, g = 0, b = 0;
        for (int y = 0; y < p.height(); ++y)
            for (int x = 0; x < p.width(); ++x) {
                COLORREF c = p.pixel(x, y);
                r += GetRValue(c);
                g += GetGValue(c);
                b += GetBValue(c);
            }
        long n = long(p.width()) * p.height();
        return RGB(r / n, g / n, b / n);
    };
    Picture normal = load(103), hot = load(104);
    ASSERT_FALSE(normal.empty());
    ASSERT_FALSE(hot.empty());
    for (const Picture* p : {&normal, &hot}) {
        EXPECT_EQ(p->width(), 28);
        EXPECT_EQ(p->height(), 28);
    }
    COLORREF n = average(normal), h = average(hot);
    EXPECT_TRUE(testhost::colorNear(n, RGB(245, 110, 15), 30));
    EXPECT_GT(GetRValue(h) + GetGValue(h) + GetBValue(h), GetRValue(n) + GetGValue(n) + GetBValue(n));
}

TEST(ProgramPictures, MagnifierTransparencyIsWhite) {
    Picture m = load(105);
    ASSERT_FALSE(m.empty());
    EXPECT_EQ(m.width(), 24);
    EXPECT_EQ(m.height(), 24);
    EXPECT_EQ(m.pixel(0, 0), RGB(255, 255, 255));
}

}  // namespace
