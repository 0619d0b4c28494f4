// The font files a drawing needs, as read from the drawing itself.
//
// A drawing names its fonts in three places: the text styles (a primary
// font file, a big font file for Asian characters, or a shape file), the
// TrueType family that a style may name instead, and the inline codes of
// multi-line text, which can switch to any font in the middle of a line.
// Each reader (DXF, DWG) walks its own container and hands what it finds to
// a FontCollector; the collector turns names into the file names AutoCAD
// looks for and merges duplicates, so that both readers answer alike.
//
// A drawing is outside input: every reader bounds its work by the file's
// size and reports what it could not read as a DrawingError naming the
// place, never by crashing or by answering from a guess.
#pragma once

#include <cstdint>
#include <deque>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "drawing/mtext.h"
#include "drawing/number_table.h"

namespace drawing {

// Why a file is not a drawing this reader can read, for the user's words;
// what() names the place in the reader's own terms.
enum class DrawingErrorKind : uint8_t {
    damaged,             // cut short or inconsistent at the place what() names
    notADrawing,         // neither a DWG nor a DXF signature
    empty,               // no bytes at all
    passwordProtected,   // a DWG saved with a password
    unsupportedVersion,  // a release this reader does not read; detail() is its version code
};

class DrawingError : public std::runtime_error {
public:
    explicit DrawingError(const std::string& what, DrawingErrorKind kind = DrawingErrorKind::damaged,
                          std::string detail = {})
        : std::runtime_error(what), kind_(kind), detail_(std::move(detail)) {}

    DrawingErrorKind kind() const { return kind_; }
    // For unsupportedVersion, the version code as the file writes it
    // ("AC1009"); for damaged, the place in the reader's terms ("DXF line
    // 12", "DWG object 0x2F"), or empty.
    const std::string& detail() const { return detail_; }

private:
    DrawingErrorKind kind_;
    std::string detail_;
};

enum class FontRole {
    primaryFont,     // a style's font file (group 3 / the style's font name)
    bigFont,         // a style's big font file (group 4)
    shapeFile,       // a style that loads a shape file (flag bit 1)
    inlineInText,    // named by an MTEXT \F code
    trueTypeFamily,  // a style's TrueType family, or an MTEXT \f code
};

struct FontReference {
    // The name as the drawing writes it, path and case kept.
    std::u16string written;
    // The name AutoCAD looks for: the file name without its folder, ".shx"
    // added when it has no extension, case kept. For a TrueType family, the
    // family name.
    std::u16string fileName;
    FontRole role = FontRole::primaryFont;
    // Every style that uses the name, in the order first met; for text codes
    // the style of the text that holds them.
    std::vector<std::u16string> styles;
};

// No font: an index of none of DrawingFonts::references.
constexpr size_t kNoFont = SIZE_MAX;

// What the texts of one style draw in one font, the style's own or the one
// an inline code switches to.
struct TextGlyphs {
    std::u16string style;  // as first met
    // The references that draw them (kNoFont for none): `font` draws what
    // `bigFont` does not (a character whose code in the drawing's code page
    // is led by a byte of the big font's escape ranges).
    size_t font = kNoFont;
    size_t bigFont = kNoFont;
    // Each glyph once, as glyphKey gives it, ascending.
    std::vector<uint32_t> glyphs;
};

// A glyph as one number (its kind above the code point), and back.
constexpr uint32_t glyphKey(Glyph g) { return static_cast<uint32_t>(g.kind) << 24 | static_cast<uint32_t>(g.value); }
constexpr Glyph glyphOfKey(uint32_t key) {
    return {static_cast<Glyph::Kind>(key >> 24), static_cast<char32_t>(key & 0xFFFFFF)};
}

struct CodePage;

// The most distinct (name, role) pairs kept of one drawing; more than any
// real drawing names, few enough for a report a person reads.
inline constexpr size_t kMaxFontReferences = 1000;

struct DrawingFonts {
    // What was read, e.g. "DXF AC1015" or "DWG AC1032".
    std::string format;
    // One entry per distinct (file name, role), names compared as Windows
    // compares file names (base::sameFileName), in the order first met; at
    // most kMaxFontReferences.
    std::vector<FontReference> references;
    // True when the drawing names more than kMaxFontReferences: those after
    // the last one kept are not in `references`.
    bool moreNotKept = false;
    // What the texts draw, by style and font: at most one entry for each
    // style and each inline font code of the file, never the texts.
    std::vector<TextGlyphs> texts;
    // The code page the drawing names: its texts' before AutoCAD 2007, and
    // the one in which its SHX fonts' codes are read; null when it names none.
    const CodePage* codePage = nullptr;
    // Entities whose text the reader could not decode (a layout it does not
    // know yet, or damage inside the entity): the fonts their texts name
    // are not in `references`.
    size_t unreadTexts = 0;
    // The drawings attached as external references, each path as the
    // drawing saved it (absolute, relative to the drawing, or a bare file
    // name), once each (letter case aside), in the order first met.
    std::vector<std::u16string> externalReferences;
};

// Collects what a reader finds and merges it into DrawingFonts.
// A text style's standard flags (DXF group 70) as both readers hand them
// over: the style loads a shape file, named by its font file.
constexpr uint32_t kShapeFileFlag = 1;

// The registered application whose extended data on a text style names its
// TrueType family (DXF group 1001, a DWG style's extended data).
constexpr std::string_view kAcadApplication = "ACAD";

class FontCollector {
public:
    virtual ~FontCollector() = default;

    // A text style record. `flags` is the style's standard flags
    // (kShapeFileFlag: the style loads a shape file, named by `fontFile`).
    // `trueTypeFamily` is the family named in the style's extended data, or
    // empty; with a family, a TrueType `fontFile` (".ttf", ".ttc", ".otf")
    // is not a font of its own.
    void addStyle(std::u16string_view styleName, uint32_t flags, std::u16string_view fontFile,
                  std::u16string_view bigFontFile, std::u16string_view trueTypeFamily);
    // The whole text of one text entity (every chunk joined, in order), and
    // the name of its style, used to attribute what its codes name. The
    // escapes that decodeUnicodeEscapes decodes are decoded here, inside
    // codes too, so that a reader hands the text over as stored. Virtual so
    // that a caller can see every text a reader hands over.
    virtual void addText(std::u16string_view styleName, std::u16string_view text, TextForm form);
    // An MTEXT entity's text: addText in the formatted form.
    void addMText(std::u16string_view styleName, std::u16string_view text) {
        addText(styleName, text, TextForm::formatted);
    }

    // A block that stands for another drawing, by the path it was saved
    // with; an empty path names nothing.
    void addExternalReference(std::u16string_view savedPath);
    // The code page the drawing names ($DWGCODEPAGE, a DWG's header).
    void setCodePage(const CodePage* page) { codePage_ = page; }

    // Entities whose text could not be decoded, `count` more of them.
    void addUnreadTexts(size_t count) { unreadTexts_ += count; }

    DrawingFonts finish(std::string format);

private:
    class TextReader;

    // Names looked up by their units as the drawing writes them, so that a
    // spelling met again costs one hash and no conversion.
    struct NameHash {
        using is_transparent = void;
        size_t operator()(std::u16string_view s) const noexcept { return std::hash<std::u16string_view>{}(s); }
    };
    template <class T>
    using NameMap = std::unordered_map<std::u16string, T, NameHash, std::equal_to<>>;

    // The font that a run of text is drawn in: the style's own, or the one
    // an inline code switched to.
    struct RunFont {
        bool inlineCode = false;
        bool trueType = false;
        std::u16string font, bigFont;  // as first met
    };
    struct Run {
        std::u16string style;  // as first met
        uint32_t font = 0;     // in runFonts_
        // The characters below 256 in a bit each (most of any drawing's),
        // every other glyph in the set.
        uint64_t low[4] = {};
        NumberSet<uint32_t> glyphs;
        void add(char16_t c) {
            if (c < 256)
                low[c >> 6] |= uint64_t(1) << (c & 63);
            else
                glyphs.insert(glyphKey({Glyph::Kind::character, c}));
        }
    };
    struct StyleFonts {
        size_t font = kNoFont, bigFont = kNoFont, family = kNoFont;
        bool shapes = false;
    };

    // What an inline code names: its references (kNoFont for none), and
    // the font of the text after it (0 when it names no font: the font
    // stays as it was).
    struct CodeFonts {
        size_t font = kNoFont, bigFont = kNoFont;
        uint32_t runFont = 0;
    };

    size_t add(std::u16string_view written, FontRole role, std::u16string_view styleName);
    // The fonts of an inline code; `number` is set to the code's number
    // among those kept (from 0), or kNotKept.
    CodeFonts codeFonts(bool trueType, std::u16string_view font, std::u16string_view bigFont, uint32_t& number);
    static constexpr uint32_t kNotKept = UINT32_MAX;
    // The reference of `written` in `role`, added when new; kNoFont when it
    // names no file, or is new past the bound.
    size_t reference(std::u16string_view written, FontRole role);
    // Notes that the style of that number uses reference `at`.
    void usedBy(size_t at, uint32_t style, std::u16string_view styleName);
    size_t find(std::u16string_view written, FontRole role) const;
    // A number for each style name, the same for every spelling that names
    // the same style.
    uint32_t styleNumber(std::u16string_view styleName);
    // The kept spelling of that style name, made when new; null past the
    // bound or when its hash is another spelling's.
    struct StyleSpelling;
    StyleSpelling* styleSpelling(std::u16string_view styleName);
    Run& run(uint32_t style, std::u16string_view styleName, uint32_t font);

    std::vector<FontReference> references_;
    bool moreNotKept_ = false;
    size_t unreadTexts_ = 0;
    // Folded file name and role -> index in references_.
    std::unordered_map<std::u16string, size_t> index_;
    // Each role's names as written -> index in references_, of the names
    // found; at most kMaxSpellings of them, the rest looked up by index_.
    NameMap<size_t> written_[5];
    // Style names as written, at most kMaxSpellings, each with its number
    // and the run of its own font once a text drew in it; a spelling's hash
    // -> its place. A hash two spellings share is the first one's, the other
    // folded and looked up each time. Folded style names -> their number.
    struct StyleSpelling {
        std::u16string spelling;
        uint32_t number = 0;
        Run* own = nullptr;
    };
    std::deque<StyleSpelling> styleSpellings_;
    NumberMap<uint64_t, uint32_t> styleHashes_;
    std::unordered_map<std::u16string, uint32_t> styleNumbers_;
    // A style's number and a reference's index in one: the pairs noted.
    NumberSet<uint64_t> styles_;
    // The inline codes kept, at most kMaxSpellings, each as written (the
    // kind, the font, NUL, the big font) with what it names; a spelling's
    // hash -> its number. Hashed as the code hands its names over, without
    // a key made; a hash two spellings share is the first one's, the other
    // looked at afresh each time.
    struct KeptCode {
        std::u16string spelling;
        CodeFonts fonts;
    };
    std::vector<KeptCode> codes_;
    NumberMap<uint64_t, uint32_t> codeHashes_;
    // A style's number and a code's, in one, for each code met in the
    // style's texts: the code's references are noted for the style; the run
    // the code switches to, once a glyph followed it.
    NumberMap<uint64_t, Run*> styleCodes_;
    std::vector<std::u16string> externalReferences_;
    std::unordered_set<std::u16string> externalReferenceKeys_;
    // Folded style name -> the references its record names.
    std::unordered_map<std::u16string, StyleFonts> styleFonts_;
    // The fonts that inline codes switch to, by number less one; their
    // codes' spellings folded -> their number, the same for every spelling
    // of the same names (0 is a style's own font).
    std::vector<RunFont> runFonts_;
    std::unordered_map<std::u16string, uint32_t> runFontNumbers_;
    // One run per style and font, keyed by both numbers; a deque, so that a
    // run stays where it is while others are added.
    std::deque<Run> runs_;
    NumberMap<uint64_t, uint32_t> runIndex_;
    const CodePage* codePage_ = nullptr;
};

// The name AutoCAD looks for when a style or a text code names `written`:
// the folder (and drive) dropped, ".shx" added when it has no extension.
std::u16string lookupFileName(std::u16string_view written);

// Windows' Western code page, the ANSI code page of a caller that names none.
inline constexpr uint32_t kWesternCodePage = 1252;

// Reads the font references of a DXF (ASCII or binary) or DWG drawing; a DXF
// before AutoCAD 2007 that names no code page is read in `ansiCodePage`,
// the computer's (AutoCAD's reading; the program passes GetACP()). Throws
// DrawingError when the bytes are not a drawing it can read.
DrawingFonts readDrawingFonts(std::span<const uint8_t> bytes, uint32_t ansiCodePage = kWesternCodePage);

}  // namespace drawing
