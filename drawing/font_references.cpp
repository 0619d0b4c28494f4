#include "drawing/font_references.h"

#include <algorithm>
#include <bit>
#include <cstring>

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

namespace {

// The most spellings kept of each kind of name: a drawing names a few
// hundred fonts and styles in a few spellings each, a hostile file any
// number; past this, a new spelling is folded and looked up each time.
constexpr size_t kMaxSpellings = 1 << 16;

}  // namespace

size_t FontCollector::reference(std::u16string_view written, FontRole role) {
    if (written.empty()) return kNoFont;
    NameMap<size_t>& spellings = written_[static_cast<size_t>(role)];
    if (const auto known = spellings.find(written); known != spellings.end()) return known->second;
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
    if (spellings.size() < kMaxSpellings) spellings.emplace(written, at->second);
    return at->second;
}

uint32_t FontCollector::styleNumber(std::u16string_view styleName) {
    if (const StyleSpelling* known = styleSpelling(styleName)) return known->number;
    return styleNumbers_.try_emplace(base::foldedFileName(styleName), static_cast<uint32_t>(styleNumbers_.size()))
        .first->second;
}

void FontCollector::usedBy(size_t at, uint32_t style, std::u16string_view styleName) {
    // Looked up rather than searched for in the list: a drawing may use one
    // font in a million styles.
    if (styles_.insert(uint64_t(style) << 32 | at)) references_[at].styles.emplace_back(styleName);
}

size_t FontCollector::add(std::u16string_view written, FontRole role, std::u16string_view styleName) {
    const size_t at = reference(written, role);
    // A shape entry has no name of its own; it is not a style anyone picks.
    if (at != kNoFont && !styleName.empty()) usedBy(at, styleNumber(styleName), styleName);
    return at;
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

namespace {

// Names hashed four units at a time, each after the hash so far; never the
// empty mark of a NumberMap. Its bits are mixed again where it is looked up.
uint64_t hashedName(uint64_t h, std::u16string_view name) {
    constexpr uint64_t kOdd = 0x9E3779B97F4A7C15ull;
    size_t i = 0;
    for (; name.size() - i >= 4; i += 4) {
        uint64_t word;
        std::memcpy(&word, name.data() + i, 8);
        h = (std::rotl(h, 23) ^ word) * kOdd;
    }
    uint64_t tail = name.size();  // the length, so that "ab" + "" and "a" + "b" differ
    for (; i < name.size(); ++i) tail = tail << 16 | name[i];
    return (std::rotl(h, 23) ^ tail) * kOdd;
}

uint64_t notEmptyMark(uint64_t h) { return h == UINT64_MAX ? 0 : h; }

// A code's spelling hashed, its kind first and the two names apart.
uint64_t spellingHash(bool trueType, std::u16string_view font, std::u16string_view bigFont) {
    return notEmptyMark(hashedName(hashedName(trueType ? 1 : 2, font), bigFont));
}

bool isSpelling(std::u16string_view spelling, bool trueType, std::u16string_view font, std::u16string_view bigFont) {
    return spelling.size() == font.size() + bigFont.size() + 2 && spelling[0] == (trueType ? u't' : u's') &&
           spelling.substr(1, font.size()) == font && spelling[font.size() + 1] == u'\0' &&
           spelling.substr(font.size() + 2) == bigFont;
}

}  // namespace

FontCollector::StyleSpelling* FontCollector::styleSpelling(std::u16string_view styleName) {
    const uint64_t hash = notEmptyMark(hashedName(3, styleName));
    if (uint32_t* known = styleHashes_.find(hash)) {
        StyleSpelling& s = styleSpellings_[*known];
        return s.spelling == styleName ? &s : nullptr;
    }
    if (styleSpellings_.size() >= kMaxSpellings) return nullptr;
    const uint32_t number =
        styleNumbers_.try_emplace(base::foldedFileName(styleName), static_cast<uint32_t>(styleNumbers_.size()))
            .first->second;
    styleHashes_.insert(hash, static_cast<uint32_t>(styleSpellings_.size()));
    styleSpellings_.push_back({std::u16string(styleName), number, nullptr});
    return &styleSpellings_.back();
}

FontCollector::CodeFonts FontCollector::codeFonts(bool trueType, std::u16string_view font, std::u16string_view bigFont,
                                                  uint32_t& number) {
    const uint64_t hash = spellingHash(trueType, font, bigFont);
    if (const uint32_t* known = codeHashes_.find(hash)) {
        number = *known;
        if (isSpelling(codes_[number].spelling, trueType, font, bigFont)) return codes_[number].fonts;
    }
    std::u16string spelling(1, trueType ? u't' : u's');
    spelling += font;
    spelling += u'\0';
    spelling += bigFont;
    CodeFonts code;
    code.font = reference(font, trueType ? FontRole::trueTypeFamily : FontRole::inlineInText);
    if (!trueType) code.bigFont = reference(bigFont, FontRole::inlineInText);
    if (!font.empty()) {
        // Numbered from 1: 0 is a style's own font.
        const auto [at, inserted] =
            runFontNumbers_.try_emplace(base::foldedFileName(spelling), static_cast<uint32_t>(runFonts_.size() + 1));
        if (inserted) runFonts_.push_back({true, trueType, std::u16string(font), std::u16string(bigFont)});
        code.runFont = at->second;
    }
    // Kept even when the bound turned one of its names away: the bound only
    // turns new names away, and a name turned away stays so, so the code
    // names the same each time it is met.
    number = kNotKept;
    if (codes_.size() < kMaxSpellings && codeHashes_.insert(hash, uint32_t(codes_.size())).second) {
        number = static_cast<uint32_t>(codes_.size());
        codes_.push_back({std::move(spelling), code});
    }
    return code;
}

FontCollector::Run& FontCollector::run(uint32_t style, std::u16string_view styleName, uint32_t font) {
    const auto [at, inserted] = runIndex_.insert(uint64_t(style) << 32 | font, static_cast<uint32_t>(runs_.size()));
    if (inserted) runs_.push_back({std::u16string(styleName), font, {}, {}});
    return runs_[*at];
}

// Reads one text for the collector: the fonts its codes name, and what it
// draws in each, the font codes scoped by the text's groups. The style's
// number is taken once a text, at the first thing that needs it.
class FontCollector::TextReader : public TextVisitor {
public:
    TextReader(FontCollector& collector, std::u16string_view style) : collector_(collector), style_(style) {}

    void glyph(Glyph g) override {
        Run& run = current();
        if (g.kind == Glyph::Kind::character && g.value < 256)
            run.low[g.value >> 6] |= uint64_t(1) << (g.value & 63);
        else
            run.glyphs.insert(glyphKey(g));
    }
    void characters(std::u16string_view text) override {
        // The run looked up once for the whole of them, at the first that
        // draws something.
        size_t i = 0;
        while (i < text.size() && text[i] <= u' ') ++i;
        if (i == text.size()) return;
        Run& run = current();
        for (; i < text.size(); ++i)
            if (text[i] > u' ') run.add(text[i]);
    }
    void fontCode(std::u16string_view font, std::u16string_view bigFont, bool trueType) override {
        uint32_t number = kNotKept;
        const CodeFonts code = collector_.codeFonts(trueType, font, bigFont, number);
        // A code met in the style's texts before has its references noted
        // for the style, and its run found once a glyph followed it.
        Run* const* known = nullptr;
        bool first = true;
        uint64_t key = kNoPending;
        if (number != kNotKept) {
            key = uint64_t(styleNumber()) << 32 | number;
            const auto [slot, inserted] = collector_.styleCodes_.insert(key, nullptr);
            known = slot;
            first = inserted;
        }
        // A shape entry has no name of its own; it is not a style anyone picks.
        if (first && !style_.empty()) {
            if (code.font != kNoFont) collector_.usedBy(code.font, styleNumber(), style_);
            if (code.bigFont != kNoFont) collector_.usedBy(code.bigFont, styleNumber(), style_);
        }
        if (code.runFont == 0) return;
        font_ = code.runFont;
        run_ = known ? *known : nullptr;
        pending_ = run_ ? kNoPending : key;
    }
    void group(bool opens) override {
        // A group's font is its outer one's until a code in it switches.
        if (opens) {
            outer_.push_back({font_, run_});
        } else if (!outer_.empty()) {
            font_ = outer_.back().font;
            run_ = outer_.back().run;
            outer_.pop_back();
        }
        pending_ = kNoPending;
    }

private:
    // The run of what is drawn now, made at its first glyph: a font switched
    // to that draws nothing has none.
    Run& current() {
        if (!run_ && font_ == 0) {
            // The style's own font: its run kept with the style's spelling.
            if (StyleSpelling* s = spelling()) {
                if (!s->own) s->own = &collector_.run(s->number, style_, 0);
                run_ = s->own;
                return *run_;
            }
        }
        if (!run_) {
            run_ = &collector_.run(styleNumber(), style_, font_);
            if (pending_ != kNoPending) *collector_.styleCodes_.find(pending_) = run_;
            pending_ = kNoPending;
        }
        return *run_;
    }
    uint32_t styleNumber() {
        if (!styleKnown_) {
            const StyleSpelling* s = spelling();
            number_ = s ? s->number : collector_.styleNumber(style_);
            styleKnown_ = true;
        }
        return number_;
    }
    StyleSpelling* spelling() {
        if (!spellingKnown_) spelling_ = collector_.styleSpelling(style_), spellingKnown_ = true;
        return spelling_;
    }

    // No code waits for its run to be found.
    static constexpr uint64_t kNoPending = UINT64_MAX;

    FontCollector& collector_;
    std::u16string_view style_;
    bool styleKnown_ = false, spellingKnown_ = false;
    uint32_t number_ = 0;
    StyleSpelling* spelling_ = nullptr;
    uint32_t font_ = 0;  // the style's own
    Run* run_ = nullptr;
    struct Outer {
        uint32_t font;
        Run* run;
    };
    std::vector<Outer> outer_;
    // The style and code, in styleCodes_, of the code whose run the next
    // glyph finds.
    uint64_t pending_ = kNoPending;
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
        const RunFont font = r.font == 0 ? RunFont{} : runFonts_[r.font - 1];
        TextGlyphs t;
        t.style = r.style;
        if (font.inlineCode && font.trueType) {
            t.font = find(font.font, FontRole::trueTypeFamily);
        } else if (font.inlineCode) {
            t.font = find(font.font, FontRole::inlineInText);
            // A code that names no big font keeps the style's.
            t.bigFont = !font.bigFont.empty()           ? find(font.bigFont, FontRole::inlineInText)
                        : own && own->family == kNoFont ? own->bigFont
                                                        : kNoFont;
        } else if (own && !own->shapes) {
            // A style that names a TrueType family is drawn in it alone.
            t.font = own->family != kNoFont ? own->family : own->font;
            t.bigFont = own->family != kNoFont ? kNoFont : own->bigFont;
        }
        if (t.font == kNoFont && t.bigFont == kNoFont) continue;
        for (uint32_t c = 0; c < 256; ++c)
            if (r.low[c >> 6] >> (c & 63) & 1) t.glyphs.push_back(glyphKey({Glyph::Kind::character, c}));
        t.glyphs.reserve(t.glyphs.size() + r.glyphs.size());
        r.glyphs.forEach([&](uint32_t g) { t.glyphs.push_back(g); });
        std::sort(t.glyphs.begin(), t.glyphs.end());
        texts.push_back(std::move(t));
    }
    DrawingFonts out{std::move(format), std::move(references_),        moreNotKept_, std::move(texts), codePage_,
                     unreadTexts_,      std::move(externalReferences_)};
    references_.clear();
    moreNotKept_ = false;
    unreadTexts_ = 0;
    index_.clear();
    for (NameMap<size_t>& spellings : written_) spellings.clear();
    styleSpellings_.clear();
    styleHashes_ = {};
    styleNumbers_.clear();
    styles_ = {};
    externalReferences_.clear();
    externalReferenceKeys_.clear();
    styleFonts_.clear();
    codeHashes_ = {};
    codes_.clear();
    styleCodes_ = {};
    runFonts_.clear();
    runFontNumbers_.clear();
    runs_.clear();
    runIndex_ = {};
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
