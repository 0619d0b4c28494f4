// A DXF file is a flat list of groups, each a code and a value: as two text
// lines in an ASCII file, as a code of one or two bytes and a value whose
// width the code's range fixes in a binary file. Both are read here into the
// same groups, and one walk over them finds the header's version and code
// page, the STYLE table's records, and the entities that hold text, in every
// block and in the drawing itself: their contents and the style each uses;
// and the blocks that stand for other drawings (external references).
// Nothing else is interpreted, but every group is stepped over whole, so
// that a value can never be taken for a code.
#include "drawing/dxf/dxf.h"

#include <bit>
#include <cstring>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/checked_bytes.h"
#include "base/text.h"
#include "drawing/code_pages.h"

namespace drawing::dxf {

namespace {

// The first bytes of every binary DXF file, its NUL included.
constexpr char kBinarySentinel[] = "AutoCAD Binary DXF\r\n\x1a";
constexpr size_t kBinarySentinelSize = sizeof kBinarySentinel;

// A binary file of R12 writes each code in one byte; this byte says that the
// code that follows takes two.
constexpr uint8_t kR12WideCode = 255;
// The first release whose texts are UTF-8 rather than in the code page.
constexpr std::string_view kFirstUtf8Release = "AC1021";
// What an ASCII file written as UTF-8 may begin with.
constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

// The codes read; every other code is stepped over.
constexpr uint16_t kRecordType = 0;
constexpr uint16_t kPrimaryText = 1;  // a text, an MTEXT's last text chunk, a header variable's value, an xref's path
constexpr uint16_t kName = 2;         // a section's, a table's or a style's name
constexpr uint16_t kMoreText = 3;     // an MTEXT's first chunks, a style's font file, the code page's value,
                                      // a dimension's style
constexpr uint16_t kBigFont = 4;
constexpr uint16_t kHandle = 5;
constexpr uint16_t kTextStyle = 7;
constexpr uint16_t kVariableName = 9;
constexpr uint16_t kFlags = 70;
constexpr uint16_t kSubclass = 100;
// An MTEXT's embedded column data follows, or an attribute's embedded MTEXT.
constexpr uint16_t kEmbeddedObject = 101;
// A multileader's blocks of data ("CONTEXT_DATA{", "LEADER{", "LEADER_LINE{")
// open and close with these; its MTEXT contents are a 304 outside a leader.
constexpr uint16_t kContextOpen = 300, kContextClose = 301, kLeaderOpen = 302, kLeaderClose = 303;
constexpr uint16_t kLeaderLineOpen = 304, kLeaderLineClose = 305;
constexpr uint16_t kMultileaderText = 304;
constexpr uint16_t kContextTextStyle = 340;  // in the context data, outside a leader
constexpr uint16_t kLeaderStyle = 340;       // outside the context data: the MLEADERSTYLE
constexpr uint16_t kOwnTextStyle = 343;      // the multileader's own text style
constexpr uint16_t kLeaderStyleTextStyle = 342;
constexpr uint16_t kCellValueText = 302;  // a table cell's text from 2007 on
constexpr uint16_t kXdataText = 1000;
constexpr uint16_t kXdataApplication = 1001;

// What a group's value is, in a binary file; the ranges of codes of each
// kind are the DXF reference's.
enum class ValueKind { text, binaryChunk, boolean, int16, int32, int64, real, unknown };

struct KindRange {
    uint16_t first, last;
    ValueKind kind;
};
// clang-format off
constexpr KindRange kKindRanges[] = {
    {0, 9, ValueKind::text},          {10, 59, ValueKind::real},       {60, 79, ValueKind::int16},
    {90, 99, ValueKind::int32},       {100, 109, ValueKind::text},     {110, 149, ValueKind::real},
    {160, 169, ValueKind::int64},     {170, 179, ValueKind::int16},    {210, 239, ValueKind::real},
    {270, 289, ValueKind::int16},     {290, 299, ValueKind::boolean},  {300, 309, ValueKind::text},
    {310, 319, ValueKind::binaryChunk}, {320, 369, ValueKind::text},   {370, 389, ValueKind::int16},
    {390, 399, ValueKind::text},      {400, 409, ValueKind::int16},    {410, 419, ValueKind::text},
    {420, 429, ValueKind::int32},     {430, 439, ValueKind::text},     {440, 459, ValueKind::int32},
    {460, 469, ValueKind::real},      {470, 481, ValueKind::text},     {999, 999, ValueKind::text},
    {1000, 1003, ValueKind::text},    {1004, 1004, ValueKind::binaryChunk}, {1005, 1009, ValueKind::text},
    {1010, 1059, ValueKind::real},    {1060, 1070, ValueKind::int16},  {1071, 1071, ValueKind::int32},
};
// clang-format on
constexpr uint16_t kLastCode = 1071;

// The ranges spread out a code at a time: a binary file looks one up for
// every group.
struct KindTable {
    ValueKind kinds[kLastCode + 1];
    constexpr KindTable() : kinds() {
        for (ValueKind& k : kinds) k = ValueKind::unknown;
        for (const KindRange& r : kKindRanges)
            for (uint16_t c = r.first; c <= r.last; ++c) kinds[c] = r.kind;
    }
};
constexpr KindTable kKinds;

ValueKind kindOf(uint16_t code) { return code <= kLastCode ? kKinds.kinds[code] : ValueKind::unknown; }

struct Group {
    uint16_t code = 0;
    // A text's bytes (without the NUL or the line end), or for a number in
    // an ASCII file its line.
    std::span<const uint8_t> text;
    int64_t number = 0;      // a binary file's integer value
    bool hasNumber = false;  // whether `number` holds it
    size_t place = 0;        // line number or byte offset where the group begins
};

std::string_view view(std::span<const uint8_t> bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// A value for a message: in quotes, cut short, what is not printable ASCII
// shown as '?', since the file may hold anything there.
std::string quoted(std::string_view value) {
    constexpr size_t kShown = 40;
    std::string out = "\"";
    for (char c : value.substr(0, kShown)) out += c >= 0x20 && c < 0x7F ? c : '?';
    return out + (value.size() > kShown ? "...\"" : "\"");
}

// A text's control characters, which a DXF file writes as a caret and the
// letter 64 above them ("^J" a line feed), and a caret itself as "^ ".
std::u16string withControlCharacters(std::u16string text) {
    size_t out = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        char16_t c = text[i];
        if (c == u'^' && i + 1 < text.size()) {
            char16_t next = text[i + 1];
            if (next == u' ' || (next >= u'@' && next <= u'_')) {
                c = next == u' ' ? u'^' : char16_t(next - u'@');
                ++i;
            }
        }
        text[out++] = c;
    }
    text.resize(out);
    return text;
}

// Most lines of a DXF file are a few bytes long, shorter than a call of
// memchr takes to get going: their first bytes are looked at eight at a time
// in a word (where the word's first byte is its lowest), a byte at a time
// near the end of the file.
const uint8_t* findNewline(const uint8_t* p, size_t left) {
    constexpr size_t kShortLine = 16;
    constexpr uint64_t kOnes = 0x0101010101010101ull, kHighBits = 0x8080808080808080ull;
    size_t i = 0;
    if constexpr (std::endian::native == std::endian::little) {
        for (; i < kShortLine && left - i >= 8; i += 8) {
            uint64_t word;
            std::memcpy(&word, p + i, 8);
            // Each byte that is a newline becomes zero; the lowest zero byte
            // is the first to set its high bit in (x - ones) & ~x.
            const uint64_t x = word ^ (kOnes * '\n');
            if (const uint64_t zeros = (x - kOnes) & ~x & kHighBits) return p + i + std::countr_zero(zeros) / 8;
        }
    }
    for (; i < kShortLine && i < left; ++i)
        if (p[i] == '\n') return p + i;
    if (left <= kShortLine) return nullptr;
    return static_cast<const uint8_t*>(std::memchr(p + kShortLine, '\n', left - kShortLine));
}

// The groups of an ASCII file: a code line, then a value line.
class AsciiGroups {
public:
    explicit AsciiGroups(std::span<const uint8_t> bytes) : bytes_(bytes) {
        if (view(bytes_).starts_with(kUtf8Bom)) at_ = kUtf8Bom.size();
    }

    std::string where(size_t line) const { return "DXF line " + std::to_string(line); }
    const char* formatName() const { return "DXF"; }
    size_t endPlace() const { return line_ + 1; }

    bool next(Group& g) {
        if (at_ >= bytes_.size()) return false;
        g.place = line_ + 1;
        if (!quickCode(g.code)) {
            std::string_view codeLine = view(nextLine());
            if (at_ >= bytes_.size() && codeLine.find_first_not_of(" \t") == std::string_view::npos)
                return false;  // blank lines after the last group
            g.code = parseCode(codeLine, g.place);
        }
        if (at_ >= bytes_.size()) fail(g.place, "the file ends after a group code, before its value");
        g.text = nextLine();
        g.hasNumber = false;
        return true;
    }

    [[noreturn]] void fail(size_t line, const std::string& what) const {
        throw DrawingError(where(line) + ": " + what, DrawingErrorKind::damaged, where(line));
    }

private:
    std::span<const uint8_t> nextLine() {
        const uint8_t* start = bytes_.data() + at_;
        size_t left = bytes_.size() - at_;
        const uint8_t* nl = findNewline(start, left);
        size_t length = nl ? size_t(nl - start) : left;
        at_ += nl ? length + 1 : length;
        ++line_;
        if (length > 0 && start[length - 1] == '\r') --length;
        return {start, length};
    }

    // The code line as nearly every file writes it, digits after spaces
    // ("  0", " 10", "1071") and the line's end, read in one pass: true, and
    // the line is passed. Any other line is left to nextLine and parseCode,
    // which read it whole (and give its fault).
    bool quickCode(uint16_t& code) {
        constexpr size_t kMostDigits = 5;
        const uint8_t* p = bytes_.data() + at_;
        const uint8_t* const end = bytes_.data() + bytes_.size();
        while (p < end && *p == ' ') ++p;
        const uint8_t* const digits = p;
        uint32_t value = 0;
        while (p < end && *p >= '0' && *p <= '9' && size_t(p - digits) < kMostDigits) value = value * 10 + (*p++ - '0');
        if (p == digits || value > 0xFFFF) return false;
        if (p < end && *p == '\r') ++p;
        if (p == end || *p != '\n') return false;
        at_ = size_t(p + 1 - bytes_.data());
        ++line_;
        code = static_cast<uint16_t>(value);
        return true;
    }

    uint16_t parseCode(std::string_view s, size_t line) const {
        size_t i = 0;
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
        size_t end = s.size();
        while (end > i && (s[end - 1] == ' ' || s[end - 1] == '\t')) --end;
        uint32_t code = 0;
        bool digits = i < end;
        for (size_t k = i; digits && k < end; ++k) {
            digits = s[k] >= '0' && s[k] <= '9' && code <= 0xFFFF;
            code = code * 10 + uint32_t(s[k] - '0');
        }
        // A code of a range the reference leaves unused is passed over: an
        // ASCII value needs no width to be stepped over.
        if (!digits || code > 0xFFFF) fail(line, quoted(s) + " is not a group code");
        return static_cast<uint16_t>(code);
    }

    std::span<const uint8_t> bytes_;
    size_t at_ = 0;
    size_t line_ = 0;
};

// A binary file's reads name the group they are in, by the byte where it
// begins: a value cut short is the group's fault, wherever it is cut. The
// place points at the groups' note of it, so that one reader serves the
// whole file: a reader made for each group is copied for each.
struct GroupPlace {
    const size_t* group = nullptr;
};

[[noreturn]] void failAtByte(size_t offset, const std::string& what) {
    const std::string where = "binary DXF byte " + std::to_string(offset);
    throw DrawingError(where + ": " + what, DrawingErrorKind::damaged, where);
}

struct GroupBytes {
    using Place = GroupPlace;
    using Offset = size_t;
    [[noreturn]] static void outside(const GroupPlace& place, size_t offset, size_t length, size_t size,
                                     const char* what);
};

void GroupBytes::outside(const GroupPlace& place, size_t, size_t, size_t, const char* what) {
    failAtByte(*place.group, std::string("the file ends inside a ") + what);
}

// The groups of a binary file, from just after the sentinel.
class BinaryGroups {
public:
    explicit BinaryGroups(std::span<const uint8_t> bytes) : bytes_(bytes, {&group_}) {
        // An R13 or later file writes code 0 as two bytes before "SECTION";
        // an R12 file as one, so that its second byte is the text's first.
        // No code of two bytes has a high byte above 4 (the last is 1071),
        // and a wide R12 code begins with 255.
        wideCodes_ = bytes_.size() > at_ + 1 && bytes_.u8(at_) != kR12WideCode && bytes_.u8(at_ + 1) <= 4;
    }
    // The reader's place points into the groups.
    BinaryGroups(const BinaryGroups&) = delete;
    BinaryGroups& operator=(const BinaryGroups&) = delete;

    const char* formatName() const { return "binary DXF"; }
    size_t endPlace() const { return bytes_.size(); }

    bool next(Group& g) {
        if (at_ >= bytes_.size()) return false;
        g.place = group_ = at_;
        auto u8 = [&](const char* what) {
            const uint8_t v = bytes_.u8(at_, what);
            at_ += 1;
            return v;
        };
        auto u16 = [&](const char* what) {
            const uint16_t v = bytes_.u16(at_, what);
            at_ += 2;
            return v;
        };
        auto skip = [&](size_t length, const char* what) {
            bytes_.require(at_, length, what);
            at_ += length;
        };
        auto number = [&](int64_t value) {
            g.number = value;
            g.hasNumber = true;
        };
        if (wideCodes_) {
            g.code = u16("group code");
        } else {
            g.code = u8("group code");
            if (g.code == kR12WideCode) g.code = u16("group code");
        }
        g.hasNumber = false;
        g.text = {};
        switch (kindOf(g.code)) {
        case ValueKind::text: {
            const uint8_t* start = bytes_.data() + at_;
            const void* nul = std::memchr(start, 0, bytes_.size() - at_);
            if (!nul) fail(g.place, "the text of group " + std::to_string(g.code) + " runs to the end of the file");
            size_t length = static_cast<const uint8_t*>(nul) - start;
            g.text = {start, length};
            at_ += length + 1;
            break;
        }
        case ValueKind::binaryChunk:
            skip(u8("binary chunk length"), "binary chunk");
            break;
        case ValueKind::boolean:
            number(u8("value"));
            break;
        case ValueKind::int16:
            number(static_cast<int16_t>(u16("value")));
            break;
        case ValueKind::int32:
            number(static_cast<int32_t>(bytes_.u32(at_, "value")));
            at_ += 4;
            break;
        case ValueKind::int64:
            skip(8, "64-bit value");
            break;
        case ValueKind::real:
            skip(8, "real value");
            break;
        case ValueKind::unknown:
            fail(g.place, std::to_string(g.code) + " is not a group code");
        }
        return true;
    }

    [[noreturn]] void fail(size_t offset, const std::string& what) const { failAtByte(offset, what); }

private:
    size_t group_ = 0;  // where the group being read begins
    const base::CheckedBytes<GroupBytes> bytes_;
    size_t at_ = kBinarySentinelSize;
    bool wideCodes_ = true;
};

// A value kept until its record ends, when the code page is surely known.
struct Kept {
    std::span<const uint8_t> bytes;
    size_t place = 0;
};

// Reads the groups of either kind and hands what they name to the collector.
template <class Groups>
class Reader {
public:
    Reader(Groups& groups, FontCollector& out, const CodePage& ansi) : groups_(groups), out_(out), ansi_(ansi) {}

    std::string read() {
        Group g;
        bool ended = false;
        while (!ended && groups_.next(g)) {
            if (g.code == kRecordType) {
                endRecord();
                ended = startRecord(g);
            } else {
                take(g);
            }
        }
        if (!ended) groups_.fail(groups_.endPlace(), "the file ends before its EOF record");
        endMultileaders();
        std::string format = groups_.formatName();
        if (!version_.empty()) {
            format += ' ';
            format += version_;
        }
        return format;
    }

private:
    enum class Record { other, section, table, header, style, text, multileader, tableEntity, leaderStyle, block };

    // What each entity that holds text keeps until it ends.
    enum class TextKind { mtext, singleLine, attribute, dimension };
    struct Text {
        TextKind kind = TextKind::mtext;
        std::vector<uint8_t> contents;  // every chunk, joined
        size_t place = 0;
        Kept style;
        bool embedded = false;  // past group 101
        std::vector<uint8_t> embeddedContents;
        size_t embeddedPlace = 0;
        Kept embeddedStyle;
    };
    // A multileader's text waits for the end of the file, where the styles
    // its handles name and its MLEADERSTYLE (an object, after the
    // entities) are known.
    struct Multileader {
        std::vector<uint8_t> contents;
        size_t place = 0;
        Kept contextStyle, ownStyle, leaderStyle;
    };
    struct Cells {
        Kept style;
        bool inTable = false;  // past the AcDbTable subclass marker
    };

    bool startRecord(const Group& g) {
        std::string_view type = view(g.text);
        if (type == "EOF") return true;
        record_ = Record::other;
        if (type == "SECTION") {
            record_ = Record::section;
            section_ = {};
            inTable_ = false;
        } else if (type == "ENDSEC") {
            section_ = {};
            inTable_ = false;
        } else if (type == "TABLE") {
            record_ = Record::table;
            table_ = {};
            inTable_ = true;
        } else if (type == "ENDTAB") {
            // A table's end without its start: the start was lost, and the
            // records between would be read as no table's.
            if (!inTable_) groups_.fail(g.place, "the end of a table that never began");
            table_ = {};
            inTable_ = false;
        } else if (type == "STYLE") {
            // Styles stand nowhere but in the STYLE table: one met elsewhere
            // means the section's or the table's start was lost, and the
            // drawing's styles with it.
            if (section_ != "TABLES" || table_ != "STYLE")
                groups_.fail(g.place, "a STYLE record outside the STYLE table of the TABLES section");
            record_ = Record::style;
            style_ = {};
        } else if (type == "MTEXT" || type == "TEXT" || type == "ATTRIB" || type == "ATTDEF" || type == "DIMENSION" ||
                   type == "TOLERANCE") {
            record_ = Record::text;
            text_ = {};
            text_.kind = type == "MTEXT"                        ? TextKind::mtext
                         : type == "TEXT"                       ? TextKind::singleLine
                         : type == "ATTRIB" || type == "ATTDEF" ? TextKind::attribute
                                                                : TextKind::dimension;
        } else if (type == "BLOCK" && section_ == "BLOCKS") {
            record_ = Record::block;
            block_ = {};
        } else if (type == "MULTILEADER" || type == "MLEADER") {
            record_ = Record::multileader;
            multileaders_.emplace_back();
            leaderDepth_ = 0;
            inContext_ = false;
        } else if (type == "ACAD_TABLE") {
            record_ = Record::tableEntity;
            cells_ = {};
        } else if (type == "MLEADERSTYLE") {
            record_ = Record::leaderStyle;
            leaderStyleHandle_ = {};
            leaderStyleTextStyle_ = {};
        }
        if (section_ == "HEADER") record_ = Record::header;
        return false;
    }

    void take(const Group& g) {
        switch (record_) {
        case Record::section:
            if (g.code == kName && section_.empty()) section_ = view(g.text);
            if (section_ == "HEADER") record_ = Record::header;
            break;
        case Record::table:
            if (g.code == kName && table_.empty()) table_ = view(g.text);
            break;
        case Record::header:
            header(g);
            break;
        case Record::style:
            style(g);
            break;
        case Record::text:
            text(g);
            break;
        case Record::multileader:
            multileader(g);
            break;
        case Record::tableEntity:
            tableCell(g);
            break;
        case Record::leaderStyle:
            if (g.code == kHandle) leaderStyleHandle_ = {g.text, g.place};
            if (g.code == kLeaderStyleTextStyle) leaderStyleTextStyle_ = {g.text, g.place};
            break;
        case Record::block:
            // A block's flags, and the path of the drawing an external
            // reference stands for.
            if (g.code == kFlags) block_.flags = static_cast<uint32_t>(integer(g));
            if (g.code == kPrimaryText) block_.path = {g.text, g.place};
            break;
        case Record::other:
            break;
        }
    }

    void header(const Group& g) {
        if (g.code == kVariableName) {
            variable_ = view(g.text);
        } else if (variable_ == "$ACADVER" && g.code == kPrimaryText) {
            // "AC" and four digits; anything else says nothing of the release.
            std::string_view v = view(g.text);
            bool release = v.size() == kFirstUtf8Release.size() && v.starts_with("AC") &&
                           v.substr(2).find_first_not_of("0123456789") == std::string_view::npos;
            version_ = release ? v : std::string_view();
            utf8_ = release && v >= kFirstUtf8Release;
        } else if (variable_ == "$DWGCODEPAGE" && g.code == kMoreText) {
            codePageName_ = view(g.text);
            codePage_ = findCodePage(codePageName_);
            out_.setCodePage(codePage_);
        }
    }

    struct Style {
        Kept name, font, bigFont, family, handle;
        uint32_t flags = 0;
        bool inAcadXdata = false;
    };

    void style(const Group& g) {
        switch (g.code) {
        case kName:
            style_.name = {g.text, g.place};
            break;
        case kHandle:
            style_.handle = {g.text, g.place};
            break;
        case kFlags:
            style_.flags = static_cast<uint32_t>(integer(g));
            break;
        case kMoreText:
            style_.font = {g.text, g.place};
            break;
        case kBigFont:
            style_.bigFont = {g.text, g.place};
            break;
        case kXdataApplication:
            style_.inAcadXdata = view(g.text) == kAcadApplication;
            break;
        case kXdataText:
            // The ACAD application's first text is the TrueType family.
            if (style_.inAcadXdata && style_.family.place == 0) style_.family = {g.text, g.place};
            break;
        default:
            break;
        }
    }

    void text(const Group& g) {
        // Group 101 begins an MTEXT's column data, or an attribute's
        // MTEXT, whose contents are the attribute's formatted text.
        if (g.code == kEmbeddedObject) text_.embedded = true;
        if (text_.embedded) {
            if (text_.kind != TextKind::attribute) return;
            if (g.code == kMoreText || g.code == kPrimaryText) {
                append(text_.embeddedContents, text_.embeddedPlace, g);
            } else if (g.code == kTextStyle) {
                text_.embeddedStyle = {g.text, g.place};
            }
            return;
        }
        switch (text_.kind) {
        case TextKind::mtext:
            if (g.code == kMoreText || g.code == kPrimaryText) append(text_.contents, text_.place, g);
            if (g.code == kTextStyle) text_.style = {g.text, g.place};
            break;
        case TextKind::singleLine:
        case TextKind::attribute:
            if (g.code == kPrimaryText) append(text_.contents, text_.place, g);
            if (g.code == kTextStyle) text_.style = {g.text, g.place};
            break;
        case TextKind::dimension:
            if (g.code == kPrimaryText) append(text_.contents, text_.place, g);
            if (g.code == kMoreText) text_.style = {g.text, g.place};
            break;
        }
    }

    static void append(std::vector<uint8_t>& to, size_t& place, const Group& g) {
        to.insert(to.end(), g.text.begin(), g.text.end());
        if (place == 0) place = g.place;
    }

    void multileader(const Group& g) {
        Multileader& m = multileaders_.back();
        if (!inContext_) {
            if (g.code == kContextOpen) inContext_ = true;
            if (g.code == kLeaderStyle) m.leaderStyle = {g.text, g.place};
            if (g.code == kOwnTextStyle) m.ownStyle = {g.text, g.place};
            return;
        }
        if (leaderDepth_ == 0) {
            if (g.code == kContextClose) inContext_ = false;
            if (g.code == kMultileaderText) append(m.contents, m.place, g);
            if (g.code == kContextTextStyle) m.contextStyle = {g.text, g.place};
            if (g.code == kLeaderOpen) ++leaderDepth_;
            return;
        }
        if (g.code == kLeaderOpen || g.code == kLeaderLineOpen) ++leaderDepth_;
        if (g.code == kLeaderClose || g.code == kLeaderLineClose) --leaderDepth_;
    }

    // A table's cells: before 2007 a group 1 each, from 2007 on a 302 in
    // each cell's value; a cell may name its own text style.
    void tableCell(const Group& g) {
        if (g.code == kSubclass && view(g.text) == "AcDbTable") cells_.inTable = true;
        if (!cells_.inTable) return;
        if (g.code == kTextStyle) cells_.style = {g.text, g.place};
        if ((g.code == kPrimaryText || g.code == kCellValueText) && !g.text.empty()) {
            std::u16string styleName = cells_.style.place ? name(cells_.style) : u"Standard";
            out_.addText(styleName, entityText(g.text, g.place), TextForm::formatted);
        }
    }

    void endRecord() {
        if (record_ == Record::style) {
            std::u16string styleName = name(style_.name);
            if (style_.handle.place) styleHandles_.emplace(handleKey(style_.handle), styleName);
            out_.addStyle(styleName, style_.flags, name(style_.font), name(style_.bigFont), name(style_.family));
        } else if (record_ == Record::text) {
            std::u16string styleName = text_.style.place ? name(text_.style) : u"Standard";
            TextForm form = text_.kind == TextKind::mtext || text_.kind == TextKind::dimension ? TextForm::formatted
                                                                                               : TextForm::plain;
            out_.addText(styleName, entityText(text_.contents, text_.place), form);
            if (text_.embedded && text_.embeddedPlace) {
                if (text_.embeddedStyle.place) styleName = name(text_.embeddedStyle);
                out_.addText(styleName, entityText(text_.embeddedContents, text_.embeddedPlace), TextForm::formatted);
            }
        } else if (record_ == Record::block) {
            constexpr uint32_t kExternalReferenceFlag = 4;
            if (block_.flags & kExternalReferenceFlag) out_.addExternalReference(name(block_.path));
        } else if (record_ == Record::leaderStyle && leaderStyleHandle_.place && leaderStyleTextStyle_.place) {
            leaderStyles_.emplace(handleKey(leaderStyleHandle_), handleKey(leaderStyleTextStyle_));
        }
        record_ = Record::other;
    }

    // A handle as a key: its hexadecimal digits, upper case, without
    // leading zeros.
    static std::string handleKey(const Kept& kept) {
        std::string key;
        for (uint8_t c : kept.bytes) {
            if (c == ' ' || c == '\t' || (key.empty() && c == '0')) continue;
            key += c >= 'a' && c <= 'z' ? char(c - 32) : char(c);
        }
        return key;
    }

    // The multileaders' texts, with the text style each names, else its
    // MLEADERSTYLE's.
    void endMultileaders() {
        for (const Multileader& m : multileaders_) {
            if (!m.place) continue;
            std::u16string styleName = u"Standard";
            std::string key = m.contextStyle.place ? handleKey(m.contextStyle)
                              : m.ownStyle.place   ? handleKey(m.ownStyle)
                                                   : std::string();
            if (key.empty() && m.leaderStyle.place) {
                auto found = leaderStyles_.find(handleKey(m.leaderStyle));
                if (found != leaderStyles_.end()) key = found->second;
            }
            if (auto found = styleHandles_.find(key); found != styleHandles_.end()) styleName = found->second;
            out_.addText(styleName, entityText(m.contents, m.place), TextForm::formatted);
        }
    }

    int64_t integer(const Group& g) const {
        if (g.hasNumber) return g.number;
        std::string_view s = view(g.text);
        size_t i = s.find_first_not_of(" \t");
        size_t end = s.find_last_not_of(" \t");
        bool negative = i != std::string_view::npos && s[i] == '-';
        if (negative) ++i;
        int64_t v = 0;
        bool ok = i != std::string_view::npos && i <= end;
        for (size_t k = i; ok && k <= end; ++k) {
            ok = s[k] >= '0' && s[k] <= '9' && v < (int64_t(1) << 40);
            v = v * 10 + (s[k] - '0');
        }
        if (!ok) groups_.fail(g.place, quoted(s) + " is not a whole number");
        return negative ? -v : v;
    }

    // A style's name or file name: decoded, and before AutoCAD 2007 with the
    // escapes of what the code page lacks decoded too.
    std::u16string name(const Kept& kept) const {
        std::u16string text = decode(kept.bytes, kept.place);
        return utf8_ ? text : decodeUnicodeEscapes(text);
    }

    // An entity's text, as its entity holds it.
    std::u16string entityText(std::span<const uint8_t> bytes, size_t place) const {
        // A caret decodes from its own byte alone, in every code page and in
        // UTF-8: a text without that byte has no control character.
        std::u16string text = decode(bytes, place);
        if (!bytes.empty() && std::memchr(bytes.data(), '^', bytes.size()))
            text = withControlCharacters(std::move(text));
        return text;
    }

    std::u16string decode(std::span<const uint8_t> bytes, size_t place) const {
        if (utf8_) return base::fromUtf8(view(bytes));
        std::u16string out;
        if (codePage_ || codePageName_.empty()) {
            appendDecoded(codePage_ ? *codePage_ : ansi_, bytes, out);
            return out;
        }
        for (uint8_t b : bytes) {
            if (b >= 0x80)
                groups_.fail(place,
                             "the drawing's code page " + quoted(codePageName_) + " is not one this reader knows");
            out += char16_t(b);
        }
        return out;
    }

    Groups& groups_;
    FontCollector& out_;
    const CodePage& ansi_;  // for a file that names no code page
    Record record_ = Record::other;
    std::string_view section_, table_, variable_;
    bool inTable_ = false;  // between a TABLE and its ENDTAB
    std::string_view version_;
    std::string_view codePageName_;
    const CodePage* codePage_ = nullptr;
    bool utf8_ = false;
    Style style_;
    Text text_;
    struct Block {
        uint32_t flags = 0;
        Kept path;
    } block_;
    std::vector<Multileader> multileaders_;
    int leaderDepth_ = 0;
    bool inContext_ = false;
    Cells cells_;
    Kept leaderStyleHandle_, leaderStyleTextStyle_;
    // Handles of text styles and of MLEADERSTYLEs (to their text style's
    // handle), for the multileaders.
    std::unordered_map<std::string, std::u16string> styleHandles_;
    std::unordered_map<std::string, std::string> leaderStyles_;
};

}  // namespace

bool isBinaryDxf(std::span<const uint8_t> bytes) {
    return bytes.size() >= kBinarySentinelSize && std::memcmp(bytes.data(), kBinarySentinel, kBinarySentinelSize) == 0;
}

bool looksLikeAsciiDxf(std::span<const uint8_t> bytes) {
    // Comments may come first; nothing else does.
    constexpr uint16_t kComment = 999;
    constexpr int kCommentsLookedAt = 16;
    AsciiGroups groups(bytes);
    Group g;
    try {
        for (int i = 0; i < kCommentsLookedAt && groups.next(g); ++i) {
            if (g.code == kComment) continue;
            return g.code == kRecordType && (view(g.text) == "SECTION" || view(g.text) == "EOF");
        }
    } catch (const DrawingError&) {
    }
    return false;
}

std::string readAsciiFonts(std::span<const uint8_t> bytes, FontCollector& out, const CodePage& ansi) {
    AsciiGroups groups(bytes);
    return Reader<AsciiGroups>(groups, out, ansi).read();
}

std::string readBinaryFonts(std::span<const uint8_t> bytes, FontCollector& out, const CodePage& ansi) {
    if (!isBinaryDxf(bytes))
        throw DrawingError("binary DXF byte 0: the file does not begin as a binary DXF file",
                           DrawingErrorKind::notADrawing);
    BinaryGroups groups(bytes);
    return Reader<BinaryGroups>(groups, out, ansi).read();
}

}  // namespace drawing::dxf
