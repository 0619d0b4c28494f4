// Stencil capitals.  Every counter of a letter is opened by a bridge (a gap
// across the stroke), which is what makes the face read as a stencil; the
// heavy stems and thin joins follow the old sign-writers' stencil plates.
#include <map>
#include <stdexcept>

#include "tools/pictures/artwork.h"

namespace tools::pictures {
namespace {

constexpr double kStem = 25;   // heavy vertical stroke
constexpr double kThin = 13;   // horizontal and light strokes
constexpr double kBridge = 7;  // the cut that opens a counter
constexpr double kHeight = 100;

// An unstretched letter: x runs from 0 to width, y from 0 at the top to kHeight at the baseline.
struct Glyph {
    double width;
    Shape shape;
};

// The diagonals start 7 units inside the stems, at 32 to 50 on the left and 74 to 92 on the right,
// and merge at the foot between 53 and 71.
Glyph letterM() {
    const double w = 124, d = 18, in = kStem + kBridge;
    return {w, unite({rect(0, 0, kStem, kHeight), rect(w - kStem, 0, w, kHeight),
                      polygon({{in, 0}, {in + d, 0}, {w / 2 + 9, kHeight}, {w / 2 - 9, kHeight}}),
                      polygon({{w - in - d, 0}, {w - in, 0}, {w / 2 + 9, kHeight}, {w / 2 - 9, kHeight}})})};
}

// The inner ellipse leaves 25 units of stroke at the sides and 15.5 at top and bottom. The outline
// overshoots the letter height by half a unit each way, so the cut runs from -1 to 101 to part the
// ring completely.
Glyph letterO() {
    const double w = 104, c = w / 2;
    Shape ring = subtract(ellipse(c, 50, c, 50.5), ellipse(c, 50, c - kStem, 50 - kThin - 2));
    return {w, subtract(ring, rect(c - kBridge / 2, -1, c + kBridge / 2, kHeight + 1))};
}

// The clip at x = 32 keeps bowl and leg 7 units off the stem. The counter starts one unit further
// left, so it opens into that gap with no sliver between them. The leg begins at y = 50, below the
// counter's end at 45, and is therefore not cut by it.
Glyph letterR() {
    const double w = 100, in = kStem + kBridge, bowl = 58;
    Shape outer = unite({rect(in, 0, 66, bowl), ellipse(66, bowl / 2, 32, bowl / 2)});
    Shape counter = unite({rect(in - 1, kThin, 62, bowl - kThin), ellipse(62, bowl / 2, 14, bowl / 2 - kThin)});
    Shape leg = polygon({{52, bowl - 8}, {75, bowl - 8}, {w, kHeight}, {76, kHeight}});
    return {w, unite({rect(0, 0, kStem, kHeight),
                      intersect(subtract(unite({outer, leg}), counter), rect(in, -1, w + 1, kHeight + 1))})};
}

// A heavy left and a light right stroke share the foot from 44 to 64; the notch splits them there
// from y = 62 down.
Glyph letterV() {
    const double w = 108, c = 54;
    Shape strokes = unite({polygon({{0, 0}, {kStem + 3, 0}, {c + 10, kHeight}, {c - 10, kHeight}}),
                           polygon({{w - kThin - 2, 0}, {w, 0}, {c + 10, kHeight}, {c - 10, kHeight}})});
    return {w, subtract(strokes, rect(c - kBridge / 2, 62, c + kBridge / 2, kHeight + 1))};
}

// The legs stay 7 units apart at the top, which opens the counter. The hull has the slanted outer
// edges of both legs and trims the bar, which would otherwise stick out at either side.
Glyph letterA() {
    const double w = 108, gapL = 51, gapR = gapL + kBridge;
    Shape left = polygon({{gapL - kThin - 4, 0}, {gapL, 0}, {19, kHeight}, {0, kHeight}});
    Shape right = polygon({{gapR, 0}, {gapR + kStem - 3, 0}, {w, kHeight}, {w - kStem - 1, kHeight}});
    Shape hull = polygon({{gapL - kThin - 4, 0}, {gapR + kStem - 3, 0}, {w, kHeight}, {0, kHeight}});
    Shape bar = intersect(rect(0, 62, w, 62 + kThin), hull);
    return {w, unite({left, right, bar})};
}

Glyph letterN() {
    // The diagonal grows out of the left stem's top; the bridge sits where it
    // would meet the right stem.
    const double w = 100, stem = 17, diagonal = kStem + 6, end = w - stem - kBridge;
    // The diagonal covers 0 to 42 at the top and 45 to 76 at the bottom, leaving 7 units before
    // the right stem at 83.
    return {w, unite({rect(0, 0, stem, kHeight), rect(w - stem, 0, w, kHeight),
                      polygon({{0, 0}, {stem + diagonal - 6, 0}, {end, kHeight}, {end - diagonal, kHeight}})})};
}

// No arm touches the stem: all three start at x = 32. Their ends differ, at 74, 64 and 76 from top
// to bottom, and each carries an upright serif.
Glyph letterE() {
    const double w = 76, in = kStem + kBridge;
    return {w, unite({rect(0, 0, kStem, kHeight), rect(in, 0, w - 2, kThin + 1),
                      polygon({{w - 11, 0}, {w - 2, 0}, {w - 2, 30}, {w - 6, 30}}), rect(in, 43, w - 12, 57),
                      polygon({{w - 17, 36}, {w - 12, 36}, {w - 12, 64}, {w - 17, 64}}),
                      rect(in, kHeight - kThin - 1, w, kHeight),
                      polygon({{w - 9, kHeight}, {w, kHeight}, {w, 66}, {w - 4, 66}})})};
}

const std::map<char, Glyph (*)()>& alphabet() {
    static const std::map<char, Glyph (*)()> letters = {{'M', letterM}, {'O', letterO}, {'R', letterR}, {'V', letterV},
                                                        {'A', letterA}, {'N', letterN}, {'E', letterE}};
    return letters;
}

// Throws for everything outside the seven letters of the table, spaces and lower case included.
Glyph glyph(char c) {
    auto it = alphabet().find(c);
    if (it == alphabet().end()) throw std::invalid_argument(std::string("no stencil letter ") + c);
    return it->second();
}

}  // namespace

// Must advance exactly as stencilWord does, or centred words shift. Tracking goes between letters
// only and is not stretched: "NO" at extension 1 and tracking 10 gives 100 + 10 + 104 = 214.
double stencilWordWidth(const std::string& capitals, double extension, double tracking) {
    double x = 0;
    for (std::size_t i = 0; i < capitals.size(); ++i) {
        if (i > 0) x += tracking;
        x += glyph(capitals[i]).width * extension;
    }
    return x;
}

Shape stencilWord(const std::string& capitals, double extension, double tracking) {
    std::vector<Shape> parts;
    double x = 0;
    for (std::size_t i = 0; i < capitals.size(); ++i) {
        if (i > 0) x += tracking;
        Glyph g = glyph(capitals[i]);
        parts.push_back(placed(g.shape, x, 0, extension, 1));
        x += g.width * extension;
    }
    return unite(std::move(parts));
}

}  // namespace tools::pictures
