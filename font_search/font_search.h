// Where a drawing's fonts stand on this computer, and the report that says it.
//
// AutoCAD looks for a font file at the path the drawing writes, then in the
// drawing's own folder, in the support file search path of the user's
// current profile, then in the Fonts folder of its installation; a TrueType
// family it takes from the fonts Windows has. This module follows that order
// over the places it is given; what the computer holds it learns only
// through a Computer, so that the rules stay portable and the lookups
// (registry, file system, GDI) stay on the Windows side.
//
// A drawing is outside input, and so are the names it writes: each folder is
// listed once however many names are looked for in it, names are matched by
// hashing, a name no Windows file can have is never looked up, and what one
// drawing reports is bounded (drawing::kMaxFontReferences), so that the work
// grows with the drawing and not with the square of its names.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "drawing/font_references.h"
#include "drawing/shx/shx.h"

namespace font_search {

// Why a folder is looked in; the order of the kinds is the search order.
enum class PlaceKind : uint8_t { drawingFolder, supportPath, autocadFonts, windowsFonts };

struct Place {
    std::u16string folder;  // as Windows writes it, without a final "\"
    PlaceKind kind = PlaceKind::autocadFonts;
};

// The start of a file as a Computer reads it.
struct FileStart {
    bool opened = false;         // false: the file could not be opened for reading
    uint64_t size = 0;           // the whole file's size
    std::vector<uint8_t> bytes;  // its first bytes, at most as many as asked for
};

// What this computer holds, asked for and never changed.
class Computer {
public:
    virtual ~Computer() = default;
    // The names of the files (not folders) in `folder`, as the file system
    // writes them; none when the folder cannot be listed.
    virtual std::vector<std::u16string> filesIn(std::u16string_view folder) const = 0;
    // The file at `path` (a folder and a name joined by "\"), opened to read
    // only: its size and its first `limit` bytes (fewer when it is shorter).
    virtual FileStart readStart(std::u16string_view path, size_t limit) const = 0;
    // True when Windows has the TrueType family, by its family name.
    virtual bool hasFamily(std::u16string_view family) const = 0;
    // Of `characters`, those the TrueType family has no glyph for.
    virtual std::vector<char32_t> charactersMissingFrom(std::u16string_view family,
                                                        const std::vector<char32_t>& characters) const = 0;
};

// Why a file found by its name cannot serve the font's role. AutoCAD shows
// "?" or substitutes a font for each of these, so the font counts as missing.
enum class FileFault : uint8_t {
    none,
    unreadable,   // the file could not be opened or read
    empty,        // no bytes at all
    notShx,       // no SHX signature: another kind of file renamed
    notTrueType,  // a .ttf/.ttc/.otf file without a TrueType signature
    cutShort,     // shorter than its own tables say
    damaged,      // its header or tables contradict themselves
    wrongKind,    // a usable SHX file of another kind than a role needs
};

// The file kinds an SHX file may be for the role: a text font or a Unicode
// font as a style's font, a big font as its big font, a shape file (or a
// text font, which holds shapes too) as a shape file; a font code in a
// text may name either font.
bool servesRole(drawing::shx::Kind kind, drawing::FontRole role);

// The largest SHX file read: several times the largest real font.
constexpr uint64_t kLargestShxFile = uint64_t(64) << 20;

// The longest name a Windows file can have; a longer one names no file.
inline constexpr size_t kMaxFileNameLength = 255;
// How many characters of its name the catalogue keeps: a longer name is
// there cut to this length.
inline constexpr size_t kCatalogueNameLength = 20;

// One font file (or TrueType family) of a drawing, whatever roles it has:
// one line of the report.
struct FontFile {
    // The name as the drawing first writes it (its file name, its family).
    std::u16string name;
    // The path as first written, when it holds a folder; empty otherwise.
    std::u16string writtenPath;
    bool family = false;  // a TrueType family, found by name among Windows' fonts
    // Its roles and the styles that use it, each once, in the order first met.
    std::vector<drawing::FontRole> roles;
    std::vector<std::u16string> styles;

    // Not the name of any Windows file (too long, or a character no file
    // name has): never looked up, neither in folders nor in the catalogue.
    bool notAFileName = false;
    bool found = false;     // a file or family of that name is on this computer
    std::u16string folder;  // where the file was found; Windows' fonts for a family
    // For a file found: why it cannot serve (the font then counts as
    // missing), for wrongKind the kind it is and the first role it cannot
    // serve in.
    FileFault fault = FileFault::none;
    drawing::shx::Kind kind = drawing::shx::Kind::textFont;
    drawing::FontRole faultRole = drawing::FontRole::primaryFont;
    // The SHX file's shapes, when it is found and can serve.
    std::shared_ptr<const drawing::shx::Font> shapes;
    // An SHX file, the only kind the catalogue lists.
    bool shx = false;
    // A TrueType file or family: Windows installs it, the catalogue has none.
    bool trueType = false;
    // Set by catalogueAnswer: the catalogue's name of this file (its own, or
    // its cut form), or empty when the catalogue does not hold it.
    std::u16string catalogueName;
    // Of a usable font, what the drawing's texts draw in it that it lacks,
    // where AutoCAD shows "?": how many glyphs, the first few by their
    // codes, and the styles of the texts that hold them.
    size_t missingGlyphs = 0;
    std::vector<drawing::Glyph> firstMissing;
    std::vector<std::u16string> missingStyles;

    bool usable() const { return found && fault == FileFault::none; }
    bool missing() const { return !usable(); }
};

// How many missing glyphs a font keeps to show.
inline constexpr size_t kMissingShown = 8;

// How the report shows a glyph: the character itself, or the code that
// names a shape ("%%132", "%%d").
std::u16string glyphText(drawing::Glyph glyph);

// One drawing's fonts, one entry per file in the drawing's order.
struct DrawingStanding {
    std::vector<FontFile> files;
    bool moreNotListed = false;  // the drawing names more fonts than are kept
    // Entities whose text could not be read: the fonts they name are not
    // among `files`.
    size_t unreadTexts = 0;
};

// The places in search order: the kinds' order, and within a kind the order
// given; a folder met before (letter case aside) is left out.
std::vector<Place> searchOrder(std::span<const Place> places);

// Where each of the drawing's fonts stands. A font written with a folder is
// looked for there first (a relative folder from the drawing's folder, the
// first place of kind drawingFolder), then by its bare name in the places.
// A file is looked for in the places of every kind but the Windows fonts
// folder, which holds TrueType files (".ttf", ".ttc", ".otf") and not SHX
// files; a family is found by name, and then stands in the Windows fonts
// folder. A file found is opened and checked: an SHX file's kind and
// tables (as far as they reach, never the whole file but for a Unicode
// font) against every role it has, a TrueType file's signature. Then what
// the texts draw is looked up in the fonts that draw it: a character whose
// code in the drawing's code page is led by a byte of the style's big
// font's escape ranges in the big font, the rest in the style's font (an
// SHX file's shapes, a TrueType family's glyphs as Windows has them).
DrawingStanding locateFonts(const drawing::DrawingFonts& fonts, std::span<const Place> places,
                            const Computer& computer);

// The names to ask the catalogue for: each missing SHX file's name and, for
// a name longer than the catalogue keeps, its cut form; every name once
// (letter case aside), in the order first met over every drawing given.
std::vector<std::u16string> catalogueQuestions(std::span<const DrawingStanding> drawings);

// Takes the catalogue's answer, the names it holds of those asked: each
// missing SHX file gets its catalogue name, its own before its cut form.
void catalogueAnswer(std::span<DrawingStanding> drawings, std::span<const std::u16string> held);

// The report of one drawing, lines ended by CR LF: the drawing's file name,
// a line for each font file (name, roles, styles, where it stands), and a
// last line with how many files are missing and how many of those the list
// holds, or that every font was found.
std::u16string drawingReport(std::u16string_view drawingName, const DrawingStanding& standing);

// The one line of a file that could not be read, with why.
std::u16string unreadableReport(std::u16string_view drawingName, std::u16string_view why);

// A role as a report names it ("字体", "大字体", ...); where a file stands
// as its line says it ("已安装：<folder>", "缺少，可在列表中下载", ...); a
// name as a line shows it (a long one cut).
std::u16string_view roleName(drawing::FontRole role);
std::u16string standingText(const FontFile& file);
std::u16string shownFileName(std::u16string_view name);

// The line that closes the report of a drop whose list holds `rows` rows
// of downloadable files (none for 0 rows).
std::u16string listHint(int32_t rows);

// `text` as a control can show it whole: a NUL would end it there.
std::u16string shownText(std::u16string text);

}  // namespace font_search
