// The containers of DWG files: how each family of releases lays out the
// sections that hold the object map and the objects.
//
// R13 to 2000 write the sections as they are, found through a table of
// section locators after the file header. 2004 and later (but 2007) cut
// them into pages, compressed and listed in a page map and a section map,
// themselves found through an encrypted header. 2007 has a layout of its
// own, with Reed-Solomon coded pages and a second compression.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "drawing/dwg/objects.h"

namespace drawing::dwg {

// A section that the fonts are read from, from 2004 on: its name in the
// section map, and the place an error in it names.
struct SectionName {
    const char* name;
    const char* label;
};
constexpr SectionName kHandlesSection{"AcDb:Handles", "section AcDb:Handles"};
constexpr SectionName kObjectsSection{"AcDb:AcDbObjects", "section AcDb:AcDbObjects"};
constexpr SectionName kClassesSection{"AcDb:Classes", "section AcDb:Classes"};

// The drawing's code page, from the file header of every release.
uint16_t readCodePage(std::span<const uint8_t> file);

// The plain part of the file header of 2004 and later (2007 too): refuses
// a drawing protected by a password, and gives the drawing's code page.
uint16_t readPlainHeader(std::span<const uint8_t> file);

// Bounds the work of reading a file's pages by its size: every page read
// takes the bytes it reads and the bytes it may write, every time it is read,
// and every buffer its size, all the file's reads together. A map that lists
// one page many times, or a page that expands a thousandfold, runs out of it
// at once instead of holding the reader or its memory.
class DecompressionBudget {
public:
    explicit DecompressionBudget(uint64_t fileSize);
    void take(uint64_t bytes, const ByteReader& where);

private:
    uint64_t left_;
};

// The drawing's classes from the bytes `section` gives (it throws
// DrawingError when the drawing has none). Only the objects of class types
// need them, and those only for their texts: a missing or damaged class
// section leaves the classes unknown (null), and those objects counted as
// unread, rather than failing the drawing. A password still fails it.
std::optional<ClassNames> readClassesOf(const std::function<std::vector<uint8_t>()>& section, Release release,
                                        bool secondSize);

// Whether a file of 2010 or later writes a second size in its class
// section, as its release and maintenance release (file header) say.
bool classesHaveSecondSize(std::span<const uint8_t> file, Release release);

Contents readR13(std::span<const uint8_t> file, Release release, std::string format);
Contents readR2004(std::span<const uint8_t> file, Release release, std::string format);
Contents readR2007(std::span<const uint8_t> file, std::string format);

}  // namespace drawing::dwg
