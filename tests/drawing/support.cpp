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
    out += " " + jet::format::toUtf8(reference.fileName) + " <- " + jet::format::toUtf8(reference.written) + " [";
    for (size_t i = 0; i < reference.styles.size(); ++i)
        out += (i ? ", " : "") + jet::format::toUtf8(reference.styles[i]);
    return out + "]";
}

std::vector<std::string> show(const drawing::DrawingFonts& fonts) {
    std::vector<std::string> out;
    for (const drawing::FontReference& r : fonts.references) out.push_back(show(r));
    return out;
}

}  // namespace drawingtest
