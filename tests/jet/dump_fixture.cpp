// Writes the fixture databases and the fuzzer's seed files:
//   jet_fixture_dump <directory>
// The seeds are made by the build, so no binary test file is kept in the tree.
#include <cstdio>
#include <string>

#include "base/file.h"
#include "tests/jet/fixture.h"

namespace {

bool write(const std::string& path, const tests::jet::Bytes& bytes) {
    base::File f = base::File::open(path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f.get()) == bytes.size();
    return f.close() && ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <directory>\n", argv[0]);
        return 2;
    }
    std::string dir = argv[1];
    bool ok = write(dir + "/sample.mdb", tests::jet::sampleDatabase()) &&
              write(dir + "/dropped_column.mdb", tests::jet::droppedColumnDatabase());
    return ok ? 0 : 1;
}
