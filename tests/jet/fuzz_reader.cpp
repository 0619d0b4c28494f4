// libFuzzer target for the Jet 4 reader: any input must open, read and
// close, or raise FormatError; nothing else may happen.
//
// The test suite runs it for 20 seconds (CTest jet_reader_fuzz);
// scripts/fuzz-campaign.sh runs it long. Findings land beside the target in
// the build tree as jet_reader_fuzz-crash-* files; give one as the only
// argument to replay it.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "jet/format/database.h"
#include "tests/jet/support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        jet::Database db(std::vector<uint8_t>(data, data + size));
        jettest::readEverything(db);
        (void)db.tableNames(false);
    } catch (const jet::FormatError&) {
    }
    return 0;
}
