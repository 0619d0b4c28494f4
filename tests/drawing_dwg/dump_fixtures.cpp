// Writes the tests' drawings as files into the folder given: the fuzz seeds
// and what the independent reader reads.
#include <cstdio>
#include <fstream>
#include <string>

#include "tests/drawing_dwg/fixtures.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: dwg_fixture_dump <folder>\n");
        return 2;
    }
    // Each container twice: its styles of every role, and its entities that
    // hold text.
    for (const auto& [container, name] : tests::drawing_dwg::kFixtureFiles) {
        for (bool texts : {false, true}) {
            std::vector<uint8_t> bytes = tests::drawing_dwg::writeDwg(
                texts ? tests::drawing_dwg::everyTextEntity(container) : tests::drawing_dwg::everyRole(container));
            std::ofstream out(std::string(argv[1]) + "/" + (texts ? "texts_" : "") + name, std::ios::binary);
            out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
            if (!out) return 1;
        }
    }
    return 0;
}
