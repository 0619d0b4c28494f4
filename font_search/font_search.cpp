#include "font_search/font_search.h"

#include <algorithm>
#include <unordered_map>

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
    std::vector<std::u16string> missing;
    size_t inList = 0;
    for (const FontStanding& s : fonts) {
        report += u"  ";
        report += s.reference.fileName.empty() ? s.reference.written : s.reference.fileName;
        report += u"  ";
        report += roleText(s.reference.role);
        report += u"  ";
        if (s.usable()) {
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
