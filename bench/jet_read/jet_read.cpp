// Reads every row of 数据表1 with this reader, with mdbtools' libmdb and with
// mdb-reader (node), on catalogues of 2,055, 20,550 and 205,500 rows; each
// run opens the file afresh and reads every value; the readers take turns
// round after round (medians). Then the peak memory (maximum resident set)
// of one whole read of the largest: this reader in a process of its own
// against mdb-export writing every row to /dev/null.
//   bench_jet_read [rounds] [seconds a side a round]
//   bench_jet_read --peak-of <command...>   (its own helper, see peakKiB)
// glib first: mdbtools.h includes it inside its extern "C" block.
#include <glib.h>
#include <mdbtools.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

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

// The maximum resident set, in KiB, of `argv` run to its end with its
// output sent to /dev/null; -1 when it cannot be run or fails. Linux keeps a
// process's peak across exec, so a child forked from this benchmark would
// report the benchmark's own size: the command runs as the child of a fresh,
// small copy of this program (--peak-of), which reports it.
long runForPeak(const std::vector<std::string>& argv) {
    const pid_t pid = fork();
    if (pid == 0) {
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        std::vector<char*> args;
        for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execvp(args[0], args.data());
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (pid < 0 || wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    return usage.ru_maxrss;
}

long peakKiB(const std::vector<std::string>& argv) {
    char self[4096] = {};
    if (readlink("/proc/self/exe", self, sizeof self - 1) <= 0) return -1;
    std::string command = "'";
    command += self;
    command += "' --peak-of";
    for (const auto& a : argv) {
        command += " '";
        command += a;
        command += "'";
    }
    std::FILE* out = popen(command.c_str(), "r");
    if (!out) return -1;
    long kib = -1;
    if (std::fscanf(out, "%ld", &kib) != 1) kib = -1;
    return pclose(out) == 0 ? kib : -1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 2 && std::string(argv[1]) == "--peak-of") {
        std::printf("%ld\n", runForPeak(std::vector<std::string>(argv + 2, argv + argc)));
        return 0;
    }
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    const double seconds = argc > 2 ? std::atof(argv[2]) : 0.15;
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
    const long ours = peakKiB({JET_READ_ONCE, largest});
    const long exported = peakKiB({"mdb-export", largest, kTable});
    std::printf(
        "\npeak memory of one whole read of the %s rows: ours %ld KiB, mdb-export %ld KiB, "
        "ratio %.2f (goal <= 1)\n",
        bench::common::grouped(catalogues.back().rows).c_str(), ours, exported,
        exported > 0 ? double(ours) / double(exported) : 0.0);
    return 0;
}
