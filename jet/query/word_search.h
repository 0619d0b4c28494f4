// The search for a literal through a column's folded texts, a word's worth
// of units at a time: apart from the kept table that uses it, so that its
// trick is read, and tested, on its own.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <type_traits>

namespace jet::query {

// The first place at or after `from` where `literal` (not empty) stands in
// `units`, or npos. A word's worth of units at a time is tested for the
// literal's first (a lane that equals it becomes zero); only a place where
// it stands is compared whole.
template <class Unit>
inline size_t findLiteral(std::basic_string_view<Unit> units, std::basic_string_view<Unit> literal, size_t from) {
    const size_t m = literal.size();
    if (units.size() < m) return std::basic_string_view<Unit>::npos;
    const size_t last = units.size() - m;  // the last place it can start
    const Unit first = literal[0];
    // A literal is a few units: compared in place, with no call.
    auto at = [&](size_t i) {
        for (size_t k = 1; k < m; ++k)
            if (units[i + k] != literal[k]) return false;
        return true;
    };
    size_t i = from;
    if constexpr (std::endian::native == std::endian::little) {
        constexpr size_t kLanes = sizeof(uint64_t) / sizeof(Unit), kBits = 8 * sizeof(Unit);
        constexpr uint64_t kOnes = ~uint64_t(0) / ((uint64_t(1) << kBits) - 1);
        constexpr uint64_t kHighs = kOnes << (kBits - 1);
        const uint64_t spread = kOnes * std::make_unsigned_t<Unit>(first);
        for (; i + kLanes <= last + 1; i += kLanes) {
            uint64_t word;
            std::memcpy(&word, units.data() + i, sizeof word);
            const uint64_t v = word ^ spread;
            // A lane above a zero one may be marked too; every mark is checked.
            for (uint64_t lanes = (v - kOnes) & ~v & kHighs; lanes != 0; lanes &= lanes - 1) {
                const size_t k = i + size_t(std::countr_zero(lanes)) / kBits;
                if (units[k] == first && at(k)) return k;
            }
        }
    }
    for (; i <= last; ++i)
        if (units[i] == first && at(i)) return i;
    return std::basic_string_view<Unit>::npos;
}

}  // namespace jet::query
