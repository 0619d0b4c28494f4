/*
 * Shuffles the 256 byte values under the key, then XORs each data byte with one drawn from the
 * still changing table.
 */
#include "jet/writer/rc4.h"

#include <array>
#include <utility>

namespace jet::writer {

void rc4(std::span<const uint8_t> key, std::span<uint8_t> data) {
    std::array<uint8_t, 256> s{};
    for (int i = 0; i < 256; ++i) s[i] = uint8_t(i);
    uint8_t j = 0;
    for (int i = 0; i < 256; ++i) {
        // The key repeats over the 256 steps; it must not be empty, as its size is the divisor.
        j = uint8_t(j + s[i] + key[i % key.size()]);
        std::swap(s[i], s[j]);
    }
    uint8_t a = 0, b = 0;
    for (auto& byte : data) {
        a = uint8_t(a + 1);
        b = uint8_t(b + s[a]);
        std::swap(s[a], s[b]);
        byte ^= s[uint8_t(s[a] + s[b])];
    }
}

}  // namespace jet::writer
