// Where a drawing's fonts stand on this computer, and the report that says it.
//
// AutoCAD looks for a font file in the drawing's own folder, then in the
// support file search path of the user's current profile, then in the Fonts
// folder of its installation; a TrueType family it takes from the fonts
// Windows has. This module follows that order over the places it is given;
// what the computer holds it learns only through a Computer, so that the
// rules stay portable and the lookups (registry, file system, GDI) stay on
// the Windows side.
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

// What this computer holds, asked for and never changed.
class Computer {
public:
    virtual ~Computer() = default;
    // True when `folder` holds a file named `fileName`, compared as Windows
    // compares file names.
    virtual bool hasFile(std::u16string_view folder, std::u16string_view fileName) const = 0;
    // True when Windows has the TrueType family, by its family name.
    virtual bool hasFamily(std::u16string_view family) const = 0;
    // The first `count` bytes of the file (all of it when it is shorter)
    // and its size in `fileSize`; false when it cannot be read.
    virtual bool readFileStart(std::u16string_view folder, std::u16string_view fileName, uint64_t count,
                               std::vector<uint8_t>& bytes, uint64_t& fileSize) const = 0;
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
    wrongKind,    // a usable SHX file of another kind than the role needs
};

// One font of a drawing and where it was found.
struct FontStanding {
    drawing::FontReference reference;
    bool found = false;
    std::u16string folder;  // where it was found; empty when not found
    // An SHX file (by its role or its extension), the only kind the catalogue lists.
    bool shx = false;
    // Set by the caller once it has asked the catalogue (missing SHX files only).
    bool inCatalogue = false;
    // For a file found: why it cannot serve, and for wrongKind the kind it is.
    FileFault fault = FileFault::none;
    drawing::shx::Kind kind = drawing::shx::Kind::textFont;
    // The SHX file's shapes, when it is found and can serve.
    std::shared_ptr<const drawing::shx::Font> shapes;

    // Found, and the file can serve the role: the only standing the report
    // calls installed.
    bool usable() const { return found && fault == FileFault::none; }
};

// The file kinds an SHX file may be for the role: a text font or a Unicode
// font as a style's font, a big font as its big font, a shape file (or a
// text font, which holds shapes too) as a shape file; a font code in a
// text may name either font.
bool servesRole(drawing::shx::Kind kind, drawing::FontRole role);

// The largest SHX file read: several times the largest real font.
constexpr uint64_t kLargestShxFile = uint64_t(64) << 20;

// True when the two names are one file name to Windows (letter case aside).
bool sameFileName(std::u16string_view a, std::u16string_view b);

// A role as the report names it ("字体", "大字体", ...).
std::u16string_view roleText(drawing::FontRole role);

// The places in search order: the kinds' order, and within a kind the order
// given; a folder met before (letter case aside) is left out.
std::vector<Place> searchOrder(std::span<const Place> places);

// Where each of the drawing's fonts stands, in the drawing's order. A file
// is looked for in the places of every kind but the Windows fonts folder,
// which holds TrueType files (".ttf", ".ttc", ".otf") and not SHX files; a
// family is found by name, and then stands in the Windows fonts folder.
// A file found is opened and checked: an SHX file's kind and tables (as far
// as they reach, never the whole file but for a Unicode font), a TrueType
// file's signature; each file once however many fonts name it.
std::vector<FontStanding> locateFonts(const drawing::DrawingFonts& fonts, std::span<const Place> places,
                                      const Computer& computer);

// The distinct names of the missing SHX files (letter case aside), in the
// order first met, over every drawing given; a file found that cannot serve
// is missing too.
std::vector<std::u16string> missingShxNames(std::span<const std::vector<FontStanding>> drawings);

// The report of one drawing, lines ended by CR LF: the drawing's file name,
// a line for each font (name, role, where it stands), and a last line with
// how many are missing and how many of those the list holds.
std::u16string drawingReport(std::u16string_view drawingName, std::span<const FontStanding> fonts);

// The one line of a file that could not be read, with why.
std::u16string unreadableReport(std::u16string_view drawingName, std::u16string_view why);

}  // namespace font_search
