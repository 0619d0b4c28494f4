// libFuzzer target for the Jet 4 reader: any input must open, read and
// close, or raise FormatError; nothing else may happen. The input is read
// as the program reads its catalogue, through Database::reading() and the
// page reader with its runs and single pages, over a file in memory; and
// once more whole in memory, which must give the same rows or fail too.
//
// The test suite runs it for 20 seconds (CTest jet_reader_fuzz);
// scripts/fuzz-campaign.sh runs it long. Findings land beside the target in
// the build tree as jet_reader_fuzz-crash-* files; give one as the only
// argument to replay it.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include "jet/format/database.h"

namespace {

using Table = std::vector<std::vector<jet::Value>>;

// Every row of every table, system tables included; nullopt when the file
// is refused anywhere on the way.
template <class Open>
std::optional<std::vector<Table>> readAll(Open open) {
    try {
        const jet::Database db = open();
        std::vector<Table> tables;
        for (const std::u16string& name : db.tableNames(true))
            if (const jet::TableDef* t = db.findTable(name)) tables.push_back(db.readRows(*t));
        (void)db.tableNames(false);
        return tables;
    } catch (const jet::FormatError&) {
        return std::nullopt;
    }
}

// Equal values; doubles by their bits, so that a NaN read twice is the same.
bool same(const jet::Value& a, const jet::Value& b) {
    const auto* x = std::get_if<double>(&a);
    const auto* y = std::get_if<double>(&b);
    if (x && y) return std::memcmp(x, y, sizeof *x) == 0;
    return a == b;
}

bool same(const std::vector<Table>& a, const std::vector<Table>& b) {
    if (a.size() != b.size()) return false;
    for (size_t t = 0; t < a.size(); ++t) {
        if (a[t].size() != b[t].size()) return false;
        for (size_t r = 0; r < a[t].size(); ++r) {
            if (a[t][r].size() != b[t][r].size()) return false;
            for (size_t c = 0; c < a[t][r].size(); ++c)
                if (!same(a[t][r][c], b[t][r][c])) return false;
        }
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;  // fmemopen() takes no empty buffer; the file cases cover it
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(fmemopen(const_cast<uint8_t*>(data), size, "rb"),
                                                         &std::fclose);
    if (!file) std::abort();
    const auto fromFile = readAll([&] { return jet::Database::reading(file.get()); });
    const auto inMemory = readAll([&] { return jet::Database(std::vector<uint8_t>(data, data + size)); });
    if (fromFile.has_value() != inMemory.has_value() || (fromFile && !same(*fromFile, *inMemory))) std::abort();
    return 0;
}
