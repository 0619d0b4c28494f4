#include "jet/writer/page.h"

#include <cstring>

namespace jet::writer {
namespace {

// The collation version that follows the identifier: 0 is the one Access
// 2000 writes (later versions of Access number their own collations 1).
constexpr uint8_t kSortOrderVersion = 0;

}  // namespace

void appendDouble(ByteBuffer& b, double v) {
    uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    for (int i = 0; i < 8; ++i) b.push_back(uint8_t(bits >> (8 * i)));
}

void storeSortOrder(ByteBuffer& b, size_t at, uint16_t sortOrder) {
    store16(b, at, sortOrder);
    b.at(at + 2) = 0;
    b.at(at + 3) = kSortOrderVersion;
}

}  // namespace jet::writer
