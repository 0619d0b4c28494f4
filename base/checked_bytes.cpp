/*
 * Words a failed bounds check as text; its 64-bit parameters take offsets of every width the
 * traits allow.
 */
#include "base/checked_bytes.h"

namespace base {

std::string outsideText(const char* what, uint64_t offset, uint64_t length, size_t size) {
    return std::string(what) + " at offset " + std::to_string(offset) + " (" + std::to_string(length) +
           " bytes) lies outside its " + std::to_string(size) + " bytes";
}

}  // namespace base
