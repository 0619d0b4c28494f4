// One name search end to end — open the query, scan the table, LIKE, sort,
// read every row by position — on the catalogue, against mdbtools (its
// reader with the same filter and sort) and mdb-reader (node), and against
// one plain copy of the table's data pages. Prints medians and ratios; all
// measured in the same run on the same file.
// glib first: mdbtools.h includes it inside extern "C", which its C++ parts refuse.
#include <glib.h>
#include <mdbtools.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "jet/query/collation.h"
#include "jet/query/record_set.h"
#include "jet/query/text.h"

using namespace jet::query;

namespace {

const char* database = MORVANE_BENCH_MDB;
const std::u16string kText = u"shx";
constexpr double kSeconds = 0.5;

// Median microseconds of `work` over about kSeconds.
double median(const std::function<void()>& work) {
    std::vector<double> times;
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(kSeconds);
    do {
        const auto t0 = std::chrono::steady_clock::now();
        work();
        times.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
    } while (std::chrono::steady_clock::now() < end || times.size() < 5);
    std::nth_element(times.begin(), times.begin() + times.size() / 2, times.end());
    return times[times.size() / 2];
}

volatile size_t sink;

// Both texts of every row, by position and column name, through the
// engine's own accessor (no copy; a caller copies what it keeps).
size_t readEveryRow(RecordSet& rs) {
    size_t total = 0;
    for (int32_t k = 0; k < rs.recordCount(); ++k) {
        rs.move(k);
        const auto& name = std::get<std::u16string>(*rs.field(u"字体名"));
        const auto& address = std::get<std::u16string>(*rs.field(u"下载地址"));
        total += name.size() + address.size() + name[0] + address.back();
    }
    return total;
}

double ours(const Connection& connection, int32_t& rows, bool read = true) {
    Command command;
    command.setText(u"select * from 数据表1 where 字体名 like ? order by 字体名 ASC");
    command.setParameter(u"%" + kText + u"%");
    return median([&] {
        RecordSet rs;
        if (!rs.open(connection, command)) std::abort();
        rows = rs.recordCount();
        if (read) sink = readEveryRow(rs);
    });
}

// mdbtools' reader, then the same LIKE and stable sort as ours.
double mdbtools(int32_t& rows) {
    MdbHandle* mdb = mdb_open(database, MDB_NOFLAGS);
    if (!mdb || !mdb_read_catalog(mdb, MDB_TABLE)) std::abort();
    std::vector<char> nameBuf(MDB_BIND_SIZE), addressBuf(MDB_BIND_SIZE);
    int nameLen = 0, addressLen = 0;
    const collation::LikePattern pattern(u"%" + kText + u"%");
    const double t = median([&] {
        char tableName[] = "数据表1", nameColumn[] = "字体名", addressColumn[] = "下载地址";
        MdbTableDef* table = mdb_read_table_by_name(mdb, tableName, MDB_TABLE);
        if (!table) std::abort();
        mdb_read_columns(table);
        mdb_bind_column_by_name(table, nameColumn, nameBuf.data(), &nameLen);
        mdb_bind_column_by_name(table, addressColumn, addressBuf.data(), &addressLen);
        mdb_rewind_table(table);
        struct Found {
            std::u16string name, address;
            std::vector<uint32_t> key;
        };
        std::vector<Found> found;
        while (mdb_fetch_row(table)) {
            std::u16string name = fromUtf8(std::string_view(nameBuf.data(), nameLen));
            if (!pattern.matches(name)) continue;
            Found f{std::move(name), fromUtf8(std::string_view(addressBuf.data(), addressLen)), {}};
            collation::appendKey(f.name, f.key);
            found.push_back(std::move(f));
        }
        std::stable_sort(found.begin(), found.end(), [](const Found& a, const Found& b) { return a.key < b.key; });
        size_t total = 0;
        for (const auto& f : found) total += f.name.size() + f.address.size();
        sink = total;
        rows = static_cast<int32_t>(found.size());
        mdb_free_tabledef(table);
    });
    mdb_close(mdb);
    return t;
}

double mdbReader(int32_t& rows) {
    const std::string command = std::string("node '") + MORVANE_BENCH_SCRIPT + "' '" + MORVANE_BENCH_MDB_READER +
                                "' '" + database + "' " + toUtf8(kText) + " " + std::to_string(kSeconds * 2);
    std::FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return -1;
    char line[256] = {};
    const bool got = std::fgets(line, sizeof line, pipe) != nullptr;
    pclose(pipe);
    double us = -1;
    if (!got || std::sscanf(line, "{\"microseconds\":%lf,\"rows\":%d", &us, &rows) != 2) return -1;
    return us;
}

// A plain copy of the bytes of the table's data pages: the least any reader
// of the whole table must do.
double pageCopy(const jet::Database& db, size_t& pages) {
    std::ifstream in(database, std::ios::binary);
    const std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const uint32_t tdef = db.findTable(u"数据表1")->definitionPage;
    constexpr size_t kPage = 4096;
    std::vector<const uint8_t*> data;
    for (size_t off = 0; off + kPage <= file.size(); off += kPage) {
        const uint8_t* p = file.data() + off;
        const uint32_t owner = p[4] | (p[5] << 8) | (p[6] << 16) | (uint32_t(p[7]) << 24);
        if (p[0] == 0x01 && owner == tdef) data.push_back(p);  // a data page of this table
    }
    pages = data.size();
    std::vector<uint8_t> copy(data.size() * kPage);
    return median([&] {
        for (size_t i = 0; i < data.size(); ++i) std::memcpy(copy.data() + i * kPage, data[i], kPage);
        sink = copy[copy.size() / 2];
    });
}

}  // namespace

int main() {
    Connection connection;
    const std::u16string cs = u"Provider=Microsoft.Jet.OLEDB.4.0; Data Source=" + fromUtf8(database);
    const Outcome opened = connection.open(cs);
    if (!opened) {
        std::fprintf(stderr, "cannot open %s: %s\n", database, toUtf8(opened.description).c_str());
        return 1;
    }
    int32_t oursRows = 0, mdbRows = 0, nodeRows = 0;
    const double connectAndSearch = median([&] {
        Connection c;
        if (!c.open(cs)) std::abort();
        Command command;
        command.setText(u"select * from 数据表1 where 字体名 like ? order by 字体名 ASC");
        command.setParameter(u"%" + kText + u"%");
        RecordSet rs;
        if (!rs.open(c, command)) std::abort();
        sink = readEveryRow(rs);
    });
    const double o = ours(connection, oursRows);
    const double openOnly = ours(connection, oursRows, false);
    const double m = mdbtools(mdbRows);
    const double n = mdbReader(nodeRows);
    size_t pages = 0;
    const double copy = pageCopy(jet::Database::fromFile(database), pages);

    std::printf("name search \"%s\" on %s\n", toUtf8(kText).c_str(), database);
    std::printf("  jet_query (query on an open connection)  %9.1f us  %d rows\n", o, oursRows);
    std::printf("    of which the open (scan, LIKE, order)  %9.1f us\n", openOnly);
    std::printf("  jet_query (connect, then query)          %9.1f us\n", connectAndSearch);
    std::printf("  mdbtools reader + same LIKE and sort     %9.1f us  %d rows\n", m, mdbRows);
    if (n > 0) std::printf("  mdb-reader (node)                        %9.1f us  %d rows\n", n, nodeRows);
    else std::printf("  mdb-reader (node)                        not available\n");
    std::printf("  copy of the table's %zu data pages        %9.1f us\n", pages, copy);
    const double faster = n > 0 ? std::min(m, n) : m;
    std::printf("ratio: faster of mdbtools / mdb-reader over jet_query  %.1fx  (goal >= 10x)\n", faster / o);
    std::printf("ratio: jet_query over page copy                        %.1fx  (goal <= 10x)\n", o / copy);
    return 0;
}
