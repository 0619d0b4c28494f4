#include "font_search/font_search.h"

#include <algorithm>
#include <memory>
#include <tuple>
#include <unordered_map>
#include <unordered_set>

#include "base/file_name.h"
#include "drawing/code_pages.h"

namespace font_search {

namespace {

using drawing::FontRole;

bool endsWith(std::u16string_view name, std::u16string_view ending) {
    return name.size() >= ending.size() && base::sameFileName(name.substr(name.size() - ending.size()), ending);
}

bool isTrueTypeFile(std::u16string_view name) {
    return endsWith(name, u".ttf") || endsWith(name, u".ttc") || endsWith(name, u".otf");
}

bool isSeparator(char16_t c) { return c == u'\\' || c == u'/'; }

// A name Windows could give a file: short enough, and none of the
// characters that no file name holds (the control characters, NUL among
// them, and those of paths and wildcards).
bool isFileName(std::u16string_view name) {
    if (name.empty() || name.size() > kMaxFileNameLength || name == u"." || name == u"..") return false;
    return std::none_of(name.begin(), name.end(), [](char16_t c) {
        return c < 0x20 || std::u16string_view(u"\\/:*?\"<>|").find(c) != std::u16string_view::npos;
    });
}

// How much of `path` is its root: "C:" or "\\server\share"; 0 when it is
// not a full path.
size_t rootLength(std::u16string_view path) {
    if (path.size() >= 2 && path[1] == u':' && (path.size() == 2 || isSeparator(path[2]))) return 2;
    if (path.size() < 2 || !isSeparator(path[0]) || !isSeparator(path[1])) return 0;
    size_t i = 2;
    for (int names = 0; names < 2; ++names) {  // the server, then the share
        if (names > 0 && i < path.size()) ++i;
        while (i < path.size() && !isSeparator(path[i])) ++i;
    }
    return i;
}

// The folder part of a written font path, from the drawing's folder where
// it is relative, "." and ".." taken away (".." never above the root);
// empty when the name has no folder, or one that names no place to look in.
std::u16string writtenFolder(std::u16string_view written, std::u16string_view drawingFolder) {
    size_t end = written.size();
    while (end > 0 && !isSeparator(written[end - 1])) --end;
    if (end == 0) return {};
    const std::u16string_view head = written.substr(0, end);  // with its last separator
    std::u16string full;
    if (rootLength(head) != 0) {
        full = head;
    } else if (head.size() >= 2 && head[1] == u':') {
        return {};  // "C:fonts\": from a current folder of that drive, which a drop has none of
    } else if (isSeparator(head[0])) {
        const size_t root = rootLength(drawingFolder);  // from the root of the drawing's drive
        if (root == 0) return {};
        full = std::u16string(drawingFolder.substr(0, root)) + std::u16string(head);
    } else {
        if (rootLength(drawingFolder) == 0) return {};
        full = std::u16string(drawingFolder) + u'\\' + std::u16string(head);
    }
    const size_t root = rootLength(full);
    std::u16string folder = full.substr(0, root);
    std::replace(folder.begin(), folder.end(), u'/', u'\\');
    std::vector<std::u16string_view> parts;
    const std::u16string_view rest = std::u16string_view(full).substr(root);
    for (size_t i = 0; i < rest.size();) {
        size_t j = i;
        while (j < rest.size() && !isSeparator(rest[j])) ++j;
        const std::u16string_view p = rest.substr(i, j - i);
        if (p == u"..") {
            if (!parts.empty()) parts.pop_back();
        } else if (!p.empty() && p != u".") {
            parts.push_back(p);
        }
        i = j + 1;
    }
    for (const std::u16string_view p : parts) {
        folder += u'\\';
        folder += p;
    }
    return folder;
}

// Each folder listed once, its names hashed as Windows compares them: a
// drawing that names thousands of fonts costs one listing per folder.
class Listings {
public:
    explicit Listings(const Computer& computer) : computer_(computer) {}

    bool holds(const std::u16string& folder, const std::u16string& foldedName) {
        auto [at, inserted] = folders_.try_emplace(base::foldedFileName(folder));
        if (inserted)
            for (const std::u16string& name : computer_.filesIn(folder)) at->second.insert(base::foldedFileName(name));
        return at->second.count(foldedName) != 0;
    }

private:
    const Computer& computer_;
    std::unordered_map<std::u16string, std::unordered_set<std::u16string>> folders_;
};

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
FileCheck checkShxFile(const Computer& computer, const std::u16string& path) {
    FileCheck check;
    uint64_t asked = drawing::shx::kFirstRead;
    for (;;) {
        const FileStart start = computer.readStart(path, size_t(asked));
        if (!start.opened || start.bytes.size() < std::min(asked, start.size)) {
            check.fault = FileFault::unreadable;
            return check;
        }
        drawing::shx::Reading r = drawing::shx::read(start.bytes, start.size);
        if (r.needed <= start.bytes.size()) {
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

FileCheck checkTrueTypeFile(const Computer& computer, const std::u16string& path) {
    constexpr size_t kSignatureSize = 4;
    FileCheck check;
    const FileStart start = computer.readStart(path, kSignatureSize);
    if (!start.opened)
        check.fault = FileFault::unreadable;
    else if (start.size == 0)
        check.fault = FileFault::empty;
    else if (!drawing::shx::looksLikeTrueType(start.bytes))
        check.fault = FileFault::notTrueType;
    return check;
}

// The files of a drawing, its references merged by file name (letter case
// aside; a family apart from a file of the same name).
// `fileOf` is set to each reference's file.
std::vector<FontFile> filesOf(const drawing::DrawingFonts& fonts, std::vector<size_t>& fileOf) {
    std::vector<FontFile> files;
    std::unordered_map<std::u16string, size_t> index;
    std::unordered_map<std::u16string, std::unordered_set<std::u16string>> styles;
    for (const drawing::FontReference& ref : fonts.references) {
        const bool family = ref.role == FontRole::trueTypeFamily;
        std::u16string key = base::foldedFileName(ref.fileName);
        key += family ? u'F' : u'N';
        auto [at, inserted] = index.try_emplace(key, files.size());
        if (inserted) {
            FontFile f;
            f.name = ref.fileName;
            f.family = family;
            if (!family && ref.written.find_first_of(u"\\/") != std::u16string::npos) f.writtenPath = ref.written;
            files.push_back(std::move(f));
        }
        fileOf.push_back(at->second);
        FontFile& f = files[at->second];
        if (std::find(f.roles.begin(), f.roles.end(), ref.role) == f.roles.end()) f.roles.push_back(ref.role);
        std::unordered_set<std::u16string>& seen = styles[key];
        for (const std::u16string& s : ref.styles)
            if (seen.insert(base::foldedFileName(s)).second) f.styles.push_back(s);
    }
    return files;
}

using drawing::Glyph;

// The shape numbers of %%d, %%p and %%c in a font of single-byte codes:
// 256 to 258 since AutoCAD's extended fonts, 127 to 129 in older ones.
bool shapesHold(const drawing::shx::Font& font, uint16_t extended, uint16_t older) {
    return font.has(extended) || font.has(older);
}

// The character of byte `b` in the page; 0 for none.
char32_t characterOfByte(const drawing::CodePage& page, uint32_t b) {
    std::u16string c;
    const uint8_t byte = static_cast<uint8_t>(b);
    drawing::appendDecoded(page, std::span(&byte, 1), c);
    return c.size() == 1 && c[0] != 0xFFFD ? c[0] : 0;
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
    case Glyph::Kind::shape:
        // In a Unicode font %%nnn is the character of byte nnn.
        return !unicode || g.value < 0x80 ? font.has(g.value) : font.has(characterOfByte(page, g.value));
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

// The character a TrueType family is asked for; 0 for a shape number the
// code page has no character for.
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
    case Glyph::Kind::shape:
        return characterOfByte(page, g.value);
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
        if (stylesMet.insert(base::foldedFileName(shown)).second) styles.push_back(shown);
    }
};

// Looks what the texts draw up in the files that draw it; `fileOf` gives
// each reference's file.
void findMissingGlyphs(const drawing::DrawingFonts& fonts, const std::vector<size_t>& fileOf,
                       std::vector<FontFile>& files, const Computer& computer) {
    const drawing::CodePage& page = fonts.codePage ? *fonts.codePage : drawing::defaultCodePage();
    std::vector<Lacking> lacking(files.size());
    // A family's glyphs, asked of Windows once a family: each character, and
    // the glyphs and styles of the texts that need it.
    struct Asked {
        std::vector<char32_t> characters;
        std::unordered_set<char32_t> met;
        std::vector<std::tuple<char32_t, uint32_t, const std::u16string*>> needs;
    };
    std::unordered_map<size_t, Asked> families;
    auto fileAt = [&](size_t reference) { return reference < fileOf.size() ? fileOf[reference] : files.size(); };
    for (const drawing::TextGlyphs& t : fonts.texts) {
        const size_t fontFile = fileAt(t.font), bigFile = fileAt(t.bigFont);
        const FontFile* font = fontFile < files.size() && files[fontFile].usable() ? &files[fontFile] : nullptr;
        const FontFile* big = bigFile < files.size() && files[bigFile].usable() ? &files[bigFile] : nullptr;
        for (uint32_t key : t.glyphs) {
            const Glyph g = drawing::glyphOfKey(key);
            if (bigFile < files.size() && g.kind == Glyph::Kind::character && g.value <= 0xFFFF) {
                const uint16_t code = drawing::encodeCharacter(page, static_cast<char16_t>(g.value));
                if (code > 0xFF) {
                    // A big font that is missing is said so already; which of
                    // its characters it would draw it does not say.
                    if (!big || !big->shapes) continue;
                    if (big->shapes->servesLead(static_cast<uint8_t>(code >> 8))) {
                        if (!big->shapes->has(code)) lacking[bigFile].note(key, t.style);
                        continue;
                    }
                }
            }
            if (!font) continue;
            if (font->family) {
                const char32_t c = trueTypeCharacter(g, page);
                if (c == 0) continue;
                Asked& asked = families[fontFile];
                if (asked.met.insert(c).second) asked.characters.push_back(c);
                asked.needs.emplace_back(c, key, &t.style);
            } else if (font->shapes && !shxDraws(*font->shapes, g, page)) {
                lacking[fontFile].note(key, t.style);
            }
        }
    }
    for (auto& [index, asked] : families) {
        const std::vector<char32_t> missing = computer.charactersMissingFrom(files[index].name, asked.characters);
        if (missing.empty()) continue;
        const std::unordered_set<char32_t> lacks(missing.begin(), missing.end());
        for (const auto& [c, key, style] : asked.needs)
            if (lacks.count(c)) lacking[index].note(key, *style);
    }
    for (size_t i = 0; i < files.size(); ++i) {
        Lacking& l = lacking[i];
        if (l.glyphs.empty()) continue;
        std::vector<uint32_t> keys(l.glyphs.begin(), l.glyphs.end());
        std::sort(keys.begin(), keys.end());
        files[i].missingGlyphs = keys.size();
        for (size_t k = 0; k < keys.size() && k < kMissingShown; ++k)
            files[i].firstMissing.push_back(drawing::glyphOfKey(keys[k]));
        files[i].missingStyles = std::move(l.styles);
    }
}

// The texts of the report.
constexpr char16_t kLineEnd[] = u"\r\n";
constexpr char16_t kInstalled[] = u"已安装";
constexpr char16_t kMissing[] = u"缺少，";
constexpr char16_t kInList[] = u"可在列表中下载";
constexpr char16_t kNotInList[] = u"本软件未收录";
constexpr char16_t kInstallTrueType[] = u"请在 Windows 中安装此 TrueType 字体";
constexpr char16_t kUnreadable[] = u"图纸无法读取：";
constexpr char16_t kNoFonts[] = u"  图纸中没有指定字体。";
constexpr char16_t kAllFound[] = u"所需字体均已找到。";
// Where a name is cut in the report, and how many styles a line names.
constexpr size_t kShownNameLength = 60;
constexpr size_t kShownStyles = 10;

std::u16string_view roleText(FontRole role) {
    switch (role) {
    case FontRole::primaryFont:
        return u"字体";
    case FontRole::bigFont:
        return u"大字体";
    case FontRole::shapeFile:
        return u"形文件";
    case FontRole::inlineInText:
        return u"文字中指定";
    case FontRole::trueTypeFamily:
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

std::u16string_view neededText(FontRole role) {
    switch (role) {
    case FontRole::bigFont:
        return u"大字体";
    case FontRole::shapeFile:
        return u"形文件";
    default:
        return u"字体";
    }
}

// Why the file found cannot serve, after "the file of that name in <folder>".
std::u16string whyUnusable(const FontFile& f) {
    switch (f.fault) {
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
        const std::u16string_view kind = kindText(f.kind);
        std::u16string why = u"是";
        if (kind[0] < 0x80) why += u' ';
        why += kind;
        why += u"，不能用作";
        why += neededText(f.faultRole);
        return why;
    }
    }
    return u"";
}

std::u16string decimal(size_t n) {
    std::u16string digits;
    // The body runs once before the test, so 0 gives "0". For 120 it puts 0, then 2, then 1 at the
    // front.
    do {
        digits.insert(digits.begin(), static_cast<char16_t>(u'0' + n % 10));
        n /= 10;
    } while (n != 0);
    return digits;
}

// A name as a line shows it: whole when it is not too long for a line.
std::u16string shownName(std::u16string_view name) {
    if (name.size() <= kShownNameLength) return std::u16string(name);
    return std::u16string(name.substr(0, kShownNameLength)) + u"…";
}

std::u16string whereItStands(const FontFile& f) {
    if (f.notAFileName) {
        if (f.name.size() > kMaxFileNameLength) return u"名称长 " + decimal(f.name.size()) + u" 个字符，不是字体文件名";
        return u"名称中有文件名不能有的字符，不是字体文件名";
    }
    if (f.usable() && f.missingGlyphs > 0) {
        std::u16string text = u"已安装，但缺 " + decimal(f.missingGlyphs) + u" 个字符：";
        for (size_t i = 0; i < f.firstMissing.size(); ++i) {
            if (i > 0) text += u' ';
            text += glyphText(f.firstMissing[i]);
        }
        if (f.missingGlyphs > f.firstMissing.size()) text += u" …";
        text += u"（样式：";
        for (size_t i = 0; i < f.missingStyles.size() && i < kShownStyles; ++i) {
            if (i > 0) text += u"、";
            text += shownName(f.missingStyles[i]);
        }
        if (f.missingStyles.size() > kShownStyles) text += u" 等";
        text += u"）";
        if (!f.folder.empty()) text += u"：" + f.folder;
        return text;
    }
    if (f.usable()) return f.folder.empty() ? std::u16string(kInstalled) : kInstalled + (u"：" + f.folder);
    std::u16string text = kMissing;
    text += f.trueType ? kInstallTrueType : f.catalogueName.empty() ? kNotInList : kInList;
    // A file found that cannot serve says where it is and why.
    if (f.found) text += u"（" + f.folder + u" 中的同名文件" + whyUnusable(f) + u"）";
    return text;
}

}  // namespace

bool servesRole(drawing::shx::Kind kind, FontRole role) {
    using drawing::shx::Kind;
    switch (role) {
    case FontRole::primaryFont:
        return kind == Kind::textFont || kind == Kind::unicodeFont;
    case FontRole::bigFont:
        return kind == Kind::bigFont;
    case FontRole::shapeFile:
        return kind == Kind::shapeFile || kind == Kind::textFont;
    case FontRole::inlineInText:
        return kind != Kind::shapeFile;
    case FontRole::trueTypeFamily:
        return false;
    }
    return false;
}

std::vector<Place> searchOrder(std::span<const Place> places) {
    std::vector<Place> ordered(places.begin(), places.end());
    std::stable_sort(ordered.begin(), ordered.end(), [](const Place& a, const Place& b) { return a.kind < b.kind; });
    std::vector<Place> distinct;
    std::unordered_set<std::u16string> met;
    for (Place& p : ordered) {
        if (p.folder.empty()) continue;
        if (met.insert(base::foldedFileName(p.folder)).second) distinct.push_back(std::move(p));
    }
    return distinct;
}

DrawingStanding locateFonts(const drawing::DrawingFonts& fonts, std::span<const Place> places,
                            const Computer& computer) {
    const std::vector<Place> order = searchOrder(places);
    const auto drawingFolder =
        std::find_if(order.begin(), order.end(), [](const Place& p) { return p.kind == PlaceKind::drawingFolder; });
    const auto fontsFolder =
        std::find_if(order.begin(), order.end(), [](const Place& p) { return p.kind == PlaceKind::windowsFonts; });
    Listings listings(computer);
    std::vector<size_t> fileOf;
    DrawingStanding standing{filesOf(fonts, fileOf), fonts.moreNotKept, fonts.unreadTexts};
    for (FontFile& f : standing.files) {
        if (f.family) {
            f.trueType = true;
            f.found = computer.hasFamily(f.name);
            if (f.found && fontsFolder != order.end()) f.folder = fontsFolder->folder;
            continue;
        }
        f.trueType = isTrueTypeFile(f.name);
        f.shx = endsWith(f.name, u".shx");
        if (!isFileName(f.name)) {
            f.notAFileName = true;
            continue;
        }
        const std::u16string folded = base::foldedFileName(f.name);
        // The folder the drawing writes first, then the usual places.
        if (!f.writtenPath.empty()) {
            std::u16string written =
                writtenFolder(f.writtenPath, drawingFolder != order.end() ? drawingFolder->folder : u"");
            if (!written.empty() && listings.holds(written, folded)) {
                f.found = true;
                f.folder = std::move(written);
            }
        }
        for (auto p = order.begin(); !f.found && p != order.end(); ++p) {
            if (p->kind == PlaceKind::windowsFonts && !f.trueType) continue;
            if (listings.holds(p->folder, folded)) {
                f.found = true;
                f.folder = p->folder;
            }
        }
        if (f.found && (f.shx || f.trueType)) {
            const std::u16string path = f.folder + u'\\' + f.name;
            FileCheck check = f.shx ? checkShxFile(computer, path) : checkTrueTypeFile(computer, path);
            f.fault = check.fault;
            f.kind = check.kind;
            if (f.shx && f.fault == FileFault::none)
                for (FontRole role : f.roles)
                    if (!servesRole(check.kind, role)) {
                        f.fault = FileFault::wrongKind;
                        f.faultRole = role;
                        break;
                    }
            if (f.fault == FileFault::none) f.shapes = std::move(check.shapes);
        }
    }
    findMissingGlyphs(fonts, fileOf, standing.files, computer);
    return standing;
}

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

std::vector<std::u16string> catalogueQuestions(std::span<const DrawingStanding> drawings) {
    std::vector<std::u16string> names;
    std::unordered_set<std::u16string> met;
    auto ask = [&](std::u16string_view name) {
        if (met.insert(base::foldedFileName(name)).second) names.emplace_back(name);
    };
    for (const DrawingStanding& d : drawings)
        for (const FontFile& f : d.files) {
            if (!f.missing() || !f.shx || f.notAFileName) continue;
            ask(f.name);
            if (f.name.size() > kCatalogueNameLength) ask(std::u16string_view(f.name).substr(0, kCatalogueNameLength));
        }
    return names;
}

void catalogueAnswer(std::span<DrawingStanding> drawings, std::span<const std::u16string> held) {
    std::unordered_map<std::u16string, std::u16string_view> byName;
    for (const std::u16string& name : held) byName.try_emplace(base::foldedFileName(name), name);
    for (DrawingStanding& d : drawings)
        for (FontFile& f : d.files) {
            f.catalogueName.clear();
            if (!f.missing() || !f.shx || f.notAFileName) continue;
            auto at = byName.find(base::foldedFileName(f.name));
            if (at == byName.end() && f.name.size() > kCatalogueNameLength)
                at = byName.find(base::foldedFileName(std::u16string_view(f.name).substr(0, kCatalogueNameLength)));
            if (at != byName.end()) f.catalogueName = at->second;
        }
}

std::u16string drawingReport(std::u16string_view drawingName, const DrawingStanding& standing) {
    std::u16string report(drawingName);
    report += kLineEnd;
    size_t missing = 0, lacking = 0;
    // The list holds a catalogue name once however many files of the
    // drawing it stands for (two long names may share a cut form).
    std::unordered_set<std::u16string> inList;
    for (const FontFile& f : standing.files) {
        report += u"  ";
        report += shownName(f.name);
        report += u"  ";
        for (size_t i = 0; i < f.roles.size(); ++i) {
            if (i > 0) report += u"、";
            report += roleText(f.roles[i]);
        }
        if (!f.styles.empty()) {
            report += u"  样式 ";
            for (size_t i = 0; i < f.styles.size() && i < kShownStyles; ++i) {
                if (i > 0) report += u"、";
                report += shownName(f.styles[i]);
            }
            if (f.styles.size() > kShownStyles) report += u" 等 " + decimal(f.styles.size()) + u" 个";
        }
        report += u"  ";
        report += whereItStands(f);
        report += kLineEnd;
        if (f.missing()) {
            ++missing;
            if (!f.catalogueName.empty()) inList.insert(base::foldedFileName(f.catalogueName));
        }
        if (f.usable() && f.missingGlyphs > 0) ++lacking;
    }
    if (standing.files.empty()) report += kNoFonts + std::u16string(kLineEnd);
    if (standing.moreNotListed)
        report += u"  图纸中的字体名超过 " + decimal(drawing::kMaxFontReferences) + u" 个，只列出了前 " +
                  decimal(drawing::kMaxFontReferences) + u" 个。" + kLineEnd;
    if (standing.unreadTexts > 0)
        report +=
            u"  有 " + decimal(standing.unreadTexts) + u" 个对象的文字无法读取，其中指定的字体未列出。" + kLineEnd;
    // Fonts that are there but lack characters are counted apart: the list's
    // copy may not help them, a fuller version of the font does.
    if (missing > 0) {
        report += u"缺少 " + decimal(missing) + u" 个字体，其中 " + decimal(inList.size()) + u" 个可在列表中下载。";
        if (lacking > 0) report += u"另有 " + decimal(lacking) + u" 个已安装的字体缺字符。";
        report += kLineEnd;
    } else if (lacking > 0) {
        report += u"所需字体均已找到，但其中 " + decimal(lacking) + u" 个缺字符。" + std::u16string(kLineEnd);
    } else if (!standing.files.empty()) {
        report += kAllFound + std::u16string(kLineEnd);
    }
    return shownText(std::move(report));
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
    return shownText(std::move(line));
}

std::u16string_view roleName(FontRole role) { return roleText(role); }

std::u16string standingText(const FontFile& file) { return whereItStands(file); }

std::u16string shownFileName(std::u16string_view name) { return shownName(name); }

std::u16string listHint(int32_t rows) {
    if (rows <= 0) return {};
    return u"按“显示字体列表”查看可下载的字体（共 " + decimal(size_t(rows)) + u" 条记录）。" + kLineEnd;
}

std::u16string shownText(std::u16string text) {
    std::replace(text.begin(), text.end(), u'\0', u'\uFFFD');
    return text;
}

}  // namespace font_search
