#include "drawing/font_references.h"

#include <algorithm>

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

bool isTrueTypeFileName(std::u16string_view name) {
    return endsWith(name, u".ttf") || endsWith(name, u".ttc") || endsWith(name, u".otf");
}

size_t FontCollector::add(std::u16string_view written, FontRole role, std::u16string_view styleName) {
    if (written.empty()) return kNoFont;
    std::u16string fileName = role == FontRole::trueTypeFamily ? std::u16string(written) : lookupFileName(written);
    if (fileName.empty()) return kNoFont;
    std::u16string key = base::foldedFileName(fileName);
    key += static_cast<char16_t>(u'0' + static_cast<int>(role));
    auto at = index_.find(key);
    if (at == index_.end()) {
        // Past the bound a new name is only noted: what one drawing reports
        // stays readable and its memory small, whatever the file holds.
        if (references_.size() >= kMaxFontReferences) {
            moreNotKept_ = true;
            return kNoFont;
        }
        at = index_.emplace(std::move(key), references_.size()).first;
        references_.push_back({std::u16string(written), std::move(fileName), role, {}});
    }
    // A shape entry has no name of its own; it is not a style anyone picks.
    if (styleName.empty()) return at->second;
    // Looked up rather than searched for in the list: a drawing may use one
    // font in a million styles.
    std::u16string styleKey = base::foldedFileName(styleName);
    styleKey += u'\0';
    styleKey += std::u16string_view(at->first);
    if (styles_.insert(std::move(styleKey)).second) references_[at->second].styles.emplace_back(styleName);
    return at->second;
}

size_t FontCollector::find(std::u16string_view written, FontRole role) const {
    if (written.empty()) return kNoFont;
    std::u16string key =
        base::foldedFileName(role == FontRole::trueTypeFamily ? std::u16string(written) : lookupFileName(written));
    key += static_cast<char16_t>(u'0' + static_cast<int>(role));
    const auto at = index_.find(key);
    return at == index_.end() ? kNoFont : at->second;
}

void FontCollector::addStyle(std::u16string_view styleName, uint32_t flags, std::u16string_view fontFile,
                             std::u16string_view bigFontFile, std::u16string_view trueTypeFamily) {
    // A style that loads a shape file: only its font file counts.
    StyleFonts fonts;
    if (flags & kShapeFileFlag) {
        add(fontFile, FontRole::shapeFile, styleName);
        fonts.shapes = true;
    } else {
        // A TrueType style names its file and, in its extended data, its
        // family; AutoCAD takes the family, so the file is not a font of its own.
        if (trueTypeFamily.empty() || !isTrueTypeFileName(lookupFileName(fontFile)))
            fonts.font = add(fontFile, FontRole::primaryFont, styleName);
        fonts.bigFont = add(bigFontFile, FontRole::bigFont, styleName);
        fonts.family = add(trueTypeFamily, FontRole::trueTypeFamily, styleName);
    }
    if (!styleName.empty()) styleFonts_[base::foldedFileName(styleName)] = fonts;
}

FontCollector::Run& FontCollector::run(std::u16string_view style, const RunFont& font) {
    std::u16string key = base::foldedFileName(style);
    key += u'\0';
    if (font.inlineCode) {
        key += font.trueType ? u't' : u's';
        key += base::foldedFileName(font.font);
        key += u'\0';
        key += base::foldedFileName(font.bigFont);
    }
    auto [at, inserted] = runIndex_.try_emplace(std::move(key), runs_.size());
    if (inserted) runs_.push_back({std::u16string(style), font, {}, {}});
    return runs_[at->second];
}

// Reads one text for the collector: the fonts its codes name, and what it
// draws in each, the font codes scoped by the text's groups.
class FontCollector::TextReader : public TextVisitor {
public:
    TextReader(FontCollector& collector, std::u16string_view style) : collector_(collector), style_(style) {}

    void glyph(Glyph g) override {
        if (!run_) run_ = &collector_.run(style_, font_);
        if (g.kind == Glyph::Kind::character && g.value < 256)
            run_->low.set(g.value);
        else
            run_->glyphs.insert(glyphKey(g));
    }
    void fontCode(std::u16string_view font, std::u16string_view bigFont, bool trueType) override {
        collector_.add(font, trueType ? FontRole::trueTypeFamily : FontRole::inlineInText, style_);
        if (!trueType) collector_.add(bigFont, FontRole::inlineInText, style_);
        if (font.empty()) return;
        font_ = {true, trueType, std::u16string(font), std::u16string(bigFont)};
        run_ = nullptr;
    }
    void group(bool opens) override {
        if (opens) {
            outer_.push_back(font_);
        } else if (!outer_.empty()) {
            font_ = std::move(outer_.back());
            outer_.pop_back();
        }
        run_ = nullptr;
    }

private:
    FontCollector& collector_;
    std::u16string_view style_;
    RunFont font_;
    std::vector<RunFont> outer_;
    Run* run_ = nullptr;
};

void FontCollector::addText(std::u16string_view styleName, std::u16string_view text, TextForm form) {
    TextReader reader(*this, styleName);
    readText(text, form, reader);
}

void FontCollector::addExternalReference(std::u16string_view savedPath) {
    if (savedPath.empty()) return;
    if (externalReferenceKeys_.insert(base::foldedFileName(savedPath)).second)
        externalReferences_.emplace_back(savedPath);
}

DrawingFonts FontCollector::finish(std::string format) {
    // A text without a style of its own is in STANDARD's.
    constexpr std::u16string_view kStandard = u"Standard";
    std::vector<TextGlyphs> texts;
    for (Run& r : runs_) {
        const auto style =
            styleFonts_.find(base::foldedFileName(r.style.empty() ? kStandard : std::u16string_view(r.style)));
        const StyleFonts* own = style == styleFonts_.end() ? nullptr : &style->second;
        TextGlyphs t;
        t.style = r.style;
        if (r.font.inlineCode && r.font.trueType) {
            t.font = find(r.font.font, FontRole::trueTypeFamily);
        } else if (r.font.inlineCode) {
            t.font = find(r.font.font, FontRole::inlineInText);
            // A code that names no big font keeps the style's.
            t.bigFont = !r.font.bigFont.empty()         ? find(r.font.bigFont, FontRole::inlineInText)
                        : own && own->family == kNoFont ? own->bigFont
                                                        : kNoFont;
        } else if (own && !own->shapes) {
            // A style that names a TrueType family is drawn in it alone.
            t.font = own->family != kNoFont ? own->family : own->font;
            t.bigFont = own->family != kNoFont ? kNoFont : own->bigFont;
        }
        if (t.font == kNoFont && t.bigFont == kNoFont) continue;
        for (uint32_t c = 0; c < r.low.size(); ++c)
            if (r.low.test(c)) t.glyphs.push_back(glyphKey({Glyph::Kind::character, c}));
        t.glyphs.insert(t.glyphs.end(), r.glyphs.begin(), r.glyphs.end());
        std::sort(t.glyphs.begin(), t.glyphs.end());
        texts.push_back(std::move(t));
    }
    DrawingFonts out{std::move(format), std::move(references_),        moreNotKept_, std::move(texts), codePage_,
                     unreadTexts_,      std::move(externalReferences_)};
    references_.clear();
    moreNotKept_ = false;
    unreadTexts_ = 0;
    index_.clear();
    styles_.clear();
    externalReferences_.clear();
    externalReferenceKeys_.clear();
    styleFonts_.clear();
    runs_.clear();
    runIndex_.clear();
    codePage_ = nullptr;
    return out;
}

DrawingFonts readDrawingFonts(std::span<const uint8_t> bytes, uint32_t ansiCodePage) {
    // Told by the signature, never by the name: a renamed file is read as
    // what it is.
    if (bytes.empty()) throw DrawingError("the file is empty", DrawingErrorKind::empty);
    FontCollector collector;
    std::string format;
    const CodePage& ansi = windowsCodePage(ansiCodePage);
    // Until the drawing names its own.
    collector.setCodePage(&ansi);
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
