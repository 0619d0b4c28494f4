#include "drawing/dwg/objects.h"

#include <iterator>

#include <optional>

namespace drawing::dwg {

namespace {

// The fixed object types this reader reads.
constexpr uint16_t kMTextType = 44;
constexpr uint16_t kBlockHeaderType = 49;
constexpr uint16_t kStyleType = 53;
constexpr uint16_t kAppIdType = 67;

// An object map section whose size is this holds no pairs and ends the map.
constexpr uint16_t kLastMapSectionSize = 2;
constexpr size_t kMapSectionCrcSize = 2;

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

// A modular char of the object map: seven bits a byte, low first. A signed
// one keeps the sign in its last byte, which then holds six bits.
int64_t modularChar(ByteReader& map, uint64_t& at, uint64_t end, bool isSigned) {
    uint64_t value = 0;
    for (unsigned shift = 0;; shift += 7) {
        if (at >= end || shift > 56) map.bad("an object map entry runs past its section");
        uint8_t byte = map.u8(at++, "object map entry");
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

bool sameAsciiCaseless(std::u16string_view a, std::u16string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char16_t x = a[i] >= u'a' && a[i] <= u'z' ? char16_t(a[i] - 32) : a[i];
        char16_t y = b[i] >= u'a' && b[i] <= u'z' ? char16_t(b[i] - 32) : b[i];
        if (x != y) return false;
    }
    return true;
}

}  // namespace

const CodePage* codePageOf(uint16_t number) {
    // 0 is a drawing that names none: Windows' Western page, as for DXF.
    if (number == 0) return &defaultCodePage();
    if (number >= std::size(kCodePageNames)) return nullptr;
    return findCodePage(kCodePageNames[number]);
}

std::u16string decodeText(std::span<const uint8_t> bytes, const CodePage* page) {
    std::u16string text;
    if (page) {
        appendDecoded(*page, bytes, text);
    } else {
        // A code page with no table: its characters are shown as unknown
        // rather than guessed.
        for (uint8_t c : bytes) text.push_back(c < 0x80 ? char16_t(c) : u'\uFFFD');
    }
    trimNuls(text);
    return text;
}

std::vector<MapEntry> readObjectMap(std::span<const uint8_t> data) {
    ByteReader map(data, Place{"object map"});
    std::vector<MapEntry> entries;
    uint64_t at = 0;
    while (map.contains(at, 2)) {
        uint16_t sectionSize = static_cast<uint16_t>(map.u8(at, "section size") << 8 | map.u8(at + 1, "section size"));
        if (sectionSize == kLastMapSectionSize) break;
        if (sectionSize < kLastMapSectionSize)
            map.bad(std::string("a section of ") + std::to_string(sectionSize) + " bytes");
        map.require(at, sectionSize, "section");
        uint64_t end = at + sectionSize;
        uint64_t handle = 0;
        int64_t offset = 0;
        for (uint64_t p = at + 2; p < end;) {
            int64_t handleStep = modularChar(map, p, end, false);
            int64_t offsetStep = modularChar(map, p, end, true);
            handle += static_cast<uint64_t>(handleStep);
            // Offsets stay far below 2^62, so the sum cannot overflow once
            // both are checked to lie in that range.
            constexpr int64_t kLimit = int64_t(1) << 62;
            if (offset + offsetStep < 0 || offset + offsetStep >= kLimit)
                map.bad(std::string("an object offset outside the file at section offset ") + std::to_string(at));
            offset += offsetStep;
            entries.push_back({handle, static_cast<uint64_t>(offset)});
        }
        at = end + kMapSectionCrcSize;
    }
    return entries;
}

void ObjectReader::read(std::span<const uint8_t> objects, uint64_t offset, uint64_t handle) {
    Place place{"object", handle, true};
    ByteReader bytes(objects, place);
    uint64_t at = offset;
    // The object's size in bytes (a modular short: 15 bits a word).
    uint64_t size = 0;
    for (unsigned shift = 0;; shift += 15) {
        if (shift > 45) bytes.bad("its size runs on");
        uint16_t word = bytes.u16(at, "size");
        at += 2;
        size |= uint64_t(word & 0x7FFF) << shift;
        if (!(word & 0x8000)) break;
    }
    uint64_t handleBits = 0;
    if (atLeast(Release::r2010)) {
        // The handle stream's size in bits: an unsigned modular char.
        for (unsigned shift = 0;; shift += 7) {
            if (shift > 56) bytes.bad("its handle stream size runs on");
            uint8_t byte = bytes.u8(at++, "handle stream size");
            handleBits |= uint64_t(byte & 0x7F) << shift;
            if (!(byte & 0x80)) break;
        }
    }
    BitReader probe(bytes.bytes(at, size, "object data"), place);
    uint16_t type = atLeast(Release::r2010) ? probe.ot() : probe.bs();
    if (type != kMTextType && type != kStyleType && type != kAppIdType && type != kBlockHeaderType) return;
    place.label = type == kMTextType         ? "MTEXT"
                  : type == kStyleType       ? "STYLE"
                  : type == kBlockHeaderType ? "BLOCK_HEADER"
                                             : "APPID";
    BitReader in(bytes.bytes(at, size, "object data"), place);
    in.seek(probe.position(), "object type");
    bool entity = type == kMTextType;

    uint64_t handleStreamAt = 0;
    if (atLeast(Release::r2010)) {
        if (handleBits > size * 8) in.bad("a handle stream larger than the object");
        handleStreamAt = size * 8 - handleBits;
    } else if (atLeast(Release::r2000)) {
        handleStreamAt = in.rl();
    }
    in.h();  // its own handle; the map's is the one used

    std::vector<std::pair<uint64_t, std::u16string>> extendedStrings;
    for (;;) {
        uint16_t length = in.bs();
        if (length == 0) break;
        uint64_t application = in.h().value;
        uint64_t start = in.position();
        in.skipBytes(length, "extended data");
        if (type != kStyleType) continue;
        // Only the first item matters: a TrueType style keeps its family
        // there, as a string (code 0, DXF's 1000).
        BitReader item = in;
        item.seek(start, "extended data");
        item.limit(start + uint64_t(length) * 8, "extended data");
        if (item.rc() != 0) continue;
        std::u16string text;
        if (atLeast(Release::r2007)) {
            uint16_t count = item.rs();
            for (uint16_t i = 0; i < count; ++i) text.push_back(item.rs());
            trimNuls(text);
        } else {
            uint8_t count = item.rc();
            item.rs();  // the string's code page
            std::vector<uint8_t> raw(count);
            for (auto& c : raw) c = item.rc();
            text = decodeUnicodeEscapes(decodeText(raw, codePage_));
        }
        extendedStrings.emplace_back(application, std::move(text));
    }

    uint8_t entityMode = 0, lineTypeFlags = 0, plotStyleFlags = 0, materialFlags = 0;
    bool xdictionaryMissing = false, byLayerLineType = false, noLinks = false, colorBook = false;
    unsigned visualStyles = 0;
    if (entity && in.b()) {
        uint64_t pictureSize = atLeast(Release::r2010) ? in.bll() : in.rl();
        in.skipBytes(pictureSize, "preview picture");
    }
    if (!atLeast(Release::r2000)) handleStreamAt = in.rl();
    if (entity) entityMode = in.bb();
    uint32_t reactors = in.bl();
    if (atLeast(Release::r2004)) xdictionaryMissing = in.b();
    if (atLeast(Release::r2013)) in.b();  // binary data present
    if (entity) {
        if (!atLeast(Release::r2000)) byLayerLineType = in.b();
        if (!atLeast(Release::r2004)) noLinks = in.b();
        uint16_t color = in.bs();
        if (atLeast(Release::r2004)) {
            // The colour's flags: a true colour, a colour from a book (an
            // object of its own), a transparency.
            constexpr uint16_t kTrueColor = 0x8000, kBookColor = 0x4000, kTransparency = 0x2000;
            if (color & kTrueColor) in.bl();
            if (color & kTransparency) in.bl();
            colorBook = (color & kBookColor) != 0;
        }
        in.skipBd();  // line type scale
        if (atLeast(Release::r2000)) {
            lineTypeFlags = in.bb();
            plotStyleFlags = in.bb();
        }
        if (atLeast(Release::r2007)) {
            materialFlags = in.bb();
            in.rc();  // shadow flags
        }
        if (atLeast(Release::r2010))
            for (int i = 0; i < 3; ++i) visualStyles += in.b();
        in.bs();                               // invisibility
        if (atLeast(Release::r2000)) in.rc();  // line weight
    }

    // From 2007 on, texts live in a stream of their own at the end of the
    // data, found backwards from where the handles begin.
    std::optional<BitReader> strings;
    if (atLeast(Release::r2007)) {
        strings.emplace(in);
        uint64_t end = handleStreamAt;
        if (end < 1 || end > size * 8) in.bad("its data ends outside it");
        strings->seek(end - 1, "string stream flag");
        if (strings->b()) {
            if (end < 17) in.bad("no room for its string stream's size");
            strings->seek(end - 17, "string stream size");
            uint64_t length = strings->rs();
            uint64_t lengthAt = end - 17;
            constexpr uint16_t kLongLength = 0x8000;
            if (length & kLongLength) {
                if (lengthAt < 16) in.bad("no room for its string stream's size");
                lengthAt -= 16;
                strings->seek(lengthAt, "string stream size");
                length = (length & 0x7FFF) | uint64_t(strings->rs()) << 15;
            }
            if (length > lengthAt) in.bad("a string stream larger than its data");
            strings->seek(lengthAt - length, "string stream");
            strings->limit(lengthAt, "string stream");
        } else {
            strings->limit(strings->position(), "string stream");
        }
    }
    auto text = [&]() -> std::u16string {
        if (strings) {
            uint16_t count = strings->bs();
            std::u16string value;
            if (count > strings->remaining() / 16) strings->bad("a text runs past its string stream");
            value.reserve(count);
            for (uint16_t i = 0; i < count; ++i) value.push_back(strings->rs());
            trimNuls(value);
            return value;
        }
        uint16_t count = in.bs();
        if (count > in.remaining() / 8) in.bad("a text runs past the object");
        std::vector<uint8_t> raw(count);
        for (auto& c : raw) c = in.rc();
        return decodeText(raw, codePage_);
    };

    // Names keep what their code page lacks as "\U+XXXX" before 2007; a
    // text's escapes are the collector's to decode, codes and all.
    auto name = [&]() { return strings ? text() : decodeUnicodeEscapes(text()); };

    if (type == kAppIdType) {
        applications_[handle] = name();
        return;
    }
    if (type == kBlockHeaderType) {
        readBlockHeader(in, name);
        return;
    }
    if (type == kStyleType) {
        PendingStyle pending;
        pending.style.handle = handle;
        pending.style.name = name();
        constexpr uint32_t kShapeFile = 1, kVertical = 4, kFromReference = 16, kReferenced = 64;
        uint32_t flags = in.b() ? kReferenced : 0;
        // Before 2007 the index of an external reference; later files
        // have none here.
        if (!atLeast(Release::r2007)) in.bs();
        if (in.b()) flags |= kFromReference;
        if (in.b()) flags |= kShapeFile;
        if (in.b()) flags |= kVertical;
        in.skipBd();  // fixed height
        in.skipBd();  // width factor
        in.skipBd();  // oblique angle
        in.rc();      // generation
        in.skipBd();  // last height
        pending.style.flags = flags;
        pending.style.fontFile = name();
        pending.style.bigFontFile = name();
        pending.extendedStrings = std::move(extendedStrings);
        styles_.push_back(std::move(pending));
        return;
    }

    PendingText pending;
    pending.text.handle = handle;
    if (!strings) {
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
    pending.text.text = text();

    BitReader handles(bytes.bytes(at, size, "object data"), place);
    handles.seek(handleStreamAt, "handle stream");
    if (entityMode == 0) handles.h();  // owner
    if (reactors > handles.remaining() / 8) handles.bad("more reactors than its handle stream holds");
    for (uint32_t i = 0; i < reactors; ++i) handles.h();
    if (!xdictionaryMissing) handles.h();
    if (!atLeast(Release::r2000)) {
        handles.h();  // layer
        if (!byLayerLineType) handles.h();
    }
    if (!atLeast(Release::r2004) && !noLinks) {
        handles.h();  // previous entity
        handles.h();  // next entity
    }
    if (colorBook) handles.h();
    constexpr uint8_t kByHandle = 3;
    if (atLeast(Release::r2000)) {
        handles.h();  // layer
        if (lineTypeFlags == kByHandle) handles.h();
    }
    if (atLeast(Release::r2007) && materialFlags == kByHandle) handles.h();
    if (atLeast(Release::r2000) && plotStyleFlags == kByHandle) handles.h();
    for (unsigned i = 0; i < visualStyles; ++i) handles.h();
    pending.styleHandle = handles.h().resolve(handle);
    texts_.push_back(std::move(pending));
}

template <class Name>
void ObjectReader::readBlockHeader(BitReader& in, Name& name) {
    name();                                 // the block's own name
    in.b();                                 // referenced
    if (!atLeast(Release::r2007)) in.bs();  // the index of the external reference it came from
    in.b();                                 // from an external reference
    in.b();                                 // anonymous
    in.b();                                 // has attributes
    const bool external = in.b();
    in.b();                                // overlaid
    if (atLeast(Release::r2000)) in.b();   // loaded
    if (atLeast(Release::r2004)) in.bl();  // owned objects
    in.skip3Bd();                          // base point
    std::u16string path = name();
    if (external && !path.empty()) externalReferences_.push_back(std::move(path));
}

Contents ObjectReader::finish(std::string format) {
    Contents contents;
    contents.format = std::move(format);
    contents.externalReferences = std::move(externalReferences_);
    std::unordered_map<uint64_t, const std::u16string*> styleNames;
    for (auto& pending : styles_) {
        for (auto& [application, value] : pending.extendedStrings) {
            auto found = applications_.find(application);
            if (found != applications_.end() && sameAsciiCaseless(found->second, u"ACAD")) {
                pending.style.trueTypeFamily = value;
                break;
            }
        }
        contents.styles.push_back(std::move(pending.style));
    }
    for (const auto& style : contents.styles) styleNames.emplace(style.handle, &style.name);
    for (auto& pending : texts_) {
        auto found = styleNames.find(pending.styleHandle);
        if (found != styleNames.end()) pending.text.styleName = *found->second;
        contents.texts.push_back(std::move(pending.text));
    }
    return contents;
}

}  // namespace drawing::dwg
