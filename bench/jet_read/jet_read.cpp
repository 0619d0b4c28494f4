// Reads every row of 数据表1 from the built catalogue with this reader,
// with mdbtools' libmdb and with mdb-reader (node), and prints the times
// and their ratios to this reader's. Each round opens the file afresh.
//   bench_jet_read [rounds] [file]
// glib first: mdbtools.h includes it inside its extern "C" block.
#include <glib.h>
#include <mdbtools.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "jet/format/database.h"

namespace {

const char kTable[] = "数据表1";

struct Result {
    double best = 0, median = 0;
    size_t rows = 0;
};

Result timeRounds(int rounds, const std::function<size_t()>& round)
{
    std::vector<double> ms;
    Result r;
    for (int i = 0; i < rounds; ++i) {
        auto start = std::chrono::steady_clock::now();
        r.rows = round();
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(ms.begin(), ms.end());
    r.best = ms.front();
    r.median = ms[ms.size() / 2];
    return r;
}

size_t readOurs(const std::string& file)
{
    jet::Database db = jet::Database::fromFile(file);
    const jet::TableDef* t = db.findTable(u"数据表1");
    if (!t)
        return 0;
    size_t rows = 0, chars = 0;
    db.forEachRow(*t, [&](std::span<const jet::Value> row) {
        ++rows;
        for (const jet::Value& v : row)
            if (auto* s = std::get_if<std::u16string>(&v))
                chars += s->size();
    });
    return rows + (chars == size_t(-1));
}

size_t readLibmdb(const std::string& file)
{
    MdbHandle* mdb = mdb_open(file.c_str(), MDB_NOFLAGS);
    if (!mdb)
        return 0;
    size_t rows = 0, chars = 0;
    if (mdb_read_catalog(mdb, MDB_TABLE)) {
        if (MdbTableDef* t = mdb_read_table_by_name(mdb, const_cast<gchar*>(kTable), MDB_TABLE)) {
            mdb_read_columns(t);
            mdb_rewind_table(t);
            std::vector<std::vector<char>> bound(t->num_cols, std::vector<char>(MDB_BIND_SIZE));
            std::vector<int> lengths(t->num_cols);
            for (unsigned i = 0; i < t->num_cols; ++i)
                mdb_bind_column(t, int(i + 1), bound[i].data(), &lengths[i]);
            while (mdb_fetch_row(t)) {
                ++rows;
                for (int len : lengths)
                    chars += size_t(len);
            }
            mdb_free_tabledef(t);
        }
    }
    mdb_close(mdb);
    return rows + (chars == size_t(-1));
}

Result timeMdbReader(const std::string& file, int rounds)
{
    std::string command = std::string("node '") + JET_BENCH_NODE_SCRIPT + "' '" + JET_BENCH_NODE_MODULES + "' '" +
                          file + "' '" + kTable + "' " + std::to_string(rounds);
    Result r;
    FILE* p = popen(command.c_str(), "r");
    if (!p)
        return r;
    if (std::fscanf(p, "%lf %lf %zu", &r.best, &r.median, &r.rows) != 3)
        r = Result{};
    pclose(p);
    return r;
}

}  // namespace

int main(int argc, char** argv)
{
    int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 50;
    std::string file = argc > 2 ? argv[2] : JET_BENCH_FILE;
    std::printf("file %s, table %s, %d rounds (open the file, read every row)\n\n", file.c_str(), kTable, rounds);

    Result ours, libmdb, node;
    try {
        ours = timeRounds(rounds, [&] { return readOurs(file); });
    } catch (const jet::FormatError& e) {
        std::fprintf(stderr, "jet reader: %s\n", e.what());
        return 1;
    }
    libmdb = timeRounds(rounds, [&] { return readLibmdb(file); });
    node = timeMdbReader(file, rounds);

    std::printf("%-22s %10s %10s %8s %14s\n", "reader", "best ms", "median ms", "rows", "median ratio");
    auto line = [&](const char* name, const Result& r) {
        if (r.rows == 0) {
            std::printf("%-22s %10s\n", name, "failed");
            return;
        }
        std::printf("%-22s %10.3f %10.3f %8zu %13.2fx\n", name, r.best, r.median, r.rows, r.median / ours.median);
    };
    line("jet::Database (ours)", ours);
    line("mdbtools libmdb", libmdb);
    line("mdb-reader (node)", node);
    std::printf("\nratio: that reader's median time over ours (above 1: ours is faster)\n");
    return 0;
}
