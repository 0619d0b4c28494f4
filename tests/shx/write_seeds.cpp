// Writes the SHX reader's fuzz seeds: one font of each kind, from the tests'
// own writer.
//   shx_write_seeds <folder>
#include <cstdio>
#include <string>

#include "tests/shx/shx_writer.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: shx_write_seeds <folder>\n");
        return 2;
    }
    using drawing::shx::Kind;
    // The folder has to exist, since opening a file for writing does not create it.
    const std::string folder = argv[1];
    // The big font has two ranges for the reader to parse, though its codes, led by 0xD6 and 0xCE,
    // both fall in the second.
    const struct {
        const char* name;
        tests::shx::FontSpec spec;
    } seeds[] = {
        {"text.shx", {Kind::textFont, {'A', 'B', 130, 256}}},
        {"shapes.shx", {Kind::shapeFile, {1, 2}}},
        {"unifont.shx", {Kind::unicodeFont, {'A', 0x4E2D}}},
        {"bigfont.shx", {Kind::bigFont, {0xD6D0, 0xCEC4}, {{0x81, 0xA0}, {0xB0, 0xFE}}}},
    };
    for (const auto& s : seeds)
        if (!tests::shx::writeFile(folder + "/" + s.name, tests::shx::writeFont(s.spec))) {
            // Stops at the first failure and leaves the seeds already written in place.
            std::fprintf(stderr, "shx_write_seeds: cannot write %s\n", s.name);
            return 1;
        }
    return 0;
}
