// The window backgrounds: an orange header band carrying the icon and the
// product name, a white body with a thin frame, and the key-colour pixels
// that round the top corners when the window is cut to shape.
//
// The program writes light grey texts over the band (title, links, record
// count); the curves keep to the parts of the band that those texts leave
// free, or fade out before they reach them.
#include <algorithm>
#include <utility>

#include "tools/pictures/artwork.h"

namespace tools::pictures {
namespace {

constexpr Colour kBandLeft{255, 31, 0};
constexpr Colour kBandRight{255, 127, 0};
constexpr Colour kWhite{255, 255, 255};
constexpr Colour kOlive{128, 130, 62};
constexpr Colour kLightOrange{250, 196, 146};
constexpr Colour kLetterTop{255, 251, 246};
constexpr Colour kLetterBottom{255, 226, 196};
constexpr Colour kLetterShadow{150, 30, 0, 0.38};

struct Curve {
    Point p0, p1, p2, p3;
    double width;
    double alpha;
    double glow = 0;  // opacity of a wide soft band under the line, 0 for none
};

constexpr double kGlowWidth = 11;
constexpr double kCornerShade = 0.22;

struct Layout {
    int width, height, band;
    std::vector<std::pair<int, int>> key;
    // Box of the product name: right and bottom edge, cap height.
    double nameRight, nameBottom, nameHeight, nameWidth;
    double nameExtension;  // how much wider than the design the letters are
    std::vector<Curve> curves;
};

// Light curve whose opacity swells in the middle and fades at both ends.
void drawCurve(Canvas& c, const Curve& k) {
    std::vector<Point> path = bezier(k.p0, k.p1, k.p2, k.p3, 200);
    auto fading = [](double alpha) {
        return [alpha](double t) {
            double fade = std::min({1.0, t / 0.25, (1 - t) / 0.25});
            return Colour{255, 246, 230, alpha * fade};
        };
    };
    if (k.glow > 0) c.stroke(path, kGlowWidth, fading(k.glow));
    c.stroke(path, k.width, fading(k.alpha));
}

// The pixels next to the cut-out corners are shaded a little, as an
// anti-aliased edge would be, so that the rounding does not look ragged.
void shadeCorners(Picture& p, const std::vector<std::pair<int, int>>& key) {
    auto isKey = [&](int x, int y) { return std::find(key.begin(), key.end(), std::pair{x, y}) != key.end(); };
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < p.width; ++x) {
            if (isKey(x, y)) continue;
            if (!isKey(x - 1, y) && !isKey(x + 1, y) && !isKey(x, y - 1) && !isKey(x, y + 1)) continue;
            Rgb8& px = p.pixels[static_cast<std::size_t>(y) * p.width + x];
            Colour shaded = darker(Colour{double(px.r), double(px.g), double(px.b)}, kCornerShade);
            px = {toByte(shaded.r), toByte(shaded.g), toByte(shaded.b)};
        }
}

Picture drawBackground(const Layout& L) {
    Canvas c(L.width, L.height, kWhite);
    const int band = L.band;

    for (int y = 0; y < band; ++y)
        for (int x = 0; x < L.width; ++x) {
            Colour g = mix(kBandLeft, kBandRight, static_cast<double>(x) / (L.width - 1));
            // A lit top edge and a deeper bottom edge make the band read as a bar
            // rather than a flat stripe.  The rows between stay one colour per
            // column, which keeps the palette free for the curves and letters.
            if (y == 0)
                g = lighter(g, 0.30);
            else if (y == 1)
                g = lighter(g, 0.14);
            else if (y == band - 1)
                g = darker(g, 0.16);
            c.set(x, y, g);
        }

    for (const Curve& k : L.curves) drawCurve(c, k);

    // Product name with a soft shadow, light at the top and creamy below.
    const double ext = L.nameExtension;
    double designWidth = stencilWordWidth("MORVANE", ext, 0);
    double scale = L.nameHeight / 100.0;
    double tracking = (L.nameWidth / scale - designWidth) / 6.0;
    Shape word = stencilWord("MORVANE", ext, tracking);
    double left = L.nameRight - L.nameWidth, top = L.nameBottom - L.nameHeight;
    Box area{static_cast<int>(left) - 2, static_cast<int>(top) - 2, static_cast<int>(L.nameRight) + 3,
             static_cast<int>(L.nameBottom) + 3};
    c.fill(Coverage(placed(word, left + 1.0, top + 1.2, scale, scale), area, 8), kLetterShadow);
    c.fill(Coverage(placed(word, left, top, scale, scale), area, 8), [&](int, int y) {
        double t = std::clamp((y + 0.5 - top) / L.nameHeight, 0.0, 1.0);
        return mix(kLetterTop, kLetterBottom, t);
    });

    c.draw(drawProgramIcon(16), 7, 5);

    // Frame of the body: olive outside, light orange within.
    for (int y = band; y < L.height; ++y) {
        c.set(0, y, kOlive);
        c.set(1, y, kLightOrange);
        c.set(L.width - 1, y, kOlive);
        c.set(L.width - 2, y, kLightOrange);
    }
    for (int x = 1; x < L.width - 1; ++x) {
        c.set(x, L.height - 1, kOlive);
        if (x > 1 && x < L.width - 2) c.set(x, L.height - 2, kLightOrange);
    }

    Picture p{L.width, L.height, c.pixelsOver(kWhite)};
    shadeCorners(p, L.key);
    for (auto [x, y] : L.key) p.pixels[static_cast<std::size_t>(y) * L.width + x] = kKeyColour;
    return p;
}

}  // namespace

Picture drawMainBackground() {
    Layout L;
    L.width = 585;
    L.height = 527;
    L.band = 93;
    L.key = {{0, 0}, {1, 0}, {0, 1}, {583, 0}, {584, 0}, {584, 1}, {584, 2}};
    L.nameRight = 565;
    L.nameBottom = 85;
    L.nameHeight = 28;
    L.nameWidth = 284;
    L.nameExtension = 1.15;
    // Kept below the title and link row (y < 25), above the name (y > 52) on
    // the right, and away from the record count at the lower left.
    L.curves = {
        {{-20, 38}, {130, 22}, {225, 46}, {262, 100}, 1.3, 0.55, 0.07},
        {{-20, 50}, {110, 34}, {195, 58}, {226, 100}, 1.0, 0.40},
        {{118, 100}, {210, 36}, {370, 28}, {600, 38}, 1.2, 0.50, 0.07},
        {{150, 100}, {240, 44}, {410, 38}, {600, 47}, 0.9, 0.36},
    };
    return drawBackground(L);
}

Picture drawAboutBackground() {
    Layout L;
    L.width = 395;
    L.height = 294;
    L.band = 64;
    L.key = {{0, 0},   {1, 0},   {0, 1},   {0, 2},   {391, 0}, {392, 0}, {393, 0}, {394, 0}, {391, 1}, {392, 1},
             {393, 1}, {394, 1}, {392, 2}, {393, 2}, {394, 2}, {393, 3}, {394, 3}, {394, 4}, {394, 5}};
    L.nameRight = 383;
    L.nameBottom = 56;
    L.nameHeight = 24;
    L.nameWidth = 280;
    L.nameExtension = 1.3;
    L.curves = {
        {{-20, 44}, {60, 18}, {200, 12}, {350, -6}, 1.2, 0.50, 0.07},
        {{-20, 56}, {70, 28}, {210, 22}, {340, 4}, 0.9, 0.36},
        {{-20, 30}, {30, 40}, {70, 52}, {96, 70}, 0.9, 0.34},
    };
    return drawBackground(L);
}

}  // namespace tools::pictures
