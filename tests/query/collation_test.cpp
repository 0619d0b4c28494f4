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
        u"",           u"\t", u" ",
        u" x",  // a blank sorts before every printable character
        u"!",          u"-",  u".shx", u"_", u"~",
        u"×",   // Latin-1 symbol: punctuation class, by code point
        u"、",  // CJK punctuation
        u"0",
        u"０",  // full-width digit right after its ASCII form
        u"1",          u"10", u"9",    u"a",
        u"A_",  // "_" (punctuation) before letters
        u"AB",
        u"ａ",  // full-width a: after every a, before b
        u"b",          u"z",
        u"à",  // other Latin letters after z
        u"ǅ",
        u"α",  // Greek, then Cyrillic: other scripts
        u"я",          u"あ",
        u"啊",    // first GB2312 hanzi (a)
        u"黑体",  // hei
        u"宋体",  // song
        u"座",    // last level-1 hanzi (zuo)
        u"亍",    // first level-2 hanzi (GB2312 0xD8A1)
        u"㐀",    // outside GB2312: by code point after all of it
        u"丒",
        u"\U00020000",  // a supplementary hanzi (surrogate pair)
    };
    for (size_t i = 0; i + 1 < std::size(ascending); ++i) {
        SCOPED_TRACE(toUtf8(ascending[i]) + " < " + toUtf8(ascending[i + 1]));
        EXPECT_LT(collation::compare(ascending[i], ascending[i + 1]), 0);
        EXPECT_GT(collation::compare(ascending[i + 1], ascending[i]), 0);
    }
}

TEST(Collation, LetterCaseIsIgnoredInEveryScript) {
    const std::pair<std::u16string, std::u16string> same[] = {
        {u"ROMANS.SHX", u"romans.shx"},
        {u"ÀÉÎÕÜ", u"àéîõü"},
        {u"ĀĞŁŽ", u"āğłž"},
        {u"ΑΒΓΣ", u"αβγσ"},
        {u"ς", u"σ"},
        {u"ДЖЯ", u"джя"},
        {u"ＡＢＣ", u"ａｂｃ"},
        {u"Ǆ", u"ǆ"},
        {u"宋体.SHX", u"宋体.shx"},
        // Beyond U+052F: letter-like symbols that fold into Latin and Greek,
        // and the capitals of scripts from Armenian to Adlam.
        {u"\u212A", u"k"},               // KELVIN SIGN
        {u"\u212B", u"å"},               // ANGSTROM SIGN
        {u"\u2126", u"ω"},               // OHM SIGN
        {u"ſ", u"s"},                    // long s
        {u"ẞ", u"ß"},                    // capital sharp s
        {u"Ḁ", u"ḁ"},                    // Latin Extended Additional
        {u"ԱԲ", u"աբ"},                  // Armenian
        {u"Ა", u"ა"},                  // Georgian Mtavruli
        {u"Ⅻ", u"ⅻ"},                    // Roman numerals
        {u"Ⓐ", u"ⓐ"},                    // circled letters
        {u"Ⰰ", u"ⰰ"},                    // Glagolitic
        {u"Ꭰ", u"ꭰ"},                  // Cherokee: the small letters fold to the capitals
        {u"\U00010400", u"\U00010428"},  // Deseret, beyond the BMP
        {u"\U0001E900", u"\U0001E922"},  // Adlam, the last script that folds
    };
    for (const auto& [a, b] : same) {
        SCOPED_TRACE(toUtf8(a));
        EXPECT_EQ(collation::compare(a, b), 0);
        EXPECT_EQ(collation::compare(b, a), 0);
        EXPECT_TRUE(collation::LikePattern(a).matches(b));
        EXPECT_TRUE(collation::LikePattern(b).matches(a));
    }
    // Folding is per character and only by the simple mappings: "ß" is not
    // "ss", "ﬀ" not "ff", "İ" (whose folding takes two characters) not "i",
    // and "A" is not "ａ".
    for (const auto& [a, b] :
         {std::pair<std::u16string, std::u16string>{u"ß", u"ss"}, {u"ﬀ", u"ff"}, {u"İ", u"i"}, {u"A", u"ａ"}}) {
        SCOPED_TRACE(toUtf8(a));
        EXPECT_NE(collation::compare(a, b), 0);
        EXPECT_FALSE(collation::LikePattern(a).matches(b));
    }
}

TEST(Collation, FoldedCharactersSortWithTheirLetters) {
    // The KELVIN SIGN sorts as "k" does, between "j" and "l", and a name
    // written with it equals the same name in small letters.
    EXPECT_LT(collation::compare(u"j.shx", u"\u212A.shx"), 0);
    EXPECT_LT(collation::compare(u"\u212A.shx", u"l.shx"), 0);
    EXPECT_EQ(collation::compare(u"\u212Aai.shx", u"KAI.SHX"), 0);
    EXPECT_LT(collation::compare(u"ſ", u"t"), 0);
    EXPECT_GT(collation::compare(u"ſ", u"r"), 0);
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
        {u"[1]%", u"1.shx", false},  // "[" is no character list
        {u"[1]%", u"[1].shx", true},
        {u"%'%", u"o'neil", true},
        {u"%  %", u"Single-line FangSong", false},
        {u"% %", u"Single-line FangSong", true},
        {u"%*%", u"abc", false},  // "*" and "?" are plain characters here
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
        u"",
        u"k",
        u"K",
        u"\u212A",  // KELVIN SIGN folds to "k"
        u"romans.SHX",
        u"ROMANS.shx",
        u"宋体.shx",
        u"ＳＨＸ",
        u"ｓｈｘ",
        u"sh",
        u"xshxx",
        u"a\U0001F600b",
        u"a\xD800"
        u"b",
        u"\xDC00shx",
        u"ΑΒΓ",
        u"αβγ",
        u"Single-line FangSong",
    };
    const std::u16string literals[] = {u"k", u"shx", u"SHX", u"ｓｈｘ", u"宋体", u"βγ", u"a", u"b", u"-l", u" "};
    for (const auto& literal : literals) {
        const collation::LikePattern pattern(u"%" + literal + u"%");
        for (const auto& text : texts) {
            SCOPED_TRACE(toUtf8(literal) + " in " + toUtf8(text));
            std::vector<char32_t> folded;
            collation::appendFolded(text, folded);
            EXPECT_EQ(pattern.matches(text), pattern.matchesFolded({folded.data(), folded.size()}));
            // Texts folded once, unit by unit, as kept rows are, and searched
            // for the folded literal: the same answer again.
            const std::u16string* unitLiteral = pattern.unitLiteral();
            ASSERT_NE(unitLiteral, nullptr);
            std::u16string units;
            collation::LikePattern::foldUnits(text, units);
            EXPECT_EQ(pattern.matches(text), units.find(*unitLiteral) != std::u16string::npos);
        }
    }
}

}  // namespace
