#include "drawing/dwg/dwg.h"

#include <cstring>

#include "drawing/dwg/containers.h"

namespace drawing::dwg {

namespace {

struct Version {
    const char* magic;
    Release release;
};

// clang-format off
constexpr Version kVersions[] = {
    {"AC1012", Release::r13},   {"AC1014", Release::r14},   {"AC1015", Release::r2000},
    {"AC1018", Release::r2004}, {"AC1021", Release::r2007}, {"AC1024", Release::r2010},
    {"AC1027", Release::r2013}, {"AC1032", Release::r2018},
};
// clang-format on
constexpr size_t kMagicSize = 6;

}  // namespace

bool looksLikeDwg(std::span<const uint8_t> bytes) {
    return bytes.size() >= kMagicSize && bytes[0] == 'A' && bytes[1] == 'C' && bytes[2] == '1' && bytes[3] == '0' &&
           bytes[4] >= '0' && bytes[4] <= '9' && bytes[5] >= '0' && bytes[5] <= '9';
}

Contents readContents(std::span<const uint8_t> bytes) {
    if (!looksLikeDwg(bytes)) fail("the file does not begin as a drawing does");
    std::string magic(bytes.begin(), bytes.begin() + kMagicSize);
    std::string format = "DWG " + magic;
    for (const Version& version : kVersions) {
        if (magic != version.magic) continue;
        if (version.release <= Release::r2000) return readR13(bytes, version.release, format);
        if (version.release == Release::r2007) return readR2007(bytes, format);
        return readR2004(bytes, version.release, format);
    }
    fail("version " + magic + " is not one this reader knows (R13 to 2018 are)");
}

std::string readFonts(std::span<const uint8_t> bytes, FontCollector& out) {
    Contents contents = readContents(bytes);
    for (const Style& style : contents.styles)
        out.addStyle(style.name, style.flags, style.fontFile, style.bigFontFile, style.trueTypeFamily);
    for (const MText& text : contents.texts) out.addMText(text.styleName, text.text);
    for (const std::u16string& path : contents.externalReferences) out.addExternalReference(path);
    return contents.format;
}

}  // namespace drawing::dwg
