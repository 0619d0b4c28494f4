// Writes the hostile drawings of the end-to-end table into the folder given,
// each made by the tests' own writers with one fault planted:
//   make_hostile_drawings <folder>
// A DWG whose section map lists the object map's page 8,000 times (each
// listing expanding to 1 MiB), one whose object map repeats its entries
// 30,000 times, an R2000 one whose object map is empty and a 2018 one whose
// object map is a single byte, and a DXF whose TABLES section lost its name.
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

std::vector<uint8_t> dwg(dwgtest::Container container, const dwgtest::Damage& damage) {
    dwgtest::Drawing d = dwgtest::everyRole(container);
    d.damage = damage;
    return dwgtest::writeDwg(d);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_hostile_drawings <folder>\n");
        return 2;
    }
    const std::string folder = argv[1];
    using dwgtest::Container;
    std::vector<drawingtest::Group> tables =
        drawingtest::drawingGroups("AC1018", "ANSI_936", {{"S", 0, "txt", "", ""}}, {});
    for (auto& g : tables)
        if (g.code == 2 && g.value == "TABLES") g.value = std::string(6, '\0');
    bool ok = write(folder + "/section_map_pages.dwg", dwg(Container::r2004, {.objectMapPageRepeats = 8000}));
    ok = write(folder + "/repeated_map.dwg", dwg(Container::r2000, {.objectMapRepeats = 30000})) && ok;
    ok = write(folder + "/empty_map.dwg", dwg(Container::r2000, {.objectMapSize = 0})) && ok;
    ok = write(folder + "/one_byte_handles.dwg", dwg(Container::r2018, {.objectMapSize = 1})) && ok;
    ok = write(folder + "/no_tables_start.dxf", drawingtest::writeDxf(tables, drawingtest::DxfForm::ascii)) && ok;
    return ok ? 0 : 1;
}
