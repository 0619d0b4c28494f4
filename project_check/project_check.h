// A whole project checked at once: the drawings of a folder (or those
// dropped together) with the drawings they attach as external references,
// and one report of every font they need.
//
// AutoCAD finds an external reference by the path the referring drawing
// saved (absolute, or relative to that drawing), then by its bare file name
// in the referring drawing's folder, then in the support file search path;
// this module follows that order. Each drawing is read once, however many
// drawings refer to it and however the references loop: the caller reads
// the drawings (on as many threads as it likes, each drawing whole) and
// hands each one's check to a Project, which answers with the references
// it met for the first time, for the caller to read too. Everything here is
// portable: what the computer holds it learns through a Files.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "font_search/font_search.h"

namespace project_check {

// What the computer holds, asked for and never changed.
class Files {
public:
    virtual ~Files() = default;
    // True when `path` (a full path as Windows writes it) is a file.
    virtual bool isFile(std::u16string_view path) const = 0;
};

// The folder part of a path (without its final "\"), and its last part.
std::u16string_view folderOf(std::u16string_view path);
std::u16string_view fileNameOf(std::u16string_view path);

// `relative` taken from `folder`: "/" read as "\", "." and ".." steps taken
// (a ".." above the path's root stays at the root). A path that is already
// absolute ("C:\", "\\server\") is only tidied; one that starts with "\"
// takes the drive of `folder`.
std::u16string joinPath(std::u16string_view folder, std::u16string_view relative);

// Where an external reference that the drawing at `referrer` saved as
// `saved` is found, as AutoCAD finds it; empty when nowhere. A saved name
// without an extension means ".dwg".
std::u16string findExternalReference(std::u16string_view saved, std::u16string_view referrer,
                                     std::span<const std::u16string> supportFolders, const Files& files);

// The paths in path order: folder by folder, letter case aside, a folder's
// own files before those of its subfolders only as their names sort.
void sortInPathOrder(std::vector<std::u16string>& paths);

// True for a file a project check reads: ".dwg" or ".dxf", letter case aside.
bool isDrawingFile(std::u16string_view path);

// "1,000": a count as the report writes it.
std::u16string groupedDecimal(size_t n);

// "正在检查 120 / 1,000 张图纸…"
std::u16string progressText(size_t checked, size_t known);

// One external reference of a drawing.
struct Reference {
    std::u16string saved;  // as the drawing saved it
    std::u16string found;  // where it was found; empty when nowhere
};

// What reading one drawing gave.
struct DrawingCheck {
    std::u16string path;
    bool readable = false;
    std::u16string why;                  // when not readable: why, in the user's words
    font_search::DrawingStanding fonts;  // when readable
    std::vector<Reference> references;
};

class Project {
public:
    // `drawings`: the drawings to check, in the order the report gives them
    // (a folder's in path order). `folder`: the folder they were found in,
    // which the report names them from; empty when they were handed over
    // one by one, and the report then gives each drawing its own part.
    Project(std::vector<std::u16string> drawings, std::u16string folder);

    // The drawings given, each once (letter case aside): the first to read.
    const std::vector<std::u16string>& drawings() const { return roots_; }

    // Takes one drawing's check; returns the drawings that it refers to and
    // that were neither given nor met before, for the caller to read too.
    std::vector<std::u16string> add(DrawingCheck check);

    size_t checked() const { return checks_.size(); }
    // The drawings given and the references met so far.
    size_t known() const { return known_.size(); }
    bool complete() const { return checked() == known(); }
    // The drawings checked that could be read.
    size_t readable() const;

    // The names to ask the catalogue for, over every drawing checked
    // (font_search::catalogueQuestions), and its answer taken.
    std::vector<std::u16string> catalogueQuestions() const;
    void catalogueAnswer(std::span<const std::u16string> held);

    // The report, lines ended by CR LF. For a folder: the summary, every
    // missing font file with how many drawings need it and the first three,
    // the installed fonts with their folders, the external references not
    // found and the drawings that could not be read. For drawings handed
    // over one by one: each drawing's part, then the part of each drawing
    // it refers to. A check stopped early says after how many drawings.
    std::u16string report(bool stoppedEarly = false) const;

private:
    struct Found {
        const DrawingCheck* check;                  // null: not read (yet)
        const font_search::DrawingStanding* fonts;  // the check's
        // The referring chain's last drawing, for "外部参照 B.dwg"; empty
        // for the drawing itself.
        std::u16string via;
    };
    // The drawing at `path` and every drawing it refers to, each once.
    std::vector<Found> reachable(const std::u16string& path) const;
    std::u16string nameOf(std::u16string_view path) const;
    std::u16string folderReport(bool stoppedEarly) const;
    std::u16string drawingsReport(bool stoppedEarly) const;

    std::vector<std::u16string> roots_;
    std::u16string folder_;
    // Folded path -> index in checks_, or npos while it waits to be read.
    std::unordered_map<std::u16string, size_t> known_;
    std::vector<DrawingCheck> checks_;
    // Each check's fonts, moved out of it: the catalogue's questions and
    // answer take them all at once.
    std::vector<font_search::DrawingStanding> fonts_;
};

}  // namespace project_check
