// One drawing checked: its bytes read, its fonts read and looked for on this
// computer. Nothing here touches a window, so that a worker thread can check
// drawings while the window's thread goes on answering; the catalogue's part
// and the report come after, on the window's thread (drawing_drop.cpp).
#pragma once

#include <span>
#include <string>
#include <vector>

#include "font_search/font_search.h"

namespace ui::main {

struct DrawingCheck {
    std::wstring path;
    bool readable = false;
    font_search::DrawingStanding fonts;  // when readable
    std::u16string why;                  // when not: why, in the user's words
};

// The places every drawing shares (support paths, AutoCAD's and Windows'
// fonts folders), looked up afresh: an installation or a profile may have
// changed since the last drop.
std::vector<font_search::Place> sharedFontPlaces();

// Reads the drawing at `path` and looks its fonts up in its own folder and
// in `shared`. Never throws: whatever goes wrong is the check's `why`.
DrawingCheck checkDrawing(const std::wstring& path, std::span<const font_search::Place> shared) noexcept;

}  // namespace ui::main
