#include "jet/format/pages.h"

#include <algorithm>

namespace jet::format {

namespace {

// Single pages held before releaseSingles() lets them go: enough for a row
// that overflows to another page and a short chain of long value rows.
constexpr size_t kMostSingles = 8;

}  // namespace

struct Pages::Reader {
    const PageFile& file;
    const Header& header;
    std::vector<uint8_t> run;
    uint32_t runFirst = 0, runCount = 0;
    struct Single {
        uint32_t number;
        // Held by pointer so that growth of `singles` moves the pointers and not the page bytes,
        // which earlier `Bytes` still view.
        std::unique_ptr<uint8_t[]> bytes;
    };
    std::vector<Single> singles;

    // `into` must be a whole number of pages; each is deciphered under its own page number, not
    // its place in the run.
    void read(uint32_t first, std::span<uint8_t> into) const {
        file.read(uint64_t(first) * kPageSize, into);
        for (size_t i = 0; i < into.size() / kPageSize; ++i)
            decipherPage(header, first + uint32_t(i), into.subspan(i * kPageSize, kPageSize));
    }
};

const char* pageTypeName(uint8_t type) {
    switch (static_cast<PageType>(type)) {
    case PageType::DatabaseDefinition:
        return "database definition";
    case PageType::Data:
        return "data";
    case PageType::TableDefinition:
        return "table definition";
    case PageType::IndexNode:
        return "index node";
    case PageType::IndexLeaf:
        return "index leaf";
    case PageType::UsageMap:
        return "usage map";
    }
    return "unknown";
}

Pages::Pages(std::span<const uint8_t> file) : file_(file), count_(static_cast<uint32_t>(file.size() / kPageSize)) {}

// A partial page at the end is not counted.
Pages::Pages(const PageFile& file, const Header& header)
    : count_(static_cast<uint32_t>(std::min<uint64_t>(file.size() / kPageSize, UINT32_MAX))),
      reader_(std::make_unique<Reader>(Reader{file, header, {}, 0, 0, {}})) {}

Pages::~Pages() = default;

Bytes Pages::page(uint32_t number, const char* what) const {
    if (number >= count())
        fail("", std::string(what) + " points to page " + std::to_string(number) + ", but the file has only " +
                     std::to_string(count()) + " pages");
    if (!reader_) return Bytes(file_.subspan(size_t(number) * kPageSize, kPageSize), {"page", number});
    Reader& r = *reader_;
    if (number - r.runFirst < r.runCount)
        return Bytes(std::span(r.run).subspan(size_t(number - r.runFirst) * kPageSize, kPageSize), {"page", number});
    for (const Reader::Single& s : r.singles)
        if (s.number == number) return Bytes({s.bytes.get(), kPageSize}, {"page", number});
    Reader::Single s{number, std::make_unique<uint8_t[]>(kPageSize)};
    r.read(number, {s.bytes.get(), kPageSize});
    r.singles.push_back(std::move(s));
    return Bytes({r.singles.back().bytes.get(), kPageSize}, {"page", number});
}

Bytes Pages::page(uint32_t number, PageType type, const char* what) const {
    Bytes p = page(number, what);
    if (p.u8(0) != static_cast<uint8_t>(type))
        fail(p.where(), std::string(what) + ": expected a " + pageTypeName(static_cast<uint8_t>(type)) +
                            " page, found page type " + std::to_string(p.u8(0)) + " (" + pageTypeName(p.u8(0)) + ")");
    return p;
}

void Pages::loadRun(uint32_t first, uint32_t count) const {
    if (!reader_) return;
    Reader& r = *reader_;
    // The run is marked empty before its buffer is overwritten, so a failed read cannot leave
    // stale or partial pages to serve.
    r.runCount = 0;
    if (first >= count_) return;
    // With 100 pages, a run of 16 from page 95 is cut to 5.
    count = std::min({count, kRunPages, count_ - first});
    r.run.resize(size_t(kRunPages) * kPageSize);
    r.read(first, std::span(r.run).first(size_t(count) * kPageSize));
    r.runFirst = first;
    r.runCount = count;
}

void Pages::releaseSingles() const {
    // Clears all of them, not just the surplus; `page()` itself never evicts, so one row may hold
    // more.
    if (reader_ && reader_->singles.size() > kMostSingles) reader_->singles.clear();
}

}  // namespace jet::format
