#include "ui/controls/font.h"

#include <cwchar>
#include <utility>

namespace ui::controls {

LOGFONTW fontParameters(const FontSpec& wanted) {
    LOGFONTW lf{};
    // A negative height asks for the character height rather than the cell
    // height, which is how the stored sizes are meant.
    lf.lfHeight = -wanted.height;
    lf.lfWeight = wanted.weight;
    lf.lfItalic = FALSE;
    lf.lfUnderline = FALSE;
    lf.lfStrikeOut = FALSE;
    lf.lfCharSet = DEFAULT_CHARSET;
    lf.lfOutPrecision = OUT_DEFAULT_PRECIS;
    lf.lfClipPrecision = CLIP_DEFAULT_PRECIS;
    lf.lfQuality = PROOF_QUALITY;
    lf.lfPitchAndFamily = DEFAULT_PITCH;
    wcsncpy(lf.lfFaceName, wanted.face.c_str(), LF_FACESIZE - 1);
    return lf;
}

Font::Font(const FontSpec& wanted) {
    if (wanted.stored()) {
        LOGFONTW lf = fontParameters(wanted);
        handle_ = CreateFontIndirectW(&lf);
        owned_ = handle_ != nullptr;
    }
    if (!handle_) handle_ = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

Font::~Font() {
    if (owned_) DeleteObject(handle_);
}

Font::Font(Font&& other) noexcept
    : handle_(std::exchange(other.handle_, nullptr)), owned_(std::exchange(other.owned_, false)) {}

Font& Font::operator=(Font&& other) noexcept {
    if (this != &other) {
        if (owned_) DeleteObject(handle_);
        handle_ = std::exchange(other.handle_, nullptr);
        owned_ = std::exchange(other.owned_, false);
    }
    return *this;
}

}  // namespace ui::controls
