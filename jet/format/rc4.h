// RC4, the stream cipher Jet uses for its header block and, in a database
// with a database key, for every page after the header.
#pragma once

#include <cstdint>
#include <span>

namespace jet::format {

// Enciphers or deciphers `data` in place (RC4 is its own inverse).
void rc4(std::span<const uint8_t> key, std::span<uint8_t> data);

}  // namespace jet::format
