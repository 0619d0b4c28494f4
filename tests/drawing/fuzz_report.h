// What the drawing fuzz targets run after the reader: the path the window
// runs on a dropped drawing, from the fonts read to the report's text, on a
// computer that holds a few fonts, so that no drawing's names (long,
// many, of any characters) can break the search or the report either.
#pragma once

#include <sanitizer/allocator_interface.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "drawing/font_references.h"
#include "font_search/font_search.h"
#include "font_search/unreadable.h"

// The targets run with a memory cap of 256 MiB, which counts everything the
// process holds: what the sanitizer keeps of freed blocks (its quarantine,
// 256 MiB by default) is held down so that the cap measures the reader.
// Included by one file of each target.
extern "C" const char* __asan_default_options() { return "quarantine_size_mb=16"; }

namespace drawingtest {

// The fuzzer's cap counts its corpus too, which holds real drawings whole
// in a long campaign; this one counts only what one input's read and report
// hold at once, and ends the run as a finding when it is over 256 MiB.
class InputMemoryCap {
public:
    static constexpr size_t kCap = size_t(256) << 20;

    InputMemoryCap() {
        static const bool installed = __sanitizer_install_malloc_and_free_hooks(onMalloc, onFree) != 0;
        (void)installed;
        held() = 0;
        armed() = true;
    }
    ~InputMemoryCap() { armed() = false; }

private:
    static std::atomic<int64_t>& held() {
        static std::atomic<int64_t> bytes{0};
        return bytes;
    }
    static std::atomic<bool>& armed() {
        static std::atomic<bool> on{false};
        return on;
    }
    static void onMalloc(const volatile void*, size_t size) {
        if (armed() && (held() += int64_t(size)) > int64_t(kCap)) {
            armed() = false;
            std::fprintf(stderr, "one input's read holds more than %zu MiB at once\n", kCap >> 20);
            std::abort();
        }
    }
    static void onFree(const volatile void* p) {
        if (armed() && p) held() -= int64_t(__sanitizer_get_allocated_size(const_cast<const void*>(p)));
    }
};

class FuzzComputer final : public font_search::Computer {
public:
    bool hasFile(std::u16string_view folder, std::u16string_view fileName) const override {
        // One folder holds the common fonts; the drawing's folder none.
        return folder == u"C:\\AutoCAD\\Fonts" &&
               (font_search::sameFileName(fileName, u"txt.shx") || font_search::sameFileName(fileName, u"gbcbig.shx"));
    }
    bool hasFamily(std::u16string_view family) const override { return font_search::sameFileName(family, u"Arial"); }
    // Every file found begins as a shape file and stops there.
    bool readFileStart(std::u16string_view, std::u16string_view, uint64_t count, std::vector<uint8_t>& bytes,
                       uint64_t& fileSize) const override {
        static constexpr char kStart[] = "AutoCAD-86 shapes 1.0\r\n\x1a";
        bytes.assign(kStart, kStart + std::min<uint64_t>(count, sizeof kStart));
        fileSize = sizeof kStart;
        return true;
    }
};

// The report of a read drawing, as the window makes it: its fonts located,
// the missing SHX files gathered, every other one taken as in the catalogue.
inline std::u16string fuzzReport(const drawing::DrawingFonts& fonts) {
    const FuzzComputer computer;
    const std::vector<font_search::Place> places = {
        {u"D:\\drawings", font_search::PlaceKind::drawingFolder},
        {u"C:\\AutoCAD\\Fonts", font_search::PlaceKind::autocadFonts},
        {u"C:\\Windows\\Fonts", font_search::PlaceKind::windowsFonts},
    };
    std::vector<std::vector<font_search::FontStanding>> drawings = {
        font_search::locateFonts(fonts, font_search::searchOrder(places), computer)};
    const std::vector<std::u16string> missing = font_search::missingShxNames(drawings);
    bool held = false;
    for (font_search::FontStanding& s : drawings[0])
        if (!s.found && s.shx) s.inCatalogue = held = !held;
    return font_search::drawingReport(u"fuzz.dwg", drawings[0]) + (missing.empty() ? u"" : missing.front());
}

// The one line of a file the reader refused, as the window writes it.
inline std::u16string fuzzReport(const drawing::DrawingError& error) {
    return font_search::unreadableReport(u"fuzz.dwg", font_search::unreadableReason(error));
}

}  // namespace drawingtest
