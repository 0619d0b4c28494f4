// libFuzzer target for the SHX reader: any input must read to an answer,
// never past its end, and read alike whole and as the reader asks for it
// step by step (how the program reads a font file found on the computer).
//
// The test suite runs it for 20 seconds (CTest shx_fuzz);
// scripts/fuzz-campaign.sh runs it long. Findings land beside the target in
// the build tree; give one as the only argument to replay it.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "drawing/shx/shx.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> file(data, size);
    const drawing::shx::Font whole = drawing::shx::readFont(file);
    uint64_t asked = std::min<uint64_t>(drawing::shx::kFirstRead, size);
    drawing::shx::Reading r;
    for (;;) {
        r = drawing::shx::read(file.first(asked), size);
        if (r.needed <= asked) break;
        if (r.needed > size) std::abort();
        asked = r.needed;
    }
    if (r.font.fault != whole.fault || r.font.kind != whole.kind || r.font.codes != whole.codes) std::abort();
    for (uint16_t code : whole.codes) (void)whole.has(code);
    return 0;
}
