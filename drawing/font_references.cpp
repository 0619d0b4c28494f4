#include "drawing/font_references.h"

#include "drawing/dwg/dwg.h"
#include "drawing/dxf/dxf.h"
#include "drawing/mtext.h"

namespace drawing {

namespace {

// Windows compares file names after upper-casing each UTF-16 code unit by
// a fixed table. This covers the scripts that font names are written in:
// ASCII, Latin-1, Latin Extended-A, Greek, Cyrillic and the full-width
// Latin letters of CJK code pages; other characters compare as they are.
char16_t upperForFileName(char16_t c) {
    if (c < 0x80) return c >= u'a' && c <= u'z' ? char16_t(c - 0x20) : c;
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return char16_t(c - 0x20);
    if (c == 0xFF) return 0x178;
    if (c >= 0x100 && c <= 0x17F) {
        // Pairs, upper case first: at even code points, except in the two
        // runs where the upper case stands at the odd ones.
        bool upperOdd = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
        if (c == 0x131 || c == 0x138 || c == 0x149 || c == 0x17F) return c;
        if (upperOdd) return (c & 1) == 0 ? char16_t(c - 1) : c;
        return (c & 1) == 1 ? char16_t(c - 1) : c;
    }
    if (c >= 0x3B1 && c <= 0x3C9 && c != 0x3C2) return char16_t(c - 0x20);
    if (c == 0x3C2) return 0x3A3;
    if (c >= 0x430 && c <= 0x44F) return char16_t(c - 0x20);
    if (c >= 0x450 && c <= 0x45F) return char16_t(c - 0x50);
    if (c >= 0xFF41 && c <= 0xFF5A) return char16_t(c - 0x20);
    return c;
}

std::u16string folded(std::u16string_view name) {
    std::u16string out(name);
    for (char16_t& c : out) c = upperForFileName(c);
    return out;
}

bool isSeparator(char16_t c) { return c == u'\\' || c == u'/' || c == u':'; }

// What AutoCAD adds to a font file name written without an extension.
constexpr std::u16string_view kShxExtension = u".shx";

}  // namespace

std::u16string lookupFileName(std::u16string_view written) {
    size_t start = written.size();
    while (start > 0 && !isSeparator(written[start - 1])) --start;
    std::u16string name(written.substr(start));
    if (name.find(u'.') == std::u16string::npos) name += kShxExtension;
    return name;
}

std::u16string fileNameKey(std::u16string_view name) { return folded(name); }

bool sameFileName(std::u16string_view a, std::u16string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (upperForFileName(a[i]) != upperForFileName(b[i])) return false;
    return true;
}

std::u16string decodeUnicodeEscapes(std::u16string_view text) {
    std::u16string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        size_t length = 0;
        if (char16_t c = escapedCharacterAt(text, i, length)) {
            out += c;
            i += length;
        } else {
            out += text[i++];
        }
    }
    return out;
}

void FontCollector::add(std::u16string_view written, FontRole role, std::u16string_view styleName) {
    if (written.empty()) return;
    std::u16string fileName = role == FontRole::trueTypeFamily ? std::u16string(written) : lookupFileName(written);
    if (fileName.empty()) return;
    std::u16string key = folded(fileName);
    key += static_cast<char16_t>(u'0' + static_cast<int>(role));
    auto [at, inserted] = index_.try_emplace(std::move(key), references_.size());
    if (inserted) references_.push_back({std::u16string(written), std::move(fileName), role, {}});
    // A shape entry has no name of its own; it is not a style anyone picks.
    if (styleName.empty()) return;
    // Looked up rather than searched for in the list: a drawing may use one
    // font in a million styles.
    std::u16string styleKey = folded(styleName);
    styleKey += u'\0';
    styleKey += std::u16string_view(at->first);
    if (styles_.insert(std::move(styleKey)).second) references_[at->second].styles.emplace_back(styleName);
}

void FontCollector::addStyle(std::u16string_view styleName, uint32_t flags, std::u16string_view fontFile,
                             std::u16string_view bigFontFile, std::u16string_view trueTypeFamily) {
    // Flag bit 1: the entry loads a shape file, and only its font file counts.
    constexpr uint32_t kShapeFileFlag = 1;
    if (flags & kShapeFileFlag) {
        add(fontFile, FontRole::shapeFile, styleName);
        return;
    }
    add(fontFile, FontRole::primaryFont, styleName);
    add(bigFontFile, FontRole::bigFont, styleName);
    add(trueTypeFamily, FontRole::trueTypeFamily, styleName);
}

void FontCollector::addText(std::u16string_view styleName, std::u16string_view text, TextForm form) {
    if (form != TextForm::formatted) return;
    for (const MTextFont& font : fontsInMText(text))
        add(font.name, font.trueType ? FontRole::trueTypeFamily : FontRole::inlineInText, styleName);
}

void FontCollector::addExternalReference(std::u16string_view savedPath) {
    if (savedPath.empty()) return;
    if (externalReferenceKeys_.insert(folded(savedPath)).second) externalReferences_.emplace_back(savedPath);
}

DrawingFonts FontCollector::finish(std::string format) {
    DrawingFonts out{std::move(format), std::move(references_), std::move(externalReferences_)};
    references_.clear();
    index_.clear();
    styles_.clear();
    externalReferences_.clear();
    externalReferenceKeys_.clear();
    return out;
}

DrawingFonts readDrawingFonts(std::span<const uint8_t> bytes) {
    // Told by the signature, never by the name: a renamed file is read as
    // what it is.
    if (bytes.empty()) throw DrawingError("the file is empty", DrawingErrorKind::empty);
    FontCollector collector;
    std::string format;
    if (dwg::looksLikeDwg(bytes)) {
        format = dwg::readFonts(bytes, collector);
    } else if (dxf::isBinaryDxf(bytes)) {
        format = dxf::readBinaryFonts(bytes, collector);
    } else if (dxf::looksLikeAsciiDxf(bytes)) {
        format = dxf::readAsciiFonts(bytes, collector);
    } else {
        dwg::rejectOlderDwg(bytes);
        throw DrawingError("the file begins neither as a DWG nor as a DXF file does", DrawingErrorKind::notADrawing);
    }
    return collector.finish(std::move(format));
}

}  // namespace drawing
