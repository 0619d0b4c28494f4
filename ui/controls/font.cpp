#include "ui/controls/font.h"

#include <cwchar>
#include <utility>

namespace ui::controls {
namespace {

// The creation parameters of a stored font, as CreateFontIndirect takes them.
LOGFONTW fontParameters(const FontSpec& wanted) {
    LOGFONTW lf{};
    // A negative height asks for the character height rather than the cell
    // height, which is how the stored sizes are meant.
    lf.lfHeight = -wanted.height;
    lf.lfWeight = wanted.weight;
    lf.lfItalic = FALSE;
    lf.lfUnderline = wanted.underline ? TRUE : FALSE;
    lf.lfStrikeOut = FALSE;
    lf.lfCharSet = DEFAULT_CHARSET;
    lf.lfOutPrecision = OUT_DEFAULT_PRECIS;
    lf.lfClipPrecision = CLIP_DEFAULT_PRECIS;
    lf.lfQuality = PROOF_QUALITY;
    lf.lfPitchAndFamily = DEFAULT_PITCH;
    wcsncpy(lf.lfFaceName, wanted.face.c_str(), LF_FACESIZE - 1);
    return lf;
}

}  // namespace

Font::Font(const FontSpec& wanted) {
    if (wanted.stored()) {
        LOGFONTW lf = fontParameters(wanted);
        created_.reset(CreateFontIndirectW(&lf));
    }
    if (!created_) shared_ = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

}  // namespace ui::controls
