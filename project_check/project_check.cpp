/*
 * Resolves the paths of external references, collects the checked drawings with their fonts, and
 * writes the Chinese report text. A Project starts from the drawings given; add takes in one
 * finished check and returns the references met for the first time, so that the caller can check
 * those next. known_ ties a folded path to one index into both checks_ and fonts_, or to kNotRead
 * while no check has come in. reachable walks from a drawing through its references, and both
 * reports are built on that walk, passing over drawings without a check, so a check stopped
 * half-way can still be reported.
 */
#include "project_check/project_check.h"

#include <algorithm>
#include <unordered_set>

#include "base/file_name.h"

namespace project_check {

namespace {

constexpr char16_t kLineEnd[] = u"\r\n";
// The largest size_t, which no index into checks_ can reach; it marks a drawing that is known but
// has no check yet.
constexpr size_t kNotRead = static_cast<size_t>(-1);
// How many of the drawings that need a missing font its line names.
constexpr size_t kNamesShown = 3;

// What AutoCAD adds to an external reference saved without an extension.
constexpr std::u16string_view kDwgExtension = u".dwg";

bool isSeparator(char16_t c) { return c == u'\\' || c == u'/'; }

// The form in which paths and font names are compared here: the maps and sets below hold this key,
// while reports show the spelling as it came.
std::u16string key(std::u16string_view path) { return base::foldedFileName(path); }

// The size test comes first because the subtraction would wrap around for a name shorter than the
// ending.
bool endsWith(std::u16string_view name, std::u16string_view ending) {
    return name.size() >= ending.size() && base::sameFileName(name.substr(name.size() - ending.size()), ending);
}

// A path's root ("C:", "\\server\share", "" for one that starts with "\")
// and the rest; `rooted` false for a relative path.
struct Split {
    std::u16string root;
    // A view into the path given to splitRoot, so that string must outlive the Split; root is a
    // copy because its slashes may be changed.
    std::u16string_view rest;
    bool rooted = false;
};

Split splitRoot(std::u16string_view path) {
    Split s;
    if (path.size() >= 2 && isSeparator(path[0]) && isSeparator(path[1])) {
        // \\server\share: the share belongs to the root.
        size_t at = 2;
        // The first pass stops after the server and steps over its separator, the second stops
        // after the share. "\\srv\lib\a.dwg" gives root "\\srv\lib" and rest "\a.dwg"; with no
        // share, the whole path becomes the root.
        for (int part = 0; part < 2; ++part) {
            while (at < path.size() && !isSeparator(path[at])) ++at;
            if (part == 0 && at < path.size()) ++at;
        }
        s.root = std::u16string(path.substr(0, at));
        for (char16_t& c : s.root)
            if (c == u'/') c = u'\\';
        s.rest = path.substr(at);
        s.rooted = true;
    } else if (path.size() >= 2 && path[1] == u':') {
        s.root = std::u16string(path.substr(0, 2));
        s.rest = path.substr(2);
        s.rooted = true;
    } else if (!path.empty() && isSeparator(path[0])) {
        s.rest = path;
        s.rooted = true;
    } else {
        s.rest = path;
    }
    return s;
}

// Adds the path's steps to those already there, so a ".." at its start can take back a step of the
// folder before it. Empty steps and "." vanish, and a ".." with nothing left to take back is
// dropped: "C:\..\x" comes out as "C:\x". The steps are views into the path.
void appendSteps(std::vector<std::u16string_view>& steps, std::u16string_view path) {
    size_t at = 0;
    while (at <= path.size()) {
        size_t end = at;
        while (end < path.size() && !isSeparator(path[end])) ++end;
        std::u16string_view step = path.substr(at, end - at);
        if (step == u"..") {
            if (!steps.empty()) steps.pop_back();
        } else if (!step.empty() && step != u".") {
            steps.push_back(step);
        }
        at = end + 1;
    }
}

// A font file's line in a folder's report: its name, its roles and where
// it stands, as a drawing's report gives them (the styles left out: they
// differ from drawing to drawing).
std::u16string fileLine(const font_search::FontFile& file) {
    std::u16string line = u"  " + font_search::shownFileName(file.name) + u"  ";
    for (size_t i = 0; i < file.roles.size(); ++i) {
        if (i > 0) line += u"、";
        line += font_search::roleName(file.roles[i]);
    }
    return line + u"  " + font_search::standingText(file);
}

}  // namespace

// The separator is left out, so "C:\a.dwg" gives "C:", which splitRoot still reads as rooted. A
// bare name and a file directly under "\" both give an empty folder.
std::u16string_view folderOf(std::u16string_view path) {
    size_t at = path.size();
    while (at > 0 && !isSeparator(path[at - 1])) --at;
    return at == 0 ? std::u16string_view() : path.substr(0, at - 1);
}

std::u16string_view fileNameOf(std::u16string_view path) {
    size_t at = path.size();
    while (at > 0 && !isSeparator(path[at - 1])) --at;
    return path.substr(at);
}

// Example: folder "C:\job\a" and relative "..\refs\b.dwg" start from the steps job, a; ".."
// removes a, and the result is "C:\job\refs\b.dwg". A relative path with a root of its own ignores
// the folder, and one that starts with a single separator keeps only the folder's root.
std::u16string joinPath(std::u16string_view folder, std::u16string_view relative) {
    Split rel = splitRoot(relative);
    Split base = splitRoot(folder);
    std::vector<std::u16string_view> steps;
    std::u16string root;
    bool rooted = true;
    if (!rel.root.empty()) {
        // A drive or a share of its own; "C:x" is read as "C:\x".
        root = rel.root;
    } else if (rel.rooted) {
        root = base.root;
    } else {
        root = base.root;
        rooted = base.rooted;
        appendSteps(steps, base.rest);
    }
    appendSteps(steps, rel.rest);
    std::u16string out = root;
    for (size_t i = 0; i < steps.size(); ++i) {
        // A relative result must not begin with a backslash, which would turn it into a path from
        // the root.
        if (rooted || i > 0) out += u'\\';
        out += steps[i];
    }
    // With no steps left, the root still needs its backslash: "C:" alone would not name the
    // drive's top folder.
    if (steps.empty() && rooted) out += u'\\';
    return out;
}

// Tries the saved path as seen from the referrer's folder, then the bare file name in that folder,
// then the bare name in each support folder; the first file that exists wins. "..\refs\base" saved
// in "C:\job\a\plan.dwg" is looked for as "C:\job\refs\base.dwg", then "C:\job\a\base.dwg". Empty
// when none exists or the saved name is blank.
std::u16string findExternalReference(std::u16string_view saved, std::u16string_view referrer,
                                     std::span<const std::u16string> supportFolders, const Files& files) {
    std::u16string name(saved);
    while (!name.empty() && name.back() == u' ') name.pop_back();
    if (name.empty()) return {};
    // Only the last step is searched for a dot, since a folder may have one: "v1.2\plan" still
    // becomes "v1.2\plan.dwg".
    if (fileNameOf(name).find(u'.') == std::u16string_view::npos) name += kDwgExtension;
    const std::u16string_view folder = folderOf(referrer);
    // A view into name, so it is taken only after the extension is added; growing the string could
    // move its characters.
    const std::u16string_view bare = fileNameOf(name);
    std::vector<std::u16string> candidates = {joinPath(folder, name), joinPath(folder, bare)};
    // An empty support folder would leave the bare name as a relative path, belonging to no folder
    // in the list.
    for (const std::u16string& support : supportFolders)
        if (!support.empty()) candidates.push_back(joinPath(support, bare));
    for (size_t i = 0; i < candidates.size(); ++i) {
        // A reference saved as a bare name makes the first two candidates equal; the disk is not
        // asked twice.
        if (i == 1 && base::sameFileName(candidates[0], candidates[1])) continue;
        if (files.isFile(candidates[i])) return candidates[i];
    }
    return {};
}

void sortInPathOrder(std::vector<std::u16string>& paths) {
    // A separator sorts before every character, so that a folder's entries
    // stay together: "a\b" before "a-b".
    std::vector<std::pair<std::u16string, std::u16string>> keyed;
    keyed.reserve(paths.size());
    for (std::u16string& p : paths) {
        std::u16string k = key(p);
        for (char16_t& c : k)
            if (isSeparator(c)) c = u'\x01';
        keyed.emplace_back(std::move(k), std::move(p));
    }
    // Only the keys are compared, and paths with equal keys keep the order they came in.
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    paths.clear();
    for (auto& [k, p] : keyed) paths.push_back(std::move(p));
}

bool isDrawingFile(std::u16string_view path) { return endsWith(path, u".dwg") || endsWith(path, u".dxf"); }

// Builds the number from its last digit, with a comma before each further group of three: 1234567
// gives "1,234,567". The loop body runs once even for 0, which gives "0".
std::u16string groupedDecimal(size_t n) {
    std::u16string digits;
    size_t count = 0;
    do {
        if (count > 0 && count % 3 == 0) digits.insert(digits.begin(), u',');
        digits.insert(digits.begin(), static_cast<char16_t>(u'0' + n % 10));
        n /= 10;
        ++count;
    } while (n != 0);
    return digits;
}

std::u16string progressText(size_t checked, size_t known) {
    return u"正在检查 " + groupedDecimal(checked) + u" / " + groupedDecimal(known) + u" 张图纸…";
}

Project::Project(std::vector<std::u16string> drawings, std::u16string folder) : folder_(std::move(folder)) {
    // A drawing given twice under one key is kept once, in its first spelling. The key is made
    // before the path is moved away.
    for (std::u16string& d : drawings)
        if (known_.try_emplace(key(d), kNotRead).second) roots_.push_back(std::move(d));
}

std::vector<std::u16string> Project::add(DrawingCheck check) {
    std::vector<std::u16string> met;
    // This is the index the check gets from the push_back below. It is set before the references
    // are looked at, so a drawing that refers to itself is not returned as new.
    known_[key(check.path)] = checks_.size();
    // try_emplace enters a reference as kNotRead at once, so a later drawing that refers to the
    // same file does not return it again.
    for (const Reference& r : check.references)
        if (!r.found.empty() && known_.try_emplace(key(r.found), kNotRead).second) met.push_back(r.found);
    // fonts_ and checks_ must grow together, as one index serves both. The fonts stand apart so
    // that font_search can be given those of all the drawings as one list.
    fonts_.push_back(std::move(check.fonts));
    check.fonts = {};
    checks_.push_back(std::move(check));
    return met;
}

size_t Project::readable() const {
    return static_cast<size_t>(
        std::count_if(checks_.begin(), checks_.end(), [](const DrawingCheck& c) { return c.readable; }));
}

// Lists the drawing itself first, then what it refers to, directly or through other references. A
// drawing without a check yet is listed with null pointers and not followed further. The pointers
// lead into checks_ and fonts_, so they hold only until the next add.
std::vector<Project::Found> Project::reachable(const std::u16string& path) const {
    std::vector<Found> out;
    std::unordered_set<std::u16string> met;
    // Depth first, each drawing once: a loop of references ends where it
    // comes back.
    std::vector<std::pair<std::u16string_view, bool>> stack = {{path, true}};
    while (!stack.empty()) {
        auto [at, root] = stack.back();
        stack.pop_back();
        std::u16string k = key(at);
        // The test is made on taking a drawing off the stack, not on putting it there, so one
        // drawing may wait there several times but is listed once.
        if (!met.insert(k).second) continue;
        auto found = known_.find(k);
        const bool read = found != known_.end() && found->second != kNotRead;
        const DrawingCheck* check = read ? &checks_[found->second] : nullptr;
        out.push_back(
            {check, read ? &fonts_[found->second] : nullptr, root ? std::u16string() : std::u16string(fileNameOf(at))});
        if (!check) continue;
        // Pushed last to first, so that the first reference is taken off the stack first and the
        // list follows the drawing's own order.
        for (auto r = check->references.rbegin(); r != check->references.rend(); ++r)
            if (!r->found.empty()) stack.emplace_back(r->found, false);
    }
    return out;
}

std::vector<std::u16string> Project::catalogueQuestions() const { return font_search::catalogueQuestions(fonts_); }

// Gets the same fonts_ the questions were drawn from; an add between the two calls would make that
// list longer than the one asked about.
void Project::catalogueAnswer(std::span<const std::u16string> held) { font_search::catalogueAnswer(fonts_, held); }

std::u16string Project::nameOf(std::u16string_view path) const {
    // The separator must stand right after the folder's name, so that "C:\job2\a.dwg" is not taken
    // as lying in "C:\job". A path outside the folder is shown by its file name alone.
    if (!folder_.empty() && path.size() > folder_.size() + 1 && isSeparator(path[folder_.size()]) &&
        base::sameFileName(path.substr(0, folder_.size()), folder_))
        return std::u16string(path.substr(folder_.size() + 1));
    return std::u16string(fileNameOf(path));
}

std::u16string Project::report(bool stoppedEarly) const {
    return folder_.empty() ? drawingsReport(stoppedEarly) : folderReport(stoppedEarly);
}

// One section for each drawing given, followed by those of its references. A reference shared by
// two given drawings appears under both, unlike in the folder's lists.
std::u16string Project::drawingsReport(bool stoppedEarly) const {
    std::u16string report;
    if (stoppedEarly) report += u"检查已取消：检查了 " + groupedDecimal(checked()) + u" 张图纸。" + kLineEnd;
    for (const std::u16string& root : roots_)
        for (const Found& f : reachable(root)) {
            // Known, but the check was stopped before its turn.
            if (!f.check) continue;
            const std::u16string name = f.via.empty() ? nameOf(root) : u"外部参照 " + f.via;
            if (!report.empty()) report += kLineEnd;
            report += f.check->readable ? font_search::drawingReport(name, *f.fonts)
                                        : font_search::unreadableReport(name, f.check->why);
            for (const Reference& r : f.check->references)
                if (r.found.empty()) report += u"  外部参照 " + r.saved + u"  找不到" + kLineEnd;
        }
    return report;
}

std::u16string Project::folderReport(bool stoppedEarly) const {
    struct Missing {
        // Points into fonts_, which does not change while the report is written.
        const font_search::FontFile* file;
        size_t drawings = 0;
        std::vector<std::u16string> names;
    };
    std::vector<Missing> missing;
    // The maps only find an entry's place in the vectors; the report follows the vectors, so fonts
    // stand in the order first met. Indexes stay valid when a vector grows, pointers to its
    // elements would not.
    std::unordered_map<std::u16string, size_t> missingIndex;
    std::vector<const font_search::FontFile*> installed;
    // Folded name -> index in installed.
    std::unordered_map<std::u16string, size_t> installedIndex;
    std::vector<std::u16string> lostReferences, unreadable;
    const size_t read = readable();
    size_t fromReferences = 0;

    std::unordered_set<std::u16string> rootKeys;
    for (const std::u16string& root : roots_) rootKeys.insert(key(root));
    // A drawing that was given and is also referred to counts as given, not as a reference.
    for (const DrawingCheck& check : checks_)
        if (!rootKeys.contains(key(check.path))) ++fromReferences;
    // The external references not found and the drawings not read, each
    // drawing once, in the order the drawings given lead to them.
    std::unordered_set<std::u16string> listed;
    for (const std::u16string& root : roots_)
        for (const Found& f : reachable(root)) {
            if (!f.check || !listed.insert(key(f.check->path)).second) continue;
            const std::u16string name =
                rootKeys.contains(key(f.check->path)) ? nameOf(f.check->path) : u"外部参照 " + nameOf(f.check->path);
            if (!f.check->readable) unreadable.push_back(font_search::unreadableReport(name, f.check->why));
            for (const Reference& r : f.check->references)
                if (r.found.empty()) lostReferences.push_back(u"  " + name + u"  外部参照 " + r.saved + kLineEnd);
        }
    for (const std::u16string& root : roots_) {
        // Each missing font counts once for this drawing, by the first of
        // its drawings (itself, then its references) that needs it.
        std::unordered_set<std::u16string> counted;
        // Two given drawings that share a reference lacking a font both count for that font, as
        // neither shows properly without it. If a drawing and its reference both lack it, that is
        // one count, under the drawing's own name, because reachable lists it first.
        for (const Found& f : reachable(root)) {
            if (!f.check) continue;
            const std::u16string name = f.via.empty() ? nameOf(root) : nameOf(root) + u"（外部参照 " + f.via + u"）";
            for (const font_search::FontFile& file : f.fonts->files) {
                std::u16string k = key(file.name);
                if (file.family) k += u'\0';  // a family and a file of one name are two fonts
                if (file.usable()) {
                    // The first drawing whose texts it lacks characters for
                    // speaks for it: AutoCAD shows "?" there.
                    auto [at, inserted] = installedIndex.try_emplace(k, installed.size());
                    if (inserted)
                        installed.push_back(&file);
                    else if (file.missingGlyphs > 0 && installed[at->second]->missingGlyphs == 0)
                        installed[at->second] = &file;
                    continue;
                }
                auto [at, inserted] = missingIndex.try_emplace(k, missing.size());
                if (inserted) missing.push_back({&file, 0, {}});
                if (!counted.insert(k).second) continue;
                Missing& m = missing[at->second];
                ++m.drawings;
                if (m.names.size() < kNamesShown) m.names.push_back(name);
            }
        }
    }

    std::u16string report;
    if (stoppedEarly) report += u"检查已取消：检查了 " + groupedDecimal(checked()) + u" 张图纸。" + kLineEnd;
    report += u"文件夹：" + folder_ + kLineEnd;
    report += u"检查了 " + groupedDecimal(checks_.size()) + u" 张图纸";
    if (fromReferences > 0) report += u"（其中外部参照 " + groupedDecimal(fromReferences) + u" 张）";
    report += u"，" + groupedDecimal(checks_.size() - read) + u" 张无法读取";
    if (!lostReferences.empty()) report += u"，" + groupedDecimal(lostReferences.size()) + u" 个外部参照找不到";
    report += u"。";
    report += kLineEnd;
    size_t inList = 0;
    std::unordered_set<std::u16string> catalogued;
    // Several missing fonts may share one catalogue name; they are one download and count once.
    for (const Missing& m : missing)
        if (!m.file->catalogueName.empty() && catalogued.insert(key(m.file->catalogueName)).second) ++inList;
    const size_t lacking = static_cast<size_t>(std::count_if(
        installed.begin(), installed.end(), [](const font_search::FontFile* f) { return f->missingGlyphs > 0; }));
    if (missing.empty()) {
        report += lacking > 0 ? u"所需字体均已找到，但其中 " + groupedDecimal(lacking) + u" 个缺字符。"
                              : std::u16string(u"所需字体均已找到。");
    } else {
        report += u"缺少 " + groupedDecimal(missing.size()) + u" 个字体，其中 " + groupedDecimal(inList) +
                  u" 个可在列表中下载。";
        if (lacking > 0) report += u"另有 " + groupedDecimal(lacking) + u" 个已安装的字体缺字符。";
    }
    report += kLineEnd;

    if (!missing.empty()) {
        report += kLineEnd;
        report += u"缺少的字体：";
        report += kLineEnd;
        for (const Missing& m : missing) {
            report += fileLine(*m.file) + u"  " + groupedDecimal(m.drawings) + u" 张图纸：";
            for (size_t i = 0; i < m.names.size(); ++i) report += (i ? u"、" : u"") + m.names[i];
            // Five drawings with three names listed get this "and others" mark; exactly three do
            // not.
            if (m.drawings > m.names.size()) report += u" 等";
            report += kLineEnd;
        }
    }
    if (!installed.empty()) {
        report += kLineEnd;
        report += u"已安装的字体：";
        report += kLineEnd;
        for (const font_search::FontFile* file : installed) report += fileLine(*file) + kLineEnd;
    }
    if (!lostReferences.empty()) {
        report += kLineEnd;
        report += u"找不到的外部参照：";
        report += kLineEnd;
        for (const std::u16string& line : lostReferences) report += line;
    }
    if (!unreadable.empty()) {
        report += kLineEnd;
        report += u"无法读取的图纸：";
        report += kLineEnd;
        // No line end is added: the text from unreadableReport has to bring its own.
        for (const std::u16string& line : unreadable) report += u"  " + line;
    }
    return report;
}

}  // namespace project_check
