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
#include <memory>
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

// A section's data held whole, as decompressed.
class HeldData final : public ObjectData {
public:
    explicit HeldData(std::vector<uint8_t> data) : data_(std::move(data)) {}
    uint64_t size() const override { return data_.size(); }
    std::span<const uint8_t> bytes(uint64_t offset, uint64_t length) override {
        return std::span<const uint8_t>(data_).subspan(offset, length);
    }

private:
    std::vector<uint8_t> data_;
};

// A section's data decompressed a page at a time, as its objects are read:
// the pages lie one after another from the section's start. Only the page
// read last is held, and an object that runs across pages is joined in a
// buffer of its own.
class PagedData : public ObjectData {
public:
    uint64_t size() const override { return size_; }
    bool heldWhole() const override { return false; }
    std::span<const uint8_t> bytes(uint64_t offset, uint64_t length) override;

protected:
    // `starts`: each page's first byte in the section, ascending from 0, all
    // below `size`; `bufferSize`: what the largest page decompresses to, its
    // share of the section and beyond.
    PagedData(uint64_t size, std::vector<uint64_t> starts, size_t bufferSize);
    // Decompresses page `index` into `out`; returns the bytes written. The
    // bytes of its share beyond them read as zeros.
    virtual size_t load(size_t index, std::span<uint8_t> out) = 0;

private:
    std::span<const uint8_t> page(size_t index);

    uint64_t size_;
    std::vector<uint64_t> starts_;
    std::vector<uint8_t> buffer_;
    size_t loaded_ = SIZE_MAX;
    // The bytes of the section that the page read last holds.
    uint64_t loadedFrom_ = 0, loadedTo_ = 0;
    std::vector<uint8_t> joined_;
};

void readR13(std::span<const uint8_t> file, Release release, ContentsSink& out);
void readR2004(std::span<const uint8_t> file, Release release, ContentsSink& out);
void readR2007(std::span<const uint8_t> file, ContentsSink& out);

}  // namespace drawing::dwg
