// The program's pictures, drawn from code.
#pragma once

#include <string>
#include <vector>

#include "tools/pictures/canvas.h"

namespace tools::pictures {

// The window shape is cut out of the backgrounds where they hold this colour.
inline constexpr Rgb8 kKeyColour{0, 255, 0};

struct Picture {
    int width = 0, height = 0;
    std::vector<Rgb8> pixels;
};

// The program icon at one size: a glossy tile of four coloured fields with a
// serif T, on a transparent ground.
Canvas drawProgramIcon(int size);

// The product name in stencil capitals, in design units: cap height 100, the
// top of the capitals at y = 0, the first letter starting at x = 0.
// `extension` widens the letters, `tracking` is added between them.
Shape stencilWord(const std::string& capitals, double extension, double tracking);
double stencilWordWidth(const std::string& capitals, double extension, double tracking);

Picture drawMainBackground();
Picture drawAboutBackground();

Picture drawCloseButton(bool hot);
// On white; white pixels are the transparent ones of the GIF.
Picture drawSearchMagnifier();

}  // namespace tools::pictures
