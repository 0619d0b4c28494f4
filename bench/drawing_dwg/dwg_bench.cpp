// Reads the font references of a DWG drawing of about 100 MB, written into
// the build tree by the tests' writer in the containers of 2000
// (uncompressed), 2018 (literal-only pages) and 2007 (Reed-Solomon coded
// pages): 5,000 styles, a million LINE entities that name no font, and
// every fiftieth entity an MTEXT with font codes. Against reading the
// file's bytes alone, which any reader must do. Every side reads the file
// afresh into memory each time; the sides take turns round after round
// (medians). Then the peak memory (maximum resident set) of one read by
// each side, each in a process of its own.
//   dwg_bench [rounds] [seconds a side a round]
//   dwg_bench --once ours|bytes <file>   (one read, for its peak)
//   dwg_bench --peak-of <command...>     (see bench_common.h)
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/common/bench_common.h"
#include "drawing/font_references.h"
#include "tests/drawing_dwg/dwg_writer.h"

using bench::common::Side;

namespace {

constexpr int kStyles = 5000;
constexpr size_t kLines = 1'000'000;
constexpr size_t kTextEvery = 50;

tests::drawing_dwg::Drawing drawingOf(tests::drawing_dwg::Container container) {
    tests::drawing_dwg::Drawing d;
    d.container = container;
    for (int i = 0; i < kStyles; ++i) {
        std::u16string n = u"Style" + std::u16string(1, char16_t(u'A' + i % 26)) +
                           std::u16string(1, char16_t(u'0' + i / 26 % 10)) +
                           std::u16string(1, char16_t(u'0' + i / 260));
        d.styles.push_back({n, false, false, u"txt" + n, i % 3 ? u"" : u"gbcbig", u""});
    }
    // The texts carry most of the bytes, as long texts do in real drawings.
    std::u16string filler(1500, u'x');
    for (size_t i = 0; i < kLines / kTextEvery; ++i)
        d.texts.push_back({d.styles[i % kStyles].name, u"\\Fromand|b0;" + filler + u"\\fArial|b1;end"});
    d.lines = kLines;
    d.textEvery = kTextEvery;
    return d;
}

using bench::common::fileBytes;

size_t readOurs(const std::string& path) { return drawing::readDrawingFonts(fileBytes(path)).references.size(); }
size_t readBytes(const std::string& path) { return fileBytes(path).size(); }

size_t runSide(const std::string& side, const std::string& path) {
    return side == "ours" ? readOurs(path) : readBytes(path);
}

}  // namespace

int main(int argc, char** argv) {
    if (bench::common::servePeakRequest(argc, argv)) return 0;
    if (argc == 4 && std::string(argv[1]) == "--once") return runSide(argv[2], argv[3]) > 0 ? 0 : 1;
    const auto [rounds, seconds] = bench::common::runLength(argc, argv, {7, 1.0});

    std::filesystem::create_directories(MORVANE_BENCH_DWG_DIR);
    const std::string self = bench::common::selfPath();
    if (self.empty()) return 1;

    std::printf(
        "the font references of a DWG drawing (%d styles, %s LINE entities, an MTEXT with font codes every %zu\n"
        "entities), the file read afresh into memory each time (its size, then one fread); medians of %d rounds, the "
        "sides taking turns,\n"
        "about %.2f s a side a round\n",
        kStyles, bench::common::grouped(kLines).c_str(), kTextEvery, rounds, seconds);
    const std::pair<tests::drawing_dwg::Container, const char*> forms[] = {
        {tests::drawing_dwg::Container::r2000, "2000"},
        {tests::drawing_dwg::Container::r2018, "2018"},
        {tests::drawing_dwg::Container::r2007, "2007"},
    };
    for (const auto& [container, name] : forms) {
        const std::string path = std::string(MORVANE_BENCH_DWG_DIR) + "/drawing_" + name + ".dwg";
        if (!std::filesystem::exists(path)) {
            const std::vector<uint8_t> bytes = tests::drawing_dwg::writeDwg(drawingOf(container));
            std::ofstream(path, std::ios::binary)
                .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        }
        const size_t size = std::filesystem::file_size(path);
        size_t found[2] = {};
        Side ours{"ours: readDrawingFonts",
                  [&](int n) { return bench::common::timed(n, [&] { found[0] = readOurs(path); }); }};
        Side bytes{"its bytes, one fread",
                   [&](int n) { return bench::common::timed(n, [&] { found[1] = readBytes(path); }); }};
        bench::common::interleave({&ours, &bytes}, rounds, seconds);

        const long oursPeak = bench::common::peakKiB({self, "--once", "ours", path});
        const long bytesPeak = bench::common::peakKiB({self, "--once", "bytes", path});
        std::printf("\nDWG %s, %s bytes\n", name, bench::common::grouped(size).c_str());
        std::printf("  %-24s %8.1f ms  %7.0f MB/s  peak %8ld KiB   (%zu references)\n", ours.name.c_str(),
                    ours.median() / 1000, double(size) / ours.median(), oursPeak, found[0]);
        std::printf("  %-24s %8.1f ms  %7.0f MB/s  peak %8ld KiB   (%zu bytes)\n", bytes.name.c_str(),
                    bytes.median() / 1000, double(size) / bytes.median(), bytesPeak, found[1]);
        std::printf("  ours over the bytes alone: time %.2f, peak memory %.2f\n", ours.median() / bytes.median(),
                    double(oursPeak) / double(std::max(1L, bytesPeak)));
    }
    return 0;
}
