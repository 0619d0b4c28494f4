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

#include "base/file_name.h"
#include "drawing/font_references.h"
#include "font_search/font_search.h"
#include "font_search/unreadable.h"

// The targets run with a memory cap of 256 MiB, which counts everything the
// process holds: what the sanitizer keeps of freed blocks (its quarantine,
// 256 MiB by default) is held down so that the cap measures the reader.
// Included by one file of each target.
extern "C" const char* __asan_default_options() { return "quarantine_size_mb=16"; }

namespace tests::drawing {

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
    // One folder holds the common fonts; the drawing's folder none.
    std::vector<std::u16string> filesIn(std::u16string_view folder) const override {
        if (folder != u"C:\\AutoCAD\\Fonts") return {};
        return {u"TXT.SHX", u"gbcbig.shx"};
    }
    bool hasFamily(std::u16string_view family) const override { return base::sameFileName(family, u"Arial"); }
    // TXT.SHX is a text font of "A" and "B", gbcbig.shx a big font of one
    // character (中), so that what the texts draw is looked up in both.
    font_search::FileStart readStart(std::u16string_view path, size_t limit) const override {
        const std::vector<uint8_t>& file = path.ends_with(u"TXT.SHX") ? textFont() : bigFont();
        return {true, file.size(),
                std::vector<uint8_t>(file.begin(), file.begin() + long(std::min(limit, file.size())))};
    }
    // Arial has the characters of ASCII alone.
    std::vector<char32_t> charactersMissingFrom(std::u16string_view,
                                                const std::vector<char32_t>& characters) const override {
        std::vector<char32_t> missing;
        for (char32_t c : characters)
            if (c > 0x7F) missing.push_back(c);
        return missing;
    }

private:
    static std::vector<uint8_t> withSignature(const char* signature, std::initializer_list<uint8_t> rest) {
        std::vector<uint8_t> out(signature, signature + std::char_traits<char>::length(signature));
        out.insert(out.end(), rest);
        return out;
    }
    // Signature; first, last, count; (number, length) each; the shapes.
    static const std::vector<uint8_t>& textFont() {
        static const std::vector<uint8_t> font = withSignature(
            "AutoCAD-86 shapes 1.0\r\n\x1a",
            {0, 0, 66, 0, 3, 0, 0, 0, 6, 0, 65, 0, 3, 0, 66, 0, 3, 0, 'T', 0, 21, 7, 0, 0, 'a', 0, 0, 'b', 0, 0});
        return font;
    }
    // Signature; entry size, slots, ranges; the range; (code, length,
    // offset) each; the shapes from offset 51.
    static const std::vector<uint8_t>& bigFont() {
        static const std::vector<uint8_t> font = withSignature(
            "AutoCAD-86 bigfont 1.0\r\n\x1a", {8,    0,    2, 0, 1,  0, 0x81, 0, 0xFE, 0, 0,  0, 6, 0, 51,  0, 0, 0,
                                               0xD0, 0xD6, 3, 0, 57, 0, 0,    0, 'G',  0, 21, 0, 0, 0, 'z', 0, 0});
        return font;
    }
};

// The report of a read drawing, as the window makes it: its fonts located,
// the catalogue asked, every other name asked taken as held.
inline std::u16string fuzzReport(const ::drawing::DrawingFonts& fonts) {
    const FuzzComputer computer;
    const std::vector<font_search::Place> places = {
        {u"D:\\drawings", font_search::PlaceKind::drawingFolder},
        {u"C:\\AutoCAD\\Fonts", font_search::PlaceKind::autocadFonts},
        {u"C:\\Windows\\Fonts", font_search::PlaceKind::windowsFonts},
    };
    std::vector<font_search::DrawingStanding> drawings = {font_search::locateFonts(fonts, places, computer)};
    const std::vector<std::u16string> asked = font_search::catalogueQuestions(drawings);
    std::vector<std::u16string> held;
    for (size_t i = 0; i < asked.size(); i += 2) held.push_back(asked[i]);
    font_search::catalogueAnswer(drawings, held);
    return font_search::drawingReport(u"fuzz.dwg", drawings[0]) + font_search::listHint(int32_t(held.size()));
}

// The one line of a file the reader refused, as the window writes it.
inline std::u16string fuzzReport(const ::drawing::DrawingError& error) {
    return font_search::unreadableReport(u"fuzz.dwg", font_search::unreadableReason(error));
}

}  // namespace tests::drawing
