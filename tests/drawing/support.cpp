#include "tests/drawing/support.h"

#include "jet/format/text.h"

namespace drawingtest {

namespace {

const char* roleName(drawing::FontRole role) {
    switch (role) {
    case drawing::FontRole::primaryFont:
        return "primary";
    case drawing::FontRole::bigFont:
        return "big";
    case drawing::FontRole::shapeFile:
        return "shape";
    case drawing::FontRole::inlineInText:
        return "inline";
    case drawing::FontRole::trueTypeFamily:
        return "truetype";
    }
    return "?";
}

}  // namespace

std::string show(const drawing::FontReference& reference) {
    std::string out = roleName(reference.role);
    // Appended piece by piece: GCC 12 warns falsely on literal + temporary string.
    out += " ";
    out += jet::format::toUtf8(reference.fileName);
    out += " <- ";
    out += jet::format::toUtf8(reference.written);
    out += " [";
    for (size_t i = 0; i < reference.styles.size(); ++i) {
        if (i) out += ", ";
        out += jet::format::toUtf8(reference.styles[i]);
    }
    return out + "]";
}

std::vector<std::string> show(const drawing::DrawingFonts& fonts) {
    std::vector<std::string> out;
    for (const drawing::FontReference& r : fonts.references) out.push_back(show(r));
    return out;
}

}  // namespace drawingtest
