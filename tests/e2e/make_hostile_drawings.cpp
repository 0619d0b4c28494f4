// Writes the hostile drawings of the end-to-end table into the folder given,
// each made by the tests' own writers with one fault planted:
//   make_hostile_drawings <folder>
// A DWG whose section map lists the object map's page 8,000 times (each
// listing expanding to 1 MiB), one whose object map repeats its entries
// 30,000 times, an R2000 one whose object map is empty and a 2018 one whose
// object map is a single byte, and a DXF whose TABLES section lost its name;
// DXF drawings naming a font of 10,000,000 and of 65,000 characters, one
// whose text holds 100,000 distinct font codes, and one whose font name
// holds a NUL, followed by a style of an ordinary font.
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "tests/drawing/support.h"
#include "tests/drawing_dwg/fixtures.h"

namespace {

bool write(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out.close();
    return bool(out);
}

std::vector<uint8_t> dwg(tests::drawing_dwg::Container container, const tests::drawing_dwg::Damage& damage) {
    tests::drawing_dwg::Drawing d = tests::drawing_dwg::everyRole(container);
    d.damage = damage;
    return tests::drawing_dwg::writeDwg(d);
}

// An ASCII DXF whose styles name these fonts (each style named after its
// place) and whose one MTEXT, when given, holds `text`.
std::vector<uint8_t> dxf(const std::vector<std::string>& fonts, const std::string& text = {}) {
    std::vector<tests::drawing::Style> styles;
    for (const std::string& font : fonts) {
        tests::drawing::Style style;
        style.name = "S";
        style.name += std::to_string(styles.size());
        style.font = font;
        styles.push_back(style);
    }
    std::vector<tests::drawing::MText> texts;
    if (!text.empty()) {
        tests::drawing::MText mtext;
        mtext.style = "S0";
        mtext.chunks.push_back(text);
        texts.push_back(mtext);
    }
    return tests::drawing::writeDxf(tests::drawing::drawingGroups("AC1018", "ANSI_936", styles, texts),
                                    tests::drawing::DxfForm::ascii);
}

// A font file name of `length` characters.
std::string named(size_t length) {
    std::string name(length - 4, 'a');
    name += ".shx";
    return name;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_hostile_drawings <folder>\n");
        return 2;
    }
    const std::string folder = argv[1];
    using tests::drawing_dwg::Container;
    std::vector<tests::drawing::Style> style(1);
    style[0].name = "Standard";
    style[0].font = "txt";
    std::vector<tests::drawing::Group> tables = tests::drawing::drawingGroups("AC1018", "ANSI_936", style, {});
    for (auto& g : tables)
        if (g.code == 2 && g.value == "TABLES") g.value = std::string(6, '\0');
    std::string codes;
    for (int i = 0; i < 100000; ++i) {
        codes += "\\Ff";
        codes += std::to_string(i);
        codes += ";x";
    }
    bool ok = write(folder + "/section_map_pages.dwg", dwg(Container::r2004, {.objectMapPageRepeats = 8000}));
    ok = write(folder + "/repeated_map.dwg", dwg(Container::r2000, {.objectMapRepeats = 30000})) && ok;
    ok = write(folder + "/empty_map.dwg", dwg(Container::r2000, {.objectMapSize = 0})) && ok;
    ok = write(folder + "/one_byte_handles.dwg", dwg(Container::r2018, {.objectMapSize = 1})) && ok;
    ok = write(folder + "/no_tables_start.dxf", tests::drawing::writeDxf(tables, tests::drawing::DxfForm::ascii)) && ok;
    ok = write(folder + "/name_10m.dxf", dxf({named(10000000)})) && ok;
    ok = write(folder + "/name_65000.dxf", dxf({named(65000)})) && ok;
    ok = write(folder + "/codes_100000.dxf", dxf({"txt"}, codes)) && ok;
    ok = write(folder + "/nul_in_name.dxf", dxf({std::string("ab\0cd.shx", 9), "morvane_after_nul"})) && ok;
    return ok ? 0 : 1;
}
