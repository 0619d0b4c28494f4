/*
 * Forms the message for a failed range check and throws it through fail, so control never returns.
 */
#include "jet/format/bytes.h"

namespace jet::format {

void Bytes::outside(size_t offset, size_t length, const char* what) const {
    fail(where(), std::string(what) + " at offset " + std::to_string(offset) + " (" + std::to_string(length) +
                      " bytes) lies outside its " + std::to_string(data_.size()) + " bytes");
}

}  // namespace jet::format
