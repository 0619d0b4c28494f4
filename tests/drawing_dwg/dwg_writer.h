// A small DWG writer for the tests: drawings holding text styles, the
// registered application "ACAD", dimension styles (their names), multi-line
// texts and the other entities that hold text, in the containers of
// 2000 (uncompressed), 2004 and 2018 (pages compressed with literals only,
// which is a valid stream) and 2007 (Reed-Solomon coded pages, the objects
// compressed with literals only).
//
// It writes what a reader needs to find those objects and what the
// independent reader checks (sentinels, checksums), not a drawing that
// AutoCAD would open: no header variables beyond their frame, and of the
// blocks only the headers of external references.
#pragma once

#include <cstdint>
#include <cstddef>
#include <string>
#include <vector>

namespace tests::drawing_dwg {

enum class Container { r2000, r2004, r2007, r2018 };

struct Style {
    std::u16string name;
    bool shapeFile = false;
    bool vertical = false;
    std::u16string font;
    std::u16string bigFont;
    std::u16string trueTypeFamily;  // written in the style's ACAD extended data when not empty
};

struct MText {
    std::u16string style;  // a style of the drawing, by name
    std::u16string text;
};

// A block that stands for another drawing.
struct ExternalReference {
    std::u16string block;
    std::u16string path;  // as saved: absolute, relative or a bare name
    // An ordinary block (not an external reference) that still keeps a
    // path, which names no drawing.
    bool external = true;
};

// Damage that a hostile file carries, planted where the reader's bounds
// must hold; none by default.
struct Damage {
    // 2004 and later (2007 too): the object map's page listed this many times in the
    // section map, the page expanding to 1 MiB (the largest page a reader
    // takes) at each read. 0: listed once, as written.
    uint32_t objectMapPageRepeats = 0;
    // The object map's entries written this many times over, each time in
    // sections of their own.
    size_t objectMapRepeats = 1;
    // The object map cut to its first bytes (its locator's or its section's
    // size says so); SIZE_MAX keeps it whole.
    size_t objectMapSize = SIZE_MAX;
    // Whether the object map ends with its last, empty section.
    bool lastMapSection = true;
    // The class section's data cut to its first bytes; SIZE_MAX keeps it
    // whole.
    size_t classDataSize = SIZE_MAX;
};

// The entities beside MTEXT that hold text, each as AutoCAD writes it.
enum class TextEntity { text, attribute, attributeDefinition, dimension, tolerance };

struct EntityText {
    TextEntity entity = TextEntity::text;
    // A text style of the drawing by name; for a dimension and a tolerance
    // a dimension style. None (a null handle) when it is not in the drawing.
    std::u16string style;
    std::u16string text;
    // Its text's length runs past the object: an entity no reader can
    // decode.
    bool cut = false;
    // An attribute's or a definition's multi-line text, written in 2018
    // as its embedded MTEXT; none when empty (and before 2018).
    std::u16string multilineText = {};
};

// A multileader holding a multi-line text, and the text styles it names:
// its text's (in its context data), its own and its MLEADERSTYLE's, each by
// name; none (a null handle) when empty or not in the drawing.
struct Multileader {
    std::u16string textStyle;
    std::u16string ownStyle;
    std::u16string text;
    // Its leader lines' count runs past the object: an entity no reader
    // can decode.
    bool cut = false;
};

struct Drawing {
    Container container = Container::r2000;
    // The code page number of the file header (30: Windows-1252). A 2000
    // drawing stores its texts in it, and what it lacks as "\U+XXXX".
    uint16_t codePage = 30;
    std::vector<Style> styles;
    std::vector<MText> texts;
    std::vector<ExternalReference> externalReferences;
    // After the MTEXTs.
    std::vector<EntityText> entityTexts;
    std::vector<std::u16string> dimensionStyles;
    // After the other entities; with them the drawing's class section
    // defines MULTILEADER and MLEADERSTYLE, and one MLEADERSTYLE names
    // `leaderStyleTextStyle`.
    std::vector<Multileader> multileaders;
    std::u16string leaderStyleTextStyle;
    // LINE entities, which name no font: the bulk of a real drawing, which a
    // reader must step over. Every `textEvery`-th entity is the next text.
    size_t lines = 0;
    size_t textEvery = 0;
    // The objects laid out in the object data last first, as a drawing
    // edited and saved again may lay them out: the map, in the order of the
    // handles, then runs backwards through the data.
    bool objectsLastFirst = false;
    Damage damage;
};

std::vector<uint8_t> writeDwg(const Drawing& drawing);

// A 2007 stream of one literal run holding `data` (8 bytes at least).
std::vector<uint8_t> literalRun2007(const std::vector<uint8_t>& data);

}  // namespace tests::drawing_dwg
