/*
 * Holds what the container readers share: header checks, a limit on decompression work, tolerant
 * reading of the classes, and paged access to a section. PagedData answers a byte range from the
 * one page it holds, calls the derived class's load when another is needed, and joins ranges that
 * cross pages in a second buffer. Both buffers are reused, so a returned span is good only until
 * the next call.
 */
#include "drawing/dwg/containers.h"

#include <algorithm>
#include <cstring>

namespace drawing::dwg {

namespace {

constexpr uint64_t kCodePageAt = 0x13;
constexpr uint64_t kSecurityFlagsAt = 0x18;
constexpr uint64_t kMaintenanceReleaseAt = 0x0B;
// 2010 and 2013 files of a later maintenance release than this one, and all
// of 2018, write the class section's second size.
constexpr uint8_t kLastMaintenanceWithoutSecondSize = 3;
constexpr uint32_t kEncryptedData = 0x1, kEncryptedProperties = 0x2;

// No real drawing decompresses to more than a few times its size; the
// floor leaves room for small files that are mostly padding.
constexpr uint64_t kMaxExpansion = 64;
// Equals 64 times 1 MiB, so files up to that size all get this same budget.
constexpr uint64_t kMinBudget = 64u << 20;

}  // namespace

uint16_t readPlainHeader(std::span<const uint8_t> file) {
    ByteReader header(file, Place{"file header"});
    // Either flag is enough to refuse the drawing, before its code page is read.
    if (header.u32(kSecurityFlagsAt, "security flags") & (kEncryptedData | kEncryptedProperties))
        header.bad("the drawing is protected by a password", DrawingErrorKind::passwordProtected);
    return readCodePage(file);
}

uint16_t readCodePage(std::span<const uint8_t> file) {
    return ByteReader(file, Place{"file header"}).u16(kCodePageAt, "code page");
}

DecompressionBudget::DecompressionBudget(uint64_t fileSize) : left_(std::max(kMinBudget, fileSize * kMaxExpansion)) {}

void DecompressionBudget::take(uint64_t bytes, const ByteReader& where) {
    // Checked before subtracting, because left_ is unsigned and would wrap to a huge budget.
    if (bytes > left_) where.bad("declares more decompressed data than the file could hold");
    left_ -= bytes;
}

std::optional<ClassNames> readClassesOf(const std::function<std::vector<uint8_t>()>& section, Release release,
                                        bool secondSize) {
    try {
        // The section is fetched inside the try, so a failure to find or unpack it also gives
        // null. Exceptions other than DrawingError pass through.
        return readClasses(section(), release, secondSize);
    } catch (const DrawingError& error) {
        if (error.kind() == DrawingErrorKind::passwordProtected) throw;
        return std::nullopt;
    }
}

PagedData::PagedData(uint64_t size, std::vector<uint64_t> starts, size_t bufferSize)
    : size_(size), starts_(std::move(starts)), buffer_(bufferSize) {}

std::span<const uint8_t> PagedData::page(size_t index) {
    // The last page has no successor, so its share ends at the section's size.
    const uint64_t end = index + 1 < starts_.size() ? starts_[index + 1] : size_;
    const size_t share = static_cast<size_t>(end - starts_[index]);
    if (loaded_ != index) {
        // load may throw with the buffer half overwritten; marking it empty first keeps later
        // calls from taking it for the old page.
        loaded_ = SIZE_MAX;
        loadedFrom_ = loadedTo_ = 0;
        const size_t written = load(index, buffer_);
        // The buffer still holds an earlier page's bytes, which would otherwise show through after
        // a short page.
        if (written < share) std::memset(buffer_.data() + written, 0, share - written);
        loaded_ = index;
        loadedFrom_ = starts_[index];
        loadedTo_ = end;
    }
    return std::span<const uint8_t>(buffer_).first(share);
}

std::span<const uint8_t> PagedData::bytes(uint64_t offset, uint64_t length) {
    if (length == 0) return {};
    // Most objects lie in the page read last.
    if (loaded_ != SIZE_MAX && offset >= loadedFrom_ && offset < loadedTo_ && length <= loadedTo_ - offset)
        return std::span<const uint8_t>(buffer_).subspan(offset - loadedFrom_, length);
    // Finds the last page starting at or before offset: with starts 0, 100, 200 and offset 150,
    // upper_bound gives index 2, so page 1. This relies on the first start being 0.
    size_t index = static_cast<size_t>(std::upper_bound(starts_.begin(), starts_.end(), offset) - starts_.begin()) - 1;
    std::span<const uint8_t> first = page(index);
    const uint64_t from = offset - starts_[index];
    if (length <= first.size() - from) return first.subspan(from, length);
    joined_.resize(length);
    size_t filled = 0;
    // Each part is copied before page loads the next over it. The range must end within the
    // section, since only a full count ends the loop.
    for (std::span<const uint8_t> part = first.subspan(from);; part = page(++index)) {
        const size_t n = static_cast<size_t>(std::min<uint64_t>(part.size(), length - filled));
        std::memcpy(joined_.data() + filled, part.data(), n);
        filled += n;
        if (filled == length) return joined_;
    }
}

bool classesHaveSecondSize(std::span<const uint8_t> file, Release release) {
    if (release >= Release::r2018) return true;
    if (release < Release::r2010) return false;
    // Reached only for releases from 2010 up to 2018: maintenance release 3 gives false, 4 gives
    // true.
    return ByteReader(file, Place{"file header"}).u8(kMaintenanceReleaseAt, "maintenance release") >
           kLastMaintenanceWithoutSecondSize;
}

}  // namespace drawing::dwg
