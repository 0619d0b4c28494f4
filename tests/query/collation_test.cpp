// The catalogue's order and LIKE: case folding in every folded script, the
// class order, pinyin order of common hanzi, and the wildcards.
#include <gtest/gtest.h>

#include "jet/query/collation.h"
#include "jet/query/text.h"

using namespace jet::query;

namespace {

TEST(Collation, StrictOrderAcrossClasses) {
    // Each text sorts strictly before the next.
    const std::u16string ascending[] = {
        u"",
        u"\t",
        u" ",
        u" x",                 // a blank sorts before every printable character
        u"!",
        u"-",
        u".shx",
        u"_",
        u"~",
        u"×",                  // Latin-1 symbol: punctuation class, by code point
        u"、",                 // CJK punctuation
        u"0",
        u"０",                 // full-width digit right after its ASCII form
        u"1",
        u"10",
        u"9",
        u"a",
        u"A_",                 // "_" (punctuation) before letters
        u"AB",
        u"ａ",                 // full-width a: after every a, before b
        u"b",
        u"z",
        u"à",                  // other Latin letters after z
        u"ǅ",
        u"α",                  // Greek, then Cyrillic: other scripts
        u"я",
        u"あ",
        u"啊",                 // first GB2312 hanzi (a)
        u"黑体",               // hei
        u"宋体",               // song
        u"座",                 // last level-1 hanzi (zuo)
        u"亍",                 // first level-2 hanzi (GB2312 0xD8A1)
        u"㐀",                 // outside GB2312: by code point after all of it
        u"丒",
        u"\U00020000",         // a supplementary hanzi (surrogate pair)
    };
    for (size_t i = 0; i + 1 < std::size(ascending); ++i) {
        SCOPED_TRACE(toUtf8(ascending[i]) + " < " + toUtf8(ascending[i + 1]));
        EXPECT_LT(collation::compare(ascending[i], ascending[i + 1]), 0);
        EXPECT_GT(collation::compare(ascending[i + 1], ascending[i]), 0);
    }
}

TEST(Collation, LetterCaseIsIgnoredInEveryFoldedScript) {
    const std::pair<std::u16string, std::u16string> same[] = {
        {u"ROMANS.SHX", u"romans.shx"}, {u"ÀÉÎÕÜ", u"àéîõü"}, {u"ĀĞŁŽ", u"āğłž"},
        {u"ΑΒΓΣ", u"αβγσ"},             {u"ς", u"σ"},           {u"ДЖЯ", u"джя"},
        {u"ＡＢＣ", u"ａｂｃ"},           {u"Ǆ", u"ǆ"},           {u"宋体.SHX", u"宋体.shx"},
    };
    for (const auto& [a, b] : same) {
        SCOPED_TRACE(toUtf8(a));
        EXPECT_EQ(collation::compare(a, b), 0);
        EXPECT_TRUE(collation::LikePattern(a).matches(b));
    }
    // Folding is per character: "ß" is not "ss", "A" is not "ａ".
    EXPECT_NE(collation::compare(u"ß", u"ss"), 0);
    EXPECT_NE(collation::compare(u"A", u"ａ"), 0);
}

struct LikeCase {
    std::u16string pattern;
    std::u16string text;
    bool matches;
};

TEST(Collation, LikeWildcardsAndLiterals) {
    const LikeCase cases[] = {
        {u"%", u"", true},
        {u"%%", u"", true},
        {u"_", u"", false},
        {u"_", u"x", true},
        {u"_", u"宋", true},
        {u"_", u"\U00020000", true},  // one character, two code units
        {u"__", u"\U00020000", false},
        {u"%shx%", u"ROMANS.SHX", true},
        {u"%shx", u"a.shx ", false},
        {u"a%b%c", u"aXbYc", true},
        {u"a%b%c", u"aXcYb", false},
        {u"%a%a%a%", u"aaXa", true},
        {u"%ab%abc%", u"ababab", false},
        {u"%[%", u"x[1].shx", true},
        {u"[1]%", u"1.shx", false},      // "[" is no character list
        {u"[1]%", u"[1].shx", true},
        {u"%'%", u"o'neil", true},
        {u"%  %", u"Single-line FangSong", false},
        {u"% %", u"Single-line FangSong", true},
        {u"%*%", u"abc", false},         // "*" and "?" are plain characters here
        {u"?", u"a", false},
        {u"%宋%", u"宋体.shx", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(toUtf8(c.pattern) + " / " + toUtf8(c.text));
        EXPECT_EQ(collation::LikePattern(c.pattern).matches(c.text), c.matches);
    }
}

// "%text%" is searched unit by unit in place when the text has no
// surrogate; it must find what matching the folded code points finds.
TEST(Collation, ContainsSearchAgreesWithFoldedMatching) {
    const std::u16string texts[] = {
        u"", u"k", u"K", u"\u212A",  // KELVIN SIGN folds to "k"
        u"romans.SHX", u"ROMANS.shx", u"宋体.shx", u"ＳＨＸ", u"ｓｈｘ", u"sh", u"xshxx",
        u"a\U0001F600b", u"a\xD800" u"b", u"\xDC00shx", u"ΑΒΓ", u"αβγ", u"Single-line FangSong",
    };
    const std::u16string literals[] = {u"k", u"shx", u"SHX", u"ｓｈｘ", u"宋体", u"βγ", u"a", u"b", u"-l", u" "};
    for (const auto& literal : literals) {
        const collation::LikePattern pattern(u"%" + literal + u"%");
        for (const auto& text : texts) {
            SCOPED_TRACE(toUtf8(literal) + " in " + toUtf8(text));
            std::vector<char32_t> folded;
            collation::appendFolded(text, folded);
            EXPECT_EQ(pattern.matches(text), pattern.matchesFolded({folded.data(), folded.size()}));
        }
    }
}

}  // namespace
