// Writes the tests' own drawings as files, the fuzzers' seeds:
// drawing_write_seeds FOLDER writes FOLDER/ascii/*.dxf and FOLDER/binary/*.dxf.
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "tests/drawing/support.h"

using tests::drawing::DxfForm;

// Exits with 2 on wrong usage and 1 at the first file that cannot be written, leaving the files
// before it in place.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: drawing_write_seeds FOLDER\n");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    // Names are raw bytes, written unchanged whichever code page a seed declares, so CB CE stands
    // for different characters from one seed to another. "Esc" spells its font in \U+ escapes
    // instead.
    const std::vector<tests::drawing::Style> styles = {
        {"Standard", 0, "txt", "gbcbig", ""},   {"\xCB\xCE", 0, "C:\\Fonts\\hztxt.shx", "", ""},
        {"", 1, "ltypeshp.shx", "", ""},        {"Song", 0, "", "", "SimSun"},
        {"Esc", 0, "\\U+5B8B\\U+4F53", "", ""},
    };
    // The first text breaks its font code between "hz" and "fs", so the chunks must be joined
    // before they are parsed. Its second chunk ends in an escaped backslash and a plain F, which
    // is no font code. The second text has no style group and lands among the entities.
    const std::vector<tests::drawing::MText> texts = {
        {"Standard", {"{\\Fromans,hz", "fs|c134;x}\\P\\S1/2;\\H2.5x;\\\\F", "\\fArial|b0|i0;y"}},
        {"", {"\\C1;\\Q15;\\T1.2;\\W0.8;\\A1;\\pi1;\\L\\l\\O\\o\\K\\k\\~\\{\\}\\U+4E2D%%c"}},
    };
    struct Seed {
        const char* file;
        DxfForm form;
        const char* version;
        const char* codePage;
    };
    // The form has to suit the version: the one-byte codes go with AC1009 and the two-byte ones
    // with the later versions.
    const Seed seeds[] = {
        {"ascii/r12.dxf", DxfForm::ascii, "AC1009", "ANSI_1252"},
        {"ascii/r2000_gbk.dxf", DxfForm::ascii, "AC1015", "ANSI_936"},
        {"ascii/r2018.dxf", DxfForm::ascii, "AC1032", "ANSI_1252"},
        {"binary/r12.dxf", DxfForm::binaryR12, "AC1009", "ANSI_1252"},
        {"binary/r2004_sjis.dxf", DxfForm::binary, "AC1018", "ANSI_932"},
        {"binary/r2018.dxf", DxfForm::binary, "AC1032", "ANSI_1252"},
    };
    for (const Seed& s : seeds) {
        std::filesystem::path path = folder / s.file;
        std::filesystem::create_directories(path.parent_path());
        std::vector<uint8_t> bytes =
            tests::drawing::writeDxf(tests::drawing::drawingGroups(s.version, s.codePage, styles, texts), s.form);
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        // Catches a failed open as well as a failed write, since a stream that did not open
        // ignores the write and stays failed.
        if (!out) {
            std::fprintf(stderr, "drawing_write_seeds: cannot write %s\n", path.string().c_str());
            return 1;
        }
    }
    return 0;
}
