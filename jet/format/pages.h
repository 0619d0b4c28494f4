// The file as an array of pages, and the page kinds that the reader meets.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "jet/format/bytes.h"
#include "jet/format/header.h"

namespace jet::format {

enum class PageType : uint8_t {
    DatabaseDefinition = 0x00,
    Data = 0x01,
    TableDefinition = 0x02,
    IndexNode = 0x03,
    IndexLeaf = 0x04,
    UsageMap = 0x05,
};

// A database file read a piece at a time, as the reader comes to its pages.
class PageFile {
public:
    virtual ~PageFile() = default;
    virtual uint64_t size() const = 0;
    // Fills `into` with the bytes from `offset` on; throws FormatError when
    // the file cannot give them.
    virtual void read(uint64_t offset, std::span<uint8_t> into) const = 0;
};

class Pages {
public:
    // The whole file in memory, already deciphered.
    explicit Pages(std::span<const uint8_t> file);
    // Pages read from `file` when they are asked for and deciphered with
    // `header`'s key; both must outlive this. At most a run of pages and a
    // few single ones are held at a time, whatever the file's size.
    Pages(const PageFile& file, const Header& header);
    ~Pages();
    Pages(const Pages&) = delete;
    Pages& operator=(const Pages&) = delete;

    uint32_t count() const { return count_; }

    // Page `number`; `what` says why it was wanted, for the error when the
    // number points past the end of the file.
    Bytes page(uint32_t number, const char* what) const;

    // As page(), and the page must be of `type`.
    Bytes page(uint32_t number, PageType type, const char* what) const;

    // The most pages that loadRun() reads at once.
    static constexpr uint32_t kRunPages = 16;
    // Reads the pages from `first` on (at most kRunPages, none past the end)
    // in one go, for a scan that is about to visit them; what page() gave
    // for the run read before is no longer valid. Nothing to do in memory.
    void loadRun(uint32_t first, uint32_t count) const;
    // Lets go of the pages read one at a time once more than a few are
    // held; what page() gave for them is no longer valid. A scan calls it
    // between rows.
    void releaseSingles() const;

private:
    struct Reader;
    std::span<const uint8_t> file_;
    uint32_t count_ = 0;
    std::unique_ptr<Reader> reader_;  // set when the pages come from a PageFile
};

const char* pageTypeName(uint8_t type);

}  // namespace jet::format
