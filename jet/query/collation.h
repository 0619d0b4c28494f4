// Text comparison, LIKE and ORDER BY under the catalogue's sort order
// (Chinese PRC, 0x0804). The rules are written out in collation.cpp.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace jet::query::collation {

// The simple case folding of one code point (Unicode's, for every script;
// identity for a code point that has none).
char32_t fold(char32_t c) noexcept;

// The primary weight of a folded code point. Two texts compare as the
// sequences of the weights of their folded code points.
uint32_t weight(char32_t folded) noexcept;

// Appends the weights of `text` (UTF-16; a lone surrogate counts as itself).
void appendKey(std::u16string_view text, std::vector<uint32_t>& key);

// Appends the folded code points of `text`.
void appendFolded(std::u16string_view text, std::vector<char32_t>& folded);

// <0, 0, >0: the order of a and b; 0 means equal up to letter case.
int compare(std::u16string_view a, std::u16string_view b);

// True when two names are the same up to letter case (table and column names).
bool sameName(std::u16string_view a, std::u16string_view b);

// A LIKE pattern, folded once and then matched against many texts.
class LikePattern {
public:
    explicit LikePattern(std::u16string_view pattern);
    bool matches(std::u16string_view text) const;
    // For a pattern that is one literal between two "%" holding no
    // surrogate: the literal folded unit by unit. A text matches the
    // pattern exactly when its units folded by foldUnits() contain it.
    // Null for any other pattern.
    const std::u16string* unitLiteral() const noexcept { return byUnits_ ? &unitLiteral_ : nullptr; }
    // Appends `text` folded unit by unit, as unitLiteral() is folded; a unit
    // whose folding lies beyond one unit becomes a lone surrogate, which no
    // such literal holds.
    static void foldUnits(std::u16string_view text, std::u16string& out);
    // `text` already folded (appendFolded).
    bool matchesFolded(std::u32string_view text) const;

    // One UTF-16 unit folded as foldUnits() folds it. Inline: a search
    // folds every unit of every text it tests.
    static char16_t foldUnit(char16_t c) noexcept {
        // Of ASCII only the capitals fold, so most units of a name skip the tables.
        if (c < 0x80) return c >= u'A' && c <= u'Z' ? char16_t(c + (u'a' - u'A')) : c;
        const char32_t f = fold(c);
        return f < 0x10000 ? char16_t(f) : kNoUnit;
    }

    // As matches(), for a pattern with a unitLiteral(), on a text of `units`
    // UTF-16LE units where a file keeps them: no copy of the text. Inline,
    // as the name search runs it on every row.
    bool containsLittleEndian(const uint8_t* p, size_t units) const noexcept {
        const char16_t* literal = unitLiteral_.data();
        const size_t m = unitLiteral_.size();
        if (m == 0) return true;
        if (units < m) return false;
        auto unit = [p](size_t i) {
            uint16_t u;
            std::memcpy(&u, p + 2 * i, sizeof u);
            if constexpr (std::endian::native == std::endian::big) u = uint16_t(u >> 8 | u << 8);
            return foldUnit(char16_t(u));
        };
        auto from = [&](size_t i) {  // the literal at i, its first unit already seen there
            size_t k = 1;
            while (k < m && unit(i + k) == literal[k]) ++k;
            return k == m;
        };
        const size_t starts = units - m + 1;
        size_t i = 0;
        if constexpr (std::endian::native == std::endian::little) {
            // Four units at a time while they are ASCII, which folds by a
            // sum: each capital's lane gains 0x20; a lane equal to the
            // literal's first unit is a start to try.
            constexpr uint64_t kLanes = 0x0001000100010001, kHigh = 0xFF80 * kLanes;
            const uint64_t first = literal[0] * kLanes;
            for (; i + 4 <= starts; i += 4) {
                uint64_t w;
                std::memcpy(&w, p + 2 * i, sizeof w);
                if (w & kHigh) {
                    for (size_t j = i; j < i + 4; ++j)
                        if (unit(j) == literal[0] && from(j)) return true;
                    continue;
                }
                if (literal[0] >= 0x80) continue;  // no ASCII unit folds to it
                const uint64_t capitals = (w + 0x3F * kLanes) & ~(w + 0x25 * kLanes) & (0x80 * kLanes);
                // Lanes of 0 to 0x7F: adding 0x7FFF sets the top bit of all but the zero ones.
                const uint64_t x = (w | capitals >> 2) ^ first;
                for (uint64_t zero = ~(x + 0x7FFF * kLanes) & (0x8000 * kLanes); zero; zero &= zero - 1)
                    if (from(i + size_t(std::countr_zero(zero)) / 16)) return true;
            }
        }
        for (; i < starts; ++i)
            if (unit(i) == literal[0] && from(i)) return true;
        return false;
    }

    // A search for unitLiteral() in a text handed over unit by unit: the
    // units need not lie in one piece (a stored compressed text), and are
    // looked at once each, none kept.
    class UnitSearch {
    public:
        // `pattern` must have a unitLiteral() that is not empty.
        explicit UnitSearch(const LikePattern& pattern) noexcept
            : literal_(pattern.unitLiteral_), border_(pattern.unitBorder_) {}
        // Takes the next unit; true once the units taken contain the literal.
        bool take(char16_t unit) noexcept {
            const char16_t f = foldUnit(unit);
            while (k_ > 0 && literal_[k_] != f) k_ = border_[k_ - 1];
            if (literal_[k_] == f) ++k_;
            return k_ == literal_.size();
        }

    private:
        const std::u16string& literal_;
        const std::vector<uint32_t>& border_;
        size_t k_ = 0;  // the literal's units that the last units taken end with
    };

private:
    std::vector<char32_t> items_;  // folded code points and the two wildcards
    std::u32string literal_;       // the text between, for a pattern "%literal%"
    bool containsLiteral_ = false;
    // The literal as UTF-16 units when none of it is a surrogate: then a text
    // can be folded unit by unit as it is searched, with no copy.
    std::u16string unitLiteral_;
    // For each start of it, the longest shorter start that it ends with: where
    // a UnitSearch goes on after a unit that does not continue the literal.
    std::vector<uint32_t> unitBorder_;
    bool byUnits_ = false;
    static constexpr char16_t kNoUnit = 0xD800;  // a folding beyond one unit
    mutable std::vector<char32_t> scratch_;      // the folded text being matched
};

}  // namespace jet::query::collation
