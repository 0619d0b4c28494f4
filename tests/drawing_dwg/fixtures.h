// The drawings the DWG tests write, shared by the tests, the independent
// reader's check and the fuzz seeds.
#pragma once

#include <string>
#include <vector>

#include "tests/drawing_dwg/dwg_writer.h"

namespace tests::drawing_dwg {

// Styles of every role and texts with font codes, in one container.
Drawing everyRole(Container container);
// What readDrawingFonts gives for it, one reference a line.
extern const std::vector<std::string> kEveryRole;

// everyRole's drawing with blocks that stand for other drawings (and one
// ordinary block that keeps a path), and the saved paths a reader gives.
Drawing withExternalReferences(Container container);
extern const std::vector<std::u16string> kExternalReferences;
// Every entity beside MTEXT that holds text, in styles of the drawing and
// in styles it lacks.
Drawing everyTextEntity(Container container);
// What readContents gives for its texts: "kind [style] text", the kinds
// numbered as ::drawing::dwg::TextEntity numbers them.
extern const std::vector<std::string> kEveryTextEntity;
// What readDrawingFonts gives for it.
extern const std::vector<std::string> kEveryTextEntityFonts;

// The fixtures as files, one a container: for the independent reader and
// as fuzz seeds.
struct FixtureFile {
    Container container;
    const char* name;
};
extern const std::vector<FixtureFile> kFixtureFiles;

}  // namespace tests::drawing_dwg
