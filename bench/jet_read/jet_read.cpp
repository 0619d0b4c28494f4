// Reads every row of 数据表1 with this reader, with mdbtools' libmdb and with
// mdb-reader (node), on catalogues of 2,055, 20,550 and 205,500 rows; each
// run opens the file afresh and reads every value; the readers take turns
// round after round (medians). Then the peak memory (maximum resident set)
// of one whole read of the largest: this reader in a process of its own
// against mdb-export writing every row to /dev/null.
//   bench_jet_read [rounds] [seconds a side a round]
//   bench_jet_read --peak-of <command...>   (its own helper, see bench_common.h)
// glib first: mdbtools.h includes it inside its extern "C" block.
#include <glib.h>
#include <mdbtools.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/common/bench_common.h"
#include "bench/jet_read/read_every_value.h"

using bench::common::Side;

namespace {

const char kTable[] = "数据表1";

size_t readOurs(const std::string& file) {
    size_t chars = 0;
    const size_t rows = bench::jet_read::readEveryValue(file, chars);
    return rows + (chars == size_t(-1));
}

size_t readLibmdb(const std::string& file) {
    MdbHandle* mdb = mdb_open(file.c_str(), MDB_NOFLAGS);
    if (!mdb) return 0;
    size_t rows = 0, chars = 0;
    if (mdb_read_catalog(mdb, MDB_TABLE)) {
        if (MdbTableDef* t = mdb_read_table_by_name(mdb, const_cast<gchar*>(kTable), MDB_TABLE)) {
            mdb_read_columns(t);
            mdb_rewind_table(t);
            std::vector<std::vector<char>> bound(t->num_cols, std::vector<char>(MDB_BIND_SIZE));
            std::vector<int> lengths(t->num_cols);
            for (unsigned i = 0; i < t->num_cols; ++i) mdb_bind_column(t, int(i + 1), bound[i].data(), &lengths[i]);
            while (mdb_fetch_row(t)) {
                ++rows;
                for (int len : lengths) chars += size_t(len);
            }
            mdb_free_tabledef(t);
        }
    }
    mdb_close(mdb);
    return rows + (chars == size_t(-1));
}

}  // namespace

int main(int argc, char** argv) {
    if (bench::common::servePeakRequest(argc, argv)) return 0;
    const auto [rounds, seconds] = bench::common::runLength(argc, argv, {7, 0.15});
    bench::common::MdbReaderPeer node;
    std::printf(
        "read every value of every row of %s, the file opened afresh each time;\n"
        "medians of %d rounds, the readers taking turns, about %.2f s a reader a round\n",
        kTable, rounds, seconds);
    const auto catalogues = bench::common::catalogues();
    double firstPerRow = 0;
    for (const auto& cat : catalogues) {
        size_t rows[3] = {};
        Side ours{"jet::Database (ours)",
                  [&](int n) { return bench::common::timed(n, [&] { rows[0] = readOurs(cat.path); }); }};
        Side libmdb{"mdbtools libmdb",
                    [&](int n) { return bench::common::timed(n, [&] { rows[1] = readLibmdb(cat.path); }); }};
        Side mdbReader{"mdb-reader (node)", [&](int n) { return node.ask("read\t" + cat.path, n, rows[2]); }};
        bench::common::interleave({&ours, &libmdb, &mdbReader}, rounds, seconds);
        std::printf("\n%s rows (%s)\n", bench::common::grouped(cat.rows).c_str(), cat.what.c_str());
        int side = 0;
        for (const Side* s : {&ours, &libmdb, &mdbReader}) {
            const double m = s->median();
            if (m < 0)
                std::printf("  %-22s %12s\n", s->name.c_str(), "not available");
            else
                std::printf("  %-22s %10.1f us %8.1f ns/row %8zu rows   %6.2fx ours\n", s->name.c_str(), m,
                            m * 1000 / cat.rows, rows[side], m / ours.median());
            ++side;
        }
        const double perRow = ours.median() / cat.rows;
        if (firstPerRow == 0)
            firstPerRow = perRow;
        else
            std::printf("  ours: time per row over that at %s rows %.2f  (goal <= 1.3)\n",
                        bench::common::grouped(catalogues.front().rows).c_str(), perRow / firstPerRow);
    }
    const std::string& largest = catalogues.back().path;
    const long ours = bench::common::peakKiB({JET_READ_ONCE, largest});
    const long exported = bench::common::peakKiB({"mdb-export", largest, kTable});
    std::printf(
        "\npeak memory of one whole read of the %s rows: ours %ld KiB, mdb-export %ld KiB, "
        "ratio %.2f (goal <= 1)\n",
        bench::common::grouped(catalogues.back().rows).c_str(), ours, exported,
        exported > 0 ? double(ours) / double(exported) : 0.0);
    return 0;
}
