// The name search on catalogues of 2,055, 20,550 and 205,500 rows, like
// for like, the sides taking turns round after round (medians):
//   fresh: each side opens the file and does the whole search: scan the
//     table, keep the names that contain the text in any letter case, sort
//     them, read every row found. Ours through a new connection and record
//     set; mdbtools' libmdb with the same LIKE and sort as ours; mdb-reader
//     (node) with each name folded once.
//   open connection: ours on a connection and a record set opened before,
//     as the program refreshes its list; the floor reads the
//     table's data pages from the open file and, in one pass over the raw
//     pages, tests each live row's name (ASCII folding) against the text.
// Prints the times, the time per row, and the ratios with their goals.
//   query_bench [rounds] [seconds a side a round]
// glib first: mdbtools.h includes it inside extern "C", which its C++ parts refuse.
#include <glib.h>
#include <mdbtools.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/common/bench_common.h"
#include "jet/format/database.h"
#include "jet/query/collation.h"
#include "jet/query/record_set.h"
#include "jet/query/text.h"

using namespace jet::query;
using morvane::bench::Side;

namespace {

const std::u16string kText = u"shx";
const std::u16string kSearch = u"select * from 数据表1 where 字体名 like ? order by 字体名 ASC";
constexpr size_t kPage = 4096;

volatile size_t sink;

// Both texts of every row, by position and column name, read in place (a
// caller copies what it keeps).
size_t readEveryRow(RecordSet& rs) {
    size_t total = 0;
    for (int32_t k = 0; k < rs.recordCount(); ++k) {
        rs.move(k);
        const std::u16string_view name = rs.text(u"字体名").value_or(u"?");
        const std::u16string_view address = rs.text(u"下载地址").value_or(u"?");
        total += name.size() + address.size() + name[0] + address.back();
    }
    return total;
}

size_t search(const Connection& connection, RecordSet& rs) {
    Command command;
    command.setText(kSearch);
    command.setParameter(u"%" + kText + u"%");
    if (!rs.open(connection, command)) std::abort();
    sink = readEveryRow(rs);
    return size_t(rs.recordCount());
}

// mdbtools' reader from mdb_open on, then the same LIKE and stable sort as ours.
size_t mdbtoolsSearch(const std::string& file) {
    MdbHandle* mdb = mdb_open(file.c_str(), MDB_NOFLAGS);
    if (!mdb || !mdb_read_catalog(mdb, MDB_TABLE)) std::abort();
    std::vector<char> nameBuf(MDB_BIND_SIZE), addressBuf(MDB_BIND_SIZE);
    int nameLen = 0, addressLen = 0;
    const collation::LikePattern pattern(u"%" + kText + u"%");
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
    mdb_free_tabledef(table);
    mdb_close(mdb);
    return found.size();
}

// The least a search of an open file must do: read the table's data pages
// (known beforehand) in runs of up to 16, as our reader reads them, and test
// each live row's 字体名 (the last of its three variable values) where it lies.
class Floor {
public:
    explicit Floor(const std::string& file) : fd_(open(file.c_str(), O_RDONLY)), buffer_(16 * kPage) {
        const uint32_t owner = jet::Database::fromFile(file).findTable(u"数据表1")->definitionPage;
        std::vector<uint8_t> page(kPage);
        for (uint32_t n = 0; pread(fd_, page.data(), kPage, off_t(n) * kPage) == off_t(kPage); ++n) {
            const uint32_t o = page[4] | page[5] << 8 | page[6] << 16 | uint32_t(page[7]) << 24;
            if (page[0] != 0x01 || o != owner) continue;
            if (!runs_.empty() && runs_.back().first + runs_.back().second == n && runs_.back().second < 16)
                ++runs_.back().second;
            else
                runs_.push_back({n, 1});
        }
    }
    ~Floor() { close(fd_); }
    size_t pages() const {
        size_t n = 0;
        for (const auto& r : runs_) n += r.second;
        return n;
    }

    size_t search() {
        size_t found = 0;
        for (const auto& [first, count] : runs_) {
            if (pread(fd_, buffer_.data(), size_t(count) * kPage, off_t(first) * kPage) != off_t(count * kPage))
                std::abort();
            for (uint32_t i = 0; i < count; ++i) found += searchPage(buffer_.data() + size_t(i) * kPage);
        }
        return found;
    }

private:
    static uint16_t u16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

    static size_t searchPage(const uint8_t* page) {
        size_t found = 0;
        const uint16_t rows = u16(page + 12);
        size_t end = kPage;
        for (uint16_t r = 0; r < rows; ++r) {
            const uint16_t slot = u16(page + 14 + 2 * r);
            const size_t start = slot & 0x1FFF, rowEnd = end;
            end = start;
            if (slot & 0xC000) continue;
            const uint8_t* row = page + start;
            const size_t last = rowEnd - start - 1;  // the null mask, one byte
            const size_t from = u16(row + last - 2 - 2 * 3), to = u16(row + last - 2 - 2 * 4);
            found += contains(row + from, (to - from) / 2);
        }
        return found;
    }

    static size_t contains(const uint8_t* text, size_t n) {
        for (size_t i = 0; i + 3 <= n; ++i) {
            size_t k = 0;
            for (; k < 3; ++k) {
                char16_t c = char16_t(text[2 * (i + k)] | text[2 * (i + k) + 1] << 8);
                if (c >= u'A' && c <= u'Z') c = char16_t(c + 32);
                if (c != kText[k]) break;
            }
            if (k == 3) return 1;
        }
        return 0;
    }

    int fd_;
    std::vector<uint8_t> buffer_;
    std::vector<std::pair<uint32_t, uint32_t>> runs_;
};

struct Figures {
    size_t rows = 0;
    double fresh = 0, libmdb = 0, node = 0, open = 0, floor = 0;
};

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    const double seconds = argc > 2 ? std::atof(argv[2]) : 0.15;
    morvane::bench::MdbReaderPeer node;
    std::printf(
        "name search \"%s\": LIKE '%%%s%%' in any letter case, sorted by name, every row found read;\n"
        "medians of %d rounds, the sides taking turns, about %.2f s a side a round\n",
        toUtf8(kText).c_str(), toUtf8(kText).c_str(), rounds, seconds);
    std::vector<Figures> all;
    for (const auto& cat : morvane::bench::catalogues()) {
        const std::u16string cs = u"Provider=Microsoft.Jet.OLEDB.4.0; Data Source=" + fromUtf8(cat.path);
        Connection connection;
        if (!connection.open(cs)) {
            std::fprintf(stderr, "cannot open %s\n", cat.path.c_str());
            return 1;
        }
        Floor floor(cat.path);
        size_t rows[5] = {};
        Side fresh{"ours, fresh: connect, search, read every row", [&](int n) {
                       return morvane::bench::timed(n, [&] {
                           Connection c;
                           if (!c.open(cs)) std::abort();
                           RecordSet rs;
                           rows[0] = search(c, rs);
                       });
                   }};
        Side libmdb{"libmdb, fresh: mdb_open, fetch, same LIKE and sort",
                    [&](int n) { return morvane::bench::timed(n, [&] { rows[1] = mdbtoolsSearch(cat.path); }); }};
        Side mdbReader{"mdb-reader, fresh: read, filter, sort (node)",
                       [&](int n) { return node.ask("search\t" + cat.path + "\t" + toUtf8(kText), n, rows[2]); }};
        // As the program refreshes its list: one connection and one record
        // set for every search.
        RecordSet kept;
        Side open{"ours, open connection: search, read every row",
                  [&](int n) { return morvane::bench::timed(n, [&] { rows[3] = search(connection, kept); }); }};
        Side raw{"floor: read the table's pages, LIKE on raw names",
                 [&](int n) { return morvane::bench::timed(n, [&] { rows[4] = floor.search(); }); }};
        morvane::bench::interleave({&fresh, &libmdb, &mdbReader, &open, &raw}, rounds, seconds);

        std::printf("\n%s rows (%s; %s pages of the table's, file %s bytes)\n",
                    morvane::bench::grouped(cat.rows).c_str(), cat.what.c_str(),
                    morvane::bench::grouped(floor.pages()).c_str(),
                    morvane::bench::grouped(size_t(std::filesystem::file_size(cat.path))).c_str());
        int side = 0;
        for (const Side* s : {&fresh, &libmdb, &mdbReader, &open, &raw}) {
            const double m = s->median();
            if (m < 0)
                std::printf("  %-52s %12s\n", s->name.c_str(), "not available");
            else
                std::printf("  %-52s %10.1f us %8.1f ns/row %8zu found\n", s->name.c_str(), m, m * 1000 / cat.rows,
                            rows[side]);
            ++side;
        }
        Figures f{cat.rows, fresh.median(), libmdb.median(), mdbReader.median(), open.median(), raw.median()};
        const double peer = f.node > 0 ? std::min(f.libmdb, f.node) : f.libmdb;
        std::printf("  ratio: faster peer over ours, fresh          %6.1fx  (goal >= 10x)\n", peer / f.fresh);
        std::printf("  ratio: ours on an open connection over floor %6.1fx  (goal <= 10x)\n", f.open / f.floor);
        all.push_back(f);
    }
    const Figures& small = all.front();
    const Figures& large = all.back();
    auto perRow = [&](double Figures::*side) { return (large.*side / large.rows) / (small.*side / small.rows); };
    std::printf("\ntime per row at %s rows over the time per row at %s (goal <= 1.3):\n",
                morvane::bench::grouped(large.rows).c_str(), morvane::bench::grouped(small.rows).c_str());
    std::printf("  ours, fresh %.2f; ours, open connection %.2f; floor %.2f; libmdb %.2f; mdb-reader %.2f\n",
                perRow(&Figures::fresh), perRow(&Figures::open), perRow(&Figures::floor), perRow(&Figures::libmdb),
                perRow(&Figures::node));
    return 0;
}
