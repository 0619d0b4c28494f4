#include "jet/format/bytes.h"

namespace jet::format {

void PageBytes::outside(const PagePlace& place, size_t offset, size_t length, size_t size, const char* what) {
    fail(place.text(), base::outsideText(what, offset, length, size));
}

}  // namespace jet::format
