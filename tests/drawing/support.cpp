/*
 * Builds and describes the data the drawing tests work on. drawingGroups composes a whole drawing
 * as a flat list of code and text pairs, and writeDxf turns such a list into bytes, as text lines
 * or in one of two binary layouts. Values stay text until then, so one list serves either kind of
 * file; for a binary one, storedAs picks the value's width from its code and little emits the
 * bytes. The show functions turn font references into lines a test can compare. The remaining
 * functions find a folder through the environment and load a file's bytes.
 */
#include "tests/drawing/support.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "jet/format/text.h"

namespace tests::drawing {

namespace {

// With no default case, a compiler that checks switches over enums can point out a role added
// without a name here. The "?" is reached by a value that matches no case.
const char* roleName(::drawing::FontRole role) {
    switch (role) {
    case ::drawing::FontRole::primaryFont:
        return "primary";
    case ::drawing::FontRole::bigFont:
        return "big";
    case ::drawing::FontRole::shapeFile:
        return "shape";
    case ::drawing::FontRole::inlineInText:
        return "inline";
    case ::drawing::FontRole::trueTypeFamily:
        return "truetype";
    }
    return "?";
}

// How a binary file stores the value of the codes the tests write; a text
// for every other code.
enum class Stored { text, real, int16, int32, boolean, chunk };

// The code alone decides, so the writer needs no type beside each group. Neighbouring codes can
// differ: 1070 takes two bytes, 1071 takes four, and 1000 falls through to text, as do handles
// such as 5 and 340.
Stored storedAs(int code) {
    auto in = [code](int first, int last) { return code >= first && code <= last; };
    if (in(10, 59) || in(110, 149) || in(210, 239) || in(1010, 1059)) return Stored::real;
    if (in(60, 79) || in(170, 179) || in(270, 289) || in(370, 389) || in(1060, 1070)) return Stored::int16;
    if (in(90, 99) || in(420, 459) || code == 1071) return Stored::int32;
    if (in(290, 299)) return Stored::boolean;
    if (in(310, 319) || code == 1004) return Stored::chunk;
    return Stored::text;
}

// Low byte first, whatever the byte order of the host: 1001 (0x03E9) in two bytes gives E9 03.
// Higher bytes are dropped, so a negative number cast to uint64_t keeps its two's complement form:
// -1 in two bytes gives FF FF.
void little(std::vector<uint8_t>& out, uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(uint8_t(v >> (8 * i)));
}

}  // namespace

std::string show(const ::drawing::FontReference& reference) {
    std::string out = roleName(reference.role);
    // Appended piece by piece: GCC 12 sees a false overlap in " " + string.
    out += ' ';
    out += ::jet::format::toUtf8(reference.fileName);
    out += " <- ";
    out += ::jet::format::toUtf8(reference.written);
    out += " [";
    // The separator goes before each style but the first, so a reference without styles ends in
    // "[]".
    for (size_t i = 0; i < reference.styles.size(); ++i)
        out += (i ? ", " : "") + ::jet::format::toUtf8(reference.styles[i]);
    return out + "]";
}

// Keeps the order of the references, so a test that compares the whole list also checks their
// order.
std::vector<std::string> show(const ::drawing::DrawingFonts& fonts) {
    std::vector<std::string> out;
    for (const ::drawing::FontReference& r : fonts.references) out.push_back(show(r));
    return out;
}

// Group values are parsed as numbers only for the binary forms. There a value that is no number
// makes std::stod or std::stoll throw, while the ASCII form copies it as it stands.
std::vector<uint8_t> writeDxf(const std::vector<Group>& groups, DxfForm form) {
    std::vector<uint8_t> out;
    if (form == DxfForm::ascii) {
        for (const Group& g : groups) {
            std::string code = std::to_string(g.code);
            // Codes are right-aligned to three characters: 0 becomes "  0", 70 becomes " 70", and
            // 1001 stays as it is. The size test comes first because 3 - 4 in size_t would wrap to
            // a huge count.
            std::string lines =
                std::string(code.size() < 3 ? 3 - code.size() : 0, ' ') + code + "\r\n" + g.value + "\r\n";
            out.insert(out.end(), lines.begin(), lines.end());
        }
        return out;
    }
    const char sentinel[] = "AutoCAD Binary DXF\r\n\x1a";
    // sizeof counts the literal's closing zero, which belongs to the signature: 21 characters and
    // the zero make 22 bytes.
    out.assign(sentinel, sentinel + sizeof sentinel);
    for (const Group& g : groups) {
        if (form == DxfForm::binary) {
            little(out, uint64_t(g.code), 2);
        } else if (g.code < 255) {
            out.push_back(uint8_t(g.code));
        } else {
            // 255 is the mark for a wide code, so code 255 itself must take this branch too. Code
            // 1001 becomes FF E9 03.
            out.push_back(255);
            little(out, uint64_t(g.code), 2);
        }
        switch (storedAs(g.code)) {
        case Stored::text:
            out.insert(out.end(), g.value.begin(), g.value.end());
            // The zero is the text's only end mark, as no length is written; a value holding a
            // zero byte would end early for a reader.
            out.push_back(0);
            break;
        case Stored::real: {
            double d = std::stod(g.value);
            uint64_t bits;
            // Copying the bits into an integer lets little fix the byte order: 2.5 is
            // 0x4004000000000000 and is written as six zero bytes, then 04 40.
            std::memcpy(&bits, &d, sizeof bits);
            little(out, bits, 8);
            break;
        }
        case Stored::int16:
            little(out, uint64_t(std::stoll(g.value)), 2);
            break;
        case Stored::int32:
            little(out, uint64_t(std::stoll(g.value)), 4);
            break;
        case Stored::boolean:
            little(out, uint64_t(std::stoll(g.value)), 1);
            break;
        case Stored::chunk:
            if (g.value.size() > 255) throw std::invalid_argument("a binary chunk holds at most 255 bytes");
            // The length takes a single byte, hence the limit checked above; a longer chunk would
            // have its length cut and put the following groups out of step.
            out.push_back(uint8_t(g.value.size()));
            out.insert(out.end(), g.value.begin(), g.value.end());
            break;
        }
    }
    return out;
}

// The list is built in file order, and the position of each append decides which section a record
// falls in. Texts with an even index go into the block and those with an odd one into the
// entities, so three texts are written as 0, 2, then 1, and a single text leaves no MTEXT among
// the entities.
std::vector<Group> drawingGroups(const std::string& version, const std::string& codePage,
                                 const std::vector<Style>& styles, const std::vector<MText>& texts) {
    std::vector<Group> g = {
        {999, "written by the drawing tests"},
        {0, "SECTION"},
        {2, "HEADER"},
        {9, "$ACADVER"},
        {1, version},
        {9, "$DWGCODEPAGE"},
        {3, codePage},
        {9, "$TEXTSTYLE"},
        {7, "Standard"},
        {9, "$INSBASE"},
        {10, "0.0"},
        {20, "0.0"},
        {30, "0.0"},
        {0, "ENDSEC"},
        {0, "SECTION"},
        {2, "TABLES"},
        // A table whose records also hold groups 2 and 3, which are no fonts.
        {0, "TABLE"},
        {2, "LTYPE"},
        {5, "5"},
        {100, "AcDbSymbolTable"},
        {70, "1"},
        {0, "LTYPE"},
        {5, "14"},
        {100, "AcDbSymbolTableRecord"},
        {100, "AcDbLinetypeTableRecord"},
        {2, "Continuous"},
        {70, "0"},
        {3, "Solid line"},
        {72, "65"},
        {73, "0"},
        {40, "0.0"},
        {0, "ENDTAB"},
        {0, "TABLE"},
        {2, "STYLE"},
        {5, "3"},
        {100, "AcDbSymbolTable"},
        {70, std::to_string(styles.size())},
    };
    int handle = 0x20;
    for (const Style& s : styles) {
        std::vector<Group> record = {
            {0, "STYLE"},
            {5, std::to_string(handle++)},
            {100, "AcDbSymbolTableRecord"},
            {100, "AcDbTextStyleTableRecord"},
            {2, s.name},
            {70, std::to_string(s.flags)},
            {40, "0.0"},
            {41, "1.0"},
            {50, "0.0"},
            {71, "0"},
            {42, "2.5"},
            {3, s.font},
            {4, s.bigFont},
        };
        g.insert(g.end(), record.begin(), record.end());
        // The extended data must directly follow its own record, before the next group 0. The
        // family is the 1000 under the 1001 "ACAD"; a reader that took the first 1000 it met would
        // get "not a family".
        if (!s.trueTypeFamily.empty()) {
            // Another application's texts come first, as some programs write them.
            std::vector<Group> xdata = {
                {1001, "_OTHER"}, {1000, "not a family"},   {1070, "7"},
                {1001, "ACAD"},   {1000, s.trueTypeFamily}, {1071, "34"},
            };
            g.insert(g.end(), xdata.begin(), xdata.end());
        }
    }
    // Closes the style table and its section, then opens a block that is left open on purpose:
    // whatever is appended next belongs to it until the ENDBLK at the head of the entities list.
    std::vector<Group> middle = {
        {0, "ENDTAB"},
        {0, "ENDSEC"},
        {0, "SECTION"},
        {2, "BLOCKS"},
        {0, "BLOCK"},
        {5, "40"},
        {100, "AcDbEntity"},
        {8, "0"},
        {100, "AcDbBlockBegin"},
        {2, "Title"},
        {70, "0"},
        {10, "0.0"},
        {20, "0.0"},
        {30, "0.0"},
        {3, "Title"},
        {1, ""},
    };
    g.insert(g.end(), middle.begin(), middle.end());
    // Appends to g at its current end, so where it is called decides whether the text lands in the
    // block or among the entities. The handle counter is shared with the styles and runs on from
    // them.
    auto mtext = [&](const MText& t) {
        std::vector<Group> record = {
            {0, "MTEXT"},        {5, std::to_string(handle++)},
            {100, "AcDbEntity"}, {8, "0"},
            {100, "AcDbMText"},  {10, "1.0"},
            {20, "2.0"},         {30, "0.0"},
            {40, "2.5"},         {41, "100.0"},
            {71, "1"},           {72, "5"},
        };
        // Three chunks get codes 3, 3, 1 and a single chunk gets 1; with no chunks the record has
        // no text group. The style follows the text, so a reader meets the contents before it
        // knows their style.
        for (size_t i = 0; i < t.chunks.size(); ++i) record.push_back({i + 1 < t.chunks.size() ? 3 : 1, t.chunks[i]});
        if (!t.style.empty()) record.push_back({7, t.style});
        record.push_back({73, "1"});
        record.push_back({44, "1.0"});
        g.insert(g.end(), record.begin(), record.end());
    };
    for (size_t i = 0; i < texts.size(); i += 2) mtext(texts[i]);
    // Starts by closing the block, so the even texts must already be in g. It leaves the ENTITIES
    // section open for the odd texts. The MULTILEADER's second 340 names handle 46, which the
    // MLEADERSTYLE among the objects carries.
    std::vector<Group> entities = {
        {0, "ENDBLK"},
        {5, "41"},
        {100, "AcDbEntity"},
        {8, "0"},
        {100, "AcDbBlockEnd"},
        {0, "ENDSEC"},
        {0, "SECTION"},
        {2, "ENTITIES"},
        // A single-line text has no font codes, whatever it holds.
        {0, "TEXT"},
        {5, "42"},
        {100, "AcDbEntity"},
        {8, "0"},
        {100, "AcDbText"},
        {10, "0.0"},
        {20, "0.0"},
        {30, "0.0"},
        {40, "2.5"},
        {1, "\\Fnot_a_code;"},
        {7, "Standard"},
        // Every other kind of entity that holds text, with texts that name
        // no font: what the reader steps through, and what the fuzzers
        // start from.
        {0, "TOLERANCE"},
        {5, "43"},
        {100, "AcDbEntity"},
        {8, "0"},
        {100, "AcDbFcf"},
        {3, "Standard"},
        {10, "0.0"},
        {20, "0.0"},
        {30, "0.0"},
        {1, "%%v0.1%%v%%v%%v%%v^J"},
        {0, "DIMENSION"},
        {5, "44"},
        {100, "AcDbEntity"},
        {8, "0"},
        {100, "AcDbDimension"},
        {2, "*D1"},
        {1, "<> mm"},
        {3, "Standard"},
        {0, "MULTILEADER"},
        {5, "45"},
        {100, "AcDbEntity"},
        {8, "0"},
        {100, "AcDbMLeader"},
        {300, "CONTEXT_DATA{"},
        {304, "note"},
        {340, "20"},
        {302, "LEADER{"},
        {304, "LEADER_LINE{"},
        {10, "0.0"},
        {305, "}"},
        {303, "}"},
        {301, "}"},
        {340, "46"},
        {0, "ACAD_TABLE"},
        {5, "47"},
        {100, "AcDbEntity"},
        {8, "0"},
        {100, "AcDbBlockReference"},
        {2, "*T1"},
        {100, "AcDbTable"},
        {1, "cell"},
        {301, "CELL_VALUE"},
        {302, "cell"},
        {304, "ACVALUE_END"},
        {0, "ATTDEF"},
        {5, "48"},
        {100, "AcDbEntity"},
        {8, "0"},
        {100, "AcDbText"},
        {10, "0.0"},
        {20, "0.0"},
        {40, "2.5"},
        {1, "value"},
        {100, "AcDbAttributeDefinition"},
        {3, "prompt"},
        {2, "TAG"},
        {101, "Embedded Object"},
        {1, "value"},
    };
    g.insert(g.end(), entities.begin(), entities.end());
    for (size_t i = 1; i < texts.size(); i += 2) mtext(texts[i]);
    // The first ENDSEC closes the ENTITIES section left open above, so this must come after the
    // last text.
    std::vector<Group> end = {
        {0, "ENDSEC"},     {0, "SECTION"}, {2, "OBJECTS"},      {0, "DICTIONARY"}, {5, "C"},    {100, "AcDbDictionary"},
        {3, "ACAD_GROUP"}, {350, "D"},     {0, "MLEADERSTYLE"}, {5, "46"},         {342, "20"}, {0, "ENDSEC"},
        {0, "EOF"},
    };
    g.insert(g.end(), end.begin(), end.end());
    return g;
}

std::filesystem::path realDrawingsFolder() {
    const char* named = std::getenv("MORVANE_DRAWINGS");
    // getenv gives null for an unset variable, and a path must not be built from null.
    return named ? std::filesystem::path(named) : std::filesystem::path();
}

std::vector<uint8_t> fileBytes(const std::filesystem::path& file) {
    // Binary mode keeps line ends and the 0x1A byte as stored on platforms that translate text
    // files. If opening fails, the iterators meet the end at once, so a missing file looks the
    // same as an empty one.
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace tests::drawing
