// A project folder dropped on the real main window: from the drop to the
// folder's report shown (the folder listed, every drawing read on the
// window's workers with its fonts looked for and its external references
// found, the catalogue asked, the list and the report filled and painted),
// against reading every file's bytes alone, on as many threads as the check
// uses and on one thread, in the same run, rounds interleaved. Meanwhile a
// thread of its own asks the window for an answer (WM_NULL, sent) every
// 2 ms and keeps how long each answer took.
//
// The folder holds 1,000 drawings written here by the tests' own writers,
// 50 MB in all, in twenty subfolders: the kinds and sizes of a collection
// of real drawings (DWG 2000 to 2018, ASCII and binary DXF, from 4 KB to
// 1.4 MB), each scaled down alike so that the thousand make 50 MB. Each
// drawing's styles name five common fonts and one of forty of the
// project's own, every fiftieth entity is a multi-line text whose codes
// switch fonts, the rest are lines; every tenth drawing attaches another of
// the folder as an external reference, every fiftieth one that is not
// there.
//
// Usage: bench_folder.exe [rounds]    (default 7)
#include <atomic>
#include <cstdio>
#include <string>
#include <vector>

#include "base/file.h"
#include "base/text.h"
#include "bench/ui/bench_common.h"
#include "drawing/font_references.h"
#include "platform/dropped_files.h"
#include "platform/owners.h"
#include "platform/thread_heaps.h"
#include "platform/workers.h"
#include "tests/drawing/support.h"
#include "tests/drawing_dwg/dwg_writer.h"
#include "ui/main/drawing_check.h"

namespace bench::ui {
namespace {

constexpr size_t kDrawings = 1000;
constexpr size_t kFolders = 20;
constexpr uint64_t kTotalBytes = 50'000'000;
constexpr int kOwnFonts = 40;
constexpr DWORD kProbeEvery = 2;  // ms between two questions to the window

enum class Kind { dwg2000, dwg2004, dwg2007, dwg2018, asciiDxf, binaryDxf, binaryR12Dxf };

// The kinds and sizes of the real collection, file by file (a DWG of a
// release the writer has no container for in the container of its family:
// R14 as 2000's, 2010 and 2013 as 2004's).
// clang-format off
const struct { Kind kind; uint64_t bytes; } kCollection[] = {
    {Kind::dwg2004, 65070},   {Kind::asciiDxf, 272831},  {Kind::dwg2004, 102258},  {Kind::asciiDxf, 421428},
    {Kind::dwg2004, 31164},   {Kind::dwg2000, 582572},   {Kind::asciiDxf, 1387952}, {Kind::binaryDxf, 925636},
    {Kind::dwg2004, 187890},  {Kind::asciiDxf, 922305},  {Kind::dwg2007, 456000},  {Kind::asciiDxf, 925472},
    {Kind::dwg2004, 450071},  {Kind::asciiDxf, 879558},  {Kind::dwg2018, 149218},  {Kind::asciiDxf, 845818},
    {Kind::binaryDxf, 65268}, {Kind::dwg2000, 439875},   {Kind::asciiDxf, 575437},  {Kind::binaryR12Dxf, 4164},
    {Kind::asciiDxf, 15565},  {Kind::binaryDxf, 13979},  {Kind::asciiDxf, 16951},   {Kind::binaryDxf, 14865},
};
// clang-format on

const char* kindName(Kind kind) {
    switch (kind) {
    case Kind::dwg2000:
        return "DWG 2000";
    case Kind::dwg2004:
        return "DWG 2004";
    case Kind::dwg2007:
        return "DWG 2007";
    case Kind::dwg2018:
        return "DWG 2018";
    case Kind::asciiDxf:
        return "ASCII DXF";
    case Kind::binaryDxf:
        return "binary DXF";
    case Kind::binaryR12Dxf:
        return "binary DXF R12";
    }
    return "";
}

bool isDwg(Kind kind) { return kind <= Kind::dwg2018; }

struct Plan {
    Kind kind;
    std::wstring path;
    std::string reference;  // saved path of its external reference; none when empty
    int ownFont;
};

// The fonts every drawing's styles name: five common ones and one of the
// project's own.
struct StyleFont {
    const char* name;
    const char* font;
    const char* bigFont;
};
// clang-format off
constexpr StyleFont kStyles[] = {
    {"Standard", "txt", "gbcbig.shx"}, {"HZ", "tssdeng.shx", "hztxt.shx"}, {"Dim", "romans.shx", ""},
};
// clang-format on
const std::string kMText = "{\\Fgbenor.shx,gbcbig.shx;12}{\\Fsimplex|c0;345}";

std::vector<uint8_t> dxfOf(const Plan& plan, size_t lines) {
    using tests::drawing::Group;
    const bool r12 = plan.kind == Kind::binaryR12Dxf;
    std::vector<Group> g = {{0, "SECTION"},      {2, "HEADER"},   {9, "$ACADVER"}, {1, r12 ? "AC1009" : "AC1015"},
                            {9, "$DWGCODEPAGE"}, {3, "ANSI_936"}, {0, "ENDSEC"},   {0, "SECTION"},
                            {2, "TABLES"},       {0, "TABLE"},    {2, "STYLE"},    {70, "4"}};
    auto style = [&](const std::string& name, const std::string& font, const std::string& bigFont) {
        g.insert(g.end(), {{0, "STYLE"}, {2, name}, {70, "0"}, {40, "0.0"}, {3, font}, {4, bigFont}});
    };
    for (const StyleFont& s : kStyles) style(s.name, s.font, s.bigFont);
    style("Own", "morvane_bench" + std::to_string(plan.ownFont) + ".shx", "");
    g.insert(g.end(), {{0, "ENDTAB"}, {0, "ENDSEC"}, {0, "SECTION"}, {2, "BLOCKS"}});
    if (!plan.reference.empty())
        g.insert(g.end(), {{0, "BLOCK"},
                           {8, "0"},
                           {2, "X0"},
                           {70, "4"},
                           {10, "0.0"},
                           {20, "0.0"},
                           {30, "0.0"},
                           {3, "X0"},
                           {1, plan.reference},
                           {0, "ENDBLK"},
                           {8, "0"}});
    g.insert(g.end(), {{0, "ENDSEC"}, {0, "SECTION"}, {2, "ENTITIES"}});
    for (size_t i = 0; i < lines; ++i) {
        if (i % 50 == 0) {
            g.insert(g.end(),
                     {{0, "MTEXT"}, {8, "0"}, {10, "0.0"}, {20, "0.0"}, {40, "2.5"}, {7, "Standard"}, {1, kMText}});
            continue;
        }
        const std::string x = std::to_string(i) + ".25";
        g.insert(g.end(),
                 {{0, "LINE"}, {8, "0"}, {10, x}, {20, "0.0"}, {30, "0.0"}, {11, x}, {21, "10.0"}, {31, "0.0"}});
    }
    g.insert(g.end(), {{0, "ENDSEC"}, {0, "EOF"}});
    const auto form = plan.kind == Kind::asciiDxf ? tests::drawing::DxfForm::ascii
                      : r12                       ? tests::drawing::DxfForm::binaryR12
                                                  : tests::drawing::DxfForm::binary;
    return tests::drawing::writeDxf(g, form);
}

std::vector<uint8_t> dwgOf(const Plan& plan, size_t lines) {
    using namespace tests::drawing_dwg;
    Drawing d;
    // clang-format off
    d.container = plan.kind == Kind::dwg2000 ? Container::r2000 : plan.kind == Kind::dwg2004 ? Container::r2004
                : plan.kind == Kind::dwg2007 ? Container::r2007 : Container::r2018;
    // clang-format on
    for (const StyleFont& s : kStyles) {
        Style style;
        style.name = base::fromUtf8(s.name);
        style.font = base::fromUtf8(s.font);
        style.bigFont = base::fromUtf8(s.bigFont);
        d.styles.push_back(style);
    }
    Style own;
    own.name = u"Own";
    own.font = base::fromUtf8("morvane_bench" + std::to_string(plan.ownFont) + ".shx");
    d.styles.push_back(own);
    if (!plan.reference.empty()) d.externalReferences.push_back({u"X0", base::fromUtf8(plan.reference)});
    // The texts stand among the lines, one every fiftieth entity.
    d.lines = lines;
    d.textEvery = 50;
    for (size_t i = 0; i < lines / 50 + 1; ++i) d.texts.push_back({u"Standard", base::fromUtf8(kMText)});
    return writeDwg(d);
}

std::vector<uint8_t> drawingOf(const Plan& plan, size_t lines) {
    return isDwg(plan.kind) ? dwgOf(plan, lines) : dxfOf(plan, lines);
}

bool writeFile(const std::wstring& path, const std::vector<uint8_t>& bytes) {
    base::File file(_wfopen(path.c_str(), L"wb"));
    if (!file) return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file.get()) == bytes.size();
    return file.close() && ok;
}

// The floor, as its best user would write it: the file opened, its size
// asked, one buffer of that size, one fread.
size_t readBytes(const std::wstring& path) {
    base::File file(_wfopen(path.c_str(), L"rb"));
    if (!file || _fseeki64(file.get(), 0, SEEK_END) != 0) return 0;
    const long long size = _ftelli64(file.get());
    if (size <= 0 || _fseeki64(file.get(), 0, SEEK_SET) != 0) return 0;
    std::vector<char> bytes(static_cast<size_t>(size));
    return std::fread(bytes.data(), 1, bytes.size(), file.get());
}

// Every file read on `threads` threads, each taking the next file not yet
// taken; the bytes read.
size_t readAll(const std::vector<std::wstring>& files, unsigned threads) {
    struct Shared {
        const std::vector<std::wstring>* files;
        std::atomic<size_t> next{0};
        std::atomic<size_t> bytes{0};
    } shared{&files};
    struct Work {
        static DWORD WINAPI run(void* p) {
            auto* s = static_cast<Shared*>(p);
            size_t bytes = 0;
            for (size_t i; (i = s->next++) < s->files->size();) bytes += readBytes((*s->files)[i]);
            s->bytes += bytes;
            return 0;
        }
    };
    if (threads <= 1) {
        Work::run(&shared);
        return shared.bytes;
    }
    std::vector<platform::KernelHandle> running;
    for (unsigned t = 0; t < threads; ++t)
        running.emplace_back(CreateThread(nullptr, 0, &Work::run, &shared, 0, nullptr));
    for (platform::KernelHandle& h : running) WaitForSingleObject(h.get(), INFINITE);
    return shared.bytes;
}

// Asks the window for an answer every kProbeEvery ms until stopped, and
// keeps how long each took.
class AnswerProbe {
public:
    explicit AnswerProbe(HWND window) : window_(window) {}
    void start() {
        stop_ = false;
        thread_ = platform::KernelHandle(CreateThread(nullptr, 0, &AnswerProbe::run, this, 0, nullptr));
    }
    void stop() {
        stop_ = true;
        WaitForSingleObject(thread_.get(), INFINITE);
        thread_ = {};
    }
    std::vector<double> answers;

private:
    static DWORD WINAPI run(void* self) {
        auto* p = static_cast<AnswerProbe*>(self);
        while (!p->stop_) {
            const double t0 = nowMs();
            DWORD_PTR result = 0;
            SendMessageTimeoutW(p->window_, WM_NULL, 0, 0, SMTO_NORMAL, 10000, &result);
            p->answers.push_back(nowMs() - t0);
            Sleep(kProbeEvery);
        }
        return 0;
    }
    HWND window_;
    std::atomic<bool> stop_{false};
    platform::KernelHandle thread_;
};

// "7" as "007" for three digits.
std::wstring padded(size_t n, size_t digits) {
    std::wstring text = std::to_wstring(n);
    return std::wstring(digits > text.size() ? digits - text.size() : 0, L'0') + text;
}
std::wstring folderName(size_t i) { return L"p" + padded(i % kFolders, 2); }
std::wstring fileName(size_t i, Kind kind) { return L"d" + padded(i, 4) + (isDwg(kind) ? L".dwg" : L".dxf"); }

}  // namespace
}  // namespace bench::ui

int wmain(int argc, wchar_t** argv) {
    using namespace bench::ui;
    const int rounds = argumentOr(argc, argv, 1, 7);
    ::ui::main::MainWindow* w = loadMainWindow();
    if (!w) {
        std::fprintf(stderr, "bench_folder: the main window did not load\n");
        return 1;
    }
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    const std::wstring root = std::wstring(temp) + L"morvane-bench-folder";
    CreateDirectoryW(root.c_str(), nullptr);
    for (size_t f = 0; f < kFolders; ++f) CreateDirectoryW((root + L"\\" + folderName(f)).c_str(), nullptr);

    // The plan: each drawing the kind and the scaled size of the next of
    // the collection.
    uint64_t collection = 0;
    for (const auto& c : kCollection) collection += c.bytes;
    const size_t kinds = std::size(kCollection);
    const double scale = double(kTotalBytes) * double(kinds) / double(kDrawings) / double(collection);
    std::vector<Plan> plans;
    std::vector<uint64_t> wanted;
    for (size_t i = 0; i < kDrawings; ++i) {
        const auto& c = kCollection[i % kinds];
        Plan p{c.kind, root + L"\\" + folderName(i) + L"\\" + fileName(i, c.kind), {}, int(i % kOwnFonts)};
        if (i % 50 == 7) {
            p.reference = "..\\gone\\g" + std::to_string(i) + ".dwg";
        } else if (i % 10 == 3) {
            const size_t to = (i + 37) % kDrawings;
            p.reference = "..\\" + base::toUtf8(base::fromWide(folderName(to))) + "\\" +
                          base::toUtf8(base::fromWide(fileName(to, kCollection[to % kinds].kind)));
        }
        plans.push_back(p);
        wanted.push_back(uint64_t(double(c.bytes) * scale));
    }
    // Each kind's size as lines grow, from two drawings of it written first.
    double empty[7] = {}, perLine[7] = {};
    for (int k = 0; k < 7; ++k) {
        const Plan p{Kind(k), {}, {}, 0};
        empty[k] = double(drawingOf(p, 0).size());
        perLine[k] = (double(drawingOf(p, 20000).size()) - empty[k]) / 20000.0;
    }
    std::vector<std::wstring> files;
    uint64_t total = 0;
    uint64_t byKind[7] = {}, countOf[7] = {};
    for (size_t i = 0; i < kDrawings; ++i) {
        const Plan& p = plans[i];
        const int k = int(p.kind);
        const double lines = (double(wanted[i]) - empty[k]) / perLine[k];
        const std::vector<uint8_t> bytes = drawingOf(p, lines > 0 ? size_t(lines) : 0);
        if (!writeFile(p.path, bytes)) {
            std::fprintf(stderr, "bench_folder: cannot write %ls\n", p.path.c_str());
            return 1;
        }
        files.push_back(p.path);
        total += bytes.size();
        byKind[k] += bytes.size();
        ++countOf[k];
    }
    const unsigned threads = platform::processorCount();
    std::printf("folder: %zu drawings in %zu subfolders, %.1f MB in all:", kDrawings, kFolders, double(total) / 1e6);
    for (int k = 0; k < 7; ++k)
        std::printf("%s %llu %s (%.1f MB)", k ? "," : "", (unsigned long long)countOf[k], kindName(Kind(k)),
                    double(byKind[k]) / 1e6);
    std::printf(
        "\n"
        "drop:      the folder dropped on the real main window, to its report shown: listed, every\n"
        "           drawing read on the window's %u workers (fonts read and looked for, references\n"
        "           found), the catalogue asked, list and report filled and painted\n"
        "parallel:  every file's bytes read alone (open, size, one fread) on %u threads\n"
        "one:       the same, one file after another on one thread\n"
        "answer:    a thread asks the window for an answer (WM_NULL, sent) every %lu ms during the drop\n"
        "every file read once before the rounds, so that every side reads from the system's cache\n",
        threads, threads, kProbeEvery);
    readAll(files, 1);

    const std::vector<std::wstring> dropped = {root};
    std::vector<double> drop, parallel, one, answers, dropCall, longestMessage;
    UINT longestId = 0;  // of the last round
    size_t readParallel = 0, readOne = 0;
    AnswerProbe probe(w->hwnd());
    for (int r = 0; r < rounds; ++r) {
        // The sides' order turns round by round.
        for (int s = 0; s < 3; ++s) {
            const int side = (s + r) % 3;
            const double t0 = nowMs();
            if (side == 0) {
                probe.start();
                w->showDrawingFonts(dropped);
                dropCall.push_back(nowMs() - t0);
                MSG msg;
                double longest = 0;
                while (w->drawingCheckRunning() && GetMessageW(&msg, nullptr, 0, 0)) {
                    const double m0 = nowMs();
                    TranslateMessage(&msg);
                    DispatchMessageW(&msg);
                    if (nowMs() - m0 > longest) {
                        longest = nowMs() - m0;
                        longestId = msg.message;
                    }
                }
                longestMessage.push_back(longest);
                UpdateWindow(w->hwnd());
                pumpMessages();
                drop.push_back(nowMs() - t0);
                probe.stop();
            } else if (side == 1) {
                readParallel = readAll(files, threads);
                parallel.push_back(nowMs() - t0);
            } else {
                readOne = readAll(files, 1);
                one.push_back(nowMs() - t0);
            }
        }
    }
    const double d = median(drop), p = median(parallel), o = median(one);
    std::printf("%-10s %10s   (%d rounds, medians)\n", "side", "ms", rounds);
    std::printf("%-10s %10.1f\n", "drop", d);
    std::printf("%-10s %10.1f   (%zu bytes)\n", "parallel", p, readParallel);
    std::printf("%-10s %10.1f   (%zu bytes)\n", "one", o, readOne);
    std::printf("drop over parallel bytes: %.2fx (goal <= 1.5x)\n", d / p);
    std::printf("drop over one-thread bytes: %.2f (goal <= 0.33), one thread over drop %.2fx (goal >= 3x)\n", d / o,
                o / d);
    std::printf(
        "the window's own work: the drop's call %.1f ms (median), the longest message of a drop %.1f ms (the last "
        "one's: 0x%x)\n",
        median(dropCall), median(longestMessage), longestId);
    std::printf(
        "window's answer during the drops: %zu answers, median %.2f ms, 99th percentile %.2f ms, "
        "largest %.2f ms (goal <= 50 ms)\n",
        probe.answers.size(), median(probe.answers), percentile(probe.answers, 0.99),
        probe.answers.empty() ? 0.0 : percentile(probe.answers, 1.0));

    // Where a check goes: its steps, each over every file, on one thread
    // and on as many as the check uses (each with a heap of its own, as the
    // workers have).
    std::printf("steps of the check over every drawing, once each (ms): %u threads, one thread\n", threads);
    const std::vector<font_search::Place> places = ::ui::main::sharedFontPlaces();
    std::vector<std::vector<uint8_t>> held;
    for (const std::wstring& f : files) held.push_back(platform::readWholeFile(f, uint64_t(1) << 28).bytes);
    // clang-format off
    const char* const kSteps[] = {
        "bytes read as the check reads them (platform::readWholeFile)",
        "fonts read from the bytes in memory (drawing::readDrawingFonts)",
        "the whole check of a drawing (ui::main::checkDrawing)",
    };
    // clang-format on
    for (int step = 0; step < 3; ++step) {
        double ms[2] = {};
        for (int single = 0; single < 2; ++single) {
            // What the computer answered is kept for a pass, as for a check.
            ::ui::main::ComputerAnswers answers;
            struct Shared {
                const std::vector<std::wstring>* files;
                const std::vector<font_search::Place>* places;
                const std::vector<std::vector<uint8_t>>* held;
                ::ui::main::ComputerAnswers* answers;
                int step;
                std::atomic<size_t> next{0};
            } shared{&files, &places, &held, &answers, step};
            struct Work {
                static DWORD WINAPI run(void* p) {
                    auto* s = static_cast<Shared*>(p);
                    const platform::OwnHeapScope heap;
                    for (size_t i; (i = s->next++) < s->files->size();) {
                        if (s->step == 0) {
                            platform::readWholeFile((*s->files)[i], uint64_t(1) << 28);
                        } else if (s->step == 1) {
                            try {
                                drawing::readDrawingFonts((*s->held)[i], GetACP());
                            } catch (...) {
                            }
                        } else {
                            ::ui::main::checkDrawing(base::fromWide((*s->files)[i]), *s->places, *s->answers);
                        }
                    }
                    return 0;
                }
            };
            const double t0 = nowMs();
            std::vector<platform::KernelHandle> running;
            for (unsigned t = 0; t < (single ? 1 : threads); ++t)
                running.emplace_back(CreateThread(nullptr, 0, &Work::run, &shared, 0, nullptr));
            for (platform::KernelHandle& h : running) WaitForSingleObject(h.get(), INFINITE);
            ms[single] = nowMs() - t0;
        }
        std::printf("  %-66s %8.1f %8.1f\n", kSteps[step], ms[0], ms[1]);
    }

    for (const std::wstring& f : files) DeleteFileW(f.c_str());
    for (size_t f = 0; f < kFolders; ++f) RemoveDirectoryW((root + L"\\" + folderName(f)).c_str());
    RemoveDirectoryW(root.c_str());
    return 0;
}
