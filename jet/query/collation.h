// Text comparison, LIKE and ORDER BY under the catalogue's sort order
// (Chinese PRC, 0x0804). The rules are written out in collation.cpp.
#pragma once

#include <cstdint>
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
        auto unit = [p](size_t i) { return foldUnit(char16_t(p[2 * i] | p[2 * i + 1] << 8)); };
        for (size_t i = 0; i + m <= units; ++i) {
            size_t k = 0;
            while (k < m && unit(i + k) == literal[k]) ++k;
            if (k == m) return true;
        }
        return m == 0;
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
