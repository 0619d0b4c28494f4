// libFuzzer target of the DWG reader for one container family
// (DWG_FUZZ_FAMILY: 0 R13 to 2000, 1 2004 and later, 2 2007). The first bytes are
// set to one of the family's versions, chosen by the sixth, so that
// mutations explore the family's layout instead of the version check. What
// is read goes on to the report, as the window takes it.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "drawing/dwg/dwg.h"
#include "tests/drawing/fuzz_report.h"

namespace {

// clang-format off
const char* const kFamilies[][4] = {
    {"AC1012", "AC1014", "AC1015", nullptr},
    {"AC1018", "AC1024", "AC1027", "AC1032"},
    {"AC1021", nullptr, nullptr, nullptr},
};
// clang-format on

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 6) return 0;
    tests::drawing::InputMemoryCap cap;
    std::vector<uint8_t> bytes(data, data + size);
    const char* const* versions = kFamilies[DWG_FUZZ_FAMILY];
    size_t count = 0;
    while (count < 4 && versions[count]) ++count;
    std::memcpy(bytes.data(), versions[bytes[5] % count], 6);
    try {
        (void)tests::drawing::fuzzReport(drawing::readDrawingFonts(bytes));
    } catch (const drawing::DrawingError& e) {
        (void)tests::drawing::fuzzReport(e);
    }
    return 0;
}
