#include "drawing/font_references.h"

#include "base/file_name.h"

#include "drawing/code_pages.h"
#include "drawing/dwg/dwg.h"
#include "drawing/dxf/dxf.h"
#include "drawing/mtext.h"

namespace drawing {

namespace {

bool isSeparator(char16_t c) { return c == u'\\' || c == u'/' || c == u':'; }

// What AutoCAD adds to a font file name written without an extension.
constexpr std::u16string_view kShxExtension = u".shx";

bool endsWith(std::u16string_view name, std::u16string_view ending) {
    return name.size() >= ending.size() && base::sameFileName(name.substr(name.size() - ending.size()), ending);
}

}  // namespace

std::u16string lookupFileName(std::u16string_view written) {
    size_t start = written.size();
    while (start > 0 && !isSeparator(written[start - 1])) --start;
    std::u16string name(written.substr(start));
    if (name.find(u'.') == std::u16string::npos) name += kShxExtension;
    return name;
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

bool isTrueTypeFileName(std::u16string_view name) {
    return endsWith(name, u".ttf") || endsWith(name, u".ttc") || endsWith(name, u".otf");
}

void FontCollector::add(std::u16string_view written, FontRole role, std::u16string_view styleName) {
    if (written.empty()) return;
    std::u16string fileName = role == FontRole::trueTypeFamily ? std::u16string(written) : lookupFileName(written);
    if (fileName.empty()) return;
    std::u16string key = base::foldedFileName(fileName);
    key += static_cast<char16_t>(u'0' + static_cast<int>(role));
    auto at = index_.find(key);
    if (at == index_.end()) {
        // Past the bound a new name is only noted: what one drawing reports
        // stays readable and its memory small, whatever the file holds.
        if (references_.size() >= kMaxFontReferences) {
            moreNotKept_ = true;
            return;
        }
        at = index_.emplace(std::move(key), references_.size()).first;
        references_.push_back({std::u16string(written), std::move(fileName), role, {}});
    }
    // A shape entry has no name of its own; it is not a style anyone picks.
    if (styleName.empty()) return;
    // Looked up rather than searched for in the list: a drawing may use one
    // font in a million styles.
    std::u16string styleKey = base::foldedFileName(styleName);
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
    // A TrueType style names its file and, in its extended data, its
    // family; AutoCAD takes the family, so the file is not a font of its own.
    if (trueTypeFamily.empty() || !isTrueTypeFileName(lookupFileName(fontFile)))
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
    if (externalReferenceKeys_.insert(base::foldedFileName(savedPath)).second)
        externalReferences_.emplace_back(savedPath);
}

DrawingFonts FontCollector::finish(std::string format) {
    DrawingFonts out{std::move(format), std::move(references_), std::move(externalReferences_), moreNotKept_};
    references_.clear();
    moreNotKept_ = false;
    index_.clear();
    styles_.clear();
    externalReferences_.clear();
    externalReferenceKeys_.clear();
    return out;
}

DrawingFonts readDrawingFonts(std::span<const uint8_t> bytes, uint32_t ansiCodePage) {
    // Told by the signature, never by the name: a renamed file is read as
    // what it is.
    if (bytes.empty()) throw DrawingError("the file is empty", DrawingErrorKind::empty);
    FontCollector collector;
    std::string format;
    const CodePage& ansi = windowsCodePage(ansiCodePage);
    if (dwg::looksLikeDwg(bytes)) {
        format = dwg::readFonts(bytes, collector);
    } else if (dxf::isBinaryDxf(bytes)) {
        format = dxf::readBinaryFonts(bytes, collector, ansi);
    } else if (dxf::looksLikeAsciiDxf(bytes)) {
        format = dxf::readAsciiFonts(bytes, collector, ansi);
    } else {
        dwg::rejectOlderDwg(bytes);
        throw DrawingError("the file begins neither as a DWG nor as a DXF file does", DrawingErrorKind::notADrawing);
    }
    return collector.finish(std::move(format));
}

}  // namespace drawing
