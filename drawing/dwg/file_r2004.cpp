// 2004, 2010, 2013 and 2018: an encrypted header at 0x80 locates the page
// map (every page's number and size, hence its address) and the section
// map (each named section's pages); the pages hold compressed data.
#include <algorithm>
#include <unordered_map>
#include <vector>

#include "drawing/dwg/compression.h"
#include "drawing/dwg/containers.h"

namespace drawing::dwg {

namespace {

// The encrypted header.
constexpr uint64_t kEncryptedHeaderAt = 0x80;
constexpr size_t kEncryptedHeaderSize = 0x6C;
// As an array it keeps its terminating NUL, so sizeof gives 12 and the comparison in open() covers
// that zero byte too.
constexpr char kHeaderSignature[] = "AcFssFcAJMB";
constexpr uint64_t kPageMapAddressAt = 0x54, kSectionMapIdAt = 0x5C;
// Page addresses count from the end of the header pages.
constexpr uint64_t kFirstPageAddress = 0x100;

// System pages (the page map, the section map).
constexpr uint32_t kPageMapType = 0x41630E3B, kSectionMapType = 0x4163003B;
constexpr size_t kSystemPageHeaderSize = 20;
constexpr uint32_t kCompressed = 2;

// Data pages.
constexpr uint32_t kDataPageType = 0x4163043B;
constexpr size_t kDataPageHeaderSize = 32;
constexpr uint32_t kDataPageMask = 0x4164536B;
constexpr uint64_t kDataPageStoredSizeAt = 8;
// Sections use pages of 0x7400 bytes, uncompressed ones a little more;
// far larger ones are damage.
constexpr uint32_t kMaxPageSize = 1u << 20;

// Section map: a header of five longs, then each section's description.
constexpr size_t kSectionMapHeaderSize = 20;
constexpr size_t kSectionDescriptionSize = 96;  // RLL size, 6 RL, 64-byte name
// A description's fields, from its start.
constexpr uint64_t kSectionSizeAt = 0, kSectionPageCountAt = 8, kSectionMaxPageSizeAt = 12, kSectionCompressionAt = 20,
                   kSectionEncryptionAt = 28, kSectionNameAt = 32;
constexpr size_t kSectionNameSize = 64;
constexpr size_t kSectionPageEntrySize = 16;  // RL page, RL data size, RLL offset
constexpr uint64_t kSectionPageNumberAt = 0, kSectionPageOffsetAt = 8;

// Page map: an entry a page, its number and size; a gap's entry (a
// negative number) goes on with its parent, left and right neighbours, and
// a zero.
constexpr uint64_t kPageEntrySize = 8, kPageNumberAt = 0, kPageSizeAt = 4;
constexpr uint64_t kPageGapSize = 16;

// XOR undoes itself, so running the generator over the stored bytes gives the plain ones. The work
// is done on a copy because the file's bytes are read-only.
std::vector<uint8_t> decryptHeader(std::span<const uint8_t> file) {
    ByteReader reader(file, Place{"file header"});
    auto encrypted = reader.bytes(kEncryptedHeaderAt, kEncryptedHeaderSize, "encrypted header");
    std::vector<uint8_t> plain(encrypted.begin(), encrypted.end());
    // The mask is the byte stream of a linear congruential generator.
    uint32_t seed = 1;
    for (auto& byte : plain) {
        // Unsigned arithmetic wraps at 32 bits, which the generator depends on. The first step
        // gives 0x343FD + 0x269EC3 = 0x29E2C0, and its bits 16 to 23 make the first mask byte
        // 0x29.
        seed = seed * 0x343FD + 0x269EC3;
        byte ^= static_cast<uint8_t>(seed >> 16);
    }
    return plain;
}

class File2004 {
    struct SectionPage {
        uint32_t number = 0;
        uint64_t offset = 0;
    };
    struct SectionInfo {
        std::string name;
        const char* label = "section";
        uint64_t size = 0;
        uint32_t maxPageSize = 0;
        bool compressed = false;
        bool encrypted = false;
        std::vector<SectionPage> pages;
    };

public:
    File2004(std::span<const uint8_t> file) : file_(file), budget_(file.size()) {}

    // The order is fixed by what each step yields: the decrypted header gives the page map's
    // address, the page map turns page numbers into addresses, and the section map is itself found
    // by page number.
    void open() {
        codePage_ = readPlainHeader(file_);

        std::vector<uint8_t> plain = decryptHeader(file_);
        ByteReader decrypted(plain, Place{"encrypted header"});
        if (!std::equal(kHeaderSignature, kHeaderSignature + sizeof kHeaderSignature, plain.begin()))
            decrypted.bad("its signature is not \"AcFssFcAJMB\"");
        uint64_t pageMapAddress = decrypted.u64(kPageMapAddressAt, "page map address");
        uint32_t sectionMapId = decrypted.u32(kSectionMapIdAt, "section map id");
        // Tested before 0x100 is added, so that an address near 2^64 cannot wrap round to a small
        // one that looks valid.
        if (pageMapAddress > file_.size()) decrypted.bad("the page map lies outside the file");

        std::vector<uint8_t> pageMap = systemPage(pageMapAddress + kFirstPageAddress, kPageMapType, "page map");
        readPageMap(pageMap);
        auto found = pages_.find(sectionMapId);
        if (found == pages_.end()) decrypted.bad("the section map's page is not in the page map");
        readSectionMap(systemPage(found->second, kSectionMapType, "section map"));
    }

    uint16_t codePage() const { return codePage_; }

    // The whole of a named section, decompressed.
    std::vector<uint8_t> section(const std::string& name) { return whole(opened(name)); }

    // A named section's data as the objects are read from it: a page at a
    // time where its pages lie one after another from its start, each of
    // the section's page size (as every writer lays them out), else whole.
    std::unique_ptr<ObjectData> sectionData(const std::string& name) {
        const SectionInfo& info = opened(name);
        const uint64_t pageSize = info.maxPageSize;
        bool inOrder = pageSize > 0 && !info.pages.empty() && (info.pages.size() - 1) * pageSize < info.size &&
                       info.pages.size() * pageSize >= info.size;
        for (size_t i = 0; inOrder && i < info.pages.size(); ++i) inOrder = info.pages[i].offset == i * pageSize;
        if (!inOrder) return std::make_unique<HeldData>(whole(info));
        ByteReader where(file_, Place{info.label});
        std::vector<uint64_t> starts, addresses;
        for (const auto& entry : info.pages) {
            auto address = pages_.find(entry.number);
            if (address == pages_.end())
                where.bad(std::string("page ") + std::to_string(entry.number) + " is not in the page map");
            starts.push_back(entry.offset);
            addresses.push_back(address->second);
        }
        return std::make_unique<Pages>(*this, info, std::move(starts), std::move(addresses));
    }

private:
    std::vector<uint8_t> whole(const SectionInfo& info) {
        ByteReader where(file_, Place{info.label});
        std::vector<uint8_t> data(info.size);
        // A page decompresses to its full size even where the section ends
        // within it; the rest is padding.
        std::vector<uint8_t> page(info.maxPageSize);
        for (const auto& entry : info.pages) {
            auto address = pages_.find(entry.number);
            if (address == pages_.end())
                where.bad(std::string("page ") + std::to_string(entry.number) + " is not in the page map");
            if (entry.offset > info.size) where.bad("a page starts past the section's end");
            size_t written = readDataPage(address->second, info.compressed, page, info.label);
            size_t used = static_cast<size_t>(std::min<uint64_t>(written, info.size - entry.offset));
            std::copy_n(page.begin(), used, data.begin() + static_cast<ptrdiff_t>(entry.offset));
        }
        return data;
    }

    // The pages of a section laid out in order, each decompressed when an
    // object is read from it.
    class Pages final : public PagedData {
    public:
        Pages(File2004& file, const SectionInfo& info, std::vector<uint64_t> starts, std::vector<uint64_t> addresses)
            : PagedData(info.size, std::move(starts), info.maxPageSize),
              file_(file),
              info_(info),
              addresses_(std::move(addresses)) {}

    private:
        size_t load(size_t index, std::span<uint8_t> out) override {
            return file_.readDataPage(addresses_[index], info_.compressed, out, info_.label);
        }

        File2004& file_;
        const SectionInfo& info_;
        std::vector<uint64_t> addresses_;
    };

    // A named section, checked before any of it is read.
    const SectionInfo& opened(const std::string& name) {
        auto found = std::find_if(sections_.begin(), sections_.end(), [&](const auto& s) { return s.name == name; });
        if (found == sections_.end()) ByteReader({}, Place{"section map"}).bad("no section " + name);
        const SectionInfo& info = *found;
        ByteReader where(file_, Place{info.label});
        if (info.encrypted)
            where.bad("the section is encrypted: the drawing is protected by a password",
                      DrawingErrorKind::passwordProtected);
        if (info.maxPageSize > kMaxPageSize)
            where.bad(std::string("pages of ") + std::to_string(info.maxPageSize) + " bytes");
        budget_.take(info.size, where);
        budget_.take(info.maxPageSize, where);
        return info;
    }

    std::vector<uint8_t> systemPage(uint64_t address, uint32_t type, const char* label) {
        ByteReader page(file_, Place{label});
        if (page.u32(address, "page type") != type) page.bad("its page does not begin with its type");
        uint32_t plainSize = page.u32(address + 4, "decompressed size");
        uint32_t storedSize = page.u32(address + 8, "compressed size");
        uint32_t compression = page.u32(address + 12, "compression type");
        auto stored = page.bytes(address + kSystemPageHeaderSize, storedSize, "page data");
        budget_.take(plainSize, page);
        std::vector<uint8_t> plain(plainSize);
        if (compression == kCompressed) {
            // Cut to the count that decompress2004 returns, so that readPageMap, which runs until
            // its bytes end, does not take unfilled zeros for entries.
            plain.resize(decompress2004(stored, plain, Place{label}));
        } else {
            if (storedSize < plainSize) page.bad("its data is shorter than its declared size");
            std::copy_n(stored.begin(), plainSize, plain.begin());
        }
        return plain;
    }

    void readPageMap(std::span<const uint8_t> map) {
        ByteReader reader(map, Place{"page map"});
        uint64_t address = kFirstPageAddress;
        for (uint64_t at = 0; reader.contains(at, kPageEntrySize);) {
            int32_t number = static_cast<int32_t>(reader.u32(at + kPageNumberAt, "page number"));
            uint32_t size = reader.u32(at + kPageSizeAt, "page size");
            at += kPageEntrySize;
            if (number >= 0) {
                pages_.emplace(static_cast<uint32_t>(number), address);
            } else {
                at += kPageGapSize;
            }
            address += size;
        }
    }

    void readSectionMap(std::span<const uint8_t> map) {
        ByteReader reader(map, Place{"section map"});
        uint32_t count = reader.u32(0, "section count");
        if (count > map.size() / kSectionDescriptionSize) reader.bad(std::to_string(count) + " sections");
        uint64_t at = kSectionMapHeaderSize;
        for (uint32_t i = 0; i < count; ++i) {
            SectionInfo info;
            info.size = reader.u64(at + kSectionSizeAt, "section size");
            uint32_t pageCount = reader.u32(at + kSectionPageCountAt, "page count");
            info.maxPageSize = reader.u32(at + kSectionMaxPageSizeAt, "page size");
            info.compressed = reader.u32(at + kSectionCompressionAt, "compression") == kCompressed;
            info.encrypted = reader.u32(at + kSectionEncryptionAt, "encryption") == 1;
            auto name = reader.bytes(at + kSectionNameAt, kSectionNameSize, "section name");
            info.name.assign(name.begin(), std::find(name.begin(), name.end(), 0));
            at += kSectionDescriptionSize;
            if (pageCount > (map.size() - std::min<uint64_t>(at, map.size())) / kSectionPageEntrySize)
                reader.bad("section " + info.name + " lists more pages than the map holds");
            for (uint32_t p = 0; p < pageCount; ++p) {
                SectionPage page;
                page.number = reader.u32(at + kSectionPageNumberAt, "page number");
                page.offset = reader.u64(at + kSectionPageOffsetAt, "page offset");
                at += kSectionPageEntrySize;
                info.pages.push_back(page);
            }
            for (const SectionName& known : {kHandlesSection, kObjectsSection, kClassesSection})
                if (info.name == known.name) info.label = known.label;
            sections_.push_back(std::move(info));
        }
    }

    size_t readDataPage(uint64_t address, bool compressed, std::span<uint8_t> out, const char* label) {
        ByteReader page(file_, Place{label});
        auto stored = page.bytes(address, kDataPageHeaderSize, "page header");
        uint32_t mask = kDataPageMask ^ static_cast<uint32_t>(address);
        uint8_t header[kDataPageHeaderSize];
        for (size_t i = 0; i < kDataPageHeaderSize; ++i) header[i] = stored[i] ^ uint8_t(mask >> (8 * (i % 4)));
        ByteReader plain(header, Place{label});
        if (plain.u32(0, "page type") != kDataPageType) page.bad("a data page does not begin with its type");
        auto data =
            page.bytes(address + kDataPageHeaderSize, plain.u32(kDataPageStoredSizeAt, "data size"), "page data");
        // Counted at each read: the section map may list a page many times.
        budget_.take(data.size() + out.size(), page);
        if (compressed) return decompress2004(data, out, Place{label});
        size_t size = std::min<size_t>(data.size(), out.size());
        std::copy_n(data.begin(), size, out.begin());
        return size;
    }

    std::span<const uint8_t> file_;
    // Shared by system pages and sections, so their sizes add up against one allowance.
    DecompressionBudget budget_;
    uint16_t codePage_ = 0;
    std::unordered_map<uint32_t, uint64_t> pages_;
    std::vector<SectionInfo> sections_;
};

}  // namespace

void readR2004(std::span<const uint8_t> file, Release release, ContentsSink& out) {
    File2004 container(file);
    container.open();
    std::vector<uint8_t> handles = container.section(kHandlesSection.name);
    std::unique_ptr<ObjectData> objects = container.sectionData(kObjectsSection.name);
    ObjectReader reader(release, container.codePage());
    reader.setClasses(readClassesOf([&] { return container.section(kClassesSection.name); }, release,
                                    classesHaveSecondSize(file, release)));
    reader.read(*objects, ObjectMap(handles, objects->size()));
    reader.finish(*objects, out);
}

}  // namespace drawing::dwg
