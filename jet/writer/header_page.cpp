#include "jet/writer/header_page.h"

#include <cmath>
#include <cstring>
#include <string>

#include "jet/format/header.h"
#include "jet/format/rc4.h"

namespace jet::writer {
using namespace format::header_layout;

ByteBuffer headerPage(Collation collation, DateTime created, std::u16string_view password) {
    // UCS-2, padded with zeros: a zero ends the password, so none may be in it.
    if (password.size() * 2 > kPasswordLength)
        throw WriteError("the database password has " + std::to_string(password.size()) +
                         " characters; the header holds at most " + std::to_string(kPasswordLength / 2));
    if (password.find(u'\0') != std::u16string_view::npos)
        throw WriteError("the database password holds the character U+0000, which would end it");

    ByteBuffer page = blankPage();
    std::memcpy(page.data(), kMagic, sizeof kMagic);
    // The name goes in with its terminating zero.
    std::memcpy(page.data() + kEngineNameOffset, kJetEngineName, sizeof kJetEngineName);
    store32(page, kVersionOffset, kJet4Version);

    store16(page, kCodePageOffset, collation.codePage);
    store32(page, kDatabaseKeyOffset, 0);

    // The password is stored masked with the whole days of the creation
    // date; no password therefore leaves the bare mask.
    const auto mask = uint32_t(int32_t(std::floor(created.days)));
    for (size_t i = 0; i < kPasswordLength; i += 4) store32(page, kPasswordOffset + i, mask);
    for (size_t i = 0; i < password.size(); ++i) {
        page[kPasswordOffset + 2 * i] ^= uint8_t(password[i]);
        page[kPasswordOffset + 2 * i + 1] ^= uint8_t(password[i] >> 8);
    }

    storeSortOrder(page, kSortOrderOffset, collation.sortOrder);

    ByteBuffer date;
    appendDouble(date, created.days);
    std::memcpy(page.data() + kCreationDateOffset, date.data(), date.size());

    format::rc4(kHeaderKey, std::span(page.data() + kCipherStart, kCipherLength));
    return page;
}

}  // namespace jet::writer
