#include "jet/format/header.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "jet/format/bytes.h"
#include "jet/format/rc4.h"
#include "jet/format/text.h"

namespace jet::format {
using namespace header_layout;

Header readHeader(std::span<const uint8_t> file) {
    return readHeader(file.first(std::min<size_t>(file.size(), kPageSize)), file.size());
}

Header readHeader(std::span<const uint8_t> firstPage, uint64_t fileSize) {
    if (fileSize < kPageSize || firstPage.size() < kPageSize)
        fail("", "file of " + std::to_string(fileSize) + " bytes is too short for a Jet 4 database (page 0 alone is " +
                     std::to_string(kPageSize) + " bytes)");
    std::span<const uint8_t> file = firstPage.first(kPageSize);
    if (!std::equal(std::begin(kMagic), std::end(kMagic), file.begin()))
        fail("page 0", "not a Jet database (bytes 0-3 are not 00 01 00 00)");
    const char* name = reinterpret_cast<const char*>(file.data() + kEngineNameOffset);
    if (std::memcmp(name, kAceEngineName, kEngineNameLength) == 0)
        fail("page 0", "an Access 2007 or later (ACE) database, not Jet 4");
    if (std::memcmp(name, kJetEngineName, kEngineNameLength) != 0)
        fail("page 0", "not a Jet database (no \"Standard Jet DB\" at offset 4)");

    Header h;
    h.version = file[kVersionOffset];
    if (h.version != kJet4Version)
        fail("page 0", "format version " + std::to_string(h.version) + " is not Jet 4 (version 1)" +
                           (h.version == 0 ? "; it is Jet 3 (Access 97)" : ""));
    if (fileSize % kPageSize != 0)
        fail("", "file length " + std::to_string(fileSize) + " is not a whole number of " + std::to_string(kPageSize) +
                     "-byte pages (truncated?)");

    std::vector<uint8_t> page0(file.begin(), file.begin() + kPageSize);
    rc4(kHeaderKey, std::span<uint8_t>(page0).subspan(kCipherStart, kCipherLength));
    Bytes p(page0, {"page", 0});
    h.codePage = p.u16(kCodePageOffset);
    h.databaseKey = p.u32(kDatabaseKeyOffset);
    h.sortOrder = p.u32(kSortOrderOffset);
    h.creationDate = p.f64(kCreationDateOffset);

    // Jet 4 also masks the password with the whole days of the creation
    // date, repeated over the field.
    uint8_t mask[4] = {};
    if (std::isfinite(h.creationDate) && std::fabs(h.creationDate) < 2147483647.0) {
        auto days = static_cast<uint32_t>(static_cast<int32_t>(std::floor(h.creationDate)));
        for (int i = 0; i < 4; ++i) mask[i] = static_cast<uint8_t>(days >> (8 * i));
    }
    std::vector<uint8_t> pw(kPasswordLength);
    bool any = false;
    for (size_t i = 0; i < kPasswordLength; ++i) {
        pw[i] = page0[kPasswordOffset + i] ^ mask[i % 4];
        any = any || pw[i] != 0;
    }
    if (any) {
        std::u16string text = decodeText(Bytes(pw, {"page", 0}), "database password");
        h.password = text.substr(0, text.find(u'\0'));
    }
    return h;
}

void decipherPage(const Header& header, uint32_t number, std::span<uint8_t> page) {
    if (header.databaseKey == 0 || number == 0) return;
    uint32_t k = header.databaseKey ^ number;
    uint8_t key[4] = {uint8_t(k), uint8_t(k >> 8), uint8_t(k >> 16), uint8_t(k >> 24)};
    rc4(key, page);
}

void decipherPages(const Header& header, std::span<uint8_t> file) {
    if (header.databaseKey == 0) return;
    for (size_t page = 1; page < file.size() / kPageSize; ++page)
        decipherPage(header, static_cast<uint32_t>(page), file.subspan(page * kPageSize, kPageSize));
}

}  // namespace jet::format
