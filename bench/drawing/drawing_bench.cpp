// Reads the font references of a 100 MB drawing, ASCII and binary DXF, that
// the benchmark writes into the build tree (thousands of styles, a million
// entities, multi-line texts with font codes among them), against reading
// the file's bytes alone and, for the ASCII file, a plain line scan that
// finds every line with memchr and keeps the values of groups 3 and 4: the
// least any reader of the styles must do. Every side reads the file afresh
// into memory each time; the sides take turns round after round (medians).
// Then the peak memory (maximum resident set) of one read by each side, each
// in a process of its own.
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

std::string writeDrawing(bool binary) {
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
    for (int i = 0; w.size() < kDrawingBytes; ++i) {
        if (i % 50 == 0) {
            w.text(0, "MTEXT"), w.text(100, "AcDbEntity"), w.text(8, "0"), w.text(100, "AcDbMText");
            w.real(10, i), w.real(20, i), w.real(30, 0), w.real(40, 2.5), w.real(41, 100);
            w.text(3, std::string(200, 'x') + "{\\Fromans,hz");
            w.text(1, "txt" + std::to_string(i % 300) + ";\\H2.5x;\\S1/2;\\fArial|b0|i0;\xD6\xD0\\P}");
            w.text(7, "\xD1\xF9\xCA\xBD" + std::to_string(i % kStyles));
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
    const std::vector<uint8_t> bytes = fileBytes(path);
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

}  // namespace

int main(int argc, char** argv) {
    if (bench::common::servePeakRequest(argc, argv)) return 0;
    if (argc == 4 && std::string(argv[1]) == "--once") return runSide(argv[2], argv[3]) > 0 ? 0 : 1;
    const auto [rounds, seconds] = bench::common::runLength(argc, argv, {7, 1.0});

    std::filesystem::create_directories(MORVANE_BENCH_DRAWING_DIR);
    const std::string self = bench::common::selfPath();
    if (self.empty()) return 1;

    std::printf(
        "the font references of a drawing of %s bytes (%d styles, MTEXT with font codes among lines),\n"
        "the file read afresh into memory each time; medians of %d rounds, the sides taking turns,\n"
        "about %.2f s a side a round\n",
        bench::common::grouped(kDrawingBytes).c_str(), kStyles, rounds, seconds);
    for (bool binary : {false, true}) {
        const std::string path = std::string(MORVANE_BENCH_DRAWING_DIR) + (binary ? "/binary.dxf" : "/ascii.dxf");
        if (!std::filesystem::exists(path)) {
            const std::string bytes = writeDrawing(binary);
            if (const base::File f = base::File::open(path.c_str(), "wb"))
                std::fwrite(bytes.data(), 1, bytes.size(), f.get());
        }
        size_t found[3] = {};
        Side ours{"ours: readDrawingFonts",
                  [&](int n) { return bench::common::timed(n, [&] { found[0] = readOurs(path); }); }};
        Side bytes{"the file's bytes alone",
                   [&](int n) { return bench::common::timed(n, [&] { found[1] = readBytes(path); }); }};
        Side lines{"line scan, groups 3/4",
                   [&](int n) { return bench::common::timed(n, [&] { found[2] = scanLines(path); }); }};
        std::vector<Side*> sides = {&ours, &bytes};
        if (!binary) sides.push_back(&lines);
        bench::common::interleave(sides, rounds, seconds);

        std::printf("\n%s DXF, %s bytes\n", binary ? "binary" : "ASCII",
                    bench::common::grouped(std::filesystem::file_size(path)).c_str());
        const char* what[] = {"references", "bytes", "values kept"};
        const char* names[] = {"ours", "bytes", "lines"};
        const long oursPeak = bench::common::peakKiB({self, "--once", "ours", path});
        for (size_t i = 0; i < sides.size(); ++i) {
            const Side* s = sides[i];
            const long peak = i == 0 ? oursPeak : bench::common::peakKiB({self, "--once", names[i], path});
            std::printf("  %-24s %8.1f ms  %7.0f MB/s  peak %8ld KiB   time %5.2fx  memory %5.2fx ours   (%zu %s)\n",
                        s->name.c_str(), s->median() / 1000, double(kDrawingBytes) / s->median(), peak,
                        s->median() / ours.median(), oursPeak > 0 ? double(peak) / double(oursPeak) : 0.0, found[i],
                        what[i]);
        }
        std::printf("  ours over the bytes alone: time %.2f, peak memory %.2f\n", ours.median() / bytes.median(),
                    double(oursPeak) / double(std::max(1L, bench::common::peakKiB({self, "--once", "bytes", path}))));
    }
    return 0;
}
