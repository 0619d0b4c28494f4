// RC4, the stream cipher that hides part of the database header page.
#pragma once

#include <cstdint>
#include <span>

namespace jet::writer {

// Enciphers (or deciphers: the same operation) `data` in place.
void rc4(std::span<const uint8_t> key, std::span<uint8_t> data);

}  // namespace jet::writer
