// A drawing dropped on the real main window, from the drop to the report
// shown (the file read, its fonts read, looked for on this computer, the
// catalogue asked for the missing ones, the list and the report filled and
// painted), against reading the file's bytes alone, for a 1 MB and a 20 MB
// drawing written here and one of the same fonts with nothing else, and a
// 20 MB drawing of 200,000 texts beside the 200 SHX fonts they use, in the
// same run, rounds interleaved.
//
// Usage: bench_drop.exe [runs]    (default 11)
#include "bench/ui/bench_common.h"
#include "platform/owners.h"
#include "tests/shx/shx_writer.h"
#include "tests/support/dxf_writer.h"

#include <cstdio>
#include <string>
#include <vector>

namespace bench::ui {
namespace {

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
    for (size_t i = 0; dxf.size() < bytes; ++i) {
        if (i % 50 == 0)
            dxf.mtext("Standard",
                      "{\\Fhzfs|c0;说明}{\\fSimSun|b0;文字}{\\Fgbenor.shx,gbcbig.shx;" + std::to_string(i) + "}");
        else
            dxf.line(static_cast<double>(i));
    }
    return dxf.finish();
}

// The fonts of the drawing of texts: one a style, each a text font of the
// printable ASCII characters and the rebar symbols %%130 to %%133 but for
// every tenth, which lacks %%132.
constexpr int kTextFonts = 200;

std::string textFontName(int i) {
    std::string name = "bench";
    name += std::to_string(1000 + i).substr(1);
    name += ".shx";
    return name;
}

// An ASCII DXF of about `bytes` bytes of texts only (about 100 bytes each),
// in `kTextFonts` styles, each text drawing rebar symbols, a diameter and
// Chinese characters of the styles' big font.
std::string textDrawingOf(size_t bytes) {
    ::tests::support::DxfWriter dxf;
    auto styleName = [](size_t i) {
        std::string name = "S";
        name += std::to_string(i % kTextFonts);
        return name;
    };
    for (int i = 0; i < kTextFonts; ++i) dxf.style(styleName(i), 0, textFontName(i), "gbcbig.shx");
    for (size_t i = 0; dxf.size() < bytes; ++i) {
        std::string text = "4%%132";
        text += std::to_string(i % 40);
        text += " %%c8@200 钢筋";
        dxf.mtext(styleName(i), text);
    }
    return dxf.finish();
}

std::vector<uint8_t> textFont(bool lacksRebar) {
    std::vector<uint16_t> codes;
    for (uint16_t c = 0x21; c < 0x7F; ++c) codes.push_back(c);
    for (uint16_t c = 130; c <= 133; ++c)
        if (!(lacksRebar && c == 132)) codes.push_back(c);
    codes.push_back(258);
    return ::tests::shx::writeFont({drawing::shx::Kind::textFont, codes});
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
    std::printf(
        "drop: the report shown for a dropped drawing (read, fonts read and looked for, catalogue\n"
        "      asked, list and report filled and painted); bytes: the file read alone, one ReadFile\n");
    std::printf("%-12s %10s %12s %8s\n", "drawing", "drop (ms)", "bytes (ms)", "ratio");
    // The smallest drawing of the same fonts first: what a drop costs beyond
    // reading the drawing (the places looked up, the query, the list, the
    // report and its paint).
    // Then a drawing of texts alone, 20 MB, beside the 200 SHX fonts it
    // names: every font found is opened and checked, and every character of
    // every text looked up in the font that draws it.
    const std::wstring fonts = std::wstring(temp) + L"morvane-bench-fonts";
    CreateDirectoryW(fonts.c_str(), nullptr);
    std::vector<std::wstring> planted;
    for (int i = 0; i < kTextFonts; ++i) {
        const std::vector<uint8_t> font = textFont(i % 10 == 0);
        const std::string name = textFontName(i);
        planted.push_back(fonts + L"\\" + std::wstring(name.begin(), name.end()));
        if (!writeDrawing(planted.back(), std::string(font.begin(), font.end()))) {
            std::fprintf(stderr, "bench_drop: cannot write the fonts\n");
            return 1;
        }
    }
    struct Case {
        std::string name;
        std::wstring path;
        std::string bytes;
    };
    std::vector<Case> cases;
    for (const size_t megabytes : {size_t(0), size_t(1), size_t(20)})
        cases.push_back({megabytes ? std::to_string(megabytes) + " MB" : "fonts only",
                         std::wstring(temp) + L"morvane-bench-" + std::to_wstring(megabytes) + L"mb.dxf",
                         drawingOf(megabytes << 20)});
    cases.push_back({"20 MB texts", fonts + L"\\texts.dxf", textDrawingOf(size_t(20) << 20)});
    double lines20 = 0;
    for (const Case& c : cases) {
        const std::wstring& path = c.path;
        if (!writeDrawing(path, c.bytes)) {
            std::fprintf(stderr, "bench_drop: cannot write the drawing\n");
            return 1;
        }
        readBytesAlone(path);  // both sides then read from the system's cache
        std::vector<double> drop, bytes;
        size_t read = 0;
        for (int r = 0; r < runs; ++r) {
            double t0 = nowMs();
            w->showDrawingFonts({path});
            pumpMessages();
            drop.push_back(nowMs() - t0);
            t0 = nowMs();
            read += readBytesAlone(path);
            bytes.push_back(nowMs() - t0);
        }
        DeleteFileW(path.c_str());
        const double d = median(drop), b = median(bytes);
        std::printf("%-12s %10.1f %12.2f %7.1fx   (%d rounds, %zu bytes read)\n", c.name.c_str(), d, b, d / b, runs,
                    read / static_cast<size_t>(runs));
        if (c.name == "20 MB") lines20 = d;
        if (c.name == "20 MB texts" && lines20 > 0)
            std::printf("20 MB texts (200,000 texts, %d fonts found and checked) against 20 MB of lines: %.2fx\n",
                        kTextFonts, d / lines20);
    }
    for (const std::wstring& f : planted) DeleteFileW(f.c_str());
    RemoveDirectoryW(fonts.c_str());
    return 0;
}
