// The catalogue's text order.
//
// The database declares sort order 0x0804 (Chinese PRC) for every text
// column. What that order must do: ignore letter case. Everything finer is
// ours, chosen so that a Chinese user finds a sorted list natural and so that
// the order is total, deterministic and the same on every platform (no
// platform collation is consulted; the tables are generated source).
//
// 1. Texts are compared code point by code point (UTF-16 decoded; a lone
//    surrogate is taken as the code point of its own value). A text that is
//    a prefix of another sorts first.
// 2. Each code point is first case-folded with Unicode's simple case folding
//    (CaseFolding.txt, statuses C and S), in every script: "K" (KELVIN SIGN)
//    folds to "k", "ẞ" to "ß", the full-width capitals to their small forms.
//    A character whose folding takes several characters (such as "ß", "ﬀ")
//    stays as it is, so a text never changes its length by folding.
// 3. The folded code point then falls into one of five classes, in this order:
//      0 blanks, controls, punctuation and symbols: everything not below;
//      1 digits: "0".."9" and the full-width digits;
//      2 Latin letters: a..z and the full-width letters, then the other Latin
//        letters (U+00C0..U+024F but "×" "÷", IPA U+0250..U+02AF,
//        U+1E00..U+1EFF);
//      3 letters of other scripts: every code point from U+0370 up that is
//        neither Chinese nor in a punctuation or symbol block (U+2000..U+2BFF,
//        U+3000..U+303F, U+FE10..U+FE1F, U+FE30..U+FE6F, full-width
//        punctuation U+FF00..U+FF0F, U+FF1A..U+FF20, U+FF3B..U+FF40,
//        U+FF5B..U+FF65, U+FFE0..U+FFEF) nor a surrogate;
//      4 Chinese characters (U+3400..U+4DBF, U+4E00..U+9FFF, U+F900..U+FAFF,
//        U+20000..U+3FFFF).
// 4. Within a class:
//      0: by code point;
//      1: by digit value, each ASCII digit just before its full-width form;
//      2: a..z by letter, each just before its full-width form; then the
//         other Latin letters by code point;
//      3: by code point;
//      4: the 6,763 characters of GB2312 first, in GB2312 code order (for the
//         3,755 common characters of level 1 this is pinyin order, for level 2
//         radical and stroke order), then every other Chinese character by
//         code point.
// 5. Texts that are equal under these rules (that is, equal up to letter
//    case) compare equal; a sort keeps such rows in their table order.
//
// LIKE works on folded code points: "%" stands for any run of characters
// (also none), "_" for exactly one character (a surrogate pair is one);
// every other character, "[" included, stands for itself. There is no escape
// character.
#include "jet/query/collation.h"

#include <algorithm>

#include "base/text.h"

namespace jet::query::collation {

namespace {
#include "jet/query/collation_tables.inc"

constexpr char32_t kAnyOne = 0x110000;  // "_" in a pattern: beyond every code point
constexpr char32_t kAnyRun = 0x110001;  // "%"

constexpr uint32_t classWeight(uint32_t cls, uint32_t w) { return (cls << 24) | w; }

bool inRange(char32_t c, char32_t lo, char32_t hi) { return c >= lo && c <= hi; }

bool isSymbolBlock(char32_t c) {
    return inRange(c, 0x2000, 0x2BFF) || inRange(c, 0x3000, 0x303F) || inRange(c, 0xFE10, 0xFE1F) ||
           inRange(c, 0xFE30, 0xFE6F) || inRange(c, 0xFF00, 0xFF0F) || inRange(c, 0xFF1A, 0xFF20) ||
           inRange(c, 0xFF3B, 0xFF40) || inRange(c, 0xFF5B, 0xFF65) || inRange(c, 0xFFE0, 0xFFEF);
}

bool isHan(char32_t c) {
    return inRange(c, 0x4E00, 0x9FFF) || inRange(c, 0x3400, 0x4DBF) || inRange(c, 0xF900, 0xFAFF) ||
           inRange(c, 0x20000, 0x3FFFF);
}
}  // namespace

char32_t fold(char32_t c) noexcept {
    if (c >= kFoldLimit) return c;
    const int32_t delta = kFoldDelta[kFoldBlock[c >> kFoldShift]][c & ((1u << kFoldShift) - 1)];
    return static_cast<char32_t>(static_cast<int32_t>(c) + delta);
}

uint32_t weight(char32_t c) noexcept {
    if (inRange(c, U'0', U'9')) return classWeight(1, (c - U'0') * 2);
    if (inRange(c, 0xFF10, 0xFF19)) return classWeight(1, (c - 0xFF10) * 2 + 1);
    // Folding leaves no capitals here, but a weight asked for an unfolded
    // capital still lands next to its small letter.
    if (inRange(c, U'a', U'z')) return classWeight(2, (c - U'a') * 2);
    if (inRange(c, U'A', U'Z')) return classWeight(2, (c - U'A') * 2);
    if (inRange(c, 0xFF41, 0xFF5A)) return classWeight(2, (c - 0xFF41) * 2 + 1);
    if (inRange(c, 0xFF21, 0xFF3A)) return classWeight(2, (c - 0xFF21) * 2 + 1);
    if ((inRange(c, 0x00C0, 0x02AF) && c != 0x00D7 && c != 0x00F7) || inRange(c, 0x1E00, 0x1EFF))
        return classWeight(2, 64 + c);
    if (isHan(c)) {
        if (c >= kGbFirst && c <= kGbLast && kGbRank[c - kGbFirst] != 0) return classWeight(4, kGbRank[c - kGbFirst]);
        return classWeight(4, 0x10000 + c);
    }
    if (c >= 0x0370 && !isSymbolBlock(c) && !inRange(c, 0xD800, 0xDFFF)) return classWeight(3, c);
    return classWeight(0, c);
}

void appendKey(std::u16string_view text, std::vector<uint32_t>& key) {
    for (size_t i = 0; i < text.size();) key.push_back(weight(fold(base::nextCodePoint(text, i))));
}

void appendFolded(std::u16string_view text, std::vector<char32_t>& folded) {
    for (size_t i = 0; i < text.size();) folded.push_back(fold(base::nextCodePoint(text, i)));
}

int compare(std::u16string_view a, std::u16string_view b) {
    size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        const uint32_t wa = weight(fold(base::nextCodePoint(a, i)));
        const uint32_t wb = weight(fold(base::nextCodePoint(b, j)));
        if (wa != wb) return wa < wb ? -1 : 1;
    }
    if (i < a.size()) return 1;
    if (j < b.size()) return -1;
    return 0;
}

bool sameName(std::u16string_view a, std::u16string_view b) { return compare(a, b) == 0; }

LikePattern::LikePattern(std::u16string_view pattern) {
    for (size_t i = 0; i < pattern.size();) {
        const char32_t c = base::nextCodePoint(pattern, i);
        if (c == U'%') {
            // A run of "%" means no more than one.
            if (items_.empty() || items_.back() != kAnyRun) items_.push_back(kAnyRun);
        } else {
            items_.push_back(c == U'_' ? kAnyOne : fold(c));
        }
    }
    // The name search's own shape, "%text%" with no wildcard inside, is a
    // plain substring search.
    if (items_.size() >= 2 && items_.front() == kAnyRun && items_.back() == kAnyRun &&
        std::none_of(items_.begin() + 1, items_.end() - 1, [](char32_t c) { return c == kAnyRun || c == kAnyOne; })) {
        containsLiteral_ = true;
        literal_.assign(items_.begin() + 1, items_.end() - 1);
        // A pair in a text decodes to a code point beyond the literal's, and
        // a lone surrogate is itself: neither can match a unit of it.
        byUnits_ = std::all_of(literal_.begin(), literal_.end(),
                               [](char32_t c) { return c < 0xD800 || (c >= 0xE000 && c < 0x10000); });
        if (byUnits_) {
            unitLiteral_.assign(literal_.begin(), literal_.end());
            unitBorder_.assign(unitLiteral_.size(), 0);
            for (size_t i = 1, k = 0; i < unitLiteral_.size(); ++i) {
                while (k > 0 && unitLiteral_[i] != unitLiteral_[k]) k = unitBorder_[k - 1];
                if (unitLiteral_[i] == unitLiteral_[k]) ++k;
                unitBorder_[i] = uint32_t(k);
            }
        }
    }
}

void LikePattern::foldUnits(std::u16string_view text, std::u16string& out) {
    for (const char16_t c : text) out.push_back(foldUnit(c));
}

bool LikePattern::matches(std::u16string_view text) const {
    if (byUnits_) {
        const size_t m = unitLiteral_.size();
        for (size_t i = 0; i + m <= text.size(); ++i) {
            size_t k = 0;
            while (k < m && foldUnit(text[i + k]) == unitLiteral_[k]) ++k;
            if (k == m) return true;
        }
        return m == 0;
    }
    scratch_.clear();
    appendFolded(text, scratch_);
    return matchesFolded({scratch_.data(), scratch_.size()});
}

bool LikePattern::matchesFolded(std::u32string_view text) const {
    if (containsLiteral_) return text.find(literal_) != std::u32string_view::npos;
    const char32_t* t = text.data();
    const size_t n = text.size();
    const char32_t* p = items_.data();
    const size_t m = items_.size();
    // Greedy matching with one remembered "%": on a mismatch the last "%"
    // takes one more character. Linear in practice, O(n·m) at worst.
    size_t i = 0, j = 0, star = SIZE_MAX, mark = 0;
    while (i < n) {
        if (j < m && (p[j] == kAnyOne || p[j] == t[i])) {
            ++i;
            ++j;
        } else if (j < m && p[j] == kAnyRun) {
            star = j++;
            mark = i;
        } else if (star != SIZE_MAX) {
            j = star + 1;
            i = ++mark;
        } else {
            return false;
        }
    }
    while (j < m && p[j] == kAnyRun) ++j;
    return j == m;
}

}  // namespace jet::query::collation
