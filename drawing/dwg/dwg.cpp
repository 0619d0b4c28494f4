#include "drawing/dwg/dwg.h"

#include <cstring>
#include <string_view>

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

// Every release's version code, as its files begin, with the release's
// name: a file of one this reader does not read is named to the user.
// R11 and R12 share AC1009; R12 is the one still met.
struct ReleaseName {
    std::string_view code;
    std::string_view release;
};
// clang-format off
constexpr ReleaseName kReleaseNames[] = {
    {"MC0.0", "R1.0"},    {"AC1.2", "R1.2"},    {"AC1.40", "R1.40"},  {"AC1.50", "R2.05"},  {"AC2.10", "R2.10"},
    {"AC2.21", "R2.21"},  {"AC2.22", "R2.22"},  {"AC1001", "R2.22"},  {"AC1002", "R2.5"},   {"AC1003", "R2.6"},
    {"AC1004", "R9"},     {"AC1006", "R10"},    {"AC1009", "R12"},    {"AC1012", "R13"},    {"AC1014", "R14"},
    {"AC1015", "2000"},   {"AC1018", "2004"},   {"AC1021", "2007"},   {"AC1024", "2010"},   {"AC1027", "2013"},
    {"AC1032", "2018"},
};
// clang-format on

std::string_view asText(std::span<const uint8_t> bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

[[noreturn]] void unsupported(const std::string& code) {
    throw DrawingError("DWG: version " + code + " is not one this reader knows (R13 to 2018 are)",
                       DrawingErrorKind::unsupportedVersion, code);
}

}  // namespace

std::string_view releaseName(std::string_view versionCode) {
    for (const ReleaseName& r : kReleaseNames)
        if (r.code == versionCode) return r.release;
    return {};
}

void rejectOlderDwg(std::span<const uint8_t> bytes) {
    // The releases before AC1001 write their code with a point in it, in
    // five or six bytes.
    for (const ReleaseName& r : kReleaseNames)
        if (r.code.find('.') != std::string_view::npos && asText(bytes).starts_with(r.code) &&
            (bytes.size() == r.code.size() || bytes[r.code.size()] < '0' || bytes[r.code.size()] > '9'))
            unsupported(std::string(r.code));
}

bool looksLikeDwg(std::span<const uint8_t> bytes) {
    return bytes.size() >= kMagicSize && bytes[0] == 'A' && bytes[1] == 'C' && bytes[2] == '1' && bytes[3] == '0' &&
           bytes[4] >= '0' && bytes[4] <= '9' && bytes[5] >= '0' && bytes[5] <= '9';
}

namespace {

// Reads the drawing into `out`; returns the format read ("DWG AC1015").
std::string readInto(std::span<const uint8_t> bytes, ContentsSink& out) {
    if (!looksLikeDwg(bytes))
        fail("file header", "the file does not begin as a drawing does", DrawingErrorKind::notADrawing);
    std::string magic(asText(bytes.first(kMagicSize)));
    for (const Version& version : kVersions) {
        if (magic != version.magic) continue;
        if (version.release <= Release::r2000)
            readR13(bytes, version.release, out);
        else if (version.release == Release::r2007)
            readR2007(bytes, out);
        else
            readR2004(bytes, version.release, out);
        return "DWG " + magic;
    }
    unsupported(magic);
}

// Hands what the reader finds straight to the collector, each text as it
// is read, so that no text is kept.
class CollectorSink final : public ContentsSink {
public:
    explicit CollectorSink(FontCollector& out) : out_(out) {}
    void codePage(const CodePage* page) override { out_.setCodePage(page); }
    void style(const Style& style) override {
        out_.addStyle(style.name, style.flags, style.fontFile, style.bigFontFile, style.trueTypeFamily);
    }
    void text(const EntityText& text) override {
        out_.addText(text.styleName, text.text, text.multiline ? TextForm::formatted : formOf(text.entity));
    }
    void unreadText(uint64_t) override { out_.addUnreadTexts(1); }
    void externalReference(const std::u16string& savedPath) override { out_.addExternalReference(savedPath); }

private:
    FontCollector& out_;
};

}  // namespace

Contents readContents(std::span<const uint8_t> bytes) {
    ContentsCollector contents;
    std::string format = readInto(bytes, contents);
    return contents.take(std::move(format));
}

std::string readFonts(std::span<const uint8_t> bytes, FontCollector& out) {
    CollectorSink sink(out);
    return readInto(bytes, sink);
}

}  // namespace drawing::dwg
