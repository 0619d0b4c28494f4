// What the drawing tests share: font references shown as one line each, and
// a writer of DXF files, ASCII or binary, from groups given as text.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "drawing/font_references.h"

namespace tests::drawing {

// "role fileName <- written [style, style]", in UTF-8.
std::string show(const ::drawing::FontReference& reference);
std::vector<std::string> show(const ::drawing::DrawingFonts& fonts);

// One group: its code and its value, a text's bytes as stored, or a number
// written out ("70", "2.5"), which a binary file stores in the code's width.
struct Group {
    int code;
    std::string value;
};

enum class DxfForm {
    ascii,
    binaryR12,  // one-byte codes, 255 then two bytes for a code above 254
    binary,     // two-byte codes (R13 and later)
};

std::vector<uint8_t> writeDxf(const std::vector<Group>& groups, DxfForm form);

struct Style {
    std::string name;
    int flags = 0;
    std::string font;
    std::string bigFont;
    std::string trueTypeFamily;  // written in the ACAD xdata when not empty
};

struct MText {
    std::string style;                // no group 7 when empty
    std::vector<std::string> chunks;  // all but the last as group 3, the last as group 1
};

// A whole drawing as AutoCAD lays it out: a header with the version and the
// code page, a line type table and the style table, a block and the
// entities holding the texts (half of them in the block), and objects.
std::vector<Group> drawingGroups(const std::string& version, const std::string& codePage,
                                 const std::vector<Style>& styles, const std::vector<MText>& texts);

// A developer's collection of real drawings, checked by hand: the folder
// MORVANE_DRAWINGS names, else none (empty). The suite's own drawings are
// written by the tests; real ones are not ours to carry.
std::filesystem::path realDrawingsFolder();
// A file's bytes; empty when it cannot be read.
std::vector<uint8_t> fileBytes(const std::filesystem::path& file);

}  // namespace tests::drawing
