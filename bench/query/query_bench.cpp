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
//     pages, tests each live row's name (ASCII folding) against the text;
//     ours reusing's record set is also opened alone, nothing read back.
//   step by step: ours on an open connection again, each step of its search
//     timed on its own by the engine's own functions, one after another in
//     every sample (the catalogue read, the table's pages read, the rows'
//     layouts read, the names located, the LIKE on them where they lie, the
//     found rows located and kept, the sort, the answer gathered, the rows
//     read back), and the floor's page reads alone.
// Prints the times, the time per row, and the ratios with their goals; the
// steps with their shares; for every goal not met, the largest shares.
//   query_bench [rounds] [seconds a side a round]
// glib first: mdbtools.h includes it inside extern "C", which its C++ parts refuse.
#include <glib.h>
#include <mdbtools.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "base/file.h"
#include "base/owner.h"
#include "bench/common/bench_common.h"
#include "jet/format/database.h"
#include "jet/format/header.h"
#include "jet/format/pages.h"
#include "jet/format/table_definition.h"
#include "jet/format/usage_map.h"
#include "jet/query/collation.h"
#include "jet/query/record_set.h"
#include "jet/query/sort.h"
#include "jet/query/text.h"

using namespace jet::query;
using bench::common::Side;

namespace {

const std::u16string kText = u"shx";
const std::u16string kSearch = u"select * from 数据表1 where 字体名 like ? order by 字体名 ASC";
constexpr size_t kPage = 4096;

volatile size_t sink;

// The goals: the faster peer over ours reusing, ours re-reading over the floor.
constexpr double kReuseGoal = 30, kFloorGoal = 3;

// What each side does, one line a side.
const char* const kWork[] = {
    "ours, fresh: a new connection and record set; the bound search; every row found read back",
    "libmdb, fresh: mdb_open, catalogue, table, two bound columns, mdb_fetch_row; strcasestr on the bound UTF-8, "
    "found texts and an ASCII-folded key copied to one arena, qsort by key, every row found read back",
    "mdb-reader, fresh (node): the file read, getData, each name folded once, includes, sort by the folded names, "
    "every row found read back",
    "ours, open connection, re-reading: the connection and record set kept, as the program refreshes its list, "
    "told to read the file afresh at every query",
    "ours, open connection, reusing: the same, the connection keeping what it read while the file's stamp "
    "(size, write time, first page) stays the same: the whole table decoded once and laid out in name order, "
    "its names folded once",
    "floor: the table's pages read into one buffer, each live row's raw name tested folding ASCII in place, "
    "the found rows sorted by their folded names, every row found read back",
};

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

// mdbtools' reader as a competent C user of libmdb writes the search: the
// library's own calls (mdb_open, the catalogue, the table, two bound
// columns, mdb_fetch_row), then plain C on the UTF-8 the library binds: a
// case-blind strcasestr, each found row's texts and an ASCII-folded key
// copied into one growing arena, qsort of the found rows by key (table order
// between equal keys), every row found read back.
struct MdbHit {
    size_t key, name, address, row;  // offsets into the arena; the table position
};

const char* mdbArena = nullptr;

int byMdbKey(const void* a, const void* b) {
    const auto* x = static_cast<const MdbHit*>(a);
    const auto* y = static_cast<const MdbHit*>(b);
    const int c = std::strcmp(mdbArena + x->key, mdbArena + y->key);
    return c != 0 ? c : (x->row < y->row ? -1 : 1);
}

size_t mdbtoolsSearch(const std::string& file) {
    MdbHandle* mdb = mdb_open(file.c_str(), MDB_NOFLAGS);
    if (!mdb || !mdb_read_catalog(mdb, MDB_TABLE)) std::abort();
    char tableName[] = "数据表1", nameColumn[] = "字体名", addressColumn[] = "下载地址";
    MdbTableDef* table = mdb_read_table_by_name(mdb, tableName, MDB_TABLE);
    if (!table) std::abort();
    mdb_read_columns(table);
    static char name[MDB_BIND_SIZE], address[MDB_BIND_SIZE];
    int nameLen = 0, addressLen = 0;
    mdb_bind_column_by_name(table, nameColumn, name, &nameLen);
    mdb_bind_column_by_name(table, addressColumn, address, &addressLen);
    mdb_rewind_table(table);
    const std::string needle = toUtf8(kText);
    size_t arenaSize = 0, arenaRoom = 1 << 16, hitCount = 0, hitRoom = 1024, row = 0;
    char* arena = static_cast<char*>(std::malloc(arenaRoom));
    auto* hits = static_cast<MdbHit*>(std::malloc(hitRoom * sizeof(MdbHit)));
    auto copy = [&](const char* text, size_t n, bool fold) {
        if (arenaSize + n + 1 > arenaRoom) {
            while (arenaSize + n + 1 > arenaRoom) arenaRoom *= 2;
            arena = static_cast<char*>(std::realloc(arena, arenaRoom));
        }
        const size_t at = arenaSize;
        for (size_t i = 0; i < n; ++i) {
            const char c = text[i];
            arena[at + i] = fold && c >= 'A' && c <= 'Z' ? char(c + 32) : c;
        }
        arena[at + n] = 0;
        arenaSize += n + 1;
        return at;
    };
    while (mdb_fetch_row(table)) {
        const size_t r = row++;
        if (!strcasestr(name, needle.c_str())) continue;
        if (hitCount == hitRoom) hits = static_cast<MdbHit*>(std::realloc(hits, (hitRoom *= 2) * sizeof(MdbHit)));
        const size_t n = size_t(nameLen);
        hits[hitCount++] = {copy(name, n, true), copy(name, n, false), copy(address, size_t(addressLen), false), r};
    }
    mdbArena = arena;
    std::qsort(hits, hitCount, sizeof(MdbHit), byMdbKey);
    size_t total = 0;
    for (size_t i = 0; i < hitCount; ++i)
        total += std::strlen(arena + hits[i].name) + std::strlen(arena + hits[i].address);
    sink = total;
    const base::MallocMemory<MdbHit> hitsGiven(hits);
    const base::MallocMemory<char> arenaGiven(arena);
    mdb_free_tabledef(table);
    mdb_close(mdb);
    return hitCount;
}

// The least a search of an open file must do for the same answer: read the
// table's data pages (known beforehand) in runs of up to 16 into one buffer,
// as our reader reads them; test each live row's 字体名 (the last of its
// three variable values) where it lies, folding ASCII in place; keep each
// found row's two texts end to end in one buffer sized once; sort the found
// rows by a 16-byte prefix of their folded names, a radix pass a byte, the
// rest compared only where whole prefixes tie; read every found row back.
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
        texts_.reserve(pages() * kPage / 2);
    }
    ~Floor() { close(fd_); }
    size_t pages() const {
        size_t n = 0;
        for (const auto& r : runs_) n += r.second;
        return n;
    }

    // The reads of search() alone: what the floor pays before it compares.
    void readPages() {
        for (const auto& [first, count] : runs_)
            if (pread(fd_, buffer_.data(), size_t(count) * kPage, off_t(first) * kPage) != off_t(count * kPage))
                std::abort();
    }

    size_t search() {
        found_.clear();
        entries_.clear();
        texts_.clear();
        for (const auto& [first, count] : runs_) {
            if (pread(fd_, buffer_.data(), size_t(count) * kPage, off_t(first) * kPage) != off_t(count * kPage))
                std::abort();
            for (uint32_t i = 0; i < count; ++i) searchPage(buffer_.data() + size_t(i) * kPage);
        }
        sortFound();
        size_t total = 0;
        for (const Entry& e : entries_) {
            const Hit& h = found_[e.hit];
            total += h.nameUnits + h.addressUnits + texts_[h.name] + texts_[h.address];
        }
        sink = total;
        return found_.size();
    }

private:
    struct Hit {
        uint32_t name, address;  // where the texts start in texts_
        uint16_t nameUnits, addressUnits;
    };
    struct Entry {
        uint64_t prefix;  // the first 8 folded units a byte each (ASCII; 0xFF any other), high first
        uint32_t hit;
    };

    static uint16_t u16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
    static char16_t fold(char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c; }

    void sortFound() {
        other_.resize(entries_.size());
        for (int shift = 0; shift < 64; shift += 8) {
            std::array<size_t, 257> at{};
            for (const Entry& e : entries_) ++at[(e.prefix >> shift & 0xFF) + 1];
            if (std::find(at.begin() + 1, at.end(), entries_.size()) != at.end()) continue;
            for (size_t b = 1; b < at.size(); ++b) at[b] += at[b - 1];
            for (const Entry& e : entries_) other_[at[e.prefix >> shift & 0xFF]++] = e;
            entries_.swap(other_);
        }
        for (size_t i = 0; i < entries_.size();) {
            size_t j = i + 1;
            while (j < entries_.size() && entries_[j].prefix == entries_[i].prefix) ++j;
            if (j - i > 1)
                std::sort(entries_.begin() + i, entries_.begin() + j, [this](const Entry& x, const Entry& y) {
                    const Hit &a = found_[x.hit], &b = found_[y.hit];
                    const size_t n = std::min(a.nameUnits, b.nameUnits);
                    for (size_t k = 8; k < n; ++k) {
                        const char16_t u = fold(texts_[a.name + k]), v = fold(texts_[b.name + k]);
                        if (u != v) return u < v;
                    }
                    return a.nameUnits != b.nameUnits ? a.nameUnits < b.nameUnits : x.hit < y.hit;
                });
            i = j;
        }
    }

    void searchPage(const uint8_t* page) {
        const uint16_t rows = u16(page + 12);
        size_t end = kPage;
        for (uint16_t r = 0; r < rows; ++r) {
            const uint16_t slot = u16(page + 14 + 2 * r);
            const size_t start = slot & 0x1FFF, rowEnd = end;
            end = start;
            if (slot & 0xC000) continue;
            const uint8_t* row = page + start;
            const size_t last = rowEnd - start - 1;  // the null mask, one byte
            // Variable values: 字体全名 (dropped), 下载地址, 字体名, then the end of data.
            const size_t address = u16(row + last - 2 - 2 * 2), from = u16(row + last - 2 - 2 * 3),
                         to = u16(row + last - 2 - 2 * 4);
            const size_t units = (to - from) / 2, addressUnits = (from - address) / 2;
            if (!contains(row + from, units)) continue;
            // The address stands just before the name: both in one copy.
            const size_t at = texts_.size();
            texts_.resize(at + addressUnits + units);
            std::memcpy(texts_.data() + at, row + address, 2 * (addressUnits + units));
            uint64_t prefix = 0;
            for (size_t i = 0; i < 8; ++i) {
                const char16_t c = i < units ? fold(texts_[at + addressUnits + i]) : 0;
                prefix = prefix << 8 | (c < 0x80 ? c : 0xFF);
            }
            entries_.push_back({prefix, uint32_t(found_.size())});
            found_.push_back({uint32_t(at + addressUnits), uint32_t(at), uint16_t(units), uint16_t(addressUnits)});
        }
    }

    static bool contains(const uint8_t* text, size_t n) {
        for (size_t i = 0; i + 3 <= n; ++i) {
            size_t k = 0;
            while (k < 3 && fold(char16_t(u16(text + 2 * (i + k)))) == kText[k]) ++k;
            if (k == 3) return true;
        }
        return false;
    }

    int fd_;
    std::vector<uint8_t> buffer_;
    std::vector<std::pair<uint32_t, uint32_t>> runs_;
    std::vector<Hit> found_;
    std::vector<Entry> entries_, other_;
    std::u16string texts_;
};

// The file read through the C library from a stream opened as a connection
// opens its file, as the engine's reader reads it.
class StreamPageFile final : public jet::format::PageFile {
public:
    explicit StreamPageFile(std::FILE* file) : file_(file) {
        if (!file_ || std::fseek(file_, 0, SEEK_END) != 0) std::abort();
        size_ = uint64_t(std::ftell(file_));
    }
    uint64_t size() const override { return size_; }
    void read(uint64_t offset, std::span<uint8_t> into) const override {
        if (std::fseek(file_, long(offset), SEEK_SET) != 0 ||
            std::fread(into.data(), 1, into.size(), file_) != into.size())
            std::abort();
    }

private:
    std::FILE* file_;
    uint64_t size_ = 0;
};

// Ours on an open connection taken apart on the same file, every step done
// by the engine's own functions, all of them one after another in each
// sample so that they share the machine's state. A step that cannot run
// alone is the difference between two scans that differ by it only.
class Breakdown {
public:
    enum Step { Connect, Catalogue, Pages, Scan, Names, Like, Found, Sort, Gather, Search, ReadBack, kSteps };
    using Sample = std::array<double, kSteps>;  // the microseconds of every step

    Breakdown(const std::u16string& connectionString, const std::string& path, const Connection& connection)
        : connectionString_(connectionString),
          connection_(connection),
          file_(base::File::open(path.c_str(), "rb")),
          pageFile_(file_.get()) {
        std::vector<uint8_t> first(kPage);
        pageFile_.read(0, first);
        header_ = jet::format::readHeader(first, pageFile_.size());
        pages_ = std::make_unique<jet::format::Pages>(pageFile_, header_);
        const uint32_t owner = jet::Database::fromFile(path).findTable(kTable)->definitionPage;
        jet::TableDef def;
        jet::format::readTableDefinition(*pages_, owner, kTable, def, layout_);
        map_ = jet::format::readUsageMap(*pages_, layout_.usedPagesMap, "table's page usage map");
        command_.setText(kSearch);
        command_.setParameter(u"%" + kText + u"%");
        query_ = parseQuery(kSearch);
    }

    // n samples of every step; the first call only sets the count of a round.
    std::vector<double> run(int n) {
        std::vector<double> totals;
        for (int i = 0; i < n; ++i) {
            Sample t;
            sample(t.data());
            if (recording_) samples_.push_back(t);
            double total = 0;
            for (const double us : t) total += us;
            totals.push_back(total);
        }
        recording_ = true;
        return totals;
    }

    // The median over the samples of `of` a sample, so that a step found as
    // a difference is the difference within each sample.
    double median(const std::function<double(const Sample&)>& of) const {
        std::vector<double> s;
        for (const Sample& t : samples_) s.push_back(of(t));
        if (s.empty()) return 0;
        std::nth_element(s.begin(), s.begin() + s.size() / 2, s.end());
        return s[s.size() / 2];
    }

private:
    static constexpr const char16_t* kTable = u"数据表1";

    template <typename Work>
    static double time(Work&& work) {
        const auto t0 = std::chrono::steady_clock::now();
        work();
        return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
    }

    void sample(double* t) {
        t[Connect] = time([&] {
            Connection c;
            if (!c.open(connectionString_)) std::abort();
        });
        std::unique_ptr<Tables> tables;
        const jet::TableDef* def = nullptr;
        t[Catalogue] = time([&] {
            tables = connection_.source()->read();
            def = tables->findTable(kTable);
        });
        size_t nameColumn = 0;
        while (def->columns[nameColumn].name != u"字体名") ++nameColumn;
        t[Pages] = time([&] {
            size_t seen = 0;
            for (size_t first = 0; first < map_.size();) {
                uint32_t run = 1;
                while (first + run < map_.size() && run < jet::format::Pages::kRunPages &&
                       map_[first + run] == map_[first] + run)
                    ++run;
                pages_->loadRun(map_[first], run);
                for (size_t k = first; k < first + run; ++k) seen += pages_->page(map_[k], "table page").u8(0);
                first += run;
            }
            sink = seen;
        });
        const std::span<const std::u16string> parameters = command_.parameters();
        t[Scan] = time([&] { selectRows(*tables, query_, parameters, store_, ScanDepth::Framed); });
        t[Names] = time([&] { selectRows(*tables, query_, parameters, store_, ScanDepth::Located); });
        t[Like] = time([&] { selectRows(*tables, query_, parameters, store_, ScanDepth::Tested); });
        t[Found] = time([&] { selectRows(*tables, query_, parameters, store_, ScanDepth::Kept); });
        t[Sort] = time([&] {
            order_.clear();
            runs_.clear();
            sortRows(store_, nameColumn, order_, runs_);
        });
        t[Gather] = time([&] { store_.moveInOrder(order_, answer_); });
        t[Search] = time([&] {
            if (!kept_.open(connection_, command_)) std::abort();
        });
        t[ReadBack] = time([&] { sink = readEveryRow(kept_); });
    }

    std::u16string connectionString_;
    const Connection& connection_;
    base::File file_;
    StreamPageFile pageFile_;
    jet::format::Header header_;
    std::unique_ptr<jet::format::Pages> pages_;
    jet::format::TableLayout layout_;
    std::vector<uint32_t> map_;
    Command command_;
    SelectQuery query_;
    RowStore store_, answer_;
    std::vector<uint32_t> order_, runs_;
    RecordSet kept_;
    bool recording_ = false;
    std::vector<Sample> samples_;
};

// One step of ours, its median.
struct Part {
    const char* what;
    double us;
};

struct Figures {
    size_t rows = 0;
    double fresh = 0, libmdb = 0, node = 0, open = 0, floor = 0, reuse = 0;
    double reuseOpen = 0;     // of ours reusing, the record set's open alone
    std::vector<Part> steps;  // ours on an open connection, step by step
};

// The two largest of `parts`, with their shares of `all`.
std::string largest(std::vector<Part> parts, double all) {
    std::sort(parts.begin(), parts.end(), [](const Part& x, const Part& y) { return x.us > y.us; });
    char line[256];
    std::snprintf(line, sizeof line, "%s (%.0f%%) and %s (%.0f%%)", parts[0].what, 100 * parts[0].us / all,
                  parts[1].what, 100 * parts[1].us / all);
    return line;
}

// What our open-connection search spends its time on, step by step, and
// what the floor's own two steps cost; for each goal not met, the largest
// shares as its reason.
std::vector<Part> explain(const Breakdown& b, const Figures& f, double peer, double peerGoal, double floorReads) {
    using B = Breakdown;
    using S = Breakdown::Sample;
    const std::vector<Part> parts = {
        {"catalogue and table definition read", b.median([](const S& t) { return t[B::Catalogue]; })},
        {"table's pages read", b.median([](const S& t) { return t[B::Pages]; })},
        {"rows' layouts read", b.median([](const S& t) { return t[B::Scan] - t[B::Pages]; })},
        {"names located", b.median([](const S& t) { return t[B::Names] - t[B::Scan]; })},
        {"LIKE on the names", b.median([](const S& t) { return t[B::Like] - t[B::Names]; })},
        {"found rows located and kept", b.median([](const S& t) { return t[B::Found] - t[B::Like]; })},
        {"sort", b.median([](const S& t) { return t[B::Sort]; })},
        {"answer gathered", b.median([](const S& t) { return t[B::Gather]; })},
        {"rest of the record set's open", b.median([](const S& t) {
             return t[B::Search] - (t[B::Catalogue] + t[B::Found] + t[B::Sort] + t[B::Gather]);
         })},
        {"every row found read back", b.median([](const S& t) { return t[B::ReadBack]; })},
    };
    const char* how[] = {
        "Tables::read, findTable",
        "Pages::loadRun and page over the usage map",
        "selectRows to Framed, less the reads",
        "selectRows to Located, less Framed",
        "selectRows to Tested (in place), less Located",
        "selectRows to Kept, less Tested",
        "sortRows on the found rows",
        "RowStore::moveInOrder",
        "RecordSet::open less the steps it is made of",
        "RecordSet::move and text, as the search reads",
    };
    const double open = b.median([](const S& t) { return t[B::Search] + t[B::ReadBack]; });
    const double connect = b.median([](const S& t) { return t[B::Connect]; });
    std::printf(
        "  ours, open connection, step by step: the median of each step, each share of %.1f us, the\n"
        "  record set's open and read back (the open side above: %.1f us)\n",
        open, f.open);
    for (size_t k = 0; k < parts.size(); ++k)
        std::printf("    %-36s %-45s %10.1f us %5.1f%%\n", parts[k].what, how[k], parts[k].us,
                    100 * parts[k].us / open);
    std::printf("    %-36s %-45s %10.1f us  (%.1f%% of ours fresh)\n", "a connection opened and closed",
                "Connection::open, for ours fresh only", connect, 100 * connect / (connect + open));
    const double compare = f.floor - floorReads;
    std::printf(
        "  floor, step by step: its page reads alone (pread of the same runs) %.1f us (%.0f%%), its raw\n"
        "  compare (the floor less its reads) %.1f us (%.0f%%)\n",
        floorReads, 100 * floorReads / f.floor, compare, 100 * compare / f.floor);
    // The floor's two steps done our way: the same pages read, and every
    // live row's name found and tested against the text.
    const double ourCompare = parts[2].us + parts[3].us + parts[4].us;
    if (f.open / f.floor > kFloorGoal)
        std::printf(
            "  not met, ours re-reading over floor %.1fx: the largest shares of ours are %s;\n"
            "    the floor's work done our way: page reads %.1fx its reads, rows' layouts read, names located\n"
            "    and LIKE %.1fx its raw compare; the other steps are %.0f%% of ours\n",
            f.open / f.floor, largest(parts, open).c_str(), parts[1].us / floorReads, ourCompare / compare,
            100 * (open - parts[1].us - ourCompare) / open);
    if (peer / f.fresh < peerGoal) {
        std::vector<Part> fresh = parts;
        fresh.push_back({"a connection opened and closed", connect});
        std::printf(
            "  not met, faster peer over ours fresh %.1fx: of ours fresh (a connection opened, then the\n"
            "    steps above) the largest shares are %s; %.0fx needs ours within %.1f us,\n"
            "    where the floor, doing the same work on the raw pages, takes %.1f us (the faster peer over\n"
            "    the floor: %.1fx)\n",
            peer / f.fresh, largest(fresh, connect + open).c_str(), peerGoal, peer / peerGoal, f.floor, peer / f.floor);
    }
    if (peer / f.reuse < kReuseGoal)
        std::printf(
            "  not met, faster peer over ours reusing %.1fx: of ours reusing, the record set's open (the\n"
            "    stamp checked, the query parsed, one pass through the kept names in name order) %.1f us,\n"
            "    every row found read back (the rest) %.1f us; %.0fx needs ours within %.1f us\n",
            peer / f.reuse, f.reuseOpen, f.reuse - f.reuseOpen, kReuseGoal, peer / kReuseGoal);
    return parts;
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    const double seconds = argc > 2 ? std::atof(argv[2]) : 0.15;
    bench::common::MdbReaderPeer node;
    std::printf(
        "name search \"%s\": LIKE '%%%s%%' in any letter case, sorted by name, every row found read;\n"
        "medians of %d rounds, the sides taking turns, about %.2f s a side a round\n",
        toUtf8(kText).c_str(), toUtf8(kText).c_str(), rounds, seconds);
    for (const char* work : kWork) std::printf("  %s\n", work);
    std::vector<Figures> all;
    for (const auto& cat : bench::common::catalogues()) {
        const std::u16string cs = u"Provider=Microsoft.Jet.OLEDB.4.0; Data Source=" + fromUtf8(cat.path);
        Connection connection;
        if (!connection.open(cs)) {
            std::fprintf(stderr, "cannot open %s\n", cat.path.c_str());
            return 1;
        }
        Floor floor(cat.path);
        size_t rows[6] = {};
        Side fresh{"ours, fresh", [&](int n) {
                       return bench::common::timed(n, [&] {
                           Connection c;
                           if (!c.open(cs)) std::abort();
                           RecordSet rs;
                           rows[0] = search(c, rs);
                       });
                   }};
        Side libmdb{"libmdb, fresh",
                    [&](int n) { return bench::common::timed(n, [&] { rows[1] = mdbtoolsSearch(cat.path); }); }};
        Side mdbReader{"mdb-reader, fresh",
                       [&](int n) { return node.ask("search\t" + cat.path + "\t" + toUtf8(kText), n, rows[2]); }};
        // As the program refreshes its list: one connection and one record
        // set for every search.
        Connection rereading;
        if (!rereading.open(cs)) std::abort();
        rereading.keepReads(false);
        RecordSet kept, reused;
        Side open{"ours, open connection, re-reading",
                  [&](int n) { return bench::common::timed(n, [&] { rows[3] = search(rereading, kept); }); }};
        Side reuse{"ours, open connection, reusing",
                   [&](int n) { return bench::common::timed(n, [&] { rows[5] = search(connection, reused); }); }};
        // The same open on the same connection, nothing read back.
        RecordSet reusedOpen;
        Command reuseCommand;
        reuseCommand.setText(kSearch);
        reuseCommand.setParameter(u"%" + kText + u"%");
        Side reuseOpen{"ours, open connection, reusing: the open alone", [&](int n) {
                           return bench::common::timed(n, [&] {
                               if (!reusedOpen.open(connection, reuseCommand)) std::abort();
                           });
                       }};
        Side raw{"floor", [&](int n) { return bench::common::timed(n, [&] { rows[4] = floor.search(); }); }};
        Breakdown steps(cs, cat.path, rereading);
        Side stepped{"ours, open connection, step by step", [&](int n) { return steps.run(n); }};
        Side floorReads{"floor's page reads alone",
                        [&](int n) { return bench::common::timed(n, [&] { floor.readPages(); }); }};
        bench::common::interleave({&fresh, &libmdb, &mdbReader, &open, &raw, &reuse, &reuseOpen, &stepped, &floorReads},
                                  rounds, seconds);

        std::printf("\n%s rows (%s; %s pages of the table's, file %s bytes)\n",
                    bench::common::grouped(cat.rows).c_str(), cat.what.c_str(),
                    bench::common::grouped(floor.pages()).c_str(),
                    bench::common::grouped(size_t(std::filesystem::file_size(cat.path))).c_str());
        int side = 0;
        for (const Side* s : {&fresh, &libmdb, &mdbReader, &open, &raw, &reuse}) {
            const double m = s->median();
            if (m < 0)
                std::printf("  %-52s %12s\n", s->name.c_str(), "not available");
            else
                std::printf("  %-52s %10.1f us %8.1f ns/row %8zu found\n", s->name.c_str(), m, m * 1000 / cat.rows,
                            rows[side]);
            ++side;
        }
        Figures f{cat.rows,           fresh.median(),     libmdb.median(),
                  mdbReader.median(), open.median(),      raw.median(),
                  reuse.median(),     reuseOpen.median(), {}};
        const double peer = f.node > 0 ? std::min(f.libmdb, f.node) : f.libmdb;
        const double peerGoal = cat.rows < 10000 ? 10 : 8;
        std::printf("  ratio: faster peer over ours fresh (re-reading) %6.1fx  (goal >= %.0fx)\n", peer / f.fresh,
                    peerGoal);
        std::printf("  ratio: faster peer over ours reusing            %6.1fx  (goal >= %.0fx)\n", peer / f.reuse,
                    kReuseGoal);
        std::printf("  ratio: ours re-reading over floor               %6.1fx  (goal <= %.0fx)\n", f.open / f.floor,
                    kFloorGoal);
        f.steps = explain(steps, f, peer, peerGoal, floorReads.median());
        all.push_back(f);
    }
    const Figures& small = all.front();
    const Figures& large = all.back();
    auto perRow = [&](double Figures::*side) { return (large.*side / large.rows) / (small.*side / small.rows); };
    std::printf("\ntime per row at %s rows over the time per row at %s (goal <= 1.3):\n",
                bench::common::grouped(large.rows).c_str(), bench::common::grouped(small.rows).c_str());
    std::printf("  ours, fresh %.2f; ours, open connection %.2f; floor %.2f; libmdb %.2f; mdb-reader %.2f\n",
                perRow(&Figures::fresh), perRow(&Figures::open), perRow(&Figures::floor), perRow(&Figures::libmdb),
                perRow(&Figures::node));
    if (perRow(&Figures::open) > 1.3) {
        // Each step's share of what a row costs more at the large size.
        std::vector<Part> growth;
        double all = 0;
        for (size_t k = 0; k < small.steps.size(); ++k) {
            const double extra = large.steps[k].us / large.rows - small.steps[k].us / small.rows;
            growth.push_back({small.steps[k].what, extra});
            all += extra;
        }
        std::printf("  not met, ours on an open connection %.2f: of what a row costs more, the largest shares are %s\n",
                    perRow(&Figures::open), largest(growth, all).c_str());
    }
    return 0;
}
