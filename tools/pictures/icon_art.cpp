// The program icon.  The T and the field borders are placed on whole pixels
// at every size, so that even the 16-pixel image stays crisp; only the
// rounded corners, the serifs and the gloss are anti-aliased.
#include <algorithm>
#include <cmath>

#include "tools/pictures/artwork.h"

namespace tools::pictures {
namespace {

constexpr Colour kGreen{72, 178, 74};
constexpr Colour kPinkRed{236, 64, 104};
constexpr Colour kOrange{255, 150, 18};
constexpr Colour kDark{52, 58, 74};
constexpr Colour kInk{26, 24, 30};

double roundEven(double v) { return 2 * std::floor(v / 2 + 0.5); }

// The serif T, every edge moved outwards by `grow` pixels (for the halo).
Shape serifT(int n, double grow) {
    const double stem = std::max(2.0, roundEven(n * 0.16));
    const double left = (n - stem) / 2, right = left + stem;
    const double top = std::floor(n * 0.21 + 0.5), bar = std::max(2.0, std::floor(n * 0.12 + 0.5));
    const double barL = std::floor(n * 0.23 + 0.5), barR = n - barL;
    const double bottom = n - std::floor(n * 0.19 + 0.5);
    const double serif = std::max(1.0, std::floor(n * 0.06 + 0.5));  // vertical serif width
    const double drop = std::max(1.0, n * 0.11);                     // how far the serifs hang
    const double footW = std::floor(n * 0.15 + 0.5), footH = std::max(1.0, std::floor(n * 0.07 + 0.5));
    const double bracket = std::max(1.0, n * 0.08);
    const double g = grow;
    return unite({
        rect(barL - g, top - g, barR + g, top + bar + g),
        rect(left - g, top - g, right + g, bottom + g),
        // Bar serifs, hanging down with a sloped inner side.
        polygon({{barL - g, top + bar - 1},
                 {barL + serif + bracket + g, top + bar - 1},
                 {barL + serif + g, top + bar + drop + g},
                 {barL - g, top + bar + drop + g}}),
        polygon({{barR + g, top + bar - 1},
                 {barR - serif - bracket - g, top + bar - 1},
                 {barR - serif - g, top + bar + drop + g},
                 {barR + g, top + bar + drop + g}}),
        // Foot serif with brackets into the stem.
        rect(left - footW - g, bottom - footH - g, right + footW + g, bottom + g),
        polygon({{left + 0.5, bottom - footH - bracket * 1.6 - g},
                 {left + 0.5, bottom - footH + 0.5},
                 {left - footW * 0.8 - g, bottom - footH + 0.5}}),
        polygon({{right - 0.5, bottom - footH - bracket * 1.6 - g},
                 {right - 0.5, bottom - footH + 0.5},
                 {right + footW * 0.8 + g, bottom - footH + 0.5}}),
    });
}

}  // namespace

Canvas drawProgramIcon(int n) {
    Canvas c(n, n);
    const double m = n <= 16 ? 0.0 : n * 0.03;
    const double radius = n * 0.2;
    const int samples = 16;
    const Box all{0, 0, n, n};
    Shape tile = roundedRect(m, m, n - m, n - m, radius);
    const double half = n / 2.0;

    // Fields, each with a gentle top-to-bottom shade of its own.
    Coverage tileCov(tile, all, samples);
    c.fill(tileCov, [&](int x, int y) {
        Colour base = x < half ? (y < half ? kGreen : kOrange) : (y < half ? kPinkRed : kDark);
        double fy = (y + 0.5 - (y < half ? 0 : half)) / half;
        return darker(lighter(base, 0.10 * (1 - fy)), 0.10 * fy);
    });

    // Fine light joints between the fields.
    const double joint = n >= 32 ? 1.0 : 0.6;
    c.fill(Coverage(intersect(tile, unite({rect(half - joint / 2, 0, half + joint / 2, n),
                                           rect(0, half - joint / 2, n, half + joint / 2)})),
                    all, samples),
           Colour{255, 255, 255, 0.55});

    // Gloss: a bright ellipse over the upper half, fading downwards.
    Shape gloss = intersect(tile, ellipse(half, -n * 0.18, n * 0.78, n * 0.66));
    c.fill(Coverage(gloss, all, samples), [&](int, int y) {
        double t = std::clamp((y + 0.5) / (n * 0.48), 0.0, 1.0);
        return Colour{255, 255, 255, 0.42 - 0.32 * t};
    });

    // A darker rim gives the tile an edge on light and dark desktops alike.
    const double rim = n >= 32 ? 1.2 : 1.0;
    Shape ring = subtract(tile, roundedRect(m + rim, m + rim, n - m - rim, n - m - rim, radius - rim));
    c.fill(Coverage(ring, all, samples), Colour{40, 20, 20, 0.42});

    // The T, with a light halo so that it reads on the dark field as well.
    const double halo = n <= 16 ? 0.8 : n * 0.036;
    c.fill(Coverage(intersect(tile, serifT(n, halo)), all, samples), Colour{255, 250, 240, 0.80});
    c.fill(Coverage(serifT(n, 0), all, samples), kInk);
    return c;
}

}  // namespace tools::pictures
