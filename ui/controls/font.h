// Fonts of the controls: a stored font is a face name, a character height in
// pixels, a weight and whether it is underlined; a control without one uses
// the system's GUI font.
#pragma once

#include <windows.h>

#include <string>

#include "platform/owners.h"

namespace ui::controls {

struct FontSpec {
    std::wstring face;  // empty: no stored font
    int height = 0;     // character height in pixels (without internal leading)
    int weight = FW_NORMAL;
    bool underline = false;  // as a link in a page of text is drawn

    bool stored() const { return !face.empty(); }
};

// Owns the font it created; the system's GUI font is shared and never freed.
class Font {
public:
    Font() = default;
    explicit Font(const FontSpec& wanted);
    Font(Font&& other) noexcept = default;
    Font& operator=(Font&& other) noexcept = default;
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // Never null once constructed from a FontSpec: falls back to the GUI font.
    HFONT handle() const { return created_ ? created_.get() : shared_; }

private:
    platform::FontObject created_;
    HFONT shared_ = nullptr;  // the GUI font, which nobody frees
};

}  // namespace ui::controls
