// Prints the font references of the drawings given, one a line, for
// checking a drawing by hand: drawing_dump_fonts FILE...
#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

#include "drawing/font_references.h"
#include "tests/drawing/support.h"

int main(int argc, char** argv) {
    int failed = 0;
    for (int i = 1; i < argc; ++i) {
        std::ifstream in(argv[i], std::ios::binary);
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        try {
            drawing::DrawingFonts fonts = drawing::readDrawingFonts(bytes);
            std::printf("%s: %s\n", argv[i], fonts.format.c_str());
            for (const std::string& line : tests::drawing::show(fonts)) std::printf("  %s\n", line.c_str());
        } catch (const drawing::DrawingError& e) {
            std::printf("%s: error: %s\n", argv[i], e.what());
            failed = 1;
        }
    }
    return failed;
}
