#include "tests/drawing_dwg/dwg_writer.h"

#include "drawing/dwg/compression.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>

namespace tests::drawing_dwg {

namespace {

// In order: what is "from 2007 on" holds for every kind after it.
enum class Kind { r2000, r2004, r2007, r2018 };

// A stream of bits, filled from the top bit of each byte down. Multi-byte raw values go low byte
// first, but may start at any bit, so a value need not line up with the bytes of the buffer.
class BitWriter {
public:
    // Writes the low `count` bits of `value`, highest first, starting a new zero byte whenever the
    // last one is full. On an empty stream put(2, 2) writes 1 then 0 and leaves the byte 0x80.
    // Unused bits of the last byte stay zero.
    void put(uint64_t value, unsigned count) {
        for (unsigned i = count; i-- > 0;) {
            if (bits_ % 8 == 0) bytes_.push_back(0);
            if ((value >> i) & 1) bytes_.back() |= uint8_t(0x80 >> (bits_ % 8));
            ++bits_;
        }
    }
    void b(bool v) { put(v, 1); }
    void bb(unsigned v) { put(v, 2); }
    void rc(uint8_t v) { put(v, 8); }
    void rs(uint16_t v) {
        rc(uint8_t(v));
        rc(uint8_t(v >> 8));
    }
    void rl(uint32_t v) {
        rs(uint16_t(v));
        rs(uint16_t(v >> 16));
    }
    void rd(double v) {
        uint64_t raw;
        std::memcpy(&raw, &v, 8);
        rl(uint32_t(raw));
        rl(uint32_t(raw >> 32));
    }
    // A two-bit code picks the shortest form: 0 and 256 take the code alone, other values below
    // 256 take one more byte, the rest two. So 44 takes 10 bits and 300 takes 18. The test for 256
    // has to come before the general cases to get its short form.
    void bs(uint16_t v) {
        if (v == 0) {
            bb(2);
        } else if (v == 256) {
            bb(3);
        } else if (v < 256) {
            bb(1);
            rc(uint8_t(v));
        } else {
            bb(0);
            rs(v);
        }
    }
    // Unlike bs(), 256 has no code of its own here and is written in full, in 34 bits.
    void bl(uint32_t v) {
        if (v == 0) {
            bb(2);
        } else if (v < 256) {
            bb(1);
            rc(uint8_t(v));
        } else {
            bb(0);
            rl(v);
        }
    }
    // Only 0 and 1 have short forms. Negative zero compares equal to 0.0, so it is written as
    // plain zero and loses its sign.
    void bd(double v) {
        if (v == 0.0) {
            bb(2);
        } else if (v == 1.0) {
            bb(1);
        } else {
            bb(0);
            rd(v);
        }
    }
    void point(double x, double y, double z) {
        bd(x);
        bd(y);
        bd(z);
    }
    // A handle is a four-bit code, a four-bit byte count and then the value's bytes, highest
    // first, unlike the raw integers. Leading zero bytes are dropped: h(5, 0x80) gives 0x51 0x80,
    // and a zero handle is just the code with a count of 0.
    void h(uint8_t code, uint64_t value) {
        unsigned length = 0;
        for (uint64_t v = value; v; v >>= 8) ++length;
        put(code, 4);
        put(length, 4);
        for (unsigned i = length; i-- > 0;) rc(uint8_t(value >> (8 * i)));
    }
    // Copied bit by bit, because this stream may end in the middle of a byte. The unused bits of
    // the other stream's last byte are left behind, so the parts join without a gap.
    void append(const BitWriter& other) {
        for (uint64_t i = 0; i < other.bits_; ++i) put((other.bytes_[i / 8] >> (7 - i % 8)) & 1, 1);
    }
    uint64_t bits() const { return bits_; }
    const std::vector<uint8_t>& bytes() const { return bytes_; }

private:
    std::vector<uint8_t> bytes_;
    uint64_t bits_ = 0;
};

// CRC-16 of the file header, the sections and the objects.
uint16_t crc16(const uint8_t* data, size_t size, uint16_t seed = 0xC0C1) {
    // Callers pass a seed of their own only where the default does not apply: the 2000 file header
    // starts from 0.
    uint16_t crc = seed;
    for (size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int k = 0; k < 8; ++k) crc = (crc & 1) ? uint16_t((crc >> 1) ^ 0xA001) : uint16_t(crc >> 1);
    }
    return crc;
}

uint32_t crc32(const uint8_t* data, size_t size) {
    uint32_t crc = 0xFFFFFFFF;
    for (size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int k = 0; k < 8; ++k) crc = (crc & 1) ? (crc >> 1) ^ 0xEDB88320 : crc >> 1;
    }
    return ~crc;
}

// The checksum of 2004 pages.
uint32_t pageChecksum(uint32_t seed, const uint8_t* data, size_t size) {
    // The sums work as in Adler-32, except that the seed is given, which lets one call carry on
    // from another. With seed 0 the bytes 1, 2 leave sum1 = 3 and sum2 = 4, so the result is
    // 0x00040003. Empty data returns the seed unchanged.
    uint32_t sum1 = seed & 0xFFFF, sum2 = seed >> 16;
    while (size) {
        // The remainders are taken once per 0x15B0 bytes: for that many bytes the sums still fit
        // in 32 bits when they start out reduced. A larger chunk could overflow sum2 and change
        // the result.
        size_t chunk = size < 0x15B0 ? size : 0x15B0;
        size -= chunk;
        for (size_t i = 0; i < chunk; ++i) {
            sum1 += *data++;
            sum2 += sum1;
        }
        sum1 %= 0xFFF1;
        sum2 %= 0xFFF1;
    }
    return sum2 << 16 | sum1;
}

void le16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}
void le32(std::vector<uint8_t>& out, uint32_t v) {
    le16(out, uint16_t(v));
    le16(out, uint16_t(v >> 16));
}
void le64(std::vector<uint8_t>& out, uint64_t v) {
    le32(out, uint32_t(v));
    le32(out, uint32_t(v >> 32));
}
// Overwrites four bytes that must already be there. It fills in fields that were first laid out as
// zero.
void put32(std::vector<uint8_t>& out, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) out[at + i] = uint8_t(v >> (8 * i));
}

// A text in the 2000 drawing's code page: Windows-1252 keeps U+00A0 to
// U+00FF as single bytes; anything else beyond ASCII is escaped.
std::vector<uint8_t> encode8(const std::u16string& text) {
    std::vector<uint8_t> out;
    for (char16_t c : text) {
        if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
            out.push_back(uint8_t(c));
        } else {
            char escape[8];
            // The escape is seven characters, such as \U+4E00, and the eighth place in the buffer
            // takes snprintf's closing zero, which is not copied. U+0080 to U+009F are escaped
            // too, and a surrogate pair becomes two escapes.
            std::snprintf(escape, sizeof escape, "\\U+%04X", unsigned(c));
            out.insert(out.end(), escape, escape + 7);
        }
    }
    return out;
}

constexpr uint16_t kLine = 19, kMText = 44, kStyleControl = 52, kStyle = 53, kAppIdControl = 66, kAppId = 67;
constexpr uint16_t kText = 1, kAttribute = 2, kAttributeDefinition = 3, kLinearDimension = 21, kTolerance = 46;
constexpr uint16_t kDimStyleControl = 68, kDimStyle = 69, kBlockControl = 48, kBlockHeader = 49;
constexpr uint64_t kBlockControlHandle = 1, kModelSpaceHandle = 0x1F;
constexpr uint64_t kStyleControlHandle = 3, kAppIdControlHandle = 9, kDimStyleControlHandle = 0x0A;
constexpr uint64_t kLayerHandle = 0x10, kAcadHandle = 0x12;
constexpr uint64_t kFirstStyleHandle = 0x20, kFirstDimStyleHandle = 0x60, kFirstBlockHandle = 0x70,
                   kFirstTextHandle = 0x80;
// The classes a drawing with multileaders defines, by the types they get.
constexpr uint16_t kLeaderStyleClass = 500, kMultileaderClass = 501;

// One object being written: its data, its texts (a stream of their own
// from 2007 on) and its handles.
class Object {
public:
    Object(Kind kind, uint16_t type, uint64_t handle, bool entity) : kind_(kind), entity_(entity) {
        constexpr uint16_t kClassBase = 0x1F0;
        if (kind == Kind::r2018 && type < 0x100) {
            // OT: one byte for a fixed type, one above 0x1F0 for the first
            // classes.
            head_.bb(0);
            head_.rc(uint8_t(type));
        } else if (kind == Kind::r2018) {
            head_.bb(1);
            head_.rc(uint8_t(type - kClassBase));
        } else {
            head_.bs(type);
        }
        own_.h(0, handle);
    }
    BitWriter& data() { return data_; }
    BitWriter& handles() { return handles_; }
    BitWriter& eed() { return eed_; }
    void text(const std::u16string& value, bool cut = false) {
        constexpr uint16_t kCutLength = 0x7FFF;
        if (kind_ >= Kind::r2007) {
            strings_.bs(cut ? kCutLength : uint16_t(value.size() + 1));
            for (char16_t c : value) strings_.rs(c);
            strings_.rs(0);
        } else {
            std::vector<uint8_t> bytes = encode8(value);
            data_.bs(cut ? kCutLength : uint16_t(bytes.size()));
            for (uint8_t c : bytes) data_.rc(c);
        }
    }
    // The common part after the extended data, for an object of this kind.
    void common() {
        BitWriter& c = common_;
        if (entity_) {
            c.b(false);  // no picture
            c.bb(2);     // model space
        }
        c.bl(0);                               // reactors
        if (kind_ != Kind::r2000) c.b(true);   // no extension dictionary
        if (kind_ == Kind::r2018) c.b(false);  // no binary data
        if (entity_) {
            if (kind_ == Kind::r2000) c.b(true);  // no links
            c.bs(256);                            // colour by layer
            c.bd(1.0);
            c.bb(0);
            c.bb(0);
            if (kind_ >= Kind::r2007) {
                c.bb(0);  // material by layer
                c.rc(0);  // shadows
            }
            if (kind_ == Kind::r2018) {
                c.b(false);  // no visual styles
                c.b(false);
                c.b(false);
            }
            c.bs(0);
            c.rc(29);  // line weight by layer
        }
    }

    std::vector<uint8_t> finish() {
        BitWriter body;
        // Before 2010 the bit size of the data (where the handles begin)
        // follows the type; it is known once the data is laid out.
        BitWriter tail;
        tail.append(own_);
        tail.append(eed_);
        // A zero size ends the extended data. An object without any has only this zero.
        tail.bs(0);
        tail.append(common_);
        tail.append(data_);
        if (kind_ >= Kind::r2007) {
            tail.append(strings_);
            // The length of the texts, in bits, stands behind them and is followed by a flag that
            // there are texts. A reader knows where the data ends, so it can step back over the
            // flag and the length to find where the texts begin.
            tail.rs(uint16_t(strings_.bits()));
            tail.b(true);
        }
        // The size counts from the first bit of the type up to the handles, including the 32 bits
        // of the size field itself where there is one. In 2018 no such field is written and the
        // handles' size is given instead.
        uint64_t dataBits = head_.bits() + (kind_ == Kind::r2018 ? 0 : 32) + tail.bits();
        body.append(head_);
        if (kind_ != Kind::r2018) body.rl(uint32_t(dataBits));
        body.append(tail);
        // Handles come last, since the bit size, or the handles' size in 2018, marks the place
        // where they start.
        body.append(handles_);
        std::vector<uint8_t> out;
        uint64_t size = body.bytes().size();
        le16(out, uint16_t(size));  // sizes stay below 0x8000
        if (kind_ == Kind::r2018) {
            // The handles' size includes the zero bits that fill the last byte, so that data and
            // handles together make up the whole body. It is written seven bits a byte, low part
            // first, with the top bit set while more follow: 30 is 0x1E and 200 is 0xC8 0x01.
            uint64_t handleBits = size * 8 - dataBits;
            do {
                uint8_t byte = handleBits & 0x7F;
                handleBits >>= 7;
                out.push_back(handleBits ? byte | 0x80 : byte);
            } while (handleBits);
        }
        out.insert(out.end(), body.bytes().begin(), body.bytes().end());
        // The CRC covers the size fields as well as the body, but the size itself counts neither
        // them nor the CRC.
        le16(out, crc16(out.data(), out.size()));
        return out;
    }

private:
    Kind kind_;
    bool entity_;
    BitWriter head_, own_, eed_, common_, data_, strings_, handles_;
};

std::vector<std::pair<uint64_t, std::vector<uint8_t>>> objects(Kind kind, const Drawing& drawing) {
    std::vector<std::pair<uint64_t, std::vector<uint8_t>>> out;
    auto nonEntityHandles = [&](Object& o, uint64_t owner) {
        o.handles().h(4, owner);
        if (kind == Kind::r2000) o.handles().h(3, 0);  // extension dictionary
    };
    auto tableEntry = [&](Object& o, const std::u16string& name) {
        o.text(name);
        o.data().b(false);                       // not referenced
        if (kind < Kind::r2007) o.data().bs(0);  // external reference index
        o.data().b(false);                       // not from an external reference
    };

    auto control = [&](uint16_t type, uint64_t handle, const std::vector<uint64_t>& entries) {
        Object o(kind, type, handle, false);
        o.common();
        o.data().bl(uint32_t(entries.size()));
        nonEntityHandles(o, 0);
        for (uint64_t entry : entries) o.handles().h(2, entry);
        out.emplace_back(handle, o.finish());
    };
    // The model space's block, for a reader that finds the entities
    // through it: one whose entities name no owner.
    bool modelSpace = !drawing.entityTexts.empty() || !drawing.multileaders.empty();
    if (modelSpace || !drawing.externalReferences.empty()) {
        Object o(kind, kBlockControl, kBlockControlHandle, false);
        o.common();
        o.data().bl(uint32_t(drawing.externalReferences.size()));
        nonEntityHandles(o, 0);
        for (size_t i = 0; i < drawing.externalReferences.size(); ++i) o.handles().h(2, kFirstBlockHandle + i);
        o.handles().h(3, modelSpace ? kModelSpaceHandle : 0);
        o.handles().h(3, 0);  // no paper space
        out.emplace_back(kBlockControlHandle, o.finish());
    }
    std::vector<uint64_t> styleHandles;
    for (size_t i = 0; i < drawing.styles.size(); ++i) styleHandles.push_back(kFirstStyleHandle + i);
    control(kStyleControl, kStyleControlHandle, styleHandles);
    control(kAppIdControl, kAppIdControlHandle, {kAcadHandle});
    if (!drawing.dimensionStyles.empty()) {
        std::vector<uint64_t> dimStyleHandles;
        for (size_t i = 0; i < drawing.dimensionStyles.size(); ++i) dimStyleHandles.push_back(kFirstDimStyleHandle + i);
        control(kDimStyleControl, kDimStyleControlHandle, dimStyleHandles);
    }

    {
        Object o(kind, kAppId, kAcadHandle, false);
        o.common();
        tableEntry(o, u"ACAD");
        o.data().rc(0);
        nonEntityHandles(o, kAppIdControlHandle);
        o.handles().h(5, 0);  // external reference
        out.emplace_back(kAcadHandle, o.finish());
    }

    if (modelSpace) {
        Object o(kind, kBlockHeader, kModelSpaceHandle, false);
        o.common();
        tableEntry(o, u"*Model_Space");
        BitWriter& d = o.data();
        d.b(false);                        // not anonymous
        d.b(false);                        // no attributes
        d.b(false);                        // not an external reference
        d.b(false);                        // not overlaid
        d.b(false);                        // not loaded
        if (kind != Kind::r2000) d.bl(0);  // no entities listed
        d.point(0.0, 0.0, 0.0);            // base point
        o.text(u"");                       // external reference's path
        d.rc(0);                           // no inserts
        o.text(u"");                       // description
        d.bl(0);                           // no preview
        if (kind >= Kind::r2007) {
            d.bs(0);    // units
            d.b(true);  // explodable
            d.rc(0);    // scaling
        }
        nonEntityHandles(o, kBlockControlHandle);
        o.handles().h(5, 0);  // external reference
        o.handles().h(3, 0);  // its BLOCK entity
        if (kind == Kind::r2000) {
            o.handles().h(4, 0);  // first and last entity
            o.handles().h(4, 0);
        }
        o.handles().h(3, 0);  // its ENDBLK entity
        o.handles().h(5, 0);  // layout
        out.emplace_back(kModelSpaceHandle, o.finish());
    }

    std::map<std::u16string, uint64_t> styleByName;
    for (size_t i = 0; i < drawing.styles.size(); ++i) {
        const Style& s = drawing.styles[i];
        uint64_t handle = kFirstStyleHandle + i;
        styleByName[s.name] = handle;
        Object o(kind, kStyle, handle, false);
        if (!s.trueTypeFamily.empty()) {
            // The family as DXF's 1000, then its flags as 1071.
            BitWriter items;
            items.rc(0);
            if (kind >= Kind::r2007) {
                items.rs(uint16_t(s.trueTypeFamily.size()));
                for (char16_t c : s.trueTypeFamily) items.rs(c);
            } else {
                std::vector<uint8_t> bytes = encode8(s.trueTypeFamily);
                items.rc(uint8_t(bytes.size()));
                items.rs(drawing.codePage);
                for (uint8_t c : bytes) items.rc(c);
            }
            items.rc(71);
            items.rl(0x22);
            o.eed().bs(uint16_t(items.bytes().size()));
            o.eed().h(5, kAcadHandle);
            o.eed().append(items);
        }
        o.common();
        tableEntry(o, s.name);
        o.data().b(s.shapeFile);
        o.data().b(s.vertical);
        o.data().bd(0.0);  // fixed height
        o.data().bd(1.0);  // width factor
        o.data().bd(0.0);  // oblique angle
        o.data().rc(0);    // generation
        o.data().bd(2.5);  // last height
        o.text(s.font);
        o.text(s.bigFont);
        nonEntityHandles(o, kStyleControlHandle);
        o.handles().h(5, 0);  // external reference
        out.emplace_back(handle, o.finish());
    }

    // A dimension style's name and what a table entry has; the dimension
    // variables after them no reader here reads.
    for (size_t i = 0; i < drawing.dimensionStyles.size(); ++i) {
        uint64_t handle = kFirstDimStyleHandle + i;
        Object o(kind, kDimStyle, handle, false);
        o.common();
        tableEntry(o, drawing.dimensionStyles[i]);
        nonEntityHandles(o, kDimStyleControlHandle);
        o.handles().h(5, 0);  // external reference
        out.emplace_back(handle, o.finish());
    }

    uint64_t nextHandle = std::max<uint64_t>(kFirstTextHandle, kFirstStyleHandle + drawing.styles.size());
    for (size_t i = 0; i < drawing.externalReferences.size(); ++i) {
        const ExternalReference& x = drawing.externalReferences[i];
        const uint64_t handle = kFirstBlockHandle + i;
        Object o(kind, kBlockHeader, handle, false);
        o.common();
        tableEntry(o, x.block);
        BitWriter& d = o.data();
        d.b(false);                        // anonymous
        d.b(false);                        // has attributes
        d.b(x.external);                   // an external reference
        d.b(false);                        // overlaid
        d.b(true);                         // loaded
        if (kind != Kind::r2000) d.bl(0);  // owned objects
        d.point(0.0, 0.0, 0.0);            // base point
        o.text(x.path);
        d.rc(0);  // no inserts
        o.text(u"");
        d.bl(0);  // no preview
        if (kind >= Kind::r2007) {
            d.bs(0);    // insert units
            d.b(true);  // explodable
            d.rc(1);    // scaling
        }
        nonEntityHandles(o, kBlockControlHandle);
        o.handles().h(5, 0);  // external reference
        o.handles().h(3, 0);  // its BLOCK entity
        o.handles().h(3, 0);  // its ENDBLK entity
        o.handles().h(5, 0);  // layout
        out.emplace_back(handle, o.finish());
    }
    auto line = [&](size_t i) {
        uint64_t handle = nextHandle++;
        Object o(kind, kLine, handle, true);
        o.common();
        BitWriter& d = o.data();
        d.b(false);  // with z
        d.rd(double(i));
        d.bd(double(i) + 10.0);
        d.rd(5.0);
        d.bd(7.5);
        d.rd(0.0);
        d.bd(0.0);
        d.b(true);  // no thickness
        d.b(true);  // default extrusion
        if (kind == Kind::r2000) o.handles().h(3, 0);
        o.handles().h(5, kLayerHandle);
        out.emplace_back(handle, o.finish());
    };
    size_t linesWritten = 0;
    for (size_t i = 0; i < drawing.texts.size(); ++i) {
        for (size_t k = 1; k < drawing.textEvery && linesWritten < drawing.lines; ++k) line(linesWritten++);
        const MText& t = drawing.texts[i];
        uint64_t handle = nextHandle++;
        Object o(kind, kMText, handle, true);
        o.common();
        BitWriter& d = o.data();
        d.point(10.0, 20.0 + double(i), 0.0);  // insertion point
        d.point(0.0, 0.0, 1.0);                // extrusion
        d.point(1.0, 0.0, 0.0);                // x axis
        d.bd(100.0);                           // rectangle width
        if (kind >= Kind::r2007) d.bd(10.0);   // rectangle height
        d.bd(2.5);                             // text height
        d.bs(1);                               // attachment: top left
        d.bs(1);                               // left to right
        d.bd(2.5);                             // extents height
        d.bd(50.0);                            // extents width
        o.text(t.text);
        d.bs(1);                             // line spacing style
        d.bd(1.0);                           // line spacing factor
        d.b(false);                          // unknown
        if (kind != Kind::r2000) d.bl(0);    // no background
        if (kind == Kind::r2018) d.b(true);  // not annotative
        auto style = styleByName.find(t.style);
        if (kind == Kind::r2000) o.handles().h(3, 0);  // extension dictionary
        o.handles().h(5, kLayerHandle);
        o.handles().h(5, style == styleByName.end() ? 0 : style->second);
        out.emplace_back(handle, o.finish());
    }
    while (linesWritten < drawing.lines) line(linesWritten++);

    std::map<std::u16string, uint64_t> dimStyleByName;
    for (size_t i = 0; i < drawing.dimensionStyles.size(); ++i)
        dimStyleByName[drawing.dimensionStyles[i]] = kFirstDimStyleHandle + i;
    for (const EntityText& t : drawing.entityTexts) {
        bool dimension = t.entity == TextEntity::dimension || t.entity == TextEntity::tolerance;
        const auto& names = dimension ? dimStyleByName : styleByName;
        auto style = names.find(t.style);
        uint64_t styleHandle = style == names.end() ? 0 : style->second;
        uint64_t handle = nextHandle++;
        constexpr uint16_t kTypes[] = {kText, kAttribute, kAttributeDefinition, kLinearDimension, kTolerance};
        Object o(kind, kTypes[int(t.entity)], handle, true);
        o.common();
        BitWriter& d = o.data();
        // A single-line text's place and shape: the elevation, the
        // oblique angle and the justification left at their defaults, the
        // alignment point, rotation and width factor given.
        auto singleLine = [&] {
            d.rc(0x01 | 0x04 | 0x20 | 0x40 | 0x80);
            d.rd(1.0);  // insertion point
            d.rd(2.0);
            d.bb(3);  // alignment point: x in full, y its default
            d.rd(4.0);
            d.bb(0);
            d.b(true);  // default extrusion
            d.b(true);  // no thickness
            d.rd(0.5);  // rotation
            d.rd(2.5);  // height
            d.rd(0.8);  // width factor
            o.text(t.text, t.cut);
        };
        switch (t.entity) {
        case TextEntity::text:
            singleLine();
            break;
        case TextEntity::attribute:
        case TextEntity::attributeDefinition:
            singleLine();
            if (kind == Kind::r2018) {
                constexpr uint8_t kSingleLine = 1, kMultiLine = 2, kMultiLineDefinition = 4;
                bool definition = t.entity == TextEntity::attributeDefinition;
                d.rc(0);  // the attribute's version
                d.rc(t.multilineText.empty() ? kSingleLine : definition ? kMultiLineDefinition : kMultiLine);
            }
            if (kind == Kind::r2018 && !t.multilineText.empty()) {
                // Its MTEXT: place and shape, the contents, no background,
                // annotative data of none.
                d.point(1.0, 2.0, 0.0);
                d.point(0.0, 0.0, 1.0);
                d.point(1.0, 0.0, 0.0);
                d.bd(50.0);  // rectangle width
                d.bd(10.0);  // rectangle height
                d.bd(2.5);   // text height
                d.bs(1);     // top left
                d.bs(1);     // left to right
                d.bd(2.5);   // extents height
                d.bd(20.0);  // extents width
                o.text(t.multilineText);
                d.bs(1);  // line spacing style
                d.bd(1.0);
                d.b(false);
                d.bl(0);    // no background
                d.b(true);  // not annotative
                d.bs(0);    // no annotative data
            }
            o.text(u"TAG");
            d.bs(0);                              // field length
            d.rc(0);                              // flags
            if (kind >= Kind::r2007) d.b(false);  // position not locked
            if (t.entity == TextEntity::attributeDefinition) {
                if (kind == Kind::r2018) d.rc(0);  // the definition's version
                o.text(u"Prompt?");
            }
            break;
        case TextEntity::dimension:
            if (kind == Kind::r2018) d.rc(0);  // the dimension's version
            d.point(0.0, 0.0, 1.0);            // extrusion
            d.rd(5.0);                         // text middle point
            d.rd(6.0);
            d.bd(0.0);  // elevation
            d.rc(0);    // flags
            o.text(t.text, t.cut);
            d.bd(0.0);               // text rotation
            d.bd(0.0);               // horizontal direction
            d.point(1.0, 1.0, 1.0);  // insertion scale
            d.bd(0.0);               // insertion rotation
            d.bs(5);                 // attachment
            d.bs(1);                 // line spacing style
            d.bd(1.0);               // line spacing factor
            d.bd(10.0);              // measurement
            if (kind >= Kind::r2007) {
                d.b(false);
                d.b(false);  // arrows not flipped
                d.b(false);
            }
            d.rd(0.0);  // clone insertion point
            d.rd(0.0);
            d.point(0.0, 0.0, 0.0);   // first extension line
            d.point(10.0, 0.0, 0.0);  // second extension line
            d.point(10.0, 5.0, 0.0);  // dimension line
            d.bd(0.0);                // extension line rotation
            d.bd(0.0);                // dimension rotation
            break;
        case TextEntity::tolerance:
            d.point(1.0, 2.0, 0.0);  // insertion point
            d.point(1.0, 0.0, 0.0);  // x direction
            d.point(0.0, 0.0, 1.0);  // extrusion
            o.text(t.text, t.cut);
            break;
        }
        if (kind == Kind::r2000) o.handles().h(3, 0);  // extension dictionary
        o.handles().h(5, kLayerHandle);
        o.handles().h(5, styleHandle);
        if (t.entity == TextEntity::dimension) o.handles().h(5, 0);  // its block
        out.emplace_back(handle, o.finish());
    }
    if (!drawing.multileaders.empty()) {
        auto styleOf = [&](const std::u16string& name) -> uint64_t {
            auto found = styleByName.find(name);
            return found == styleByName.end() ? 0 : found->second;
        };
        auto color = [&](BitWriter& d) {
            d.bs(0);
            if (kind == Kind::r2000) return;
            d.bl(0xC2000000);  // by layer
            d.rc(0);           // no name, no book
        };
        // After the other objects: the object map lists handles in order.
        const uint64_t kLeaderStyleHandle = nextHandle++;
        {
            Object o(kind, kLeaderStyleClass, kLeaderStyleHandle, false);
            o.common();
            BitWriter& d = o.data();
            if (kind == Kind::r2018) d.bs(2);  // version
            d.bs(2);                           // content: a multi-line text
            d.bs(1);                           // draw the content first
            d.bs(0);                           // the leader's head first
            d.bl(2);                           // points
            d.bd(0.0);                         // first segment angle
            d.bd(0.0);                         // second segment angle
            d.bs(1);                           // straight
            color(d);
            d.bl(0);                           // line weight
            d.b(true);                         // landing
            d.bd(2.0);                         // landing gap
            d.b(true);                         // dogleg
            d.bd(8.0);                         // landing distance
            o.text(u"");                       // description
            d.bd(4.0);                         // arrow size
            o.text(u"");                       // default text
            d.bs(1);                           // left attachment
            d.bs(1);                           // right attachment
            if (kind == Kind::r2018) d.bs(1);  // text angle
            d.bs(0);                           // text alignment
            color(d);
            d.bd(4.0);   // text height
            d.b(false);  // no frame
            d.b(false);  // not always left
            d.bd(4.0);   // align space
            color(d);
            d.point(1.0, 1.0, 1.0);  // block scale
            d.b(false);
            d.bd(0.0);  // block rotation
            d.b(false);
            d.bs(0);     // block connection
            d.bd(1.0);   // scale
            d.b(false);  // not changed
            d.b(false);  // not annotative
            d.bd(0.0);   // break size
            if (kind == Kind::r2018) {
                d.bs(0);
                d.bs(9);
                d.bs(9);
                d.b(false);
            }
            nonEntityHandles(o, 0);
            o.handles().h(5, 0);  // line type
            o.handles().h(5, 0);  // arrow head
            o.handles().h(5, styleOf(drawing.leaderStyleTextStyle));
            o.handles().h(5, 0);  // block
            out.emplace_back(kLeaderStyleHandle, o.finish());
        }
        for (const Multileader& m : drawing.multileaders) {
            uint64_t handle = nextHandle++;
            Object o(kind, kMultileaderClass, handle, true);
            o.common();
            BitWriter& d = o.data();
            if (kind == Kind::r2018) d.bs(2);  // version
            d.bl(1);                           // one leader root
            d.b(true);                         // content valid
            d.b(true);
            d.point(10.0, 10.0, 0.0);  // connection point
            d.point(1.0, 0.0, 0.0);    // direction
            d.bl(0);                   // no breaks
            d.bl(0);                   // leader index
            d.bd(8.0);                 // landing distance
            if (m.cut) {
                d.bl(0x7FFFFFFF);  // more lines than the object holds
            } else {
                d.bl(1);  // one line
                d.bl(2);  // of two points
                d.point(0.0, 0.0, 0.0);
                d.point(10.0, 10.0, 0.0);
                d.bl(0);  // no breaks
                d.bl(0);  // line index
                if (kind == Kind::r2018) {
                    d.bs(1);  // straight
                    color(d);
                    d.bl(0);    // line weight
                    d.bd(4.0);  // arrow size
                    d.bl(0);    // no overrides
                }
            }
            if (kind == Kind::r2018) d.bs(0);  // attachment direction
            d.bd(1.0);                         // scale
            d.point(20.0, 10.0, 0.0);          // content base point
            d.bd(2.5);                         // text height
            d.bd(4.0);                         // arrow size
            d.bd(2.0);                         // landing gap
            d.bs(1);                           // left attachment
            d.bs(1);                           // right attachment
            d.bs(0);                           // alignment
            d.bs(0);                           // attachment
            d.b(true);                         // a text
            o.text(m.text);
            d.point(0.0, 0.0, 1.0);    // normal
            d.point(20.0, 10.0, 0.0);  // location
            d.point(1.0, 0.0, 0.0);    // direction
            d.bd(0.0);                 // rotation
            d.bd(0.0);                 // width
            d.bd(0.0);                 // height
            d.bd(1.0);                 // line spacing
            d.bs(1);                   // at least
            color(d);
            d.bs(1);  // alignment
            d.bs(1);  // flow
            color(d);
            d.bd(1.5);  // background scale
            d.bl(0);    // transparency
            d.b(false);
            d.b(false);
            d.bs(0);     // no columns
            d.b(false);  // height not automatic
            d.bd(0.0);
            d.bd(0.0);
            d.b(false);
            d.bl(0);     // no column sizes
            d.b(false);  // no word break
            d.b(false);
            d.point(20.0, 10.0, 0.0);  // base point
            d.point(1.0, 0.0, 0.0);    // base direction
            d.point(0.0, 1.0, 0.0);    // base vertical
            d.b(false);                // normal not reversed
            if (kind == Kind::r2018) {
                d.bs(9);  // top attachment
                d.bs(9);  // bottom attachment
            }
            d.bl(0);   // no overrides
            d.bs(1);   // straight
            color(d);  // leader line
            d.bl(0);   // line weight
            d.b(true);
            d.b(true);
            d.bd(8.0);   // landing distance
            d.bd(4.0);   // arrow size
            d.bs(2);     // a multi-line text
            d.bs(1);     // left attachment
            d.bs(1);     // right attachment
            d.bs(1);     // text angle
            d.bs(0);     // text alignment
            color(d);    // text
            d.b(false);  // no frame
            color(d);    // block
            d.point(1.0, 1.0, 1.0);
            d.bd(0.0);
            d.bs(0);
            d.b(false);                        // not annotative
            if (kind != Kind::r2018) d.bl(0);  // no arrow heads
            d.bl(0);                           // no block labels
            d.b(false);
            d.bs(0);
            d.bs(1);
            d.bd(1.0);
            if (kind == Kind::r2018) {
                d.bs(0);
                d.bs(9);
                d.bs(9);
                d.b(false);
            }
            if (kind == Kind::r2000) o.handles().h(3, 0);  // extension dictionary
            o.handles().h(5, kLayerHandle);
            if (kind == Kind::r2018 && !m.cut) {
                o.handles().h(5, 0);  // the line's type
                o.handles().h(5, 0);  // its arrow
            }
            o.handles().h(5, styleOf(m.textStyle));
            o.handles().h(5, kLeaderStyleHandle);
            o.handles().h(5, 0);  // line type
            o.handles().h(5, 0);  // arrow head
            o.handles().h(5, styleOf(m.ownStyle));
            o.handles().h(5, 0);  // block
            out.emplace_back(handle, o.finish());
        }
    }
    return out;
}

// The class section's data: MLEADERSTYLE and MULTILEADER when the drawing
// has multileaders, else none.
std::vector<uint8_t> classData(Kind kind, const Drawing& drawing) {
    if (drawing.multileaders.empty()) return {};
    BitWriter data, strings;
    auto text = [&](const char* value) {
        BitWriter& w = kind >= Kind::r2007 ? strings : data;
        size_t n = std::strlen(value);
        if (kind >= Kind::r2007) {
            w.bs(uint16_t(n + 1));
            for (size_t i = 0; i < n; ++i) w.rs(uint8_t(value[i]));
            w.rs(0);
        } else {
            w.bs(uint16_t(n));
            for (size_t i = 0; i < n; ++i) w.rc(uint8_t(value[i]));
        }
    };
    if (kind != Kind::r2000) {
        data.bs(kMultileaderClass);
        data.rc(0);
        data.rc(0);
        data.b(true);
    }
    struct Class {
        uint16_t number;
        const char* cpp;
        const char* dxf;
        bool entity;
    };
    for (const Class& c : {Class{kLeaderStyleClass, "AcDbMLeaderStyle", "MLEADERSTYLE", false},
                           Class{kMultileaderClass, "AcDbMLeader", "MULTILEADER", true}}) {
        data.bs(c.number);
        data.bs(0x0FFF);  // proxy flags
        text("ObjectDBX Classes");
        text(c.cpp);
        text(c.dxf);
        data.b(false);
        data.bs(c.entity ? 0x1F2 : 0x1F3);
        if (kind != Kind::r2000) {
            data.bl(0);  // instances
            data.bl(0);
            data.bl(0);
            data.bl(0);
            data.bl(0);
        }
    }
    std::vector<uint8_t> out = data.bytes();
    if (kind >= Kind::r2007) {
        // The bit size first, counting itself; the texts at the end, as an
        // object keeps them.
        BitWriter all;
        uint64_t bits = 32 + data.bits() + strings.bits() + 16 + 1;
        all.rl(uint32_t(bits));
        all.append(data);
        all.append(strings);
        all.rs(uint16_t(strings.bits()));
        all.b(true);
        out = all.bytes();
    }
    out.resize(std::min(out.size(), drawing.damage.classDataSize));
    return out;
}

// The object map: (handle, offset) differences, in sections of at most
// 2032 bytes, each with its size before and its CRC after, then an empty
// section; with the drawing's damage planted.
// Appends the objects to `data` (first first, or last first) and gives
// their map entries in the order of their handles, each offset counted
// from `base` bytes before the data.
std::vector<std::pair<uint64_t, uint64_t>> layOut(const std::vector<std::pair<uint64_t, std::vector<uint8_t>>>& objects,
                                                  bool lastFirst, std::vector<uint8_t>& data, uint64_t base) {
    std::vector<std::pair<uint64_t, uint64_t>> entries(objects.size());
    for (size_t k = 0; k < objects.size(); ++k) {
        const size_t i = lastFirst ? objects.size() - 1 - k : k;
        entries[i] = {objects[i].first, base + data.size()};
        data.insert(data.end(), objects[i].second.begin(), objects[i].second.end());
    }
    return entries;
}

std::vector<uint8_t> objectMap(const std::vector<std::pair<uint64_t, uint64_t>>& entries, const Damage& damage) {
    auto modular = [](std::vector<uint8_t>& out, int64_t value, bool isSigned) {
        bool negative = value < 0;
        uint64_t magnitude = negative ? uint64_t(-value) : uint64_t(value);
        unsigned lastBits = isSigned ? 6 : 7;
        while (magnitude >= (uint64_t(1) << lastBits)) {
            out.push_back(uint8_t(0x80 | (magnitude & 0x7F)));
            magnitude >>= 7;
        }
        out.push_back(uint8_t(magnitude | (negative ? 0x40 : 0)));
    };
    std::vector<uint8_t> out;
    auto section = [&](const std::vector<uint8_t>& body) {
        size_t start = out.size();
        uint16_t size = uint16_t(body.size() + 2);
        out.push_back(uint8_t(size >> 8));
        out.push_back(uint8_t(size));
        out.insert(out.end(), body.begin(), body.end());
        uint16_t crc = crc16(out.data() + start, out.size() - start);
        out.push_back(uint8_t(crc >> 8));
        out.push_back(uint8_t(crc));
    };
    // Each section counts its differences afresh.
    std::vector<uint8_t> pairs;
    uint64_t handle = 0, offset = 0;
    for (size_t repeat = 0; repeat < damage.objectMapRepeats; ++repeat) {
        for (auto [h, o] : entries) {
            if (pairs.size() > 2032 - 2 - 20) {
                section(pairs);
                pairs.clear();
                handle = offset = 0;
            }
            modular(pairs, int64_t(h - handle), false);
            modular(pairs, int64_t(o) - int64_t(offset), true);
            handle = h;
            offset = o;
        }
        // Handles only grow within a section: a repeat starts its own.
        if (!pairs.empty()) section(pairs);
        pairs.clear();
        handle = offset = 0;
    }
    if (damage.lastMapSection) section({});
    if (out.size() > damage.objectMapSize) out.resize(damage.objectMapSize);
    return out;
}

// clang-format off
constexpr uint8_t kFileHeaderEnd[16] = {0x95, 0xA0, 0x4E, 0x28, 0x99, 0x82, 0x1A, 0xE5,
                                        0x5E, 0x41, 0xE0, 0x5F, 0x9D, 0x3A, 0x4D, 0x00};
constexpr uint8_t kHeaderBegin[16] = {0xCF, 0x7B, 0x1F, 0x23, 0xFD, 0xDE, 0x38, 0xA9,
                                      0x5F, 0x7C, 0x68, 0xB8, 0x4E, 0x6D, 0x33, 0x5F};
constexpr uint8_t kHeaderEnd[16] = {0x30, 0x84, 0xE0, 0xDC, 0x02, 0x21, 0xC7, 0x56,
                                    0xA0, 0x83, 0x97, 0x47, 0xB1, 0x92, 0xCC, 0xA0};
constexpr uint8_t kClassesBegin[16] = {0x8D, 0xA1, 0xC4, 0xB8, 0xC4, 0xA9, 0xF8, 0xC5,
                                       0xC0, 0xDC, 0xF4, 0x5F, 0xE7, 0xCF, 0xB6, 0x8A};
constexpr uint8_t kClassesEnd[16] = {0x72, 0x5E, 0x3B, 0x47, 0x3B, 0x56, 0x07, 0x3A,
                                     0x3F, 0x23, 0x0B, 0xA0, 0x18, 0x30, 0x49, 0x75};
// clang-format on

// A section framed as 2000 frames its header and classes: sentinel, size,
// (2018: a second size), data, CRC, sentinel.
std::vector<uint8_t> framed(const uint8_t* begin, const uint8_t* end, const std::vector<uint8_t>& data,
                            bool secondSize = false) {
    std::vector<uint8_t> out(begin, begin + 16);
    std::vector<uint8_t> sized;
    le32(sized, uint32_t(data.size()));
    if (secondSize) le32(sized, 0);
    sized.insert(sized.end(), data.begin(), data.end());
    out.insert(out.end(), sized.begin(), sized.end());
    le16(out, crc16(sized.data(), sized.size()));
    out.insert(out.end(), end, end + 16);
    return out;
}

std::vector<uint8_t> write2000(const Drawing& drawing) {
    constexpr size_t kRecords = 3;
    constexpr size_t kFileHeaderSize = 0x19 + kRecords * 9 + 2 + 16;
    std::vector<uint8_t> header = framed(kHeaderBegin, kHeaderEnd, std::vector<uint8_t>(16, 0));
    std::vector<uint8_t> classes = framed(kClassesBegin, kClassesEnd, classData(Kind::r2000, drawing));
    std::vector<uint8_t> body;
    size_t headerAt = kFileHeaderSize;
    body.insert(body.end(), header.begin(), header.end());
    size_t classesAt = kFileHeaderSize + body.size();
    body.insert(body.end(), classes.begin(), classes.end());
    std::vector<std::pair<uint64_t, uint64_t>> entries =
        layOut(objects(Kind::r2000, drawing), drawing.objectsLastFirst, body, kFileHeaderSize);
    size_t mapAt = kFileHeaderSize + body.size();
    std::vector<uint8_t> map = objectMap(entries, drawing.damage);
    body.insert(body.end(), map.begin(), map.end());

    std::vector<uint8_t> out = {'A', 'C', '1', '0', '1', '5', 0, 0, 0, 0, 0, 0x0F, 1};
    le32(out, 0);  // no preview
    out.push_back(0x21);
    out.push_back(0x1D);
    le16(out, drawing.codePage);
    le32(out, kRecords);
    auto record = [&](uint8_t number, size_t at, size_t size) {
        out.push_back(number);
        le32(out, uint32_t(at));
        le32(out, uint32_t(size));
    };
    record(0, headerAt, header.size());
    record(1, classesAt, classes.size());
    record(2, mapAt, map.size());
    // The header's CRC is taken over what comes before it and then mixed
    // with a constant of the record count.
    constexpr uint16_t kThreeRecords = 0xA598;
    le16(out, uint16_t(crc16(out.data(), out.size(), 0) ^ kThreeRecords));
    out.insert(out.end(), kFileHeaderEnd, kFileHeaderEnd + 16);
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

// 2004 and later: sections cut into pages, each compressed as one literal
// run (a valid stream that compresses nothing).
std::vector<uint8_t> literalStream(const std::vector<uint8_t>& data) {
    std::vector<uint8_t> out;
    size_t n = data.size();
    if (n < 4) {
        // Too short for the first literal run's code: padded with zeros,
        // which the section's size cuts away.
        std::vector<uint8_t> padded = data;
        padded.resize(4, 0);
        return literalStream(padded);
    }
    // The code is the run's length less 3, in one byte up to 15. Beyond that comes a zero, then
    // one more zero for each further 255, then what is left. So 18 bytes give 0x0F, 19 give 0x00
    // 0x01 and 300 give 0x00 0x00 0x1B.
    size_t code = n - 3;
    if (code <= 0x0F) {
        out.push_back(uint8_t(code));
    } else {
        out.push_back(0);
        size_t rest = code - 0x0F;
        // The test is "greater than", so that the last byte is at least 1. A zero there would be
        // read as another 255 to add.
        while (rest > 0xFF) {
            out.push_back(0);
            rest -= 0xFF;
        }
        out.push_back(uint8_t(rest));
    }
    out.insert(out.end(), data.begin(), data.end());
    // This code ends the stream.
    out.push_back(0x11);
    return out;
}

// A stream that gives `data`, then repeats its last byte until `size`
// bytes are written (less 2 at most): far copies from one byte back, each a
// long count of up to 0x8000 bytes.
std::vector<uint8_t> expandingStream(const std::vector<uint8_t>& data, size_t size) {
    std::vector<uint8_t> out = literalStream(data);
    out.pop_back();  // the end code, written again after the copies
    size_t written = std::max<size_t>(data.size(), 4);
    constexpr size_t kShortest = 0x22, kLongest = 0x8000;
    while (size - written >= kShortest) {
        size_t count = std::min(size - written, kLongest);
        // 0x20: a count of 0x21 plus one 0xFF for each zero byte plus the
        // last byte, which is not zero; then the offset, 0: one byte back.
        size_t rest = count - 0x21;
        size_t zeros = (rest - 1) / 0xFF;
        out.push_back(0x20);
        out.insert(out.end(), zeros, 0);
        out.push_back(uint8_t(rest - zeros * 0xFF));
        out.push_back(0);
        out.push_back(0);
        written += count;
    }
    out.push_back(0x11);
    return out;
}

std::vector<uint8_t> write2004(const Drawing& drawing, Kind kind) {
    constexpr uint32_t kPageSize = 0x7400;
    struct Section {
        std::string name;
        std::vector<uint8_t> data;
        uint32_t id;
    };
    std::vector<uint8_t> objectData;
    le32(objectData, 0x0DCA);  // the objects section's first long
    std::vector<std::pair<uint64_t, uint64_t>> entries =
        layOut(objects(kind, drawing), drawing.objectsLastFirst, objectData, 0);
    std::vector<Section> sections = {
        {"AcDb:Header", framed(kHeaderBegin, kHeaderEnd, std::vector<uint8_t>(16, 0)), 1},
        {"AcDb:Classes", framed(kClassesBegin, kClassesEnd, classData(kind, drawing), kind == Kind::r2018), 2},
        {"AcDb:Handles", objectMap(entries, drawing.damage), 3},
        {"AcDb:AcDbObjects", objectData, 4},
    };

    std::vector<uint8_t> out(0x100, 0);
    struct Page {
        uint32_t number;
        uint32_t size;
    };
    std::vector<Page> pages;
    struct PageOfSection {
        uint32_t number;
        uint32_t dataSize;
        uint64_t offset;
    };
    std::map<uint32_t, std::vector<PageOfSection>> sectionPages;
    // The object map's page as a hostile file writes it: one page that
    // expands to the largest size a reader takes, listed many times.
    constexpr uint32_t kExpandedPageSize = 1u << 20;
    const uint32_t repeats = drawing.damage.objectMapPageRepeats;
    auto pageSizeOf = [&](const Section& s) { return s.id == 3 && repeats > 0 ? kExpandedPageSize : kPageSize; };
    uint32_t nextPage = 1;
    for (const Section& s : sections) {
        const bool expanded = pageSizeOf(s) != kPageSize;
        for (uint64_t offset = 0; offset < s.data.size() || offset == 0; offset += kPageSize) {
            size_t length = std::min<size_t>(kPageSize, s.data.size() - offset);
            std::vector<uint8_t> plain(s.data.begin() + offset, s.data.begin() + offset + length);
            std::vector<uint8_t> stored = expanded ? expandingStream(plain, kExpandedPageSize) : literalStream(plain);
            size_t address = out.size();
            std::vector<uint8_t> header;
            le32(header, 0x4163043B);
            le32(header, s.id);
            le32(header, uint32_t(stored.size()));
            le32(header, pageSizeOf(s));
            le32(header, uint32_t(offset));
            le32(header, 0);
            le32(header, pageChecksum(0, stored.data(), stored.size()));
            le32(header, 0);
            uint32_t dataChecksum = pageChecksum(0, stored.data(), stored.size());
            put32(header, 20, pageChecksum(dataChecksum, header.data(), header.size()));
            uint32_t mask = 0x4164536B ^ uint32_t(address);
            for (size_t i = 0; i < header.size(); ++i) header[i] ^= uint8_t(mask >> (8 * (i % 4)));
            out.insert(out.end(), header.begin(), header.end());
            out.insert(out.end(), stored.begin(), stored.end());
            while ((out.size() - address) % 0x20) out.push_back(0);
            uint32_t number = nextPage++;
            pages.push_back({number, uint32_t(out.size() - address)});
            for (uint32_t r = 0; r < std::max(1u, expanded ? repeats : 1u); ++r)
                sectionPages[s.id].push_back({number, uint32_t(stored.size()), offset});
            if (s.data.empty() || expanded) break;
        }
    }

    auto systemPage = [&](uint32_t type, const std::vector<uint8_t>& plain) {
        std::vector<uint8_t> stored = literalStream(plain);
        size_t address = out.size();
        std::vector<uint8_t> header;
        le32(header, type);
        le32(header, uint32_t(plain.size()));
        le32(header, uint32_t(stored.size()));
        le32(header, 2);
        le32(header, 0);
        uint32_t sum = pageChecksum(pageChecksum(0, header.data(), header.size()), stored.data(), stored.size());
        put32(header, 16, sum);
        out.insert(out.end(), header.begin(), header.end());
        out.insert(out.end(), stored.begin(), stored.end());
        while ((out.size() - address) % 0x20) out.push_back(0);
        return std::make_pair(address, uint32_t(out.size() - address));
    };

    std::vector<uint8_t> sectionMap;
    le32(sectionMap, uint32_t(sections.size()));
    le32(sectionMap, 2);
    le32(sectionMap, kPageSize);
    le32(sectionMap, 0);
    le32(sectionMap, uint32_t(sections.size()));
    for (const Section& s : sections) {
        le64(sectionMap, pageSizeOf(s) == kPageSize ? s.data.size() : pageSizeOf(s));
        le32(sectionMap, uint32_t(sectionPages[s.id].size()));
        le32(sectionMap, pageSizeOf(s));
        le32(sectionMap, 1);
        le32(sectionMap, 2);  // compressed
        le32(sectionMap, s.id);
        le32(sectionMap, 0);  // not encrypted
        char name[64] = {};
        std::memcpy(name, s.name.data(), s.name.size());
        sectionMap.insert(sectionMap.end(), name, name + 64);
        for (const PageOfSection& p : sectionPages[s.id]) {
            le32(sectionMap, p.number);
            le32(sectionMap, p.dataSize);
            le64(sectionMap, p.offset);
        }
    }
    uint32_t sectionMapPage = nextPage++;
    auto [sectionMapAt, sectionMapSize] = systemPage(0x4163003B, sectionMap);
    pages.push_back({sectionMapPage, sectionMapSize});
    (void)sectionMapAt;

    uint32_t pageMapPage = nextPage++;
    // The page map lists itself; its size is known once it is laid out,
    // and a literal stream's size depends only on its length.
    std::vector<uint8_t> pageMap;
    pages.push_back({pageMapPage, 0});
    for (const Page& p : pages) {
        le32(pageMap, p.number);
        le32(pageMap, p.size);
    }
    size_t pageMapAt = out.size();
    {
        std::vector<uint8_t> probe = literalStream(pageMap);
        uint32_t size = uint32_t(20 + probe.size());
        size = (size + 0x1F) & ~0x1Fu;
        put32(pageMap, pageMap.size() - 4, size);
    }
    systemPage(0x41630E3B, pageMap);

    const char* magic = kind == Kind::r2004 ? "AC1018" : "AC1032";
    std::memcpy(out.data(), magic, 6);
    out[0x0B] = 0x00;
    out[0x0C] = 0x03;
    out[0x11] = 0x21;
    put32(out, 0x13, drawing.codePage);
    out[0x15] = out[0x16] = 0;
    put32(out, 0x28, 0x80);

    std::vector<uint8_t> plain;
    const char signature[12] = "AcFssFcAJMB";
    plain.insert(plain.end(), signature, signature + 12);
    le32(plain, 0);
    le32(plain, 0x6C);
    le32(plain, 0x04);
    le32(plain, 0);
    le32(plain, 0);
    le32(plain, 0);
    le32(plain, 1);
    le32(plain, pageMapPage);
    le64(plain, out.size());
    le64(plain, 0);  // no second header
    le32(plain, 0);
    le32(plain, uint32_t(pages.size()));
    le32(plain, 0x20);
    le32(plain, 0x80);
    le32(plain, 0x40);
    le32(plain, pageMapPage);
    le64(plain, pageMapAt - 0x100);
    le32(plain, sectionMapPage);
    le32(plain, uint32_t(pages.size()));
    le32(plain, 0);
    le32(plain, 0);
    put32(plain, 0x68, crc32(plain.data(), plain.size()));
    uint32_t seed = 1;
    for (size_t i = 0; i < plain.size(); ++i) {
        seed = seed * 0x343FD + 0x269EC3;
        out[0x80 + i] = plain[i] ^ uint8_t(seed >> 16);
    }
    return out;
}

// 2007: the same sections, in pages of their own layout. Every page is
// Reed-Solomon coded (the parity bytes left zero: the reader gathers the
// data bytes of an intact file and checks no parity). A page counts as
// compressed only when stored smaller than its size, so the objects' page,
// padded with zeros, is one literal run and one copy of its last zero
// (where that comes out smaller); the other pages are stored as they are.

}  // namespace

std::vector<uint8_t> literalRun2007(const std::vector<uint8_t>& data) {
    std::vector<uint8_t> out;
    size_t n = data.size();
    // The length code: 8 and more in the first byte, longer runs in the
    // bytes after it.
    if (n < 8 + 0x0F) {
        out.push_back(uint8_t(n - 8));
    } else {
        out.push_back(0x0F);
        size_t rest = n - 0x17;
        if (rest < 0xFF) {
            out.push_back(uint8_t(rest));
        } else {
            out.push_back(0xFF);
            rest -= 0xFF;
            while (rest >= 0xFFFF) {
                le16(out, 0xFFFF);
                rest -= 0xFFFF;
            }
            le16(out, uint16_t(rest));
        }
    }
    size_t at = 0;
    for (; n - at >= 32; at += 32)
        for (size_t piece = 0; piece < 4; ++piece)
            out.insert(out.end(), data.begin() + at + 8 * (3 - piece), data.begin() + at + 8 * (4 - piece));
    size_t rest = n - at;
    std::vector<uint8_t> stored(rest);
    size_t end = rest, from = at;
    for (uint8_t piece : ::drawing::dwg::kLiteralPieces2007[rest]) {
        if (piece == 0) break;
        end -= piece;
        std::copy_n(data.begin() + from, piece, stored.begin() + end);
        from += piece;
    }
    out.insert(out.end(), stored.begin(), stored.end());
    return out;
}

namespace {

// `data` followed by 15 zeros, the last byte of `data` being zero.
std::vector<uint8_t> stream2007(const std::vector<uint8_t>& data) {
    std::vector<uint8_t> out = literalRun2007(data);
    // Fifteen bytes copied from one back (the code's high nibble is the
    // length; the next byte, zero, adds nothing to the offset and leaves
    // no literal after it).
    out.push_back(0xF0);
    out.push_back(0x00);
    return out;
}

// A 2007 stream that gives `data`, then repeats its last byte up to `size`
// bytes (less 0x100 at most): long copies from one byte back, 0x28 and an
// offset of 0 (one back), then the length's bits 3 to 10 and 11 to 15.
std::vector<uint8_t> expandingStream2007(const std::vector<uint8_t>& data, size_t size) {
    std::vector<uint8_t> out = literalRun2007(data);
    constexpr size_t kLongest = 0x100 + 0xFF * 8 + 0xF8 * 256;
    for (size_t written = data.size(); size - written >= 0x100;) {
        size_t count = std::min(size - written, kLongest) & ~size_t(7);
        size_t rest = count - 0x100;
        size_t high = std::min<size_t>(rest >> 8, 0xF8) & ~size_t(7);
        size_t low = (rest - (high << 8)) >> 3;
        if (low > 0xFF) break;
        for (uint8_t b : {uint8_t(0x28), uint8_t(0), uint8_t(0), uint8_t(low), uint8_t(high)}) out.push_back(b);
        written += 0x100 + (low << 3) + (high << 8);
    }
    return out;
}

// `data` coded in interleaved blocks of 255 bytes carrying `perBlock` data
// bytes each; in `blocks` of them when given.
std::vector<uint8_t> coded(const std::vector<uint8_t>& data, size_t perBlock, size_t blocks = 0) {
    // As many blocks as the data takes rounded up to 8 bytes, as a reader
    // counts them.
    size_t padded = (data.size() + 7) & ~size_t(7);
    // The rounding can add a block: 500 bytes at 251 a block would fit in two, but count as 504
    // and take three. A reader that counted otherwise would pick the bytes apart at the wrong
    // step.
    if (blocks == 0) blocks = (padded + perBlock - 1) / perBlock;
    if (blocks == 0) blocks = 1;
    // Byte j of block i goes to j * blocks + i, so the first bytes of all blocks come first, then
    // the second ones. With three blocks of 239, byte 240 of the data is byte 1 of block 1 and
    // lands at 4. The parity places stay zero.
    std::vector<uint8_t> out(blocks * 255, 0);
    for (size_t i = 0; i < blocks; ++i)
        for (size_t j = 0; j < perBlock && i * perBlock + j < data.size(); ++j)
            out[j * blocks + i] = data[i * perBlock + j];
    while (out.size() % 8) out.push_back(0);
    return out;
}

std::vector<uint8_t> write2007(const Drawing& drawing) {
    std::vector<uint8_t> objectData;
    le32(objectData, 0x0DCA);
    std::vector<std::pair<uint64_t, uint64_t>> entries =
        layOut(objects(Kind::r2007, drawing), drawing.objectsLastFirst, objectData, 0);
    struct Section {
        std::u16string name;
        std::vector<uint8_t> data;
        bool compressed;
    };
    objectData.resize(objectData.size() + 16, 0);
    std::vector<Section> sections = {
        {u"AcDb:Header", framed(kHeaderBegin, kHeaderEnd, std::vector<uint8_t>(16, 0)), false},
        {u"AcDb:Classes", framed(kClassesBegin, kClassesEnd, classData(Kind::r2007, drawing)), false},
        {u"AcDb:Handles", objectMap(entries, drawing.damage), false},
        {u"AcDb:AcDbObjects", objectData, true},
    };

    std::vector<uint8_t> out(0x480, 0);
    struct Page {
        uint64_t size, id;
    };
    std::vector<Page> pages;
    uint64_t nextId = 1;
    std::vector<uint8_t> sectionMap;
    // Pages of at most this many bytes, as AutoCAD cuts them.
    constexpr size_t kPageSize2007 = 0xF800;
    // The object map's page as a hostile file writes it: one page that
    // expands to 1 MiB, listed many times.
    constexpr size_t kExpandedPageSize = size_t(1) << 20;
    const uint32_t repeats = drawing.damage.objectMapPageRepeats;
    for (const Section& s : sections) {
        struct Written {
            uint64_t offset, diskSize, id, size, stored;
        };
        std::vector<Written> written;
        const bool expanded = s.name == u"AcDb:Handles" && repeats > 0;
        for (size_t offset = 0; offset < s.data.size() || offset == 0; offset += kPageSize2007) {
            size_t size = std::min(kPageSize2007, s.data.size() - offset);
            std::vector<uint8_t> plain(s.data.begin() + offset, s.data.begin() + offset + size);
            std::vector<uint8_t> stored = plain;
            if (expanded) {
                size = kExpandedPageSize;
                stored = expandingStream2007(plain, size);
            }
            // A section in one page is compressed where that comes out
            // smaller (a long run's length takes a word per 64 KiB).
            if (s.compressed && s.data.size() <= kPageSize2007) {
                std::vector<uint8_t> stream = stream2007(std::vector<uint8_t>(plain.begin(), plain.end() - 15));
                if (stream.size() < plain.size()) stored = stream;
            }
            std::vector<uint8_t> page = coded(stored, 251);
            uint64_t id = nextId++;
            out.insert(out.end(), page.begin(), page.end());
            pages.push_back({page.size(), id});
            for (uint32_t r = 0; r < std::max(1u, expanded ? repeats : 1u); ++r)
                written.push_back({offset, page.size(), id, size, stored.size()});
            if (s.data.empty() || expanded) break;
        }
        std::vector<uint8_t> name(reinterpret_cast<const uint8_t*>(s.name.data()),
                                  reinterpret_cast<const uint8_t*>(s.name.data() + s.name.size()));
        name.push_back(0);
        name.push_back(0);
        le64(sectionMap, expanded ? kExpandedPageSize : s.data.size());
        le64(sectionMap, kPageSize2007);
        le64(sectionMap, 0);  // not encrypted
        le64(sectionMap, 0);  // hash
        le64(sectionMap, name.size());
        le64(sectionMap, 0);
        le64(sectionMap, 4);  // Reed-Solomon coded
        le64(sectionMap, written.size());
        sectionMap.insert(sectionMap.end(), name.begin(), name.end());
        for (const Written& w : written) {
            le64(sectionMap, w.offset);
            le64(sectionMap, w.diskSize);
            le64(sectionMap, w.id);
            le64(sectionMap, w.size);
            le64(sectionMap, w.stored);
            le64(sectionMap, 0);
            le64(sectionMap, 0);
        }
    }
    uint64_t sectionMapId = nextId++;
    std::vector<uint8_t> sectionPage = coded(sectionMap, 239);
    out.insert(out.end(), sectionPage.begin(), sectionPage.end());
    pages.push_back({sectionPage.size(), sectionMapId});

    // The page map lists itself; a coded page's size depends only on the
    // length of its data, which is known before its own entry's value.
    uint64_t pageMapId = nextId++;
    uint64_t pageMapAt = out.size();
    std::vector<uint8_t> pageMap;
    pages.push_back({0, pageMapId});
    for (const Page& p : pages) {
        le64(pageMap, p.size);
        le64(pageMap, p.id);
    }
    uint64_t pageMapSize = coded(pageMap, 239).size();
    for (int i = 0; i < 8; ++i) pageMap[pageMap.size() - 16 + i] = uint8_t(pageMapSize >> (8 * i));
    std::vector<uint8_t> pageMapPage = coded(pageMap, 239);
    out.insert(out.end(), pageMapPage.begin(), pageMapPage.end());

    std::vector<uint8_t> header(0x110, 0);
    auto field = [&](size_t at, uint64_t value) {
        for (int i = 0; i < 8; ++i) header[at + i] = uint8_t(value >> (8 * i));
    };
    field(0, 0x70);
    field(8, out.size());
    field(24, 1);  // page map correction factor
    field(56, pageMapAt - 0x480);
    field(64, pageMapId);
    field(80, pageMap.size());
    field(88, pageMap.size());
    field(96, pages.size());
    field(104, nextId - 1);
    field(160, sections.size());
    field(176, sectionMap.size());
    field(192, sectionMapId);
    field(200, sectionMap.size());
    field(216, 1);  // section map correction factor
    std::vector<uint8_t> coded_header(32, 0);
    put32(coded_header, 24, uint32_t(-int32_t(header.size())));  // negative: stored as it is
    coded_header.insert(coded_header.end(), header.begin(), header.end());
    std::vector<uint8_t> block = coded(coded_header, 239, 3);
    std::copy(block.begin(), block.end(), out.begin() + 0x80);

    std::memcpy(out.data(), "AC1021", 6);
    out[0x0C] = 0x03;
    out[0x11] = 0x21;
    out[0x13] = uint8_t(drawing.codePage);
    out[0x14] = uint8_t(drawing.codePage >> 8);
    put32(out, 0x28, 0x80);
    return out;
}

}  // namespace

// Returns the complete file as bytes. A container value outside the four listed gives an empty
// vector.
std::vector<uint8_t> writeDwg(const Drawing& drawing) {
    switch (drawing.container) {
    case Container::r2000:
        return write2000(drawing);
    case Container::r2004:
        return write2004(drawing, Kind::r2004);
    case Container::r2007:
        return write2007(drawing);
    case Container::r2018:
        return write2004(drawing, Kind::r2018);
    }
    return {};
}

}  // namespace tests::drawing_dwg
