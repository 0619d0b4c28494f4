// libFuzzer targets for the DXF reader, one a form: any input must read or
// raise DrawingError; nothing else may happen, and what is read goes on to
// the report, as the window takes it. Built twice, with
// MORVANE_FUZZ_BINARY_DXF for the binary form, where an input that does not
// begin with the binary sentinel is given one, so that the fuzzer's work
// goes to the groups rather than to finding the sentinel again.
//
// The test suite runs each for 20 seconds (CTest drawing_dxf_ascii_fuzz,
// drawing_dxf_binary_fuzz); scripts/fuzz-campaign.sh runs them long.
// Findings land beside the target in the build tree; give one as the only
// argument to replay it.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "drawing/dxf/dxf.h"
#include "tests/drawing/fuzz_report.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    tests::drawing::InputMemoryCap cap;
    drawing::FontCollector collector;
    std::string format;
    try {
#ifdef MORVANE_FUZZ_BINARY_DXF
        std::span<const uint8_t> input(data, size);
        std::vector<uint8_t> withSentinel;
        if (!drawing::dxf::isBinaryDxf(input)) {
            static constexpr char kSentinel[] = "AutoCAD Binary DXF\r\n\x1a";
            withSentinel.assign(kSentinel, kSentinel + sizeof kSentinel);
            withSentinel.insert(withSentinel.end(), data, data + size);
            input = withSentinel;
        }
        format = drawing::dxf::readBinaryFonts(input, collector);
#else
        format = drawing::dxf::readAsciiFonts({data, size}, collector);
#endif
    } catch (const drawing::DrawingError& e) {
        (void)tests::drawing::fuzzReport(e);
        return 0;
    }
    (void)tests::drawing::fuzzReport(collector.finish(format));
    return 0;
}
