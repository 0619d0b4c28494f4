// Reads the font references of 100 MB drawings that the benchmark writes
// into the build tree, ASCII and binary DXF, of two kinds: line-heavy (a
// million lines, a multi-line text with two font codes every fiftieth
// entity) and text-heavy (a multi-line text every tenth entity, switching
// fonts fifteen times among 115 names), all with thousands of styles.
// Against reading the file's bytes alone and, for the ASCII files, a plain
// line scan that finds every line with memchr and keeps the values of
// groups 3 and 4: the least any reader of the styles must do. Every side
// reads the file afresh into memory each time; the sides take turns round
// after round (medians). Then the peak memory (maximum resident set) of one
// read by each side, each in a process of its own, against the file's size.
//   drawing_bench [rounds] [seconds a side a round]
//   drawing_bench --once ours|bytes|lines <file>   (one read, for its peak)
//   drawing_bench --peak-of <command...>           (see bench_common.h)
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "base/file.h"
#include "bench/common/bench_common.h"
#include "drawing/font_references.h"

using bench::common::Side;

namespace {

constexpr size_t kDrawingBytes = 100'000'000;
constexpr int kStyles = 5000;

// Groups written as an ASCII or a binary (R13 and later) file.
class Writer {
public:
    explicit Writer(bool binary) : binary_(binary) {
        if (binary_) out_.assign("AutoCAD Binary DXF\r\n\x1a", 22);
    }
    void text(int code, std::string_view value) {
        if (!binary_) return line(code, value);
        codeOf(code);
        out_.append(value);
        out_.push_back('\0');
    }
    void real(int code, double value) {
        if (!binary_) return line(code, std::to_string(value));
        codeOf(code);
        char bytes[8];
        std::memcpy(bytes, &value, 8);
        out_.append(bytes, 8);
    }
    void int16(int code, int value) {
        if (!binary_) return line(code, std::to_string(value));
        codeOf(code);
        out_.push_back(char(value & 0xFF));
        out_.push_back(char(value >> 8 & 0xFF));
    }
    void int32(int code, int value) {
        if (!binary_) return line(code, std::to_string(value));
        codeOf(code);
        for (int i = 0; i < 4; ++i) out_.push_back(char(uint32_t(value) >> (8 * i) & 0xFF));
    }
    size_t size() const { return out_.size(); }
    const std::string& bytes() const { return out_; }

private:
    void line(int code, std::string_view value) {
        char c[8];
        std::snprintf(c, sizeof c, "%3d\r\n", code);
        out_.append(c);
        out_.append(value);
        out_.append("\r\n");
    }
    void codeOf(int code) {
        out_.push_back(char(code & 0xFF));
        out_.push_back(char(code >> 8 & 0xFF));
    }
    bool binary_;
    std::string out_;
};

// The two kinds of drawing measured: most bytes in lines, a text now and
// then (a plan); or a text every tenth entity, each switching fonts a dozen
// times and more (a drawing of notes and tables).
enum class Kind { lineHeavy, textHeavy };

struct DrawingShape {
    const char* name;
    const char* file;
    int textEvery;   // one entity in this many is an MTEXT
    int codesAText;  // the font codes in each
    int textStyles;  // the styles the texts take in turn, spread over all
};
constexpr DrawingShape kShapes[] = {
    {"line-heavy", "lines", 50, 2, 100},
    {"text-heavy", "texts", 10, 15, 50},
};

// What a drawing holds, counted as it is written.
struct Contents {
    size_t entities = 0, texts = 0, fontCodes = 0;
};

// The fonts the text-heavy drawing's codes name: a hundred SHX files (every
// fourth with a big font) and fifteen TrueType families, 115 names in all.
constexpr int kShxCodeNames = 100;
constexpr const char* kFamilies[] = {"SimSun",  "SimHei",   "KaiTi",    "FangSong", "Arial",
                                     "Calibri", "Tahoma",   "Verdana",  "Georgia",  "Consolas",
                                     "MingLiU", "PMingLiU", "DFKai-SB", "Meiryo",   "Gulim"};
constexpr int kCodeNames = kShxCodeNames + int(std::size(kFamilies));

// The contents of the text-heavy drawing's i-th MTEXT: `codes` runs of text,
// each in a group of its own that names its font.
std::string manyCodes(int i, int codes) {
    std::string s;
    for (int k = 0; k < codes; ++k) {
        const int n = (i * 7 + k * 13) % kCodeNames;
        if (n < kShxCodeNames)
            s += "{\\Fhz" + std::to_string(n) + (n % 4 ? "" : ",gbcbig") + ";";
        else
            s += std::string("{\\f") + kFamilies[n - kShxCodeNames] + "|b0|i0|c134|p2;";
        s += "\xB8\xD6\xBD\xEE " + std::to_string(k * 4 + 8) + "\\P}";  // 钢筋 in GBK
    }
    return s;
}

std::string writeDrawing(bool binary, const DrawingShape& shape, Contents& contents) {
    Writer w(binary);
    w.text(0, "SECTION"), w.text(2, "HEADER");
    w.text(9, "$ACADVER"), w.text(1, "AC1018");
    w.text(9, "$DWGCODEPAGE"), w.text(3, "ANSI_936");
    w.text(0, "ENDSEC");
    w.text(0, "SECTION"), w.text(2, "TABLES"), w.text(0, "TABLE"), w.text(2, "STYLE"), w.int16(70, kStyles);
    for (int i = 0; i < kStyles; ++i) {
        w.text(0, "STYLE"), w.text(100, "AcDbSymbolTableRecord"), w.text(100, "AcDbTextStyleTableRecord");
        w.text(2, "\xD1\xF9\xCA\xBD" + std::to_string(i));  // 样式 in GBK
        w.int16(70, i % 10 == 0 ? 1 : 0);
        w.real(40, 0), w.real(41, 1), w.real(50, 0), w.int16(71, 0), w.real(42, 2.5);
        w.text(3, "font" + std::to_string(i % 700) + (i % 2 ? ".shx" : ""));
        w.text(4, i % 3 ? "" : "gbcbig.shx");
        if (i % 7 == 0) w.text(1001, "ACAD"), w.text(1000, "SimSun"), w.int32(1071, 0);
    }
    w.text(0, "ENDTAB"), w.text(0, "ENDSEC");
    w.text(0, "SECTION"), w.text(2, "ENTITIES");
    contents = {};
    for (int i = 0; w.size() < kDrawingBytes; ++i) {
        ++contents.entities;
        if (i % shape.textEvery == 0) {
            ++contents.texts;
            contents.fontCodes += size_t(shape.codesAText);
            w.text(0, "MTEXT"), w.text(100, "AcDbEntity"), w.text(8, "0"), w.text(100, "AcDbMText");
            w.real(10, i), w.real(20, i), w.real(30, 0), w.real(40, 2.5), w.real(41, 100);
            if (shape.codesAText == 2) {
                w.text(3, std::string(200, 'x') + "{\\Fromans,hz");
                w.text(1, "txt" + std::to_string(i % 300) + ";\\H2.5x;\\S1/2;\\fArial|b0|i0;\xD6\xD0\\P}");
            } else {
                // In chunks of 250 bytes, as AutoCAD writes a long text.
                constexpr size_t kChunk = 250;
                const std::string all = manyCodes(i, shape.codesAText);
                size_t at = 0;
                for (; all.size() - at > kChunk; at += kChunk) w.text(3, all.substr(at, kChunk));
                w.text(1, all.substr(at));
            }
            const int style = i / shape.textEvery % shape.textStyles * (kStyles / shape.textStyles);
            w.text(7, "\xD1\xF9\xCA\xBD" + std::to_string(style));
        } else {
            w.text(0, "LINE"), w.text(5, std::to_string(i)), w.text(100, "AcDbEntity"), w.text(8, "0");
            w.text(100, "AcDbLine");
            w.real(10, i), w.real(20, i * 0.5), w.real(30, 0), w.real(11, i + 1.0), w.real(21, i * 0.25), w.real(31, 0);
        }
    }
    w.text(0, "ENDSEC"), w.text(0, "EOF");
    return w.bytes();
}

using bench::common::fileBytes;

size_t readOurs(const std::string& path) { return drawing::readDrawingFonts(fileBytes(path)).references.size(); }

size_t readBytes(const std::string& path) { return fileBytes(path).size(); }

// A line scan as one would write it to find the font files: each code line
// and its value line found with memchr, the values of groups 3 and 4 kept.
size_t scanLines(const std::string& path) {
    const bench::common::FileBytes bytes = fileBytes(path);
    const char* p = reinterpret_cast<const char*>(bytes.data());
    const char* end = p + bytes.size();
    std::vector<std::string_view> kept;
    while (p < end) {
        const char* codeEnd = static_cast<const char*>(std::memchr(p, '\n', size_t(end - p)));
        if (!codeEnd) break;
        const char* value = codeEnd + 1;
        const char* valueEnd = static_cast<const char*>(std::memchr(value, '\n', size_t(end - value)));
        if (!valueEnd) break;
        std::string_view code(p, size_t(codeEnd - p));
        if (code == "  3\r" || code == "  4\r") kept.emplace_back(value, size_t(valueEnd - value));
        p = valueEnd + 1;
    }
    return kept.size();
}

size_t runSide(const std::string& side, const std::string& path) {
    if (side == "ours") return readOurs(path);
    if (side == "bytes") return readBytes(path);
    return scanLines(path);
}

// The drawing of that shape and container, written into the build tree
// unless the file there is already it byte for byte in size.
std::string drawingFile(bool binary, const DrawingShape& shape, Contents& contents) {
    const std::string path =
        std::string(MORVANE_BENCH_DRAWING_DIR) + "/" + shape.file + (binary ? "_binary.dxf" : "_ascii.dxf");
    const std::string bytes = writeDrawing(binary, shape, contents);
    std::error_code error;
    if (std::filesystem::file_size(path, error) != bytes.size() || error) {
        if (const base::File f = base::File::open(path.c_str(), "wb"))
            std::fwrite(bytes.data(), 1, bytes.size(), f.get());
    }
    return path;
}

struct Figures {
    std::string what;
    double time = 0, peak = 0;  // ours over the bytes alone; ours' peak over the file's size
};

}  // namespace

int main(int argc, char** argv) {
    if (bench::common::servePeakRequest(argc, argv)) return 0;
    if (argc == 4 && std::string(argv[1]) == "--once") return runSide(argv[2], argv[3]) > 0 ? 0 : 1;
    const auto [rounds, seconds] = bench::common::runLength(argc, argv, {7, 1.0});

    std::filesystem::create_directories(MORVANE_BENCH_DRAWING_DIR);
    const std::string self = bench::common::selfPath();
    if (self.empty()) return 1;

    std::printf(
        "the font references of drawings of %s bytes (%d styles named in GBK), ASCII and binary DXF:\n"
        "line-heavy (an MTEXT with %d font codes every %d entities, lines between) and text-heavy (an MTEXT\n"
        "with %d font codes, %d names among them, every %d entities); medians of %d rounds, the sides taking\n"
        "turns, about %.2f s a side a round. Each side reads the file afresh each time:\n"
        "  ours      the bytes read as below, then readDrawingFonts: every group parsed, the styles and the\n"
        "            texts decoded from the code page, each text's codes read, the fonts named merged and\n"
        "            the characters each style and font draws collected\n"
        "  bytes     the file's size asked, then one fread into one buffer\n"
        "  lines     (ASCII) the bytes read so, every line found with memchr, the values of groups 3 and 4 kept\n"
        "Peak memory: the maximum resident set of one read by each side in a process of its own, over the\n"
        "file's size.\n",
        bench::common::grouped(kDrawingBytes).c_str(), kStyles, kShapes[0].codesAText, kShapes[0].textEvery,
        kShapes[1].codesAText, kCodeNames, kShapes[1].textEvery, rounds, seconds);
    std::vector<Figures> summary;
    for (const DrawingShape& shape : kShapes)
        for (bool binary : {false, true}) {
            Contents contents;
            const std::string path = drawingFile(binary, shape, contents);
            const double fileKiB = double(std::filesystem::file_size(path)) / 1024;
            size_t found[3] = {};
            Side ours{"ours", [&](int n) { return bench::common::timed(n, [&] { found[0] = readOurs(path); }); }};
            Side bytes{"bytes", [&](int n) { return bench::common::timed(n, [&] { found[1] = readBytes(path); }); }};
            Side lines{"lines", [&](int n) { return bench::common::timed(n, [&] { found[2] = scanLines(path); }); }};
            std::vector<Side*> sides = {&ours, &bytes};
            if (!binary) sides.push_back(&lines);
            bench::common::interleave(sides, rounds, seconds);

            const std::string what = std::string(binary ? "binary DXF" : "ASCII DXF") + ", " + shape.name;
            std::printf("\n%s: %s bytes, %s entities, %s MTEXT, %s font codes\n", what.c_str(),
                        bench::common::grouped(std::filesystem::file_size(path)).c_str(),
                        bench::common::grouped(contents.entities).c_str(),
                        bench::common::grouped(contents.texts).c_str(),
                        bench::common::grouped(contents.fontCodes).c_str());
            const char* result[] = {"font references", "bytes", "values kept"};
            double peaks[3] = {};
            for (size_t i = 0; i < sides.size(); ++i) {
                const Side* s = sides[i];
                const long peak = bench::common::peakKiB({self, "--once", s->name, path});
                peaks[i] = double(peak) / fileKiB;
                std::printf(
                    "  %-6s %8.1f ms  %6.0f MB/s  %5.2fx the bytes   peak %8ld KiB, %5.2fx the file   (%s %s)\n",
                    s->name.c_str(), s->median() / 1000, double(kDrawingBytes) / s->median(),
                    s->median() / bytes.median(), peak, peaks[i], bench::common::grouped(found[i]).c_str(), result[i]);
            }
            summary.push_back({what, ours.median() / bytes.median(), peaks[0]});
        }
    std::printf("\nours over the bytes alone (goal <= 2.00), ours' peak memory over the file (goal <= 1.50):\n");
    for (const Figures& f : summary)
        std::printf("  %-26s time %5.2f %-8s peak %5.2f %s\n", f.what.c_str(), f.time, f.time <= 2 ? "met" : "not met",
                    f.peak, f.peak <= 1.5 ? "met" : "not met");
    return 0;
}
