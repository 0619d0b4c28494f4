// libFuzzer target for the Jet 4 reader: any input must open, read and
// close, or raise FormatError; nothing else may happen.
//
// The test suite runs it for 20 seconds (CTest jet_reader_fuzz). To fuzz
// for hours, from the sanitizer build tree:
//   mkdir -p fuzz-corpus && cp tests/jet/fuzz-seeds/* fuzz-corpus/
//   tests/jet/jet_reader_fuzz fuzz-corpus -max_len=65536 -timeout=10 -jobs=8 -workers=8
// New findings land in the working directory as crash-* files; give one
// as the only argument to replay it.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "jet/format/database.h"
#include "tests/jet/support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    try {
        jet::Database db(std::vector<uint8_t>(data, data + size));
        jettest::readEverything(db);
        (void)db.tableNames(false);
    } catch (const jet::FormatError&) {
    }
    return 0;
}
