#include "font_search/unreadable.h"

#include <string_view>

#include "base/text.h"
#include "drawing/dwg/dwg.h"

namespace font_search {

namespace {

// A code of the reader's, in brackets after the words.
std::u16string bracketed(std::u16string_view words, std::string_view code) {
    std::u16string out(words);
    if (code.empty()) return out;
    out += u"（";
    out += base::fromUtf8(code);
    out += u"）";
    return out;
}

}  // namespace

std::u16string unreadableReason(const drawing::DrawingError& error) {
    using Kind = drawing::DrawingErrorKind;
    switch (error.kind()) {
    case Kind::notADrawing:
        return u"不是 DWG 或 DXF 图纸";
    case Kind::empty:
        return u"文件是空的";
    case Kind::passwordProtected:
        return u"图纸有密码保护";
    case Kind::unsupportedVersion: {
        std::string code = error.detail();
        const std::string_view release = drawing::dwg::releaseName(code);
        if (!release.empty()) code += " / " + std::string(release);
        return bracketed(u"不支持此版本的 DWG", code);
    }
    case Kind::damaged:
        break;
    }
    return bracketed(u"图纸不完整或已损坏", error.detail());
}

}  // namespace font_search
