// A drawing dropped on the real main window, from the drop to the report
// shown (the file read and its fonts read and looked for on this computer by
// a worker thread, the catalogue asked for the missing ones, the list and the
// report filled and painted), against reading the file's bytes alone, for a
// 1 MB and a 20 MB
// drawing written here and one of the same fonts with nothing else, in the
// same run, rounds interleaved. The drawings lie in a folder of their own
// beside an installation of 200 SHX files, twenty of which their styles
// name, so that looking fonts up meets a folder as full as a real one; and a
// 20 MB drawing of 200,000 texts, one style for each of the 200 files.
// The drawing is read off the window's thread, so a drop's time ends only
// when the panel's text is the report, no longer the progress line the drop
// first showed, and everything that queued behind it (the paints) has run.
//
// Usage: bench_drop.exe [runs]    (default 11)
#include "base/text.h"
#include "bench/ui/bench_common.h"
#include "platform/owners.h"
#include "platform/platform.h"
#include "tests/support/dxf_writer.h"
#include "ui/main/drawing_check.h"

#include <cstdio>
#include <string>
#include <vector>

namespace bench::ui {
namespace {

constexpr int kInstalledFiles = 200;
constexpr int kInstalledNamed = 20;
// A drop that shows no report by then is a broken build, not a figure.
constexpr double kReportLimitMs = 60000;

// An ASCII DXF of about `bytes` bytes: five text styles, then entities as
// drawings hold them, mostly lines, every fiftieth a multi-line text whose
// codes switch fonts.
std::string drawingOf(size_t bytes) {
    ::tests::support::DxfWriter dxf;
    dxf.style("Standard", 0, "txt", "gbcbig.shx");
    dxf.style("Dim", 0, "romans.shx", "");
    dxf.style("HZ", 0, "tssdeng.shx", "hztxt.shx");
    dxf.style("Own", 0, "morvane_none.shx", "");
    dxf.style("Plain", 0, "simplex", "chineset");
    for (int i = 0; i < kInstalledNamed; ++i) {
        const std::string n = std::to_string(i * 10);
        dxf.style(std::string("Installed").append(n), 0, std::string("bench").append(n).append(".shx"), "");
    }
    for (size_t i = 0; dxf.size() < bytes; ++i) {
        if (i % 50 == 0)
            dxf.mtext("Standard",
                      "{\\Fhzfs|c0;说明}{\\fSimSun|b0;文字}{\\Fgbenor.shx,gbcbig.shx;" + std::to_string(i) + "}");
        else
            dxf.line(static_cast<double>(i));
    }
    return dxf.finish();
}

// An ASCII DXF of about `bytes` bytes of texts alone (some 100 bytes each),
// in one style for each installed file, each text drawing a rebar symbol,
// a diameter and Chinese characters, all of which the installed files lack:
// every font found is then checked, and every character looked up. Sets
// `texts` to how many it holds.
std::string textsOf(size_t bytes, size_t& texts) {
    ::tests::support::DxfWriter dxf;
    for (int i = 0; i < kInstalledFiles; ++i) {
        const std::string n = std::to_string(i);
        dxf.style(std::string("T").append(n), 0, std::string("bench").append(n).append(".shx"), "");
    }
    for (texts = 0; dxf.size() < bytes; ++texts) {
        const std::string n = std::to_string(texts % kInstalledFiles);
        dxf.mtext(std::string("T").append(n), std::string("4%%132").append(n).append(" %%c8@200 钢筋"));
    }
    return dxf.finish();
}

bool writeDrawing(const std::wstring& path, const std::string& bytes) {
    platform::KernelHandle file(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    if (!file) return false;
    DWORD written = 0;
    const bool ok = WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
                    written == bytes.size();
    return file.close() && ok;
}

// The baseline, as its best user would write it: the size asked once, one
// buffer of that size, one read.
size_t readBytesAlone(const std::wstring& path) {
    const platform::KernelHandle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                                  FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (!file) return 0;
    LARGE_INTEGER size{};
    GetFileSizeEx(file.get(), &size);
    std::vector<char> bytes(static_cast<size_t>(size.QuadPart));
    DWORD got = 0;
    ReadFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &got, nullptr);
    return got;
}

// Pumps the window's messages until the drop's check is over and its
// report has taken the place of the progress line `progress` in the panel,
// waiting for each next message (a worker posts one when its drawing is
// read); false when that has not happened within `limitMs`.
bool waitForReport(::ui::main::MainWindow& w, const std::wstring& progress, double limitMs) {
    const HWND panel = w.control(L"编辑框1");
    const double deadline = nowMs() + limitMs;
    for (;;) {
        pumpMessages();
        if (!w.drawingCheckRunning() && platform::readText(panel) != progress) return true;
        const double left = deadline - nowMs();
        if (left <= 0) return false;
        MsgWaitForMultipleObjectsEx(0, nullptr, static_cast<DWORD>(left) + 1, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    }
}

// The installation beside the drawings: small text fonts as a download
// gives them, each with its header and a shape table of one shape.
bool writeInstallation(const std::wstring& folder) {
    // The header; the first and last shape numbers and the count; shape 0
    // (the font's information) and its length; its name, above, below,
    // modes and end; the closing "EOF".
    static const char kFont[] =
        "AutoCAD-86 shapes 1.0\r\n\x1a"
        "\x00\x00\x00\x00\x01\x00"
        "\x00\x00\x0a\x00"
        "bench\x00\x08\x02\x00\x00"
        "EOF";
    CreateDirectoryW(folder.c_str(), nullptr);
    for (int i = 0; i < kInstalledFiles; ++i)
        if (!writeDrawing(folder + L"\\bench" + std::to_wstring(i) + L".shx", std::string(kFont, sizeof kFont - 1)))
            return false;
    return true;
}

void removeInstallation(const std::wstring& folder) {
    for (int i = 0; i < kInstalledFiles; ++i) DeleteFileW((folder + L"\\bench" + std::to_wstring(i) + L".shx").c_str());
    RemoveDirectoryW(folder.c_str());
}

}  // namespace
}  // namespace bench::ui

int wmain(int argc, wchar_t** argv) {
    using namespace bench::ui;
    const int runs = argumentOr(argc, argv, 1, 11);
    ::ui::main::MainWindow* w = loadMainWindow();
    if (!w) {
        std::fprintf(stderr, "bench_drop: the main window did not load\n");
        return 1;
    }
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    const std::wstring folder = std::wstring(temp) + L"morvane-bench-drop";
    if (!writeInstallation(folder)) {
        std::fprintf(stderr, "bench_drop: cannot write the installation\n");
        return 1;
    }
    std::printf(
        "drop: the report shown for a dropped drawing (read, fonts read and looked for by a worker\n"
        "      thread, catalogue asked, list and report filled and painted: timed until the panel\n"
        "      shows the report); bytes: the file read alone, one ReadFile;\n"
        "      the drawing's folder holds %d SHX files, %d of them named by its styles\n",
        kInstalledFiles, kInstalledNamed);
    std::printf(
        "      check: where a drop's time goes, the worker's part alone (the places looked up, the\n"
        "      drawing read and its fonts looked for) on this thread; the rest of a drop is handing\n"
        "      the check over, the catalogue's query, the list, the report and its paint\n");
    std::printf("%-11s %10s %11s %12s %8s\n", "drawing", "drop (ms)", "check (ms)", "bytes (ms)", "ratio");
    // The smallest drawing of the same fonts first: what a drop costs beyond
    // reading the drawing (the places looked up, the query, the list, the
    // report and its paint).
    // Last, the drawing of 200,000 texts in the installed files' styles,
    // against the 20 MB drawing of few texts (the drop's work before the
    // texts were read) as well as against its own bytes.
    double lines20 = 0;
    for (const size_t megabytes : {size_t(0), size_t(1), size_t(20), size_t(21)}) {
        const bool texts = megabytes == 21;
        const std::wstring path = folder + L"\\morvane-bench-" + std::to_wstring(megabytes) + L"mb.dxf";
        size_t count = 0;
        if (!writeDrawing(path, texts ? textsOf(size_t(20) << 20, count) : drawingOf(megabytes << 20))) {
            std::fprintf(stderr, "bench_drop: cannot write the drawing\n");
            return 1;
        }
        readBytesAlone(path);  // both sides then read from the system's cache
        std::vector<double> drop, check, bytes;
        size_t read = 0;
        for (int r = 0; r < runs; ++r) {
            double t0 = nowMs();
            w->showDrawingFonts({path});
            if (!waitForReport(*w, platform::readText(w->control(L"编辑框1")), kReportLimitMs)) {
                std::fprintf(stderr, "bench_drop: no report within %.0f s of the drop\n", kReportLimitMs / 1000);
                return 1;
            }
            drop.push_back(nowMs() - t0);
            t0 = nowMs();
            read += readBytesAlone(path);
            bytes.push_back(nowMs() - t0);
            t0 = nowMs();
            ::ui::main::ComputerAnswers answers;  // what a drop asks the computer, asked afresh
            ::ui::main::checkDrawing(base::fromWide(path), ::ui::main::sharedFontPlaces(), answers);
            check.push_back(nowMs() - t0);
        }
        DeleteFileW(path.c_str());
        const double d = median(drop), b = median(bytes);
        const std::string name = texts ? "20 MB texts" : megabytes ? std::to_string(megabytes) + " MB" : "fonts only";
        std::printf("%-11s %10.1f %11.1f %12.2f %7.1fx   (%d rounds, %zu bytes read)\n", name.c_str(), d, median(check),
                    b, d / b, runs, read / static_cast<size_t>(runs));
        if (megabytes == 20) lines20 = d;
        if (texts)
            std::printf(
                "20 MB texts: %zu texts in %d styles, every installed file checked and every character\n"
                "             looked up: %.2fx the 20 MB drawing of few texts\n",
                count, kInstalledFiles, d / lines20);
    }
    removeInstallation(folder);
    return 0;
}
