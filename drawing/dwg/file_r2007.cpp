// 2007 (AC1021): a layout of its own. The file header at 0x80, the page
// map, the section map and most data pages are Reed-Solomon coded: each
// block of 255 bytes carries 239 (system pages) or 251 (data pages) bytes of
// data and parity, the blocks' bytes interleaved. An intact file needs no
// correction, so only the data bytes are gathered. Pages are compressed
// with a second LZ variant (see compression.h).
#include <algorithm>
#include <bit>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "drawing/dwg/compression.h"
#include "drawing/dwg/containers.h"

namespace drawing::dwg {

namespace {

constexpr size_t kBlockSize = 255;
constexpr size_t kSystemBlockData = 239;
constexpr size_t kDataBlockData = 251;

// The coded file header: three blocks at 0x80, holding a 32-byte prefix
// (checksums, a key, the compressed size) and the compressed header.
constexpr uint64_t kFileHeaderAt = 0x80;
constexpr size_t kFileHeaderBlocks = 3;
constexpr size_t kFileHeaderPrefix = 32;
constexpr uint64_t kCompressedSizeAt = 24;
constexpr size_t kHeaderSize = 0x110;
// Fields of the decompressed header (8 bytes each).
constexpr uint64_t kPageMapFactorAt = 24, kPageMapOffsetAt = 56, kPageMapStoredAt = 80, kPageMapSizeAt = 88;
constexpr uint64_t kSectionMapStoredAt = 176, kSectionMapIdAt = 192, kSectionMapSizeAt = 200, kSectionMapFactorAt = 216;
// Pages begin after the header's blocks.
constexpr uint64_t kFirstPageAddress = 0x480;

// The section map: per section eight longs, then its name (UTF-16), then
// seven longs per page.
constexpr size_t kSectionHeaderSize = 64;
// A section header's fields, from its start; its name follows it.
constexpr uint64_t kSectionSizeAt = 0, kSectionEncryptionAt = 16, kSectionNameBytesAt = 32, kSectionEncodingAt = 48,
                   kSectionPageCountAt = 56;
constexpr size_t kSectionPageSize = 56;
// A section page's fields.
constexpr uint64_t kSectionPageOffsetAt = 0, kSectionPageIdAt = 16, kSectionPageSizeAt = 24, kSectionPageStoredAt = 32;
// Page map: an entry a page, its size and id (a negative id: a gap).
constexpr uint64_t kPageEntrySize = 16, kPageSizeAt = 0, kPageIdAt = 8;
constexpr uint64_t kReedSolomonCoded = 4;

// A correction factor (how many times a system page's data is repeated
// before coding) above this is damage.
constexpr uint64_t kMaxFactor = 64;

// Byte j of block i, of `blocks` interleaved ones, from in[j * blocks + i]
// to out[i * dataPerBlock + j]: a transposition, done eight by eight bytes
// in 64-bit words where they are little-endian (three rounds of swaps
// within the words), the rest byte by byte.
void deinterleave(const uint8_t* in, uint64_t blocks, size_t dataPerBlock, uint8_t* out) {
    size_t j = 0;
    for (; std::endian::native == std::endian::little && j + 8 <= dataPerBlock; j += 8) {
        uint64_t i = 0;
        for (; i + 8 <= blocks; i += 8) {
            uint64_t rows[8];
            for (size_t k = 0; k < 8; ++k) std::memcpy(&rows[k], in + (j + k) * blocks + i, 8);
            constexpr uint64_t kHalves = 0x00000000FFFFFFFF, kQuarters = 0x0000FFFF0000FFFF,
                               kEighths = 0x00FF00FF00FF00FF;
            for (size_t k : {0, 1, 2, 3}) {
                const uint64_t a = rows[k], b = rows[k + 4];
                rows[k] = (a & kHalves) | b << 32;
                rows[k + 4] = a >> 32 | (b & ~kHalves);
            }
            for (size_t k : {0, 1, 4, 5}) {
                const uint64_t a = rows[k], b = rows[k + 2];
                rows[k] = (a & kQuarters) | (b & kQuarters) << 16;
                rows[k + 2] = (a >> 16 & kQuarters) | (b & ~kQuarters);
            }
            for (size_t k : {0, 2, 4, 6}) {
                const uint64_t a = rows[k], b = rows[k + 1];
                rows[k] = (a & kEighths) | (b & kEighths) << 8;
                rows[k + 1] = (a >> 8 & kEighths) | (b & ~kEighths);
            }
            for (size_t c = 0; c < 8; ++c) std::memcpy(out + (i + c) * dataPerBlock + j, &rows[c], 8);
        }
        for (; i < blocks; ++i)
            for (size_t k = 0; k < 8; ++k) out[i * dataPerBlock + j + k] = in[(j + k) * blocks + i];
    }
    for (; j < dataPerBlock; ++j)
        for (uint64_t i = 0; i < blocks; ++i) out[i * dataPerBlock + j] = in[j * blocks + i];
}

class File2007 {
    struct PageAddress {
        uint64_t address = 0;
        uint64_t size = 0;
    };
    struct SectionPage {
        uint64_t offset = 0;
        uint64_t id = 0;
        uint64_t size = 0;    // decompressed
        uint64_t stored = 0;  // compressed
    };
    struct SectionInfo {
        std::u16string name;
        uint64_t size = 0;
        bool encrypted = false;
        bool coded = false;
        std::vector<SectionPage> pages;
    };

public:
    explicit File2007(std::span<const uint8_t> file) : file_(file), budget_(file.size()) {}

    void open() {
        codePage_ = readPlainHeader(file_);

        std::vector<uint8_t> coded = gather(kFileHeaderAt, kFileHeaderBlocks, kSystemBlockData, "file header");
        ByteReader prefix(coded, Place{"file header"});
        // Read as signed because the sign selects the form. It is widened to 64 bits before
        // negation, since -2^31 has no positive counterpart in 32 bits.
        int32_t stored = static_cast<int32_t>(prefix.u32(kCompressedSizeAt, "compressed size"));
        // Starts as zeros, so fields beyond a short stored header read as 0 rather than failing
        // here; a factor of 0 is then refused by systemPage.
        std::vector<uint8_t> header(kHeaderSize);
        if (stored < 0) {
            // A negative size: the header is stored as it is.
            uint64_t size = uint64_t(-int64_t(stored));
            auto raw = prefix.bytes(kFileHeaderPrefix, size, "header data");
            std::copy_n(raw.begin(), std::min(raw.size(), header.size()), header.begin());
        } else {
            decompress2007(prefix.bytes(kFileHeaderPrefix, uint64_t(stored), "header data"), header,
                           Place{"file header"});
        }
        ByteReader fields(header, Place{"file header"});

        uint64_t pageMapAt = fields.u64(kPageMapOffsetAt, "page map offset");
        if (pageMapAt > file_.size()) fields.bad("the page map lies outside the file");
        std::vector<uint8_t> pageMap = systemPage(kFirstPageAddress + pageMapAt, fields.u64(kPageMapStoredAt, ""),
                                                  fields.u64(kPageMapSizeAt, "page map size"),
                                                  fields.u64(kPageMapFactorAt, "page map factor"), "page map");
        readPageMap(pageMap);

        uint64_t sectionMapId = fields.u64(kSectionMapIdAt, "section map id");
        auto found = pages_.find(sectionMapId);
        if (found == pages_.end()) fields.bad("the section map's page is not in the page map");
        readSectionMap(systemPage(found->second.address, fields.u64(kSectionMapStoredAt, "section map size"),
                                  fields.u64(kSectionMapSizeAt, "section map size"),
                                  fields.u64(kSectionMapFactorAt, "section map factor"), "section map"));
    }

    uint16_t codePage() const { return codePage_; }

    // The whole of a named section, decompressed.
    std::vector<uint8_t> section(const SectionName& wanted) { return whole(opened(wanted), wanted.label); }

    // A named section's data as the objects are read from it: a page at a
    // time where its pages lie one after another from its start (as every
    // writer lays them out), else whole.
    std::unique_ptr<ObjectData> sectionData(const SectionName& wanted) {
        const SectionInfo& info = opened(wanted);
        bool inOrder = !info.pages.empty();
        uint64_t next = 0, largest = 0;
        for (const SectionPage& page : info.pages) {
            inOrder = inOrder && page.offset == next && page.size > 0 && page.size <= info.size - next;
            if (!inOrder) break;
            next += page.size;
            largest = std::max(largest, page.size);
        }
        if (!inOrder || next != info.size) return std::make_unique<HeldData>(whole(info, wanted.label));
        std::vector<uint64_t> starts, addresses;
        for (const SectionPage& page : info.pages) {
            starts.push_back(page.offset);
            addresses.push_back(addressOf(page, info, wanted.label));
        }
        return std::make_unique<Pages>(*this, info, std::move(starts), std::move(addresses), largest, wanted.label);
    }

private:
    std::vector<uint8_t> whole(const SectionInfo& info, const char* label) {
        std::vector<uint8_t> data(info.size);
        for (const SectionPage& page : info.pages) {
            uint64_t address = addressOf(page, info, label);
            readPage(page, address, info.coded, std::span<uint8_t>(data.data() + page.offset, page.size), label);
        }
        return data;
    }

    // The pages of a section laid out in order, each decompressed when an
    // object is read from it.
    class Pages final : public PagedData {
    public:
        Pages(File2007& file, const SectionInfo& info, std::vector<uint64_t> starts, std::vector<uint64_t> addresses,
              uint64_t largest, const char* label)
            : PagedData(info.size, std::move(starts), static_cast<size_t>(largest)),
              file_(file),
              info_(info),
              addresses_(std::move(addresses)),
              label_(label) {}

    private:
        size_t load(size_t index, std::span<uint8_t> out) override {
            const SectionPage& page = info_.pages[index];
            return file_.readPage(page, addresses_[index], info_.coded, out.first(page.size), label_);
        }

        File2007& file_;
        const SectionInfo& info_;
        std::vector<uint64_t> addresses_;
        const char* label_;
    };

    // A named section, checked before any of it is read.
    const SectionInfo& opened(const SectionName& wanted) {
        const std::u16string name(wanted.name, wanted.name + std::strlen(wanted.name));
        auto found = std::find_if(sections_.begin(), sections_.end(), [&](const auto& s) { return s.name == name; });
        ByteReader where(file_, Place{wanted.label});
        if (found == sections_.end()) where.bad("the drawing has no such section");
        const SectionInfo& info = *found;
        if (info.encrypted)
            where.bad("the section is encrypted: the drawing is protected by a password",
                      DrawingErrorKind::passwordProtected);
        budget_.take(info.size, where);
        return info;
    }

    uint64_t addressOf(const SectionPage& page, const SectionInfo& info, const char* label) const {
        ByteReader where(file_, Place{label});
        auto address = pages_.find(page.id);
        if (address == pages_.end())
            where.bad(std::string("page ") + std::to_string(page.id) + " is not in the page map");
        if (page.offset > info.size || page.size > info.size - page.offset)
            where.bad("a page lies outside the section");
        return address->second.address;
    }

    // Decompresses one page of a section into `out` (its declared size);
    // returns the bytes written.
    size_t readPage(const SectionPage& page, uint64_t address, bool coded, std::span<uint8_t> out, const char* label) {
        ByteReader where(file_, Place{label});
        // Counted at each read: the section map may list a page many times.
        budget_.take(page.size, where);
        budget_.take(page.stored, where);
        std::span<const uint8_t> stored;
        if (coded) {
            uint64_t padded = (page.stored + 7) & ~uint64_t(7);
            uint64_t blocks = (padded + kDataBlockData - 1) / kDataBlockData;
            gather(address, blocks, kDataBlockData, label, gathered_);
            stored = gathered_;
        } else {
            stored = where.bytes(address, page.stored, "page data");
        }
        if (page.stored > stored.size()) where.bad("a page's data is shorter than its declared size");
        std::span<const uint8_t> input = stored.first(page.stored);
        if (page.stored < page.size) return decompress2007(input, out, Place{label});
        std::copy_n(input.begin(), out.size(), out.begin());
        return out.size();
    }

private:
    // The data bytes of `blocks` interleaved blocks at `address`: byte j of
    // block i lies at j * blocks + i.
    void gather(uint64_t address, uint64_t blocks, size_t dataPerBlock, const char* label, std::vector<uint8_t>& data) {
        ByteReader reader(file_, Place{label});
        if (blocks > file_.size() / kBlockSize) reader.bad("its coded blocks run past the end of the file");
        auto coded = reader.bytes(address, blocks * kBlockSize, "coded blocks");
        budget_.take(blocks * dataPerBlock, reader);
        data.resize(blocks * dataPerBlock);
        deinterleave(coded.data(), blocks, dataPerBlock, data.data());
    }
    std::vector<uint8_t> gather(uint64_t address, uint64_t blocks, size_t dataPerBlock, const char* label) {
        std::vector<uint8_t> data;
        gather(address, blocks, dataPerBlock, label, data);
        return data;
    }

    std::vector<uint8_t> systemPage(uint64_t address, uint64_t stored, uint64_t size, uint64_t factor,
                                    const char* label) {
        ByteReader where(file_, Place{label});
        if (factor == 0 || factor > kMaxFactor)
            where.bad(std::string("a correction factor of ") + std::to_string(factor));
        // Bounding stored here, and factor above, keeps the product below from overflowing.
        if (stored > file_.size()) where.bad("its data is larger than the file");
        // 300 stored bytes with a factor of 2 round up to 304, make 608, and fill 3 blocks of 239.
        // The first copy starts at byte 0, so the repeats are gathered but not used.
        uint64_t padded = ((stored + 7) & ~uint64_t(7)) * factor;
        std::vector<uint8_t> data =
            gather(address, (padded + kSystemBlockData - 1) / kSystemBlockData, kSystemBlockData, label);
        budget_.take(size, where);
        std::vector<uint8_t> plain(size);
        if (stored > data.size()) where.bad("its data is longer than its blocks");
        std::span<const uint8_t> input(data.data(), stored);
        if (stored < size) {
            // Cut to the returned count, because both map parsers run until their bytes end and
            // would take leftover zeros for entries.
            plain.resize(decompress2007(input, plain, Place{label}));
        } else {
            std::copy_n(input.begin(), size, plain.begin());
        }
        return plain;
    }

    void readPageMap(std::span<const uint8_t> map) {
        ByteReader reader(map, Place{"page map"});
        uint64_t address = kFirstPageAddress;
        for (uint64_t at = 0; reader.contains(at, kPageEntrySize); at += kPageEntrySize) {
            uint64_t size = reader.u64(at + kPageSizeAt, "page size");
            int64_t id = static_cast<int64_t>(reader.u64(at + kPageIdAt, "page id"));
            if (size > file_.size()) reader.bad("a page larger than the file");
            if (id >= 0) pages_.emplace(static_cast<uint64_t>(id), PageAddress{address, size});
            address += size;
        }
    }

    void readSectionMap(std::span<const uint8_t> map) {
        ByteReader reader(map, Place{"section map"});
        for (uint64_t at = 0; reader.contains(at, kSectionHeaderSize);) {
            SectionInfo info;
            info.size = reader.u64(at + kSectionSizeAt, "section size");
            info.encrypted = reader.u64(at + kSectionEncryptionAt, "encryption") != 0;
            uint64_t nameBytes = reader.u64(at + kSectionNameBytesAt, "name length");
            info.coded = reader.u64(at + kSectionEncodingAt, "encoding") == kReedSolomonCoded;
            uint64_t pageCount = reader.u64(at + kSectionPageCountAt, "page count");
            at += kSectionHeaderSize;
            auto name = reader.bytes(at, nameBytes, "section name");
            for (size_t i = 0; i + 1 < name.size(); i += 2) {
                char16_t c = char16_t(name[i] | name[i + 1] << 8);
                if (c == 0) break;
                info.name.push_back(c);
            }
            at += nameBytes;
            if (pageCount > (map.size() - at) / kSectionPageSize)
                reader.bad("a section lists more pages than it holds");
            for (uint64_t p = 0; p < pageCount; ++p) {
                SectionPage page;
                page.offset = reader.u64(at + kSectionPageOffsetAt, "page offset");
                page.id = reader.u64(at + kSectionPageIdAt, "page id");
                page.size = reader.u64(at + kSectionPageSizeAt, "page size");
                page.stored = reader.u64(at + kSectionPageStoredAt, "page data size");
                at += kSectionPageSize;
                info.pages.push_back(page);
            }
            sections_.push_back(std::move(info));
        }
    }

    std::span<const uint8_t> file_;
    DecompressionBudget budget_;
    uint16_t codePage_ = 0;
    std::unordered_map<uint64_t, PageAddress> pages_;
    std::vector<SectionInfo> sections_;
    // A coded page's data bytes, gathered from its blocks.
    std::vector<uint8_t> gathered_;
};

}  // namespace

void readR2007(std::span<const uint8_t> file, ContentsSink& out) {
    File2007 container(file);
    container.open();
    std::vector<uint8_t> handles = container.section(kHandlesSection);
    std::unique_ptr<ObjectData> objects = container.sectionData(kObjectsSection);
    ObjectReader reader(Release::r2007, container.codePage());
    reader.setClasses(readClassesOf([&] { return container.section(kClassesSection); }, Release::r2007, false));
    reader.read(*objects, ObjectMap(handles, objects->size()));
    reader.finish(*objects, out);
}

}  // namespace drawing::dwg
