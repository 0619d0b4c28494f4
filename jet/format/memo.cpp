/*
 * Turns a stored long value reference into a copy of the value's bytes, which outlasts the pages
 * it came from. `readLongValue` checks the reference and its declared length, then lets the kind
 * bits choose between the stored bytes, one row and a chain. Both row kinds fetch through
 * `longValueRow`, which claims the row in the owner's record, so values of one scan must share
 * that record.
 */
#include "jet/format/memo.h"

#include <set>

#include "jet/format/data_page.h"

namespace jet::format {
namespace {

constexpr size_t kReferenceSize = 12;
constexpr size_t kLengthOffset = 0;  // 32 bits: the kind in the top two, the length below
constexpr uint32_t kKindMask = 0xC0000000;
constexpr uint32_t kLengthMask = 0x3FFFFFFF;
constexpr uint32_t kInline = 0x80000000;
constexpr uint32_t kSingleRow = 0x40000000;
constexpr uint32_t kRowChain = 0x00000000;
constexpr size_t kPointerOffset = 4;
constexpr size_t kChainNextOffset = 0;  // each chain row begins with the pointer to the next
constexpr size_t kChainDataOffset = 4;

// The claim comes first, so a row that another value owns is refused before its page is fetched. A
// pointer keeps the row in its low byte, the page above it: 0x00000503 is row 3 of page 5.
Bytes longValueRow(const Pages& pages, uint32_t pointer, const LongValueOwner& owner) {
    if (owner.rows) owner.rows->claim(pointer, owner.value);
    Bytes row = pointedRow(pages, pointer, "long value reference");
    if (!DataPage(pages.page(pointerPage(pointer), PageType::Data, "long value reference")).isLongValuePage())
        fail(row.where(), "long value reference points to a page that is not a long value (LVAL) page");
    return row;
}

}  // namespace

void LongValueRows::claim(uint32_t pointer, uint64_t value) {
    // `try_emplace` leaves an existing entry alone, so the first owner stays, and the same value
    // may claim its row again; a loop within one chain passes here.
    const auto [at, added] = owners_.try_emplace(pointer, value);
    if (!added && at->second != value)
        fail(pageName(pointerPage(pointer)),
             "long value row " + std::to_string(pointerRow(pointer)) + " belongs to two values (its chain is shared)");
}

std::vector<uint8_t> readLongValue(const Pages& pages, const Bytes& stored, LongValueOwner owner) {
    if (stored.size() < kReferenceSize)
        fail(stored.where(), "long value reference of " + std::to_string(stored.size()) + " bytes, expected " +
                                 std::to_string(kReferenceSize));
    uint32_t head = stored.u32(kLengthOffset);
    // A head of 0x40000064 splits into the single-row kind and a length of 100.
    uint32_t length = head & kLengthMask;
    uint32_t pointer = stored.u32(kPointerOffset);
    // Checked before any copy or chain walk, in 64 bits because page count times page size can
    // exceed 32.
    if (uint64_t(length) > uint64_t(pages.count()) * kPageSize)
        fail(stored.where(), "long value declares " + std::to_string(length) + " bytes, more than the file's " +
                                 std::to_string(pages.count()) + " pages hold");
    switch (head & kKindMask) {
    case kInline: {
        Bytes value = stored.sub(kReferenceSize, stored.size() - kReferenceSize, "inline long value");
        if (value.size() < length)
            fail(stored.where(), "inline long value declares " + std::to_string(length) + " bytes but holds " +
                                     std::to_string(value.size()));
        return std::vector<uint8_t>(value.data(), value.data() + length);
    }
    case kSingleRow: {
        Bytes row = longValueRow(pages, pointer, owner);
        if (row.size() < length)
            fail(row.where(), "long value declares " + std::to_string(length) + " bytes but its row holds " +
                                  std::to_string(row.size()));
        return std::vector<uint8_t>(row.data(), row.data() + length);
    }
    case kRowChain: {
        // The declared length bounds the chain, and no row may be visited
        // twice, so a corrupt chain ends in an error, not in a loop.
        std::vector<uint8_t> out;
        std::set<uint32_t> seen;
        // Each row gives at most what is still missing: 5000 bytes over rows of 2000 data bytes
        // take 2000, 2000 and 1000. A zero length returns empty without following the pointer.
        while (out.size() < length) {
            if (pointer == 0)
                fail(stored.where(), "long value chain ends after " + std::to_string(out.size()) + " of " +
                                         std::to_string(length) + " bytes");
            // A row of just four bytes adds no data, so the length alone would not end a loop of
            // such rows.
            if (!seen.insert(pointer).second)
                fail(pageName(pointerPage(pointer)),
                     "long value chain loops back to row " + std::to_string(pointerRow(pointer)));
            Bytes row = longValueRow(pages, pointer, owner);
            uint32_t next = row.u32(kChainNextOffset, "next long value row");
            // The subtraction is unsigned and relies on the read of `next` to refuse a row shorter
            // than four bytes.
            size_t take = std::min<size_t>(row.size() - kChainDataOffset, length - out.size());
            out.insert(out.end(), row.data() + kChainDataOffset, row.data() + kChainDataOffset + take);
            pointer = next;
        }
        return out;
    }
    default:
        fail(stored.where(),
             "long value reference has unknown kind bits 0x" + std::to_string((head & kKindMask) >> 30));
    }
}

}  // namespace jet::format
