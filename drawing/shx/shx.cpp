#include "drawing/shx/shx.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace drawing::shx {

namespace {

// The signature lines, each ended by CR LF and Ctrl-Z (so that `type`
// shows the line and stops).
constexpr std::string_view kShapes10 = "AutoCAD-86 shapes 1.0\r\n\x1a";
constexpr std::string_view kShapes11 = "AutoCAD-86 shapes 1.1\r\n\x1a";
constexpr std::string_view kUnifont = "AutoCAD-86 unifont 1.0\r\n\x1a";
constexpr std::string_view kBigfont = "AutoCAD-86 bigfont 1.0\r\n\x1a";

// A shapes file after its signature: the first and last shape numbers and
// the count (three 16-bit numbers), then per shape its number and length.
constexpr uint64_t kShapesCountAt = 4;
constexpr uint64_t kShapesTableAt = 6;
constexpr uint64_t kShapesEntrySize = 4;

// A big font after its signature: its entry size, slot count and range
// count (16-bit each), the ranges (two 16-bit lead bytes each), then the
// slots: code and length (16-bit), absolute offset (32-bit). A slot of all
// zeros is padding.
constexpr uint64_t kBigSlotCountAt = 2;
constexpr uint64_t kBigRangeCountAt = 4;
constexpr uint64_t kBigRangesAt = 6;
constexpr uint64_t kBigRangeSize = 4;
constexpr uint64_t kBigSlotSize = 8;

// A Unicode font after its signature: its record count (32-bit; the font's
// information record is the first), the information record's length
// (16-bit) and the record, then per shape its code point and length
// (16-bit each) in front of its bytes.
constexpr uint64_t kUniInfoLengthAt = 4;
constexpr uint64_t kUniInfoAt = 6;
constexpr uint64_t kUniShapeHeadSize = 4;

uint16_t u16(std::span<const uint8_t> b, uint64_t at) { return static_cast<uint16_t>(b[at] | b[at + 1] << 8); }

uint32_t u32(std::span<const uint8_t> b, uint64_t at) {
    return static_cast<uint32_t>(b[at] | b[at + 1] << 8 | b[at + 2] << 16) | static_cast<uint32_t>(b[at + 3]) << 24;
}

bool startsWith(std::span<const uint8_t> bytes, std::string_view text) {
    return bytes.size() >= text.size() &&
           std::equal(text.begin(), text.end(), bytes.begin(), [](char c, uint8_t b) { return uint8_t(c) == b; });
}

// The whole file is a signature's start, cut before the signature ends.
bool cutSignature(std::span<const uint8_t> file, std::string_view signature) {
    return file.size() < signature.size() &&
           std::equal(file.begin(), file.end(), signature.begin(), [](uint8_t b, char c) { return uint8_t(c) == b; });
}

Reading fault(Fault f) {
    Reading r;
    r.font.fault = f;
    return r;
}

Reading more(uint64_t needed) {
    Reading r;
    r.needed = needed;
    return r;
}

// The font's information record (shape 0) begins with its name, ended by
// a NUL; a record without one is no font's.
bool namesAFont(std::span<const uint8_t> record) { return std::find(record.begin(), record.end(), 0) != record.end(); }

void keepDistinct(std::vector<uint16_t>& codes) {
    std::sort(codes.begin(), codes.end());
    codes.erase(std::unique(codes.begin(), codes.end()), codes.end());
}

Reading readShapes(std::span<const uint8_t> b, uint64_t fileSize, uint64_t at) {
    if (fileSize < at + kShapesTableAt) return fault(Fault::cutShort);
    if (b.size() < at + kShapesTableAt) return more(at + kShapesTableAt);
    const uint16_t count = u16(b, at + kShapesCountAt);
    if (count == 0) return fault(Fault::damaged);
    const uint64_t table = at + kShapesTableAt;
    const uint64_t data = table + uint64_t(count) * kShapesEntrySize;
    if (data > fileSize) return fault(Fault::cutShort);
    if (b.size() < data) return more(data);

    Reading r;
    uint64_t end = data;
    bool hasInfo = false;
    uint64_t infoAt = 0, infoLength = 0;
    for (uint64_t i = 0; i < count; ++i) {
        const uint16_t number = u16(b, table + i * kShapesEntrySize);
        const uint16_t length = u16(b, table + i * kShapesEntrySize + 2);
        if (number == 0 && !hasInfo) {
            hasInfo = true;
            infoAt = end;
            infoLength = length;
        } else if (number != 0 && length != 0) {
            r.font.codes.push_back(number);
        }
        end += length;
    }
    if (end > fileSize) return fault(Fault::cutShort);
    if (hasInfo) {
        if (b.size() < infoAt + infoLength) return more(infoAt + infoLength);
        if (!namesAFont(b.subspan(infoAt, infoLength))) return fault(Fault::damaged);
    }
    r.font.kind = hasInfo ? Kind::textFont : Kind::shapeFile;
    keepDistinct(r.font.codes);
    return r;
}

Reading readBigFont(std::span<const uint8_t> b, uint64_t fileSize, uint64_t at) {
    if (fileSize < at + kBigRangesAt) return fault(Fault::cutShort);
    if (b.size() < at + kBigRangesAt) return more(at + kBigRangesAt);
    const uint16_t slots = u16(b, at + kBigSlotCountAt);
    const uint16_t ranges = u16(b, at + kBigRangeCountAt);
    // A lead byte is a byte: more ranges than bytes contradict themselves.
    if (slots == 0 || ranges == 0 || ranges > 256) return fault(Fault::damaged);
    const uint64_t rangesAt = at + kBigRangesAt;
    const uint64_t slotsAt = rangesAt + uint64_t(ranges) * kBigRangeSize;
    const uint64_t tableEnd = slotsAt + uint64_t(slots) * kBigSlotSize;
    if (tableEnd > fileSize) return fault(Fault::cutShort);
    if (b.size() < tableEnd) return more(tableEnd);

    Reading r;
    for (uint64_t i = 0; i < ranges; ++i) {
        const uint16_t first = u16(b, rangesAt + i * kBigRangeSize);
        const uint16_t last = u16(b, rangesAt + i * kBigRangeSize + 2);
        if (first > last || last > 0xFF) return fault(Fault::damaged);
        r.font.escapes.push_back({static_cast<uint8_t>(first), static_cast<uint8_t>(last)});
    }
    bool hasInfo = false;
    uint64_t infoAt = 0, infoLength = 0;
    for (uint64_t i = 0; i < slots; ++i) {
        const uint64_t slot = slotsAt + i * kBigSlotSize;
        const uint16_t code = u16(b, slot);
        const uint16_t length = u16(b, slot + 2);
        const uint32_t offset = u32(b, slot + 4);
        if (code == 0 && length == 0 && offset == 0) continue;
        if (length == 0) continue;
        // A shape inside the header or the slots would be read as both.
        if (offset < tableEnd) return fault(Fault::damaged);
        if (uint64_t(offset) + length > fileSize) return fault(Fault::cutShort);
        if (code == 0) {
            if (!hasInfo) infoAt = offset, infoLength = length;
            hasInfo = true;
        } else {
            r.font.codes.push_back(code);
        }
    }
    if (hasInfo) {
        if (b.size() < infoAt + infoLength) return more(std::max(tableEnd, infoAt + infoLength));
        if (!namesAFont(b.subspan(infoAt, infoLength))) return fault(Fault::damaged);
    }
    r.font.kind = Kind::bigFont;
    keepDistinct(r.font.codes);
    return r;
}

Reading readUnifont(std::span<const uint8_t> b, uint64_t fileSize, uint64_t at) {
    if (fileSize < at + kUniInfoAt) return fault(Fault::cutShort);
    if (b.size() < at + kUniInfoAt) return more(at + kUniInfoAt);
    const uint32_t records = u32(b, at);
    const uint16_t infoLength = u16(b, at + kUniInfoLengthAt);
    if (records == 0) return fault(Fault::damaged);
    const uint64_t infoAt = at + kUniInfoAt;
    if (infoAt + infoLength > fileSize) return fault(Fault::cutShort);
    // The shapes' heads are spread over the whole file.
    if (b.size() < fileSize) return more(fileSize);
    if (!namesAFont(b.subspan(infoAt, infoLength))) return fault(Fault::damaged);

    Reading r;
    uint64_t next = infoAt + infoLength;
    // Each record takes at least its head, so the count given cannot make
    // this walk longer than the file.
    for (uint64_t i = 1; i < records; ++i) {
        if (next + kUniShapeHeadSize > fileSize) return fault(Fault::cutShort);
        const uint16_t code = u16(b, next);
        const uint16_t length = u16(b, next + 2);
        next += kUniShapeHeadSize;
        if (next + length > fileSize) return fault(Fault::cutShort);
        if (code != 0 && length != 0) r.font.codes.push_back(code);
        next += length;
    }
    r.font.kind = Kind::unicodeFont;
    keepDistinct(r.font.codes);
    return r;
}

}  // namespace

bool Font::has(uint32_t code) const {
    return code <= 0xFFFF && std::binary_search(codes.begin(), codes.end(), static_cast<uint16_t>(code));
}

bool Font::servesLead(uint8_t lead) const {
    return std::any_of(escapes.begin(), escapes.end(),
                       [&](const EscapeRange& e) { return lead >= e.first && lead <= e.last; });
}

Reading read(std::span<const uint8_t> start, uint64_t fileSize) {
    if (start.size() > fileSize) start = start.first(fileSize);
    if (fileSize == 0) return fault(Fault::empty);
    if (start.size() < std::min(fileSize, kFirstRead)) return more(std::min(fileSize, kFirstRead));
    struct Layout {
        std::string_view signature;
        Reading (*read)(std::span<const uint8_t>, uint64_t, uint64_t);
    };
    static constexpr std::array<Layout, 4> kLayouts = {{
        {kShapes10, readShapes},
        {kShapes11, readShapes},
        {kUnifont, readUnifont},
        {kBigfont, readBigFont},
    }};
    for (const Layout& l : kLayouts)
        if (startsWith(start, l.signature)) return l.read(start, fileSize, l.signature.size());
    const bool cut = start.size() == fileSize && std::any_of(kLayouts.begin(), kLayouts.end(), [&](const Layout& l) {
                         return cutSignature(start, l.signature);
                     });
    return fault(cut ? Fault::cutShort : Fault::notShx);
}

Font readFont(std::span<const uint8_t> bytes) { return read(bytes, bytes.size()).font; }

bool looksLikeTrueType(std::span<const uint8_t> start) {
    // TrueType outlines (version 1.0, or Apple's "true"), CFF outlines
    // ("OTTO"), and a collection of either ("ttcf").
    static constexpr std::array<std::array<uint8_t, 4>, 4> kTags = {{
        {0x00, 0x01, 0x00, 0x00},
        {'t', 'r', 'u', 'e'},
        {'O', 'T', 'T', 'O'},
        {'t', 't', 'c', 'f'},
    }};
    return start.size() >= 4 && std::any_of(kTags.begin(), kTags.end(), [&](const auto& t) {
               return std::equal(t.begin(), t.end(), start.begin());
           });
}

}  // namespace drawing::shx
