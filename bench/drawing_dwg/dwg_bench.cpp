// Reads the font references of DWG drawings of about 100 MB, written into
// the build tree by the tests' writer in the containers of 2000
// (uncompressed), 2004 and 2018 (one container: pages compressed as literal
// runs) and 2007 (Reed-Solomon coded pages), each of two kinds: line-heavy
// (a million entities, every fiftieth an MTEXT with font codes, the rest
// LINE entities that name no font) and text-heavy (every tenth entity such
// an MTEXT). Against reading the file's bytes alone, which any reader must
// do: its size, then one fread into one buffer. Every side reads the file
// afresh into memory each time; the sides take turns round after round
// (medians). Then the peak memory (maximum resident set) of one read by
// each side, each in a process of its own, against the file's size.
//   dwg_bench [rounds] [seconds a side a round]
//   dwg_bench --once ours|bytes|alone <file>   (one read, for its peak or a profile)
//   dwg_bench --peak-of <command...>     (see bench_common.h)
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "base/file.h"
#include "bench/common/bench_common.h"
#include "drawing/dwg/dwg.h"
#include "drawing/font_references.h"
#include "tests/drawing_dwg/dwg_writer.h"

using bench::common::Side;

namespace {

constexpr int kStyles = 5000;
constexpr size_t kEntities = 1'000'000;

struct Kind {
    const char* name;
    size_t textEvery;
};
constexpr Kind kKinds[] = {{"line-heavy", 50}, {"text-heavy", 10}};

tests::drawing_dwg::Drawing drawingOf(tests::drawing_dwg::Container container, size_t textEvery) {
    tests::drawing_dwg::Drawing d;
    d.container = container;
    for (int i = 0; i < kStyles; ++i) {
        std::u16string n = u"样式" + std::u16string(1, char16_t(u'A' + i % 26)) +
                           std::u16string(1, char16_t(u'0' + i / 26 % 10)) +
                           std::u16string(1, char16_t(u'0' + i / 260));
        d.styles.push_back({n, i % 10 == 0, false, u"font" + n, i % 3 ? u"" : u"gbcbig", i % 7 ? u"" : u"SimSun"});
    }
    // As the DXF benchmark's: a run of plain characters, a group with a
    // font code and a TrueType code, a stack, a Chinese character.
    const std::u16string plain(200, u'x');
    for (size_t i = 0; i < kEntities / textEvery; ++i) {
        std::u16string n = std::u16string(1, char16_t(u'0' + i % 10)) + std::u16string(1, char16_t(u'0' + i / 10 % 10));
        d.texts.push_back(
            {d.styles[i % kStyles].name, plain + u"{\\Fromans,hz" + n + u";\\H2.5x;\\S1/2;\\fArial|b0|i0;中\\P}"});
    }
    d.lines = kEntities - d.texts.size();
    d.textEvery = textEvery;
    return d;
}

using bench::common::fileBytes;

size_t readOurs(const std::string& path) { return drawing::readDrawingFonts(fileBytes(path)).references.size(); }

// The reader alone: every text decoded and handed over, none collected.
class Uncollected : public drawing::FontCollector {
public:
    void addText(std::u16string_view, std::u16string_view text, drawing::TextForm) override { chars += text.size(); }
    size_t chars = 0;
};
size_t readAlone(const std::string& path) {
    Uncollected texts;
    drawing::dwg::readFonts(fileBytes(path), texts);
    return texts.chars;
}
size_t readBytes(const std::string& path) { return fileBytes(path).size(); }

size_t runSide(const std::string& side, const std::string& path) {
    if (side == "ours") return readOurs(path);
    return side == "alone" ? readAlone(path) : readBytes(path);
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
        "the font references of DWG drawings (%d styles, %s entities: line-heavy, every 50th an MTEXT with font\n"
        "codes and the rest LINE entities; text-heavy, every 10th such an MTEXT), each side reading the file afresh\n"
        "each time; medians of %d rounds, the sides taking turns, about %.2f s a side a round; peak memory: the\n"
        "maximum resident set of one read by each side in a process of its own (getrusage of the child)\n"
        "  ours:  readDrawingFonts on the file's bytes (its size, one fread): the container opened, its object\n"
        "         map read, every object's type, the styles and texts decoded, every text's codes and characters\n"
        "         collected\n"
        "  bytes: the file's size, then one fread into one buffer\n"
        "  reader alone: ours, each text decoded and handed to a collector that only counts its characters\n",
        kStyles, bench::common::grouped(kEntities).c_str(), rounds, seconds);
    const std::pair<tests::drawing_dwg::Container, const char*> forms[] = {
        {tests::drawing_dwg::Container::r2000, "2000"},
        {tests::drawing_dwg::Container::r2018, "2018"},
        {tests::drawing_dwg::Container::r2007, "2007"},
    };
    for (const Kind& kind : kKinds) {
        for (const auto& [container, name] : forms) {
            const std::string path = std::string(MORVANE_BENCH_DWG_DIR) + "/" + kind.name + "_" + name + ".dwg";
            if (!std::filesystem::exists(path)) {
                const std::vector<uint8_t> bytes = tests::drawing_dwg::writeDwg(drawingOf(container, kind.textEvery));
                if (const base::File f = base::File::open(path.c_str(), "wb"))
                    std::fwrite(bytes.data(), 1, bytes.size(), f.get());
            }
            const size_t size = std::filesystem::file_size(path);
            size_t found[3] = {};
            Side ours{"ours: readDrawingFonts",
                      [&](int n) { return bench::common::timed(n, [&] { found[0] = readOurs(path); }); }};
            Side bytes{"bytes: one fread",
                       [&](int n) { return bench::common::timed(n, [&] { found[1] = readBytes(path); }); }};
            Side alone{"reader alone",
                       [&](int n) { return bench::common::timed(n, [&] { found[2] = readAlone(path); }); }};
            bench::common::interleave({&ours, &bytes, &alone}, rounds, seconds);

            const long oursPeak = bench::common::peakKiB({self, "--once", "ours", path});
            const long bytesPeak = bench::common::peakKiB({self, "--once", "bytes", path});
            const double fileKiB = double(size) / 1024;
            std::printf("\nDWG %s %s, %s bytes (%.0f KiB)\n", name, kind.name, bench::common::grouped(size).c_str(),
                        fileKiB);
            std::printf("  %-24s %8.1f ms  %7.0f MB/s  peak %8ld KiB (%.2fx the file)   (%zu references)\n",
                        ours.name.c_str(), ours.median() / 1000, double(size) / ours.median(), oursPeak,
                        double(oursPeak) / fileKiB, found[0]);
            std::printf("  %-24s %8.1f ms  %7.0f MB/s  peak %8ld KiB (%.2fx the file)   (%zu bytes)\n",
                        bytes.name.c_str(), bytes.median() / 1000, double(size) / bytes.median(), bytesPeak,
                        double(bytesPeak) / fileKiB, found[1]);
            std::printf("  %-24s %8.1f ms  %7.0f MB/s                                        (%zu characters)\n",
                        alone.name.c_str(), alone.median() / 1000, double(size) / alone.median(), found[2]);
            std::printf("  ours over the bytes: time %.2f (goal 2), peak memory %.2f the file's size (goal 1.5)\n",
                        ours.median() / bytes.median(), double(oursPeak) / fileKiB);
            std::printf(
                "  the reader alone over the bytes: %.2f; collecting the texts' codes and characters: %.0f %% of "
                "ours\n",
                alone.median() / bytes.median(), 100 * (ours.median() - alone.median()) / ours.median());
        }
    }
    return 0;
}
