// What the drawing tests compare: font references shown as one line each.
#pragma once

#include <string>
#include <vector>

#include "drawing/font_references.h"

namespace drawingtest {

// "role fileName <- written [style, style]", in UTF-8.
std::string show(const drawing::FontReference& reference);
std::vector<std::string> show(const drawing::DrawingFonts& fonts);

}  // namespace drawingtest
