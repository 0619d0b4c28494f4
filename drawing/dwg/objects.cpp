#include "drawing/dwg/objects.h"

#include <algorithm>
#include <iterator>
#include <optional>

namespace drawing::dwg {

namespace {

// The fixed object types this reader reads.
constexpr uint16_t kMTextType = 44;
constexpr uint16_t kBlockHeaderType = 49;
constexpr uint16_t kStyleType = 53;
constexpr uint16_t kAppIdType = 67;
constexpr uint16_t kDimensionStyleType = 69;
// Types from this one on are the drawing's classes.
constexpr uint16_t kFirstClassType = 500;

// An object map section whose size is this holds no pairs and ends the map.
constexpr uint16_t kLastMapSectionSize = 2;
constexpr size_t kMapSectionCrcSize = 2;
// The least room an object takes in the object data: its two-byte size and
// a byte of data.
constexpr uint64_t kSmallestObject = 3;

// The code pages by the numbers that the file header gives them.
// clang-format off
constexpr const char* kCodePageNames[] = {
    "",           "ANSI_1252",  "ISO8859-1",  "ISO8859-2",  "ISO8859-3",  "ISO8859-4",  "ISO8859-5",
    "ISO8859-6",  "ISO8859-7",  "ISO8859-8",  "ISO8859-9",  "DOS437",     "DOS850",     "DOS852",
    "DOS855",     "DOS857",     "DOS860",     "DOS861",     "DOS863",     "DOS864",     "DOS865",
    "DOS869",     "DOS932",     "MACINTOSH",  "BIG5",       "KSC5601",    "JOHAB",      "DOS866",
    "ANSI_1250",  "ANSI_1251",  "ANSI_1252",  "GB2312",     "ANSI_1253",  "ANSI_1254",  "ANSI_1255",
    "ANSI_1256",  "ANSI_1257",  "ANSI_874",   "ANSI_932",   "ANSI_936",   "ANSI_949",   "ANSI_950",
    "ANSI_1361",  "",           "ANSI_1258",
};
// clang-format on

// A modular char (of the object map, and the size of an object's handle
// stream): seven bits a byte, low first. A signed one keeps the sign in its
// last byte, which then holds six bits.
int64_t modularChar(const ByteReader& in, uint64_t& at, uint64_t end, bool isSigned, const char* runsOn) {
    const std::span<const uint8_t> bytes = in.span();
    // Where the bytes stop first: the end given, or the data's.
    const uint64_t stop = std::min<uint64_t>(end, bytes.size());
    uint64_t value = 0;
    for (unsigned shift = 0;; shift += 7) {
        if (at >= stop || shift > 56) {
            if (at >= end || shift > 56) in.bad(runsOn);
            in.u8(at, "modular char");
        }
        uint8_t byte = bytes[at++];
        if (byte & 0x80) {
            value |= uint64_t(byte & 0x7F) << shift;
            continue;
        }
        if (!isSigned) return static_cast<int64_t>(value | uint64_t(byte) << shift);
        value |= uint64_t(byte & 0x3F) << shift;
        return (byte & 0x40) ? -static_cast<int64_t>(value) : static_cast<int64_t>(value);
    }
}

void trimNuls(std::u16string& text) {
    while (!text.empty() && text.back() == u'\0') text.pop_back();
}

// `a` is the ASCII text `b`, letter case aside.
bool sameAsciiCaseless(std::u16string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char16_t x = a[i] >= u'a' && a[i] <= u'z' ? char16_t(a[i] - 32) : a[i];
        char16_t y = b[i] >= 'a' && b[i] <= 'z' ? char16_t(b[i] - 32) : char16_t(uint8_t(b[i]));
        if (x != y) return false;
    }
    return true;
}

}  // namespace

TextForm formOf(TextEntity entity) {
    switch (entity) {
    case TextEntity::text:
    case TextEntity::attribute:
    case TextEntity::attributeDefinition:
        return TextForm::plain;
    case TextEntity::mtext:
    case TextEntity::dimension:
    case TextEntity::tolerance:
    case TextEntity::multileader:
        break;
    }
    return TextForm::formatted;
}

const CodePage* codePageOf(uint16_t number) {
    // 0 is a drawing that names none: Windows' Western page, as for DXF.
    if (number == 0) return &defaultCodePage();
    if (number >= std::size(kCodePageNames)) return nullptr;
    return findCodePage(kCodePageNames[number]);
}

void decodeText(std::span<const uint8_t> bytes, const CodePage* page, std::u16string& text) {
    text.clear();
    if (page) {
        appendDecoded(*page, bytes, text);
    } else {
        // A code page with no table: its characters are shown as unknown
        // rather than guessed.
        for (uint8_t c : bytes) text.push_back(c < 0x80 ? char16_t(c) : u'\uFFFD');
    }
    trimNuls(text);
}

std::u16string decodeText(std::span<const uint8_t> bytes, const CodePage* page) {
    std::u16string text;
    decodeText(bytes, page, text);
    return text;
}

namespace {

// Decodes an object map, checked as it goes, handing each entry to `visit`.
template <class Visit>
void walkObjectMap(std::span<const uint8_t> data, uint64_t objectBytes, Visit&& visit) {
    ByteReader map(data, Place{"object map"});
    size_t entries = 0;
    // The entries read are bounded by what the object data can hold, not by
    // the map's size: a map may repeat its entries far beyond that.
    const uint64_t maxEntries = objectBytes / kSmallestObject;
    uint64_t at = 0;
    for (;;) {
        // A map ends with its last section: one that stops before it (an
        // empty map, or one cut short) has lost what it listed.
        if (!map.contains(at, 2)) map.bad("it ends before its last section");
        uint16_t sectionSize = static_cast<uint16_t>(map.u8(at, "section size") << 8 | map.u8(at + 1, "section size"));
        if (sectionSize == kLastMapSectionSize) break;
        if (sectionSize < kLastMapSectionSize)
            map.bad(std::string("a section of ") + std::to_string(sectionSize) + " bytes");
        map.require(at, sectionSize, "section");
        uint64_t end = at + sectionSize;
        uint64_t handle = 0;
        int64_t offset = 0;
        for (uint64_t p = at + 2; p < end;) {
            constexpr const char* kRunsOn = "an object map entry runs past its section";
            int64_t handleStep = modularChar(map, p, end, false, kRunsOn);
            int64_t offsetStep = modularChar(map, p, end, true, kRunsOn);
            handle += static_cast<uint64_t>(handleStep);
            // Offsets stay far below 2^62, so the sum cannot overflow once
            // both are checked to lie in that range.
            constexpr int64_t kLimit = int64_t(1) << 62;
            if (offset + offsetStep < 0 || offset + offsetStep >= kLimit)
                map.bad(std::string("an object offset outside the file at section offset ") + std::to_string(at));
            offset += offsetStep;
            if (entries >= maxEntries)
                map.bad("it lists more objects than the drawing's " + std::to_string(objectBytes) +
                        " bytes of objects could hold");
            ++entries;
            visit(MapEntry{handle, static_cast<uint64_t>(offset)});
        }
        at = end + kMapSectionCrcSize;
    }
}

}  // namespace

ObjectMap::ObjectMap(std::span<const uint8_t> map, uint64_t objectBytes) : map_(map), objectBytes_(objectBytes) {
    uint64_t last = 0;
    walkObjectMap(map, objectBytes, [&](const MapEntry& entry) {
        inOrder_ = inOrder_ && entry.offset >= last;
        last = entry.offset;
        ++size_;
    });
}

void ObjectMap::forEach(const std::function<void(const MapEntry&)>& visit) const {
    walkObjectMap(map_, objectBytes_, visit);
}

std::vector<MapEntry> ObjectMap::entries() const {
    std::vector<MapEntry> entries;
    entries.reserve(size_);
    forEach([&](const MapEntry& entry) { entries.push_back(entry); });
    return entries;
}

BitReader stringStream(const BitReader& data, uint64_t end) {
    BitReader strings = data;
    if (end < 1 || end > data.end()) data.bad("its data ends outside it");
    strings.seek(end - 1, "string stream flag");
    if (!strings.b()) {
        strings.limit(strings.position(), "string stream");
        return strings;
    }
    if (end < 17) data.bad("no room for its string stream's size");
    strings.seek(end - 17, "string stream size");
    uint64_t length = strings.rs();
    uint64_t lengthAt = end - 17;
    constexpr uint16_t kLongLength = 0x8000;
    if (length & kLongLength) {
        if (lengthAt < 16) data.bad("no room for its string stream's size");
        lengthAt -= 16;
        strings.seek(lengthAt, "string stream size");
        length = (length & 0x7FFF) | uint64_t(strings.rs()) << 15;
    }
    if (length > lengthAt) data.bad("a string stream larger than its data");
    strings.seek(lengthAt - length, "string stream");
    strings.limit(lengthAt, "string stream");
    return strings;
}

// The parts of an object, in the order the file lays them out: a header
// (its size, from 2010 on the size of its handle stream, its type), the
// common data (its handle, extended data, reactors, and for an entity the
// picture, mode, colour and the like), the object's own data, from 2007 on
// a stream of its texts at the end of the data, and the handle stream.
namespace {

struct ObjectHeader {
    std::span<const uint8_t> data;
    uint16_t type = 0;
    uint64_t afterType = 0;   // the bit where the common data begins
    uint64_t handleBits = 0;  // 2010 on: the handle stream's size in bits
    uint64_t length = 0;      // its sizes and data, in bytes
};

// The most bytes an object's sizes take before its data: four words of its
// size, nine bytes of its handle stream's.
constexpr uint64_t kLongestHeader = 17;

// The object's header at `offset`, and its data; `objectBytes`, when
// given, counts what it takes and must stay within the data.
ObjectHeader readHeader(ObjectData& objects, uint64_t offset, Release release, const Place& place,
                        uint64_t* objectBytes) {
    const uint64_t total = objects.size();
    if (offset > total) ByteReader({}, place).bad("its offset " + std::to_string(offset) + " lies past the data");
    ByteReader bytes(objects.bytes(offset, std::min(kLongestHeader, total - offset)), place);
    // The object's size in bytes (a modular short: 15 bits a word).
    uint64_t size = 0;
    uint64_t at = 0;
    for (unsigned shift = 0;; shift += 15) {
        if (shift > 45) bytes.bad("its size runs on");
        uint16_t word = bytes.u16(at, "size");
        at += 2;
        size |= uint64_t(word & 0x7FFF) << shift;
        if (!(word & 0x8000)) break;
    }
    ObjectHeader header;
    if (release >= Release::r2010)
        header.handleBits =
            static_cast<uint64_t>(modularChar(bytes, at, bytes.size(), false, "its handle stream size runs on"));
    if (size > total - offset - at)
        bytes.bad("its data of " + std::to_string(size) + " bytes at offset " + std::to_string(offset + at) +
                  " lies outside the " + std::to_string(total) + " bytes of objects");
    if (objectBytes) {
        *objectBytes += at + size;
        if (*objectBytes > total) bytes.bad("the object map lists more object data than the drawing holds");
    }
    header.length = at + size;
    header.data = objects.bytes(offset + at, size);
    return header;
}

// The object's type (BS, from 2010 on OT) at the start of its data, and
// the bit after it: straight from its first three bytes, which hold every
// form of it, when it has them.
void readType(ObjectHeader& header, Release release, const Place& place) {
    const std::span<const uint8_t> data = header.data;
    if (data.size() < 3) {
        BitReader probe(data, place);
        header.type = release >= Release::r2010 ? probe.ot() : probe.bs();
        header.afterType = probe.position();
        return;
    }
    // The first 24 bits, most significant first: a two-bit code, then a
    // byte or two, low byte first.
    const uint32_t bits = uint32_t(data[0]) << 16 | uint32_t(data[1]) << 8 | data[2];
    const unsigned code = bits >> 22;
    const uint16_t first = static_cast<uint16_t>(bits >> 14 & 0xFF), second = static_cast<uint16_t>(bits >> 6 & 0xFF);
    constexpr uint16_t kClassBase = 0x1F0;
    if (release >= Release::r2010) {
        header.type = code == 0   ? first
                      : code == 1 ? static_cast<uint16_t>(first + kClassBase)
                                  : static_cast<uint16_t>(first | second << 8);
        header.afterType = code < 2 ? 10 : 18;
        return;
    }
    constexpr uint16_t kFull = 0, kByte = 1, kZero = 2;
    header.type = code == kFull   ? static_cast<uint16_t>(first | second << 8)
                  : code == kByte ? first
                  : code == kZero ? 0
                                  : 256;
    header.afterType = code == kFull ? 18 : code == kByte ? 10 : 2;
}

// What the common data says of the handles that lead the handle stream.
struct Common {
    uint64_t handleStreamAt = 0;
    uint8_t entityMode = 0, lineTypeFlags = 0, plotStyleFlags = 0, materialFlags = 0;
    uint32_t reactors = 0;
    bool xdictionaryMissing = false, byLayerLineType = false, noLinks = false, colorBook = false;
    unsigned visualStyles = 0;
};

// An object being read: its data stream, its strings, its handles.
class Parts {
public:
    // `scratch` holds a text's bytes while they are decoded.
    Parts(const ObjectHeader& header, Place place, Release release, const CodePage* codePage,
          std::vector<uint8_t>& scratch)
        : data_(header.data, place),
          handles_(header.data, place),
          release_(release),
          codePage_(codePage),
          scratch_(&scratch) {
        data_.seek(header.afterType, "object type");
    }

    bool atLeast(Release r) const { return release_ >= r; }
    BitReader& data() { return data_; }

    // Set by the reader of an attribute whose text is its multi-line one.
    bool multilineText = false;

    // The common data, up to the object's own; for a text style the first
    // string of each application's extended data.
    Common readCommon(const ObjectHeader& header, bool entity,
                      std::vector<std::pair<uint64_t, std::u16string>>* extendedStrings);

    // A text (T): from 2007 on in the string stream, UTF-16; before, in the
    // drawing's code page.
    void text(std::u16string& out);
    std::u16string text() {
        std::u16string out;
        text(out);
        return out;
    }
    // A name: before 2007 what its code page lacks is kept as "\U+XXXX",
    // decoded here; a text's escapes are the collector's to decode, codes
    // and all.
    std::u16string name() { return strings_ ? text() : decodeUnicodeEscapes(text()); }
    bool hasStrings() const { return strings_.has_value(); }

    // The handle stream, past the handles every entity starts it with.
    BitReader& entityHandles(const Common& common);
    // The handle stream, past the handles every other object starts it with.
    BitReader& objectHandles(const Common& common);

private:
    void openStrings(uint64_t end);
    std::u16string extendedString(BitReader& item);

    BitReader data_;
    BitReader handles_;
    std::optional<BitReader> strings_;
    Release release_;
    const CodePage* codePage_;
    std::vector<uint8_t>* scratch_;
};

Common Parts::readCommon(const ObjectHeader& header, bool entity,
                         std::vector<std::pair<uint64_t, std::u16string>>* extendedStrings) {
    BitReader& in = data_;
    uint64_t sizeBits = uint64_t(header.data.size()) * 8;
    Common c;
    if (atLeast(Release::r2010)) {
        if (header.handleBits > sizeBits) in.bad("a handle stream larger than the object");
        c.handleStreamAt = sizeBits - header.handleBits;
    } else if (atLeast(Release::r2000)) {
        c.handleStreamAt = in.rl();
    }
    in.h();  // its own handle; the map's is the one used

    for (;;) {
        uint16_t length = in.bs();
        if (length == 0) break;
        uint64_t application = in.h().value;
        uint64_t start = in.position();
        in.skipBytes(length, "extended data");
        if (!extendedStrings) continue;
        // Only the first item matters: a TrueType style keeps its family
        // there, as a string (code 0, DXF's 1000).
        BitReader item = in;
        item.seek(start, "extended data");
        item.limit(start + uint64_t(length) * 8, "extended data");
        if (item.rc() != 0) continue;
        extendedStrings->emplace_back(application, extendedString(item));
    }

    if (entity && in.b()) {
        uint64_t pictureSize = atLeast(Release::r2010) ? in.bll() : in.rl();
        in.skipBytes(pictureSize, "preview picture");
    }
    if (!atLeast(Release::r2000)) c.handleStreamAt = in.rl();
    if (entity) c.entityMode = in.bb();
    c.reactors = in.bl();
    if (atLeast(Release::r2004)) c.xdictionaryMissing = in.b();
    if (atLeast(Release::r2013)) in.b();  // binary data present
    if (entity) {
        if (!atLeast(Release::r2000)) c.byLayerLineType = in.b();
        if (!atLeast(Release::r2004)) c.noLinks = in.b();
        uint16_t color = in.bs();
        if (atLeast(Release::r2004)) {
            // The colour's flags: a true colour, a colour from a book (an
            // object of its own), a transparency.
            constexpr uint16_t kTrueColor = 0x8000, kBookColor = 0x4000, kTransparency = 0x2000;
            if (color & kTrueColor) in.bl();
            if (color & kTransparency) in.bl();
            c.colorBook = (color & kBookColor) != 0;
        }
        in.skipBd();  // line type scale
        if (atLeast(Release::r2000)) {
            c.lineTypeFlags = in.bb();
            c.plotStyleFlags = in.bb();
        }
        if (atLeast(Release::r2007)) {
            c.materialFlags = in.bb();
            in.rc();  // shadow flags
        }
        if (atLeast(Release::r2010))
            for (int i = 0; i < 3; ++i) c.visualStyles += in.b();
        in.bs();                               // invisibility
        if (atLeast(Release::r2000)) in.rc();  // line weight
    }
    if (atLeast(Release::r2007)) openStrings(c.handleStreamAt);
    return c;
}

void Parts::openStrings(uint64_t end) { strings_.emplace(stringStream(data_, end)); }

std::u16string Parts::extendedString(BitReader& item) {
    std::u16string text;
    if (atLeast(Release::r2007)) {
        uint16_t count = item.rs();
        for (uint16_t i = 0; i < count; ++i) text.push_back(item.rs());
        trimNuls(text);
        return text;
    }
    uint8_t count = item.rc();
    item.rs();  // the string's code page
    std::vector<uint8_t> raw(count);
    for (auto& c : raw) c = item.rc();
    return decodeUnicodeEscapes(decodeText(raw, codePage_));
}

void Parts::text(std::u16string& out) {
    std::vector<uint8_t>& raw = *scratch_;
    if (strings_) {
        uint16_t count = strings_->bs();
        if (count > strings_->remaining() / 16) strings_->bad("a text runs past its string stream");
        raw.resize(size_t(count) * 2);
        strings_->rawBytes(raw.data(), raw.size(), "text");
        out.resize(count);
        for (size_t i = 0; i < count; ++i) out[i] = char16_t(raw[2 * i] | raw[2 * i + 1] << 8);
        trimNuls(out);
        return;
    }
    uint16_t count = data_.bs();
    if (count > data_.remaining() / 8) data_.bad("a text runs past the object");
    raw.resize(count);
    data_.rawBytes(raw.data(), raw.size(), "text");
    decodeText(raw, codePage_, out);
}

BitReader& Parts::entityHandles(const Common& c) {
    BitReader& handles = handles_;
    handles.seek(c.handleStreamAt, "handle stream");
    if (c.entityMode == 0) handles.h();  // owner
    if (c.reactors > handles.remaining() / 8) handles.bad("more reactors than its handle stream holds");
    for (uint32_t i = 0; i < c.reactors; ++i) handles.h();
    if (!c.xdictionaryMissing) handles.h();
    if (!atLeast(Release::r2000)) {
        handles.h();  // layer
        if (!c.byLayerLineType) handles.h();
    }
    if (!atLeast(Release::r2004) && !c.noLinks) {
        handles.h();  // previous entity
        handles.h();  // next entity
    }
    if (c.colorBook) handles.h();
    constexpr uint8_t kByHandle = 3;
    if (atLeast(Release::r2000)) {
        handles.h();  // layer
        if (c.lineTypeFlags == kByHandle) handles.h();
    }
    if (atLeast(Release::r2007) && c.materialFlags == kByHandle) handles.h();
    if (atLeast(Release::r2000) && c.plotStyleFlags == kByHandle) handles.h();
    for (unsigned i = 0; i < c.visualStyles; ++i) handles.h();
    return handles;
}

BitReader& Parts::objectHandles(const Common& c) {
    BitReader& handles = handles_;
    handles.seek(c.handleStreamAt, "handle stream");
    handles.h();  // owner
    if (c.reactors > handles.remaining() / 8) handles.bad("more reactors than its handle stream holds");
    for (uint32_t i = 0; i < c.reactors; ++i) handles.h();
    if (!c.xdictionaryMissing) handles.h();
    return handles;
}

// Values whose bits are stepped over, as each is coded.
void skipDd(BitReader& in) {  // DD: a double given as a change of a default
    constexpr uint64_t kBytes[] = {0, 4, 6, 8};
    in.skipBytes(kBytes[in.bb()], "double with default");
}
void skipBe(BitReader& in) {  // BE: an extrusion, one bit when it is the usual one
    if (!in.b()) in.skip3Bd();
}
void skipBt(BitReader& in) {  // BT: a thickness, one bit when it is none
    if (!in.b()) in.skipBd();
}

// CMC: a colour of an object's own data; from 2004 on with its RGB value
// and, as its flags say, its name and its book's name.
void skipCmc(Parts& parts) {
    BitReader& in = parts.data();
    in.bs();
    if (!parts.atLeast(Release::r2004)) return;
    in.bl();
    constexpr uint8_t kNamed = 1, kInBook = 2;
    uint8_t flags = in.rc();
    if (flags & kNamed) parts.text();
    if (flags & kInBook) parts.text();
}

// The text of each kind of entity that holds one, read from its own data:
// its place and shape, then the text.
void mtextContents(Parts& parts, std::u16string& out) {
    BitReader& in = parts.data();
    if (!parts.hasStrings()) {
        in.skip3Bd();  // insertion point
        in.skip3Bd();  // extrusion
        in.skip3Bd();  // x axis
        in.skipBd();   // rectangle width
        in.skipBd();   // text height
        in.bs();       // attachment
        in.bs();       // drawing direction
        in.skipBd();   // extents height
        in.skipBd();   // extents width
    }
    parts.text(out);
}

// A single-line text, and the first part of an attribute or an attribute
// definition.
void singleLineText(Parts& parts, std::u16string& out) {
    BitReader& in = parts.data();
    if (!parts.atLeast(Release::r2000)) {
        in.skipBd();                              // elevation
        in.skipRd(2);                             // insertion point
        in.skipRd(2);                             // alignment point
        in.skip3Bd();                             // extrusion
        for (int i = 0; i < 5; ++i) in.skipBd();  // thickness, oblique, rotation, height, width factor
        return parts.text(out);
    }
    // From 2000 on, a byte says which values are left at their defaults.
    constexpr uint8_t kNoElevation = 0x01, kNoAlignment = 0x02, kNoOblique = 0x04, kNoRotation = 0x08, kNoWidth = 0x10;
    uint8_t defaults = in.rc();
    if (!(defaults & kNoElevation)) in.skipRd(1);
    in.skipRd(2);  // insertion point
    if (!(defaults & kNoAlignment)) {
        skipDd(in);
        skipDd(in);
    }
    skipBe(in);
    skipBt(in);
    if (!(defaults & kNoOblique)) in.skipRd(1);
    if (!(defaults & kNoRotation)) in.skipRd(1);
    in.skipRd(1);  // height
    if (!(defaults & kNoWidth)) in.skipRd(1);
    parts.text(out);
}

void attributeText(Parts& parts, std::u16string& out) {
    singleLineText(parts, out);
    BitReader& in = parts.data();
    if (parts.atLeast(Release::r2010)) in.rc();  // the attribute's own version
    if (parts.atLeast(Release::r2018)) {
        // A multi-line attribute keeps an MTEXT of its own after its
        // single-line part. Its contents are the next text of the string
        // stream, which from 2007 on holds every text: its place and shape,
        // before the contents in the data, hold none.
        constexpr uint8_t kSingleLine = 1;
        if (in.rc() != kSingleLine) {
            parts.multilineText = true;
            parts.text(out);
        }
    }
}

// The text that replaces a dimension's measurement.
void dimensionText(Parts& parts, std::u16string& out) {
    BitReader& in = parts.data();
    if (!parts.hasStrings()) {
        in.skip3Bd();  // extrusion
        in.skipRd(2);  // text middle point
        in.skipBd();   // elevation
        in.rc();       // flags
    }
    parts.text(out);
}

void toleranceText(Parts& parts, std::u16string& out) {
    BitReader& in = parts.data();
    if (!parts.hasStrings()) {
        if (!parts.atLeast(Release::r2000)) {
            in.bs();
            in.skipBd();  // height
            in.skipBd();  // gap
        }
        in.skip3Bd();  // insertion point
        in.skip3Bd();  // x direction
        in.skip3Bd();  // extrusion
    }
    parts.text(out);
}

// The entities that hold text, by their fixed types. Each one's first
// handle after those of every entity is its text style, or for a dimension
// and a tolerance its dimension style.
struct TextKind {
    uint16_t type;
    TextEntity entity;
    const char* label;
    void (*read)(Parts&, std::u16string&);
};
// clang-format off
constexpr TextKind kTextKinds[] = {
    {1, TextEntity::text, "TEXT", singleLineText},
    {2, TextEntity::attribute, "ATTRIB", attributeText},
    {3, TextEntity::attributeDefinition, "ATTDEF", attributeText},
    {20, TextEntity::dimension, "DIMENSION", dimensionText},  // ordinate
    {21, TextEntity::dimension, "DIMENSION", dimensionText},  // linear
    {22, TextEntity::dimension, "DIMENSION", dimensionText},  // aligned
    {23, TextEntity::dimension, "DIMENSION", dimensionText},  // angular by three points
    {24, TextEntity::dimension, "DIMENSION", dimensionText},  // angular by two lines
    {25, TextEntity::dimension, "DIMENSION", dimensionText},  // radius
    {26, TextEntity::dimension, "DIMENSION", dimensionText},  // diameter
    {kMTextType, TextEntity::mtext, "MTEXT", mtextContents},
    {46, TextEntity::tolerance, "TOLERANCE", toleranceText},
};
// clang-format on

// The fixed types below 64 of kTextKinds, a bit each: most objects are
// told to hold no text at one test.
constexpr uint64_t kTextTypes = [] {
    uint64_t types = 0;
    for (const TextKind& kind : kTextKinds) types |= uint64_t(1) << kind.type;
    return types;
}();
static_assert(std::size(kTextKinds) == 12 && kMTextType < 64 && kTextKinds[11].type < 64);

const TextKind* textKindOf(uint16_t type) {
    if (type >= 64 || !(kTextTypes >> type & 1)) return nullptr;
    for (const TextKind& kind : kTextKinds)
        if (kind.type == type) return &kind;
    return nullptr;
}

// A registered application or a dimension style: only its name matters.
std::u16string tableEntryName(Parts parts, const ObjectHeader& header) {
    parts.readCommon(header, false, nullptr);
    return parts.name();
}

ObjectReader::PendingStyle readStyle(Parts parts, const ObjectHeader& header, uint64_t handle) {
    ObjectReader::PendingStyle pending;
    parts.readCommon(header, false, &pending.extendedStrings);
    BitReader& in = parts.data();
    pending.style.handle = handle;
    pending.style.name = parts.name();
    constexpr uint32_t kVertical = 4, kFromReference = 16, kReferenced = 64;
    uint32_t flags = in.b() ? kReferenced : 0;
    // Before 2007 the index of an external reference; later files have none
    // here.
    if (!parts.atLeast(Release::r2007)) in.bs();
    if (in.b()) flags |= kFromReference;
    if (in.b()) flags |= kShapeFileFlag;
    if (in.b()) flags |= kVertical;
    in.skipBd();  // fixed height
    in.skipBd();  // width factor
    in.skipBd();  // oblique angle
    in.rc();      // generation
    in.skipBd();  // last height
    pending.style.flags = flags;
    pending.style.fontFile = parts.name();
    pending.style.bigFontFile = parts.name();
    return pending;
}

// A block header's saved path when the block stands for another drawing
// (an external reference); empty for any other block.
std::u16string externalReferencePath(Parts parts, const ObjectHeader& header) {
    parts.readCommon(header, false, nullptr);
    BitReader& in = parts.data();
    parts.name();                                 // the block's own name
    in.b();                                       // referenced
    if (!parts.atLeast(Release::r2007)) in.bs();  // the external reference it came from
    in.b();                                       // from an external reference
    in.b();                                       // anonymous
    in.b();                                       // has attributes
    const bool external = in.b();
    in.b();                                      // overlaid
    if (parts.atLeast(Release::r2000)) in.b();   // loaded
    if (parts.atLeast(Release::r2004)) in.bl();  // owned objects
    in.skip3Bd();                                // base point
    std::u16string path = parts.name();
    return external ? path : std::u16string();
}

void readText(Parts parts, const ObjectHeader& header, uint64_t handle, const TextKind& kind,
              ObjectReader::PendingText& pending) {
    Common common = parts.readCommon(header, true, nullptr);
    pending.text.entity = kind.entity;
    kind.read(parts, pending.text.text);
    pending.text.multiline = parts.multilineText;
    pending.styleHandle = parts.entityHandles(common).h().resolve(handle);
}

// A multileader: its leaders (roots, each with its lines), then its
// content: a multi-line text or a block. Its text, if it has one, with the
// text style its text names, its own and its MLEADERSTYLE; none when it
// holds a block.
bool readMultileader(Parts parts, const ObjectHeader& header, uint64_t handle, ObjectReader::PendingText& pending) {
    Common common = parts.readCommon(header, true, nullptr);
    BitReader& in = parts.data();
    if (parts.atLeast(Release::r2010)) in.bs();  // its version
    // From 2010 on each leader line names its line type and its arrow.
    uint64_t lineHandles = 0;
    for (uint32_t roots = in.bl(); roots > 0; --roots) {
        in.b();        // content valid
        in.b();        // unknown
        in.skip3Bd();  // connection point
        in.skip3Bd();  // direction
        for (uint32_t breaks = in.bl(); breaks > 0; --breaks) {
            in.skip3Bd();  // break start
            in.skip3Bd();  // break end
        }
        in.bl();      // leader index
        in.skipBd();  // landing distance
        for (uint32_t lines = in.bl(); lines > 0; --lines) {
            for (uint32_t points = in.bl(); points > 0; --points) in.skip3Bd();
            for (uint32_t breaks = in.bl(); breaks > 0; --breaks) {
                in.bl();  // segment index
                for (uint32_t pairs = in.bl(); pairs > 0; --pairs) {
                    in.skip3Bd();
                    in.skip3Bd();
                }
            }
            in.bl();  // line index
            if (parts.atLeast(Release::r2010)) {
                in.bs();  // leader type
                skipCmc(parts);
                in.bl();      // line weight
                in.skipBd();  // arrow size
                in.bl();      // override flags
                lineHandles += 2;
            }
        }
        if (parts.atLeast(Release::r2010)) in.bs();  // attachment direction
    }
    in.skipBd();                          // overall scale
    in.skip3Bd();                         // content base point
    in.skipBd();                          // text height
    in.skipBd();                          // arrow head size
    in.skipBd();                          // landing gap
    for (int i = 0; i < 4; ++i) in.bs();  // attachments, alignment
    if (!in.b()) return false;            // a block, not a text
    pending.text.entity = TextEntity::multileader;
    parts.text(pending.text.text);

    BitReader& handles = parts.entityHandles(common);
    if (lineHandles > handles.remaining() / 8) handles.bad("more leader lines than its handle stream holds");
    for (uint64_t i = 0; i < lineHandles; ++i) handles.h();
    pending.styleHandle = handles.h().resolve(handle);
    // After the content's handles: the MLEADERSTYLE, the leader's line type
    // and arrow head, its own text style. Only needed when the text's style
    // is not in the drawing: a stream that ends before them keeps the text.
    try {
        pending.leaderStyle = handles.h().resolve(handle);
        handles.h();
        handles.h();
        pending.ownStyle = handles.h().resolve(handle);
    } catch (const DrawingError&) {
    }
    return true;
}

// An MLEADERSTYLE: the third of its own handles is its text style.
uint64_t leaderStyleTextStyle(Parts parts, const ObjectHeader& header, uint64_t handle) {
    Common common = parts.readCommon(header, false, nullptr);
    BitReader& handles = parts.objectHandles(common);
    handles.h();  // leader line type
    handles.h();  // arrow head
    return handles.h().resolve(handle);
}

}  // namespace

void ObjectReader::read(ObjectData& objects, const ObjectMap& objectMap) {
    if (objectMap.inOrder() || objects.heldWhole()) {
        size_t index = 0;
        objectMap.forEach([&](const MapEntry& entry) { readObject(objects, entry, index++); });
        return;
    }
    const std::vector<MapEntry> map = objectMap.entries();
    const auto byOffset = [&](size_t a, size_t b) { return map[a].offset < map[b].offset; };
    std::vector<uint32_t> order(map.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<uint32_t>(i);
    std::stable_sort(order.begin(), order.end(), byOffset);
    for (uint32_t i : order) readObject(objects, map[i], i);
}

void ObjectReader::readObject(ObjectData& objects, const MapEntry& entry, size_t index) {
    const uint64_t offset = entry.offset, handle = entry.handle;
    Place place{"object", handle, true};
    ObjectHeader header = readHeader(objects, offset, release_, place, &objectBytes_);
    readType(header, release_, place);
    auto parts = [&](const char* label) {
        return Parts(header, Place{label, handle, true}, release_, codePage_, scratch_);
    };
    if (header.type == kAppIdType) {
        applications_[handle] = tableEntryName(parts("APPID"), header);
    } else if (header.type == kDimensionStyleType) {
        dimensionStyles_[handle] = tableEntryName(parts("DIMSTYLE"), header);
    } else if (header.type == kStyleType) {
        styles_.emplace_back(index, readStyle(parts("STYLE"), header, handle));
    } else if (header.type == kBlockHeaderType) {
        std::u16string path = externalReferencePath(parts("BLOCK_HEADER"), header);
        if (!path.empty()) externalReferences_.emplace_back(index, std::move(path));
    } else if (textKindOf(header.type)) {
        noteText(objects, offset, header.length, handle, index);
    } else if (header.type >= kFirstClassType) {
        if (!classes_) {
            // Without the classes any of these objects might hold text.
            texts_.push_back({offset, handle, index, true});
            return;
        }
        auto found = classes_->find(header.type);
        if (found == classes_->end()) return;
        if (found->second == "MULTILEADER") {
            noteText(objects, offset, header.length, handle, index);
        } else if (found->second == "MLEADERSTYLE") {
            // A damaged one leaves its multileaders their own styles.
            try {
                leaderStyles_[handle] = leaderStyleTextStyle(parts("MLEADERSTYLE"), header, handle);
            } catch (const DrawingError&) {
            }
        }
    }
}

void ObjectReader::noteText(ObjectData& objects, uint64_t offset, uint64_t length, uint64_t handle, size_t index) {
    TextAt at{offset, handle, index, false};
    // Data read a page at a time keeps a copy of its texts' objects, up to
    // an eighth of its size, so that few of its pages are read again.
    if (!objects.heldWhole()) {
        if (kept_.capacity() == 0) kept_.reserve(static_cast<size_t>(objects.size() / 8));
        if (length <= kept_.capacity() - kept_.size()) {
            at.kept = kept_.size();
            std::span<const uint8_t> bytes = objects.bytes(offset, length);
            kept_.insert(kept_.end(), bytes.begin(), bytes.end());
        }
    }
    texts_.push_back(at);
}

bool ObjectReader::readTextAt(ObjectData& objects, const TextAt& at, PendingText& pending) {
    Place place{"object", at.handle, true};
    // Read once already: its bounds and its share of the data are counted.
    WholeData kept(at.kept == kNotKept ? std::span<const uint8_t>() : std::span<const uint8_t>(kept_).subspan(at.kept));
    ObjectHeader header = at.kept == kNotKept ? readHeader(objects, at.offset, release_, place, nullptr)
                                              : readHeader(kept, 0, release_, place, nullptr);
    readType(header, release_, place);
    pending.text.handle = at.handle;
    pending.text.multiline = false;
    pending.styleHandle = pending.ownStyle = pending.leaderStyle = 0;
    pending.unread = false;
    // An entity that cannot be decoded loses its own fonts only; what its
    // data is read from (a page) fails the drawing, above.
    try {
        if (const TextKind* kind = textKindOf(header.type)) {
            readText(Parts(header, Place{kind->label, at.handle, true}, release_, codePage_, scratch_), header,
                     at.handle, *kind, pending);
            return true;
        }
        return readMultileader(Parts(header, Place{"MULTILEADER", at.handle, true}, release_, codePage_, scratch_),
                               header, at.handle, pending);
    } catch (const DrawingError&) {
        pending.unread = true;
        return true;
    }
}

void ObjectReader::finish(ObjectData& objects, ContentsSink& out) {
    out.codePage(codePage_);
    const auto byIndex = [](const auto& a, const auto& b) { return a.first < b.first; };
    std::stable_sort(styles_.begin(), styles_.end(), byIndex);
    std::stable_sort(externalReferences_.begin(), externalReferences_.end(), byIndex);
    std::unordered_map<uint64_t, const std::u16string*> styleNames;
    for (auto& [index, pending] : styles_) {
        for (auto& [application, value] : pending.extendedStrings) {
            auto found = applications_.find(application);
            if (found != applications_.end() && sameAsciiCaseless(found->second, kAcadApplication)) {
                pending.style.trueTypeFamily = value;
                break;
            }
        }
        out.style(pending.style);
        styleNames.emplace(pending.style.handle, &pending.style.name);
    }

    // The texts are read in the order noted, which is the order they lie
    // in, and handed over in the map's: one read before those the map puts
    // ahead of it is kept until they are handed over (never, when the map
    // follows the data).
    std::vector<size_t> rank;
    if (!std::is_sorted(texts_.begin(), texts_.end(), [](auto& a, auto& b) { return a.index < b.index; })) {
        std::vector<uint32_t> order(texts_.size());
        for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<uint32_t>(i);
        std::stable_sort(order.begin(), order.end(),
                         [&](uint32_t a, uint32_t b) { return texts_[a].index < texts_[b].index; });
        rank.resize(texts_.size());
        for (size_t r = 0; r < order.size(); ++r) rank[order[r]] = r;
    }
    // A text read, to hand over: none (a multileader holding a block), one
    // not decoded, or its text.
    struct Read {
        bool none = false;
        bool unread = false;
        EntityText text;
    };
    const auto handOver = [&](bool none, bool unread, const EntityText& text) {
        if (none) return;
        if (unread)
            out.unreadText(text.handle);
        else
            out.text(text);
    };
    std::unordered_map<size_t, Read> kept;
    size_t next = 0;
    PendingText pending;
    for (size_t i = 0; i < texts_.size(); ++i) {
        const TextAt& at = texts_[i];
        bool none = false;
        pending.text.handle = at.handle;
        pending.unread = at.unread;
        if (!at.unread) {
            none = !readTextAt(objects, at, pending);
            if (!none && !pending.unread) resolveStyle(pending, styleNames);
        }
        const size_t place = rank.empty() ? i : rank[i];
        if (place != next) {
            kept.emplace(place, Read{none, pending.unread, pending.text});
            continue;
        }
        handOver(none, pending.unread, pending.text);
        for (++next;; ++next) {
            auto found = kept.find(next);
            if (found == kept.end()) break;
            handOver(found->second.none, found->second.unread, found->second.text);
            kept.erase(found);
        }
    }
    for (const auto& [index, path] : externalReferences_) out.externalReference(path);
}

void ObjectReader::resolveStyle(PendingText& pending,
                                const std::unordered_map<uint64_t, const std::u16string*>& styleNames) const {
    pending.text.styleName.clear();
    bool dimension = pending.text.entity == TextEntity::dimension || pending.text.entity == TextEntity::tolerance;
    if (dimension) {
        auto found = dimensionStyles_.find(pending.styleHandle);
        if (found != dimensionStyles_.end()) pending.text.styleName = found->second;
        return;
    }
    uint64_t candidates[] = {pending.styleHandle, pending.ownStyle, 0};
    if (auto leader = leaderStyles_.find(pending.leaderStyle); leader != leaderStyles_.end())
        candidates[2] = leader->second;
    for (uint64_t candidate : candidates) {
        if (auto found = styleNames.find(candidate); found != styleNames.end()) {
            pending.text.styleName = *found->second;
            return;
        }
    }
}

}  // namespace drawing::dwg
