/*
 * Builds the sample drawings that writeDwg encodes, and beside them the results a reader must give
 * for each. The builders only fill a Drawing in memory and take the container as a parameter, so
 * one expected list serves all four formats. A list and its drawing change together: entries stand
 * in the drawing's order, styles first, then the fonts named inside texts.
 */
#include "tests/drawing_dwg/fixtures.h"

namespace tests::drawing_dwg {

// Styles of every role: a primary font named without extension with a big
// font, a name outside the code page (escaped in 2000) and one within it, a
// shape file with no name, TrueType styles with and without a font file, a
// font given with its folder; texts whose codes name fonts.
Drawing everyRole(Container container) {
    Drawing d;
    d.container = container;
    d.styles = {
        {u"Standard", false, false, u"txt", u"gbcbig.shx", u""},
        {u"样式一", false, false, u"tssdeng.shx", u"hztxt.shx", u""},
        {u"Römisch", false, true, u"ROMANS.SHX", u"", u""},
        {u"", true, false, u"ltypeshp.shx", u"", u""},
        {u"TTF", false, false, u"", u"", u"SimSun"},
        {u"Arial", false, false, u"arial.ttf", u"", u"Arial"},
        {u"Pfad", false, false, u"C:\\Fonts\\isocp", u"", u""},
    };
    // `\F` names shape fonts and `\f` a TrueType family. In `\\Fnot_a_font;` the first backslash
    // escapes the second, so no font may be reported for it.
    d.texts = {
        {u"Standard", u"\\Fromand|b0|i0;Hello \\fSimHei|b0|i0|c134;世界 \\\\Fnot_a_font;"},
        {u"样式一", u"{\\Fcomplex.shx,hzfs;text}"},
    };
    return d;
}

extern const std::vector<std::string> kEveryRole;
// The left name is normalized, the right one is as saved: `C:\Fonts\isocp` loses its folder and
// gains `.shx`, while `ROMANS.SHX` keeps its case. One code can give two entries, as
// `complex.shx,hzfs` does.
const std::vector<std::string> kEveryRole = {
    "primary txt.shx <- txt [Standard]",
    "big gbcbig.shx <- gbcbig.shx [Standard]",
    "primary tssdeng.shx <- tssdeng.shx [样式一]",
    "big hztxt.shx <- hztxt.shx [样式一]",
    "primary ROMANS.SHX <- ROMANS.SHX [Römisch]",
    "shape ltypeshp.shx <- ltypeshp.shx []",
    "truetype SimSun <- SimSun [TTF]",
    "truetype Arial <- Arial [Arial]",  // the family decides, not arial.ttf
    "primary isocp.shx <- C:\\Fonts\\isocp [Pfad]",
    "inline romand.shx <- romand [Standard]",
    "truetype SimHei <- SimHei [Standard]",
    "inline complex.shx <- complex.shx [样式一]",
    "inline hzfs.shx <- hzfs [样式一]",
};

Drawing withExternalReferences(Container container) {
    Drawing d = everyRole(container);
    d.externalReferences = {
        {u"B", u"..\\xref\\B.dwg"},    {u"Plain", u"not-a-reference.dwg", false},
        {u"项目", u"C:\\项目\\C.dwg"}, {u"B again", u"..\\XREF\\b.DWG"},
        {u"Bare", u"D.dwg"},
    };
    // Puts the two texts among LINE entities, so a reader has to step over lines to reach them.
    d.lines = 5;
    d.textEvery = 2;
    return d;
}

// Three paths from five blocks: `Plain` is not external, and `..\XREF\b.DWG` differs from the
// first path only in case, so the first spelling stands for both.
const std::vector<std::u16string> kExternalReferences = {u"..\\xref\\B.dwg", u"C:\\项目\\C.dwg", u"D.dwg"};
Drawing everyTextEntity(Container container) {
    Drawing d;
    d.container = container;
    d.styles = {
        {u"Standard", false, false, u"txt", u"", u""},
        {u"Notes", false, false, u"romans", u"", u""},
    };
    d.dimensionStyles = {u"ISO-25", u"Mech"};
    d.texts = {{u"Notes", u"{\\Fmtext;m}"}};
    // The independent reader's test counts on exactly one attribute here. `Missing` is no style of
    // the drawing, so its entries come back with an empty name.
    d.entityTexts = {
        {TextEntity::text, u"Notes", u"Plain \\Fnot_a_code;", false},
        {TextEntity::text, u"Missing", u"ä text", false},
        {TextEntity::attribute, u"Standard", u"value", false},
        {TextEntity::attributeDefinition, u"Notes", u"default", false},
        {TextEntity::dimension, u"Mech", u"\\Fdimfont;<> mm", false},
        {TextEntity::dimension, u"Missing", u"", false},
        {TextEntity::tolerance, u"ISO-25", u"{\\Fgdt;j}%%v0.1%%v%%v%%v%%v", false},
    };
    // A multileader's text names its style, else the multileader does,
    // else its MLEADERSTYLE.
    d.leaderStyleTextStyle = u"Notes";
    // One multileader for each step of that fallback: `Notes` directly, `Standard` because
    // `Missing` isn't found, then `Notes` through the leader style.
    d.multileaders = {
        {u"Notes", u"Standard", u"{\\Fleader;m}"},
        {u"Missing", u"Standard", u"own"},
        {u"", u"", u"\\Fbyleaderstyle;x"},
    };
    return d;
}

const std::vector<std::string> kEveryTextEntity = {
    "0 [Notes] {\\Fmtext;m}",
    "1 [Notes] Plain \\Fnot_a_code;",
    "1 [] ä text",
    "2 [Standard] value",
    "3 [Notes] default",
    "4 [Mech] \\Fdimfont;<> mm",
    "4 [] ",
    "5 [ISO-25] {\\Fgdt;j}%%v0.1%%v%%v%%v%%v",
    "6 [Notes] {\\Fleader;m}",
    "6 [Standard] own",
    "6 [Notes] \\Fbyleaderstyle;x",
};

// `not_a_code` is absent because plain TEXT has no font codes.
const std::vector<std::string> kEveryTextEntityFonts = {
    "primary txt.shx <- txt [Standard]",
    "primary romans.shx <- romans [Notes]",
    "inline mtext.shx <- mtext [Notes]",
    "inline dimfont.shx <- dimfont [Mech]",
    "inline gdt.shx <- gdt [ISO-25]",
    "inline leader.shx <- leader [Notes]",
    "inline byleaderstyle.shx <- byleaderstyle [Notes]",
};

const std::vector<FixtureFile> kFixtureFiles = {
    {Container::r2000, "r2000.dwg"},
    {Container::r2004, "r2004.dwg"},
    {Container::r2007, "r2007.dwg"},
    {Container::r2018, "r2018.dwg"},
};

}  // namespace tests::drawing_dwg
