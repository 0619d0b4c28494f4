// Every DXF entity that holds text hands it to the collector, with the name
// of the style it uses: MTEXT, TOLERANCE, DIMENSION, MULTILEADER and table
// cells as formatted text, whose codes name fonts; TEXT, ATTRIB and ATTDEF
// as plain text, and an attribute's embedded MTEXT as formatted text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "drawing/dxf/dxf.h"
#include "jet/format/text.h"
#include "tests/drawing/support.h"

using tests::drawing::DxfForm;
using tests::drawing::Group;

namespace {

// Sees every text a reader hands over, and collects as the program does.
class Recorder : public drawing::FontCollector {
public:
    // Overrides the collector's entry point for texts, so each call a reader makes passes through
    // here first, is logged, and then takes its usual course in the base class.
    void addText(std::u16string_view style, std::u16string_view text, drawing::TextForm form) override {
        // Form, style and text are joined into one string, such as "plain [Notes] default", so
        // that a single comparison checks all three. The style is logged as the reader passed it,
        // before the base class has seen it.
        texts.push_back(std::string(form == drawing::TextForm::plain ? "plain" : "formatted") + " [" +
                        jet::format::toUtf8(std::u16string(style)) + "] " + jet::format::toUtf8(std::u16string(text)));
        // Without this call the log would still be right, but finish() would know nothing of the
        // texts, and the fonts their codes name would be absent from the result the second test
        // compares.
        FontCollector::addText(style, text, form);
    }
    // In order of arrival, with nothing merged. It is compared as a whole, so a text handed over
    // twice, left out or out of order fails the case.
    std::vector<std::string> texts;
};

// One entity and what the reader must hand over for it. The name serves only to tell the cases
// apart in a failure message.
struct EntityCase {
    const char* name;
    // Holds no section or file marks, so a case can be set into a drawing alone or one after
    // another with the rest.
    std::vector<Group> groups;  // the entity, from its group 0
    // Spelled as Recorder logs them. There can be several: the multi-line attribute gives its
    // plain text first, then the formatted text of its embedded object.
    std::vector<std::string> texts;
};

// Must stay defined above kEntityCases. Both are built at run time, in the order they stand in the
// file, and entity() reads this list while the cases are being built.
const std::vector<Group> kEntityStart = {{100, "AcDbEntity"}, {8, "0"}};

// Puts the type and handle first, then the common groups, then the body, so group 0 opens the
// entity and ends the one before it. Every entity gets the handle 1F0, even when the second test
// puts all of them in one drawing, so no expectation here may depend on telling entities apart by
// handle.
std::vector<Group> entity(const char* type, std::vector<Group> body) {
    std::vector<Group> g = {{0, type}, {5, "1F0"}};
    g.insert(g.end(), kEntityStart.begin(), kEntityStart.end());
    g.insert(g.end(), body.begin(), body.end());
    return g;
}

// clang-format off
const EntityCase kEntityCases[] = {
    {"text", entity("TEXT", {{100, "AcDbText"}, {10, "0.0"}, {20, "0.0"}, {30, "0.0"}, {40, "2.5"},
                             {1, "Plain \\Fnot_a_code;"}, {7, "Notes"}}),
     {"plain [Notes] Plain \\Fnot_a_code;"}},
    // A control character is a caret and a letter, a caret a caret and a
    // space.
    {"text with control characters", entity("TEXT", {{100, "AcDbText"}, {10, "0.0"}, {20, "0.0"}, {40, "2.5"},
                                                     {1, "a^Jb^Ic^ d^2^"}}),
     {"plain [Standard] a\nb\tc^d^2^"}},
    {"text in the default style", entity("TEXT", {{100, "AcDbText"}, {10, "0.0"}, {20, "0.0"}, {40, "2.5"}, {1, "x"}}),
     {"plain [Standard] x"}},
    // Group 3 is the prompt, 2 the tag: neither is the text.
    {"attribute definition", entity("ATTDEF", {{100, "AcDbText"}, {10, "0.0"}, {20, "0.0"}, {40, "2.5"},
                                              {1, "default"}, {7, "Notes"}, {100, "AcDbAttributeDefinition"},
                                              {3, "Prompt?"}, {2, "TAG"}, {70, "0"}}),
     {"plain [Notes] default"}},
    {"multi-line attribute", entity("ATTRIB", {{100, "AcDbText"}, {10, "0.0"}, {20, "0.0"}, {40, "2.5"},
                                              {1, "one two"}, {7, "Notes"}, {100, "AcDbAttribute"}, {2, "TAG"},
                                              {70, "0"}, {280, "0"}, {71, "2"}, {72, "0"}, {11, "0.0"}, {21, "0.0"},
                                              {101, "Embedded Object"}, {10, "0.0"}, {20, "0.0"}, {40, "2.5"},
                                              {41, "0.0"}, {46, "0.0"}, {71, "1"}, {72, "5"},
                                              {3, "{\\Fattfont;one"}, {1, "\\Ptwo}"}, {73, "1"}, {44, "1.0"}}),
     {"plain [Notes] one two", "formatted [Notes] {\\Fattfont;one\\Ptwo}"}},
    // A tolerance and a dimension name their dimension style.
    {"tolerance", entity("TOLERANCE", {{100, "AcDbFcf"}, {3, "ISO-25"}, {10, "0.0"}, {20, "0.0"}, {30, "0.0"},
                                       {1, "{\\Fgdt;j}%%v0.1%%v%%v%%v%%v"}, {11, "1.0"}, {21, "0.0"}, {31, "0.0"}}),
     {"formatted [ISO-25] {\\Fgdt;j}%%v0.1%%v%%v%%v%%v"}},
    {"dimension", entity("DIMENSION", {{100, "AcDbDimension"}, {2, "*D1"}, {10, "0.0"}, {20, "0.0"}, {30, "0.0"},
                                       {11, "5.0"}, {21, "1.0"}, {31, "0.0"}, {70, "32"},
                                       {1, "\\Fdimfont;<> mm"}, {71, "5"}, {3, "Mech"},
                                       {100, "AcDbAlignedDimension"}, {13, "0.0"}, {23, "0.0"}}),
     {"formatted [Mech] \\Fdimfont;<> mm"}},
    {"dimension in the default style", entity("DIMENSION", {{100, "AcDbDimension"}, {2, "*D2"}, {1, "{\\fArial|b1;<>}"}}),
     {"formatted [Standard] {\\fArial|b1;<>}"}},
    // The multileader's text style, by handle; the leader's own 304 opens a
    // leader line and is no text.
    {"multileader", entity("MULTILEADER", {{100, "AcDbMLeader"}, {300, "CONTEXT_DATA{"}, {40, "1.0"}, {290, "1"},
                                           {304, "\\Fleader;Note"}, {11, "0.0"}, {340, "21"}, {12, "0.0"},
                                           {302, "LEADER{"}, {290, "1"}, {304, "LEADER_LINE{"}, {10, "0.0"},
                                           {305, "}"}, {303, "}"}, {301, "}"}, {340, "A0"}, {343, "21"}}),
     {"formatted [Notes] \\Fleader;Note"}},
    // None of its own: its MLEADERSTYLE's.
    {"multileader in its leader style's text style",
     entity("MULTILEADER", {{100, "AcDbMLeader"}, {300, "CONTEXT_DATA{"}, {304, "{\\Fstyled;x}"}, {301, "}"},
                            {340, "a0"}}),
     {"formatted [Leader] {\\Fstyled;x}"}},
    // Cells before 2007 (group 1) and from 2007 on (302 in a cell value).
    {"table", entity("ACAD_TABLE", {{100, "AcDbBlockReference"}, {2, "*T1"}, {100, "AcDbTable"}, {342, "B0"},
                                    {1, "\\Fcell;A"}, {1, ""}, {7, "Notes"}, {1, "B"},
                                    {301, "CELL_VALUE"}, {302, "{\\Fcell2;C}"}, {304, "ACVALUE_END"}}),
     {"formatted [Standard] \\Fcell;A", "formatted [Notes] B", "formatted [Notes] {\\Fcell2;C}"}},
    // Group 101 begins an MTEXT's column data, which holds no text.
    {"mtext", entity("MTEXT", {{100, "AcDbMText"}, {10, "0.0"}, {20, "0.0"}, {40, "2.5"}, {3, "\\Fm"},
                               {1, "text;x"}, {7, "Notes"}, {101, "Embedded Object"}, {1, "\\Fnot_text;"}}),
     {"formatted [Notes] \\Fmtext;x"}},
};
// clang-format on

std::vector<Group> drawingWith(const std::string& version, const std::vector<Group>& entities) {
    // Leader's handle is written 022, while the leader style below refers to it as 22, and one
    // multileader writes a0 for the object A0. Those cases pass only if handles are compared by
    // value and not by spelling. The list ends with the ENTITIES section open. A style added here
    // also changes the count in the table's group 70.
    std::vector<Group> g = {
        {0, "SECTION"}, {2, "HEADER"},  {9, "$ACADVER"}, {1, version},    {9, "$DWGCODEPAGE"}, {3, "ANSI_1252"},
        {0, "ENDSEC"},  {0, "SECTION"}, {2, "TABLES"},   {0, "TABLE"},    {2, "STYLE"},        {70, "3"},
        {0, "STYLE"},   {5, "20"},      {2, "Standard"}, {70, "0"},       {3, "txt"},          {4, ""},
        {0, "STYLE"},   {5, "21"},      {2, "Notes"},    {70, "0"},       {3, "romans"},       {4, ""},
        {0, "STYLE"},   {5, "022"},     {2, "Leader"},   {70, "0"},       {3, "simplex"},      {4, ""},
        {0, "ENDTAB"},  {0, "ENDSEC"},  {0, "SECTION"},  {2, "ENTITIES"},
    };
    g.insert(g.end(), entities.begin(), entities.end());
    // Closes the section left open above. The MLEADERSTYLE stands after the entities, so a
    // multileader is read before the object it falls back on: a0 leads to this A0, its 342 to
    // style 22, and so to Leader. No object has the handle B0 that the table case names, which is
    // why that table's first cell is expected in Standard.
    std::vector<Group> end = {
        {0, "ENDSEC"},   {0, "SECTION"}, {2, "OBJECTS"}, {0, "MLEADERSTYLE"}, {5, "A0"}, {100, "AcDbMLeaderStyle"},
        {3, "Standard"}, {342, "22"},    {0, "ENDSEC"},  {0, "EOF"},
    };
    g.insert(g.end(), end.begin(), end.end());
    return g;
}

// The version goes into $ACADVER and nowhere else; the groups written are otherwise the same.
struct FormCase {
    DxfForm form;
    const char* version;
};
// Each form is paired with a version from before 2007 and one from after, since DXF text is in the
// drawing's code page before 2007 and in UTF-8 from then on. The cases' texts are ASCII, which
// reads the same in both, so one set of expectations serves all four rows.
const FormCase kFormCases[] = {
    {DxfForm::ascii, "AC1015"},
    {DxfForm::binary, "AC1015"},
    {DxfForm::ascii, "AC1032"},
    {DxfForm::binary, "AC1032"},
};

// The recorder belongs to the caller, who can look at its texts after the read. The form must be
// the one the bytes were written in, as it alone picks the reader.
drawing::DrawingFonts readInto(Recorder& recorder, const std::vector<uint8_t>& bytes, DxfForm form) {
    std::string format = form == DxfForm::ascii ? drawing::dxf::readAsciiFonts(bytes, recorder)
                                                : drawing::dxf::readBinaryFonts(bytes, recorder);
    // Has to follow the read, because it takes the format the reader returns and sums up what the
    // reader has added.
    return recorder.finish(format);
}

// Reads each entity alone in a drawing of its own, once for each form and version: 12 entities in
// 4 rows make 48 reads.
TEST(DxfEntities, EachKindHandsItsTextOverWithItsStyle) {
    for (const FormCase& f : kFormCases) {
        for (const EntityCase& c : kEntityCases) {
            // A new one for each read, since the texts pile up and those of an earlier case would
            // spoil the comparison.
            Recorder recorder;
            readInto(recorder, tests::drawing::writeDxf(drawingWith(f.version, c.groups), f.form), f.form);
            EXPECT_EQ(recorder.texts, c.texts) << c.name << " in " << f.version;
        }
    }
}

// Puts all the entities in one drawing and checks the fonts rather than the texts. The list also
// shows what must not count: not_a_code, from a plain TEXT, and not_text, from behind an MTEXT's
// group 101, are both in the drawing and not in the result. The mtext font is named across two
// chunks, "\Fm" and "text;x", so it appears only if they are joined before the codes are read.
TEST(DxfEntities, TheFormattedOnesNameFonts) {
    std::vector<Group> all;
    // The order of the cases sets the order of the inline fonts expected below, apart from the
    // multileaders', so moving or adding a case means changing that list too.
    for (const EntityCase& c : kEntityCases) all.insert(all.end(), c.groups.begin(), c.groups.end());
    for (const FormCase& f : kFormCases) {
        Recorder recorder;
        drawing::DrawingFonts fonts =
            readInto(recorder, tests::drawing::writeDxf(drawingWith(f.version, all), f.form), f.form);
        // The multileaders' texts come last: their styles are known at the
        // end of the file.
        EXPECT_EQ(tests::drawing::show(fonts), (std::vector<std::string>{
                                                   "primary txt.shx <- txt [Standard]",
                                                   "primary romans.shx <- romans [Notes]",
                                                   "primary simplex.shx <- simplex [Leader]",
                                                   "inline attfont.shx <- attfont [Notes]",
                                                   "inline gdt.shx <- gdt [ISO-25]",
                                                   "inline dimfont.shx <- dimfont [Mech]",
                                                   "truetype Arial <- Arial [Standard]",
                                                   "inline cell.shx <- cell [Standard]",
                                                   "inline cell2.shx <- cell2 [Notes]",
                                                   "inline mtext.shx <- mtext [Notes]",
                                                   "inline leader.shx <- leader [Notes]",
                                                   "inline styled.shx <- styled [Leader]",
                                               }))
            << f.version;
    }
}

}  // namespace
