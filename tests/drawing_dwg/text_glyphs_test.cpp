// What a DWG drawing's texts draw, in every container the writer makes:
// the same glyphs in the same fonts as the texts were written, %% codes,
// MTEXT codes and the characters a 2000 drawing's code page lacks alike.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "drawing/font_references.h"
#include "jet/format/text.h"
#include "tests/drawing_dwg/dwg_writer.h"

namespace {

using tests::drawing_dwg::Container;

// Turns each text of a drawing into one line: its style, its font and big font, then the glyphs it
// draws. The test writes one drawing in four containers, reads each back and expects the same
// three lines, with the container's number in the trace to tell which one differs.
std::vector<std::string> shown(const drawing::DrawingFonts& fonts) {
    std::vector<std::string> out;
    for (const drawing::TextGlyphs& t : fonts.texts) {
        std::string line = jet::format::toUtf8(t.style);
        // kNoFont is no index into the references, so it has to be tested before the lookup.
        for (size_t i : {t.font, t.bigFont}) {
            line += ' ';
            line += i == drawing::kNoFont ? std::string("-") : jet::format::toUtf8(fonts.references[i].fileName);
        }
        line += ' ';
        for (uint32_t key : t.glyphs) {
            const drawing::Glyph g = drawing::glyphOfKey(key);
            if (g.kind == drawing::Glyph::Kind::character) {
                line += jet::format::toUtf8(std::u16string(1, static_cast<char16_t>(g.value)));
            } else {
                // Glyphs that are not plain characters show their kind and value, so %%132 becomes
                // <1:132>.
                line += '<';
                line += std::to_string(static_cast<int>(g.kind));
                line += ':';
                line += std::to_string(g.value);
                line += '>';
            }
        }
        out.push_back(line);
    }
    return out;
}

TEST(DwgTexts, EachContainerDrawsTheGlyphsItsTextsHold) {
    for (Container container : {Container::r2000, Container::r2004, Container::r2007, Container::r2018}) {
        SCOPED_TRACE(static_cast<int>(container));
        tests::drawing_dwg::Drawing d;
        d.container = container;
        d.styles = {{u"Standard", false, false, u"txt", u"gbcbig", u""},
                    {u"HZ", false, false, u"tssdeng", u"hztxt", u""}};
        // The code takes three digits, so 4%%1322 draws 4, code 132 and 2. The font change inside
        // the braces gives A a line of its own, which keeps the style's big font.
        d.texts = {{u"HZ", u"4%%1322{\\Fromans;\\H2.5;A}钢"}};
        // Glyphs come in key order, not text order: %, 5, then the symbol of %%c. The space is not
        // listed.
        d.entityTexts = {{tests::drawing_dwg::TextEntity::text, u"Standard", u"%%c5 %%%"}};
        const std::vector<uint8_t> bytes = tests::drawing_dwg::writeDwg(d);
        EXPECT_EQ(shown(drawing::readDrawingFonts(bytes)), (std::vector<std::string>{
                                                               "HZ tssdeng.shx hztxt.shx 24钢<1:132>",
                                                               "HZ romans.shx hztxt.shx A",
                                                               "Standard txt.shx gbcbig.shx %5<4:0>",
                                                           }));
    }
}

}  // namespace
