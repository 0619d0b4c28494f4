#include "jet/writer/header_page.h"

#include <cmath>
#include <cstring>

#include "jet/writer/rc4.h"

namespace jet::writer {
namespace {

constexpr uint8_t kMagic[] = {0x00, 0x01, 0x00, 0x00};
constexpr char kEngineName[] = "Standard Jet DB";  // stored with its terminating zero
constexpr size_t kEngineNameAt = 0x04;
constexpr size_t kVersionAt = 0x14;
constexpr uint32_t kVersionJet4 = 1;

// Access hides this block with RC4 under a key that every copy of the
// engine knows; readers undo it before they look at the fields inside.
constexpr size_t kEncipheredAt = 0x18;
constexpr size_t kEncipheredLength = 128;
constexpr uint8_t kHeaderKey[] = {0xC7, 0xDA, 0x39, 0x6B};

constexpr size_t kCodePageAt = 0x3C;
constexpr size_t kDatabaseKeyAt = 0x3E;  // zero: pages are stored as they are
constexpr size_t kPasswordAt = 0x42;
constexpr size_t kPasswordLength = 40;
constexpr size_t kSortOrderAt = 0x6E;
constexpr size_t kCreatedAt = 0x72;

}  // namespace

Bytes headerPage(Collation collation, DateTime created) {
    Bytes page = blankPage();
    std::memcpy(page.data(), kMagic, sizeof kMagic);
    std::memcpy(page.data() + kEngineNameAt, kEngineName, sizeof kEngineName);
    store32(page, kVersionAt, kVersionJet4);

    store16(page, kCodePageAt, collation.codePage);
    store32(page, kDatabaseKeyAt, 0);

    // The password is stored masked with the whole days of the creation
    // date; no password therefore leaves the bare mask.
    const auto mask = uint32_t(int32_t(std::floor(created.days)));
    for (size_t i = 0; i < kPasswordLength; i += 4) store32(page, kPasswordAt + i, mask);

    storeSortOrder(page, kSortOrderAt, collation.sortOrder);

    Bytes date;
    appendDouble(date, created.days);
    std::memcpy(page.data() + kCreatedAt, date.data(), date.size());

    rc4(kHeaderKey, std::span(page.data() + kEncipheredAt, kEncipheredLength));
    return page;
}

}  // namespace jet::writer
