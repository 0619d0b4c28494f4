#include "drawing/dwg/containers.h"

#include <algorithm>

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
constexpr uint64_t kMinBudget = 64u << 20;

}  // namespace

uint16_t readPlainHeader(std::span<const uint8_t> file) {
    ByteReader header(file, Place{"file header"});
    if (header.u32(kSecurityFlagsAt, "security flags") & (kEncryptedData | kEncryptedProperties))
        header.bad("the drawing is protected by a password", DrawingErrorKind::passwordProtected);
    return readCodePage(file);
}

uint16_t readCodePage(std::span<const uint8_t> file) {
    return ByteReader(file, Place{"file header"}).u16(kCodePageAt, "code page");
}

DecompressionBudget::DecompressionBudget(uint64_t fileSize) : left_(std::max(kMinBudget, fileSize * kMaxExpansion)) {}

void DecompressionBudget::take(uint64_t bytes, const ByteReader& where) {
    if (bytes > left_) where.bad("declares more decompressed data than the file could hold");
    left_ -= bytes;
}

std::optional<ClassNames> readClassesOf(const std::function<std::vector<uint8_t>()>& section, Release release,
                                        bool secondSize) {
    try {
        return readClasses(section(), release, secondSize);
    } catch (const DrawingError& error) {
        if (error.kind() == DrawingErrorKind::passwordProtected) throw;
        return std::nullopt;
    }
}

bool classesHaveSecondSize(std::span<const uint8_t> file, Release release) {
    if (release >= Release::r2018) return true;
    if (release < Release::r2010) return false;
    return ByteReader(file, Place{"file header"}).u8(kMaintenanceReleaseAt, "maintenance release") >
           kLastMaintenanceWithoutSecondSize;
}

}  // namespace drawing::dwg
