/*
 * Turns a FontSpec into the bytes of an SHX file and notes where its table and shape data begin.
 * build() does the work: it writes the signature, gathers the records with shape 0 in front for
 * every kind but the shape file, then lays them out in one of three ways by kind. writeFont() and
 * layoutOf() each run build() afresh and keep one half of the result, so equal specs give offsets
 * that match the bytes.
 */
#include "tests/shx/shx_writer.h"

#include <algorithm>
#include <fstream>

#include "drawing/code_pages.h"

namespace tests::shx {

namespace {

using ::drawing::shx::Kind;

// Low byte first, with bits above the sixteenth dropped: 0x4E2D goes out as 2D 4E.
void put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

void put32(std::vector<uint8_t>& out, uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

void putText(std::vector<uint8_t>& out, const std::string& text) { out.insert(out.end(), text.begin(), text.end()); }

const char* signature(Kind kind) {
    switch (kind) {
    case Kind::textFont:
    case Kind::shapeFile:
        return "AutoCAD-86 shapes 1.0\r\n\x1a";
    case Kind::unicodeFont:
        return "AutoCAD-86 unifont 1.0\r\n\x1a";
    case Kind::bigFont:
        return "AutoCAD-86 bigfont 1.0\r\n\x1a";
    }
    return "";
}

// Shape 0: the name, then above, below, modes and the closing 0 (a
// Unicode font adds its encoding and embedding type before the 0).
std::vector<uint8_t> infoRecord(const FontSpec& spec) {
    std::vector<uint8_t> r(spec.name.begin(), spec.name.end());
    r.push_back(0);
    r.insert(r.end(), {21, 7, 0});
    if (spec.kind == Kind::unicodeFont) r.insert(r.end(), {0, 0});
    r.push_back(0);
    return r;
}

// A shape: its name, then one pen stroke and the end of shape.
std::vector<uint8_t> shapeRecord(uint16_t code) {
    // Code 65 gives S65, a zero, 0x14 and a zero, 6 bytes; the length grows with the digits of the
    // code.
    std::vector<uint8_t> r = {'S'};
    for (char c : std::to_string(code)) r.push_back(static_cast<uint8_t>(c));
    r.insert(r.end(), {0, 0x14, 0});
    return r;
}

struct Built {
    std::vector<uint8_t> bytes;
    Layout layout;
};

Built build(const FontSpec& spec) {
    Built b;
    std::vector<uint8_t>& out = b.bytes;
    putText(out, signature(spec.kind));
    b.layout.tableAt = out.size();
    std::vector<std::pair<uint16_t, std::vector<uint8_t>>> shapes;
    if (spec.kind != Kind::shapeFile) shapes.emplace_back(0, infoRecord(spec));
    for (uint16_t c : spec.codes) shapes.emplace_back(c, shapeRecord(c));

    switch (spec.kind) {
    case Kind::textFont:
    case Kind::shapeFile: {
        // The codes may come in any order, so the bounds are searched for. Only a shape file
        // without codes leaves the list empty, and then both are 0.
        uint16_t first = shapes.empty() ? 0 : shapes.front().first, last = first;
        for (const auto& s : shapes) first = std::min(first, s.first), last = std::max(last, s.first);
        put16(out, first);
        put16(out, last);
        put16(out, static_cast<uint32_t>(shapes.size()));
        // The table holds code and length but no offset, so the records have to follow in this
        // same order.
        for (const auto& s : shapes) put16(out, s.first), put16(out, static_cast<uint32_t>(s.second.size()));
        b.layout.dataAt = out.size();
        for (const auto& s : shapes) out.insert(out.end(), s.second.begin(), s.second.end());
        break;
    }
    case Kind::bigFont: {
        // One padding slot after the shapes, as the compiler leaves room.
        const size_t slots = shapes.size() + 1;
        put16(out, 8);
        put16(out, static_cast<uint32_t>(slots));
        put16(out, static_cast<uint32_t>(spec.escapes.size()));
        for (const auto& e : spec.escapes) put16(out, e.first), put16(out, e.last);
        // Offsets count from the start of the file and begin past all the slots, the padding one
        // included.
        size_t offset = out.size() + slots * 8;
        b.layout.dataAt = offset;
        for (const auto& s : shapes) {
            put16(out, s.first);
            put16(out, static_cast<uint32_t>(s.second.size()));
            put32(out, static_cast<uint32_t>(offset));
            offset += s.second.size();
        }
        // These zeros are the padding slot counted above; without them each offset would point 8
        // bytes too far.
        out.insert(out.end(), 8, 0);
        for (const auto& s : shapes) out.insert(out.end(), s.second.begin(), s.second.end());
        break;
    }
    case Kind::unicodeFont: {
        // The count includes shape 0, whose record follows with a length but no code; the others
        // carry their code and length right before their bytes.
        put32(out, static_cast<uint32_t>(shapes.size()));
        put16(out, static_cast<uint32_t>(shapes[0].second.size()));
        out.insert(out.end(), shapes[0].second.begin(), shapes[0].second.end());
        b.layout.dataAt = out.size();
        for (size_t i = 1; i < shapes.size(); ++i) {
            put16(out, shapes[i].first);
            put16(out, static_cast<uint32_t>(shapes[i].second.size()));
            out.insert(out.end(), shapes[i].second.begin(), shapes[i].second.end());
        }
        break;
    }
    }
    if (spec.closingEof) putText(out, "EOF");
    return b;
}

}  // namespace

std::vector<uint8_t> writeFont(const FontSpec& spec) { return build(spec).bytes; }

Layout layoutOf(const FontSpec& spec) { return build(spec).layout; }

uint16_t gbkCode(char16_t c) {
    const ::drawing::CodePage* page = ::drawing::findCodePage("ANSI_936");
    return page ? ::drawing::encodeCharacter(*page, c) : 0;
}

bool writeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    // Binary mode keeps the bytes as they are; text mode on Windows would turn each 0x0A into 0x0D
    // 0x0A and shift the offsets.
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

}  // namespace tests::shx
