#include "font_search/font_search.h"

#include <algorithm>
#include <tuple>
#include <unordered_map>
#include <unordered_set>

#include "drawing/code_pages.h"

namespace font_search {

namespace {

// The upper case Windows' file systems give a UTF-16 unit, as far as names
// of fonts reach: ASCII, Latin-1, Greek, Cyrillic and the full-width forms.
char16_t upper(char16_t c) {
    if (c >= u'a' && c <= u'z') return static_cast<char16_t>(c - 0x20);
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<char16_t>(c - 0x20);
    if (c >= 0x3B1 && c <= 0x3C9 && c != 0x3C2) return static_cast<char16_t>(c - 0x20);
    if (c >= 0x430 && c <= 0x44F) return static_cast<char16_t>(c - 0x20);
    if (c >= 0x450 && c <= 0x45F) return static_cast<char16_t>(c - 0x50);
    if (c >= 0xFF41 && c <= 0xFF5A) return static_cast<char16_t>(c - 0x20);
    return c;
}

bool endsWith(std::u16string_view name, std::u16string_view ending) {
    return name.size() >= ending.size() && sameFileName(name.substr(name.size() - ending.size()), ending);
}

bool isTrueTypeFile(std::u16string_view name) {
    return endsWith(name, u".ttf") || endsWith(name, u".ttc") || endsWith(name, u".otf");
}

std::u16string folded(std::u16string_view name) {
    std::u16string out(name);
    for (char16_t& c : out) c = upper(c);
    return out;
}

// What opening a file found told of it.
struct FileCheck {
    FileFault fault = FileFault::none;
    drawing::shx::Kind kind = drawing::shx::Kind::textFont;
    std::shared_ptr<const drawing::shx::Font> shapes;
};

FileFault faultOf(drawing::shx::Fault f) {
    switch (f) {
    case drawing::shx::Fault::none:
        return FileFault::none;
    case drawing::shx::Fault::empty:
        return FileFault::empty;
    case drawing::shx::Fault::notShx:
        return FileFault::notShx;
    case drawing::shx::Fault::cutShort:
        return FileFault::cutShort;
    case drawing::shx::Fault::damaged:
        return FileFault::damaged;
    }
    return FileFault::damaged;
}

// Reads as much of an SHX file as its tables need: its first bytes, then
// what the reader asks for (each time more, and never past the file).
FileCheck checkShxFile(const Computer& computer, std::u16string_view folder, std::u16string_view fileName) {
    FileCheck check;
    std::vector<uint8_t> bytes;
    uint64_t size = 0;
    uint64_t asked = drawing::shx::kFirstRead;
    for (;;) {
        if (!computer.readFileStart(folder, fileName, asked, bytes, size) || bytes.size() < std::min(asked, size)) {
            check.fault = FileFault::unreadable;
            return check;
        }
        drawing::shx::Reading r = drawing::shx::read(bytes, size);
        if (r.needed <= bytes.size()) {
            check.fault = faultOf(r.font.fault);
            check.kind = r.font.kind;
            if (r.font.usable()) check.shapes = std::make_shared<const drawing::shx::Font>(std::move(r.font));
            return check;
        }
        if (r.needed > kLargestShxFile) {
            check.fault = FileFault::notShx;
            return check;
        }
        asked = r.needed;
    }
}

FileCheck checkTrueTypeFile(const Computer& computer, std::u16string_view folder, std::u16string_view fileName) {
    constexpr uint64_t kSignatureSize = 4;
    FileCheck check;
    std::vector<uint8_t> bytes;
    uint64_t size = 0;
    if (!computer.readFileStart(folder, fileName, kSignatureSize, bytes, size))
        check.fault = FileFault::unreadable;
    else if (size == 0)
        check.fault = FileFault::empty;
    else if (!drawing::shx::looksLikeTrueType(bytes))
        check.fault = FileFault::notTrueType;
    return check;
}

// The texts of the report.
constexpr char16_t kLineEnd[] = u"\r\n";
constexpr char16_t kInstalled[] = u"已安装";
constexpr char16_t kInList[] = u"缺少，可在列表中下载";
constexpr char16_t kNotInList[] = u"缺少，目录中没有";
constexpr char16_t kUnreadable[] = u"图纸无法读取：";

std::u16string_view roleText(drawing::FontRole role) {
    switch (role) {
    case drawing::FontRole::primaryFont:
        return u"字体";
    case drawing::FontRole::bigFont:
        return u"大字体";
    case drawing::FontRole::shapeFile:
        return u"形文件";
    case drawing::FontRole::inlineInText:
        return u"文字中指定";
    case drawing::FontRole::trueTypeFamily:
        return u"TrueType 字体";
    }
    return u"";
}

// What a file of the kind is called, and what a role needs, in the line
// that says a file found is of the wrong kind.
std::u16string_view kindText(drawing::shx::Kind kind) {
    switch (kind) {
    case drawing::shx::Kind::textFont:
        return u"SHX 字体";
    case drawing::shx::Kind::shapeFile:
        return u"形文件";
    case drawing::shx::Kind::unicodeFont:
        return u"Unicode 字体";
    case drawing::shx::Kind::bigFont:
        return u"大字体";
    }
    return u"";
}

std::u16string_view neededText(drawing::FontRole role) {
    switch (role) {
    case drawing::FontRole::bigFont:
        return u"大字体";
    case drawing::FontRole::shapeFile:
        return u"形文件";
    default:
        return u"字体";
    }
}

// Why the file found cannot serve, after "the file of that name in <folder>".
std::u16string whyUnusable(const FontStanding& s) {
    switch (s.fault) {
    case FileFault::none:
        return u"";
    case FileFault::unreadable:
        return u"无法读取";
    case FileFault::empty:
        return u"是空文件";
    case FileFault::notShx:
        return u"不是 SHX 字体文件";
    case FileFault::notTrueType:
        return u"不是 TrueType 字体文件";
    case FileFault::cutShort:
        return u"不完整，已被截断";
    case FileFault::damaged:
        return u"已损坏";
    case FileFault::wrongKind: {
        // A Latin word is set off from the Chinese around it by a space.
        const std::u16string_view kind = kindText(s.kind);
        std::u16string why = u"是";
        if (kind[0] < 0x80) why += u' ';
        why += kind;
        why += u"，不能用作";
        why += neededText(s.reference.role);
        return why;
    }
    }
    return u"";
}

std::u16string decimal(size_t n) {
    std::u16string digits;
    do {
        digits.insert(digits.begin(), static_cast<char16_t>(u'0' + n % 10));
        n /= 10;
    } while (n != 0);
    return digits;
}

}  // namespace

bool sameFileName(std::u16string_view a, std::u16string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](char16_t x, char16_t y) { return upper(x) == upper(y); });
}

std::vector<Place> searchOrder(std::span<const Place> places) {
    std::vector<Place> ordered(places.begin(), places.end());
    std::stable_sort(ordered.begin(), ordered.end(), [](const Place& a, const Place& b) { return a.kind < b.kind; });
    std::vector<Place> distinct;
    for (Place& p : ordered) {
        if (p.folder.empty()) continue;
        const bool met = std::any_of(distinct.begin(), distinct.end(),
                                     [&](const Place& d) { return sameFileName(d.folder, p.folder); });
        if (!met) distinct.push_back(std::move(p));
    }
    return distinct;
}

namespace {

using drawing::Glyph;

// The shape numbers of %%d, %%p and %%c in a font of single-byte codes:
// 256 to 258 since AutoCAD's extended fonts, 127 to 129 in older ones.
bool shapesHold(const drawing::shx::Font& font, uint16_t extended, uint16_t older) {
    return font.has(extended) || font.has(older);
}

// True when an SHX file, as the font of a text, draws the glyph: a Unicode
// font by code point, the others by the character's code in the drawing's
// code page.
bool shxDraws(const drawing::shx::Font& font, Glyph g, const drawing::CodePage& page) {
    const bool unicode = font.kind == drawing::shx::Kind::unicodeFont;
    switch (g.kind) {
    case Glyph::Kind::degree:
        return unicode ? font.has(0xB0) : shapesHold(font, 256, 127);
    case Glyph::Kind::plusMinus:
        return unicode ? font.has(0xB1) : shapesHold(font, 257, 128);
    case Glyph::Kind::diameter:
        return unicode ? font.has(0x2205) || font.has(0x2300) : shapesHold(font, 258, 129);
    case Glyph::Kind::shape: {
        if (!unicode || g.value < 0x80) return font.has(g.value);
        // In a Unicode font %%nnn is the character of byte nnn.
        std::u16string c;
        const uint8_t byte = static_cast<uint8_t>(g.value);
        drawing::appendDecoded(page, std::span(&byte, 1), c);
        return c.size() == 1 && font.has(c[0]);
    }
    case Glyph::Kind::character:
        break;
    }
    if (unicode) return font.has(g.value);
    const uint16_t code = g.value <= 0xFFFF ? drawing::encodeCharacter(page, static_cast<char16_t>(g.value)) : 0;
    if (code == 0) return false;
    // A big font named as a text's font draws its own codes; a font of
    // single-byte codes no double-byte one.
    if (font.kind == drawing::shx::Kind::bigFont) return font.has(code);
    return code <= 0xFF && font.has(code);
}

// The character a TrueType family is asked for; 0 for a shape number,
// which names no character of a TrueType font.
char32_t trueTypeCharacter(Glyph g, const drawing::CodePage& page) {
    switch (g.kind) {
    case Glyph::Kind::character:
        return g.value;
    case Glyph::Kind::degree:
        return 0xB0;
    case Glyph::Kind::plusMinus:
        return 0xB1;
    case Glyph::Kind::diameter:
        return 0x2205;
    case Glyph::Kind::shape: {
        std::u16string c;
        const uint8_t byte = static_cast<uint8_t>(g.value);
        drawing::appendDecoded(page, std::span(&byte, 1), c);
        return c.size() == 1 && c[0] != 0xFFFD ? c[0] : 0;
    }
    }
    return 0;
}

// What one font lacks, gathered over the drawing's texts.
struct Lacking {
    std::unordered_set<uint32_t> glyphs;
    std::vector<std::u16string> styles;
    std::unordered_set<std::u16string> stylesMet;  // folded

    void note(uint32_t glyph, const std::u16string& style) {
        glyphs.insert(glyph);
        const std::u16string shown = style.empty() ? u"Standard" : style;
        if (stylesMet.insert(folded(shown)).second) styles.push_back(shown);
    }
};

void findMissingGlyphs(const drawing::DrawingFonts& fonts, std::vector<FontStanding>& standings,
                       const Computer& computer) {
    const drawing::CodePage& page = fonts.codePage ? *fonts.codePage : drawing::defaultCodePage();
    std::vector<Lacking> lacking(standings.size());
    // A family's glyphs, asked of Windows once a family: each character and
    // the texts' glyphs and styles that need it.
    struct Asked {
        std::vector<char32_t> characters;
        std::unordered_set<char32_t> met;
        std::vector<std::tuple<char32_t, uint32_t, const std::u16string*>> needs;
    };
    std::unordered_map<size_t, Asked> families;
    auto usableAt = [&](size_t i) { return i < standings.size() && standings[i].usable() ? &standings[i] : nullptr; };
    for (const drawing::TextGlyphs& t : fonts.texts) {
        const FontStanding* font = usableAt(t.font);
        const bool hasBigFont = t.bigFont < standings.size();
        const FontStanding* big = usableAt(t.bigFont);
        for (uint32_t key : t.glyphs) {
            const Glyph g = drawing::glyphOfKey(key);
            if (hasBigFont && g.kind == Glyph::Kind::character && g.value <= 0xFFFF) {
                const uint16_t code = drawing::encodeCharacter(page, static_cast<char16_t>(g.value));
                if (code > 0xFF) {
                    // A big font that is missing is said so already; which of
                    // its characters it would draw it does not say.
                    if (!big || !big->shapes) continue;
                    if (big->shapes->servesLead(static_cast<uint8_t>(code >> 8))) {
                        if (!big->shapes->has(code)) lacking[t.bigFont].note(key, t.style);
                        continue;
                    }
                }
            }
            if (!font) continue;
            if (font->reference.role == drawing::FontRole::trueTypeFamily) {
                const char32_t c = trueTypeCharacter(g, page);
                if (c == 0) continue;
                Asked& asked = families[t.font];
                if (asked.met.insert(c).second) asked.characters.push_back(c);
                asked.needs.emplace_back(c, key, &t.style);
            } else if (font->shapes && !shxDraws(*font->shapes, g, page)) {
                lacking[t.font].note(key, t.style);
            }
        }
    }
    for (auto& [index, asked] : families) {
        const std::vector<char32_t> missing =
            computer.charactersMissingFrom(standings[index].reference.fileName, asked.characters);
        if (missing.empty()) continue;
        const std::unordered_set<char32_t> lacks(missing.begin(), missing.end());
        for (const auto& [c, key, style] : asked.needs)
            if (lacks.count(c)) lacking[index].note(key, *style);
    }
    for (size_t i = 0; i < standings.size(); ++i) {
        Lacking& l = lacking[i];
        if (l.glyphs.empty()) continue;
        std::vector<uint32_t> keys(l.glyphs.begin(), l.glyphs.end());
        std::sort(keys.begin(), keys.end());
        standings[i].missingGlyphs = keys.size();
        for (size_t k = 0; k < keys.size() && k < kMissingShown; ++k)
            standings[i].firstMissing.push_back(drawing::glyphOfKey(keys[k]));
        standings[i].missingStyles = std::move(l.styles);
    }
}

}  // namespace

std::u16string glyphText(Glyph glyph) {
    switch (glyph.kind) {
    case Glyph::Kind::degree:
        return u"%%d";
    case Glyph::Kind::plusMinus:
        return u"%%p";
    case Glyph::Kind::diameter:
        return u"%%c";
    case Glyph::Kind::shape: {
        std::u16string text = u"%%";
        for (uint32_t d : {glyph.value / 100 % 10, glyph.value / 10 % 10, glyph.value % 10})
            text += static_cast<char16_t>(u'0' + d);
        return text;
    }
    case Glyph::Kind::character:
        break;
    }
    std::u16string text;
    if (glyph.value > 0xFFFF) {
        const char32_t v = glyph.value - 0x10000;
        text += static_cast<char16_t>(0xD800 + (v >> 10));
        text += static_cast<char16_t>(0xDC00 + (v & 0x3FF));
    } else {
        text += static_cast<char16_t>(glyph.value);
    }
    return text;
}

bool servesRole(drawing::shx::Kind kind, drawing::FontRole role) {
    using drawing::shx::Kind;
    switch (role) {
    case drawing::FontRole::primaryFont:
        return kind == Kind::textFont || kind == Kind::unicodeFont;
    case drawing::FontRole::bigFont:
        return kind == Kind::bigFont;
    case drawing::FontRole::shapeFile:
        return kind == Kind::shapeFile || kind == Kind::textFont;
    case drawing::FontRole::inlineInText:
        return kind != Kind::shapeFile;
    case drawing::FontRole::trueTypeFamily:
        return false;
    }
    return false;
}

std::vector<FontStanding> locateFonts(const drawing::DrawingFonts& fonts, std::span<const Place> places,
                                      const Computer& computer) {
    const std::vector<Place> order = searchOrder(places);
    // Folded folder and file name -> what opening it told.
    std::unordered_map<std::u16string, FileCheck> checked;
    std::vector<FontStanding> standings;
    for (const drawing::FontReference& ref : fonts.references) {
        FontStanding s;
        s.reference = ref;
        if (ref.role == drawing::FontRole::trueTypeFamily) {
            s.found = !ref.fileName.empty() && computer.hasFamily(ref.fileName);
            if (s.found) {
                const auto fontsFolder = std::find_if(order.begin(), order.end(),
                                                      [](const Place& p) { return p.kind == PlaceKind::windowsFonts; });
                if (fontsFolder != order.end()) s.folder = fontsFolder->folder;
            }
        } else {
            const bool trueType = isTrueTypeFile(ref.fileName);
            s.shx = endsWith(ref.fileName, u".shx");
            for (const Place& p : order) {
                if (p.kind == PlaceKind::windowsFonts && !trueType) continue;
                if (!ref.fileName.empty() && computer.hasFile(p.folder, ref.fileName)) {
                    s.found = true;
                    s.folder = p.folder;
                    break;
                }
            }
            if (s.found && (s.shx || trueType)) {
                std::u16string key = folded(s.folder);
                key += u'\\';
                key += folded(ref.fileName);
                auto at = checked.find(key);
                if (at == checked.end())
                    at = checked
                             .emplace(std::move(key), s.shx ? checkShxFile(computer, s.folder, ref.fileName)
                                                            : checkTrueTypeFile(computer, s.folder, ref.fileName))
                             .first;
                const FileCheck& check = at->second;
                s.fault = check.fault;
                s.kind = check.kind;
                if (s.shx && s.fault == FileFault::none && !servesRole(check.kind, ref.role))
                    s.fault = FileFault::wrongKind;
                if (s.fault == FileFault::none) s.shapes = check.shapes;
            }
        }
        standings.push_back(std::move(s));
    }
    findMissingGlyphs(fonts, standings, computer);
    return standings;
}

std::vector<std::u16string> missingShxNames(std::span<const std::vector<FontStanding>> drawings) {
    std::vector<std::u16string> names;
    for (const auto& fonts : drawings)
        for (const FontStanding& s : fonts) {
            if (s.usable() || !s.shx) continue;
            const bool met = std::any_of(names.begin(), names.end(), [&](const std::u16string& n) {
                return sameFileName(n, s.reference.fileName);
            });
            if (!met) names.push_back(s.reference.fileName);
        }
    return names;
}

std::u16string drawingReport(std::u16string_view drawingName, std::span<const FontStanding> fonts) {
    std::u16string report(drawingName);
    report += kLineEnd;
    // Counted by file name: a file missing in two roles is one file to get.
    std::vector<std::u16string> missing, lacking;
    size_t inList = 0;
    for (const FontStanding& s : fonts) {
        report += u"  ";
        report += s.reference.fileName.empty() ? s.reference.written : s.reference.fileName;
        report += u"  ";
        report += roleText(s.reference.role);
        report += u"  ";
        if (s.usable() && s.missingGlyphs > 0) {
            report += u"已安装，但缺 " + decimal(s.missingGlyphs) + u" 个字符：";
            for (size_t i = 0; i < s.firstMissing.size(); ++i) {
                if (i > 0) report += u' ';
                report += glyphText(s.firstMissing[i]);
            }
            if (s.missingGlyphs > s.firstMissing.size()) report += u" …";
            report += u"（样式：";
            for (size_t i = 0; i < s.missingStyles.size(); ++i) {
                if (i > 0) report += u"、";
                report += s.missingStyles[i];
            }
            report += u"）";
            if (!s.folder.empty()) {
                report += u"：";
                report += s.folder;
            }
            const bool met = std::any_of(lacking.begin(), lacking.end(), [&](const std::u16string& n) {
                return sameFileName(n, s.reference.fileName);
            });
            if (!met) lacking.push_back(s.reference.fileName);
        } else if (s.usable()) {
            report += kInstalled;
            if (!s.folder.empty()) {
                report += u"：";
                report += s.folder;
            }
        } else {
            report += s.inCatalogue ? kInList : kNotInList;
            if (s.found) {
                report += u"（";
                report += s.folder;
                report += u" 中的同名文件";
                report += whyUnusable(s);
                report += u"）";
            }
            const bool met = std::any_of(missing.begin(), missing.end(), [&](const std::u16string& n) {
                return sameFileName(n, s.reference.fileName);
            });
            if (!met) {
                missing.push_back(s.reference.fileName);
                inList += s.inCatalogue ? 1 : 0;
            }
        }
        report += kLineEnd;
    }
    if (fonts.empty()) report += u"  图纸中没有指定字体。" + std::u16string(kLineEnd);
    report += u"缺少 " + decimal(missing.size()) + u" 个字体，其中 " + decimal(inList) + u" 个可在列表中下载。";
    // Fonts that are there but lack characters are counted apart: getting
    // them again from the list may not help, another version may.
    if (!lacking.empty()) report += u"另有 " + decimal(lacking.size()) + u" 个已安装的字体缺字符。";
    report += kLineEnd;
    return report;
}

std::u16string unreadableReport(std::u16string_view drawingName, std::u16string_view why) {
    std::u16string line = kUnreadable;
    line += drawingName;
    if (!why.empty()) {
        line += u"（";
        line += why;
        line += u"）";
    }
    line += kLineEnd;
    return line;
}

}  // namespace font_search
