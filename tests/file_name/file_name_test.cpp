// Windows compares file names by its own upper-case table, unit by unit.
// The names that tell that table from others: letters beyond Latin-1 that
// have a case (Ł/ł, Ā/ā, Ÿ/ÿ), and letters whose upper case belongs to
// another lower case (ς, ı, ſ, µ), which Windows leaves as they are.
#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#endif

#include <string>

#include "base/file_name.h"
#include "base/text.h"

namespace {

struct NameCase {
    std::u16string a, b;
    bool same;
};

TEST(SameFileName, AsWindowsComparesFileNames) {
    const NameCase cases[] = {
        {u"TXT.SHX", u"txt.shx", true},
        {u"ÉCRIT.shx", u"écrit.SHX", true},
        {u"ŁÓDŹ", u"łódź", true},
        {u"Ā.shx", u"ā.shx", true},
        {u"Ÿ.shx", u"ÿ.shx", true},
        {u"ШРИФТ", u"шрифт", true},
        {u"ΓΡΑΜΜΑ", u"γραμμα", true},
        {u"ＡＢＣ", u"ａｂｃ", true},
        {u"ΣΑΣ", u"σας", false},  // the final sigma has no upper case of its own
        {u"I.shx", u"ı.shx", false},
        {u"S.shx", u"ſ.shx", false},
        {u"Μ.shx", u"µ.shx", false},
        {u"k.shx", u"\u212A.shx", false},  // the Kelvin sign
        {u"straße", u"STRASSE", false},
        {u"txt.shx", u"txt.sh", false},
        {u"txt.shx", u"txt.shx ", false},
        {u"宋体", u"黑体", false},
        {u"", u"", true},
    };
    for (const NameCase& c : cases) {
        SCOPED_TRACE(base::toUtf8(c.a) + " / " + base::toUtf8(c.b));
        EXPECT_EQ(base::sameFileName(c.a, c.b), c.same);
        EXPECT_EQ(base::foldedFileName(c.a) == base::foldedFileName(c.b), c.same);
    }
}

#ifdef _WIN32
// The system's own table, the one its file systems compare names by.
TEST(UpperForFileName, EveryUnitAsTheSystemUpperCasesIt) {
    using Upcase = WCHAR(WINAPI*)(WCHAR);
    // Through void*: a FARPROC is a function of no arguments to the compiler.
    const auto upcase = reinterpret_cast<Upcase>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "RtlUpcaseUnicodeChar")));
    ASSERT_NE(upcase, nullptr);
    int differ = 0;
    for (uint32_t c = 0; c <= 0xFFFF; ++c) {
        const char16_t ours = base::upperForFileName(char16_t(c));
        const char16_t system = char16_t(upcase(WCHAR(c)));
        if (ours != system && ++differ <= 10)
            ADD_FAILURE() << std::hex << "U+" << c << ": " << uint32_t(ours) << " / " << uint32_t(system);
    }
    EXPECT_EQ(differ, 0);
}
#endif

}  // namespace
