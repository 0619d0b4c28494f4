// The objects of a DWG file that name fonts, read from the object data of
// any release once its container has been opened.
//
// Every release from R13 on keeps its objects the same way: a map from each
// object's handle to where it lies (the object map, "AcDb:Handles" from 2004
// on), and the objects themselves, bit-coded, each with a common part (type,
// handle, extended data, reactors) whose fields change a little from release
// to release. What matters here: text styles and the registered
// applications that name a style's extended data, the entities that hold
// text (their contents, and the style each uses), the dimension styles
// that dimensions and tolerances use, and the block headers that stand for
// other drawings (external references).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "drawing/code_pages.h"
#include "drawing/dwg/bit_reader.h"

namespace drawing::dwg {

// The releases whose object layouts differ, in order.
enum class Release : uint8_t { r13, r14, r2000, r2004, r2007, r2010, r2013, r2018 };

struct Style {
    uint64_t handle = 0;
    std::u16string name;
    // As DXF group 70 gives them: 1 a shape file, 4 vertical, 16 from an
    // external reference, 64 referenced.
    uint32_t flags = 0;
    std::u16string fontFile;
    std::u16string bigFontFile;
    // The family of a TrueType style, from its "ACAD" extended data.
    std::u16string trueTypeFamily;
};

// The entities whose text this reader reads.
enum class TextEntity : uint8_t { mtext, text, attribute, attributeDefinition, dimension, tolerance, multileader };

// The form of the text an entity of that kind holds.
TextForm formOf(TextEntity entity);

struct EntityText {
    uint64_t handle = 0;
    TextEntity entity = TextEntity::mtext;
    // The text style's name; for a dimension or a tolerance, which name no
    // text style of their own, the dimension style's; for a multileader the
    // one its text names, else its own, else its MLEADERSTYLE's. Empty when
    // the style is not in the drawing.
    std::u16string styleName;
    // As stored: before 2007 in the drawing's code page, with what it lacks
    // kept as escapes for the collector to decode.
    std::u16string text;
    // An attribute's or a definition's multi-line text (2018): formatted,
    // as an MTEXT's.
    bool multiline = false;
};

// What a DWG file holds that names fonts.
struct Contents {
    std::string format;  // "DWG AC1015"
    std::vector<Style> styles;
    std::vector<EntityText> texts;
    // Text entities whose text this reader could not decode (a layout it
    // does not know yet, or damage inside the entity): only their own
    // fonts are lost, the rest of the drawing is read.
    std::vector<uint64_t> unreadTexts;
    // The saved paths of the blocks that stand for other drawings (external
    // references), in the order of the object map.
    std::vector<std::u16string> externalReferences;
    // The code page the file header names; null for a number without a table.
    const CodePage* codePage = nullptr;
};

// The DXF name of each object type from 500 on ("MULTILEADER"), as the
// drawing's class section defines them.
using ClassNames = std::unordered_map<uint16_t, std::string>;

// Reads a class section: its sentinel, its size, its bit-coded data. Some
// files of 2010 and later (`secondSize`) write a second size after the
// first.
ClassNames readClasses(std::span<const uint8_t> section, Release release, bool secondSize);

// From 2007 on an object (and the class data) keeps its texts in a stream
// at the end of its data, found backwards from `end`, the bit where that
// data stops: the stream, empty when the object has no texts.
BitReader stringStream(const BitReader& data, uint64_t end);

// The code page of a drawing before 2007 by the number its file header
// gives; null for a number without a table.
const CodePage* codePageOf(uint16_t number);

// Decodes an 8-bit text of a drawing before 2007 in its code page (null:
// every character beyond ASCII unknown), into `out`.
void decodeText(std::span<const uint8_t> bytes, const CodePage* page, std::u16string& out);
std::u16string decodeText(std::span<const uint8_t> bytes, const CodePage* page);

struct MapEntry {
    uint64_t handle = 0;
    uint64_t offset = 0;
};

// An object map: sections of (handle, offset) pairs, each pair stored as
// differences from the one before it, ended by a section that holds none.
// `objectBytes` is the size of the data its offsets point into: a map that
// lists more objects than that could hold, or that ends before its last
// section (an empty map among them), is damage. It is checked whole when
// made; its entries are then decoded again each time they are read, rather
// than kept.
class ObjectMap {
public:
    ObjectMap(std::span<const uint8_t> map, uint64_t objectBytes);
    size_t size() const { return size_; }
    // Whether its offsets never go back, as most writers lay objects out.
    bool inOrder() const { return inOrder_; }
    // Each entry, in the map's order.
    void forEach(const std::function<void(const MapEntry&)>& visit) const;
    std::vector<MapEntry> entries() const;

private:
    std::span<const uint8_t> map_;
    uint64_t objectBytes_;
    size_t size_ = 0;
    bool inOrder_ = true;
};

// The data that the object map's offsets point into: the file itself
// before 2004, a section of pages from 2004 on, decompressed a page at a
// time as the objects are read rather than held whole.
class ObjectData {
public:
    virtual ~ObjectData() = default;
    virtual uint64_t size() const = 0;
    // Whether any of it is read as cheaply as any other: else the objects
    // are best read in the order they lie.
    virtual bool heldWhole() const { return true; }
    // The bytes [offset, offset + length), which the caller has checked to
    // lie inside size(); valid until the next call.
    virtual std::span<const uint8_t> bytes(uint64_t offset, uint64_t length) = 0;
};

// Data held whole in memory.
class WholeData final : public ObjectData {
public:
    explicit WholeData(std::span<const uint8_t> data) : data_(data) {}
    uint64_t size() const override { return data_.size(); }
    std::span<const uint8_t> bytes(uint64_t offset, uint64_t length) override { return data_.subspan(offset, length); }

private:
    std::span<const uint8_t> data_;
};

// What a drawing holds that names fonts, handed over as it is read: the
// code page first, then every style, then every text in the order of the
// object map (each text's style resolved to its name), with the texts that
// could not be decoded and the external references among them.
class ContentsSink {
public:
    virtual ~ContentsSink() = default;
    virtual void codePage(const CodePage* page) = 0;
    virtual void style(const Style& style) = 0;
    // `text` is reused for the next one: a sink keeps what it needs.
    virtual void text(const EntityText& text) = 0;
    virtual void unreadText(uint64_t handle) = 0;
    virtual void externalReference(const std::u16string& savedPath) = 0;
};

class ObjectReader {
public:
    // `codePage` is the drawing's code page number (file header), which
    // decodes the 8-bit texts of releases before 2007.
    ObjectReader(Release release, uint16_t codePage) : release_(release), codePage_(codePageOf(codePage)) {}

    // The drawing's classes, which name the types from 500 on; null when
    // its class section is missing or damaged, so that any object of such a
    // type might be one holding text.
    void setClasses(std::optional<ClassNames> classes) { classes_ = std::move(classes); }

    // Reads each object of the map that the texts depend on (a style, a
    // registered application, a dimension or multileader style, a block
    // header); notes where each that holds text lies; steps over any other.
    // Data read a page at a time is read in the order its objects lie, each
    // page once, whatever the order of the map.
    void read(ObjectData& objects, const ObjectMap& map);

    // Hands over the styles, their extended data resolved, then reads each
    // text noted, in the order of the object map, and hands it over with
    // its style's name, then the external references. A text is read only
    // once every style is known, so that none is kept.
    void finish(ObjectData& objects, ContentsSink& out);

    struct PendingStyle {
        Style style;
        // The first string of each application's extended data.
        std::vector<std::pair<uint64_t, std::u16string>> extendedStrings;
    };
    struct PendingText {
        EntityText text;
        uint64_t styleHandle = 0;
        // A multileader's: its own text style, then its MLEADERSTYLE, for
        // when the style its text names is not in the drawing.
        uint64_t ownStyle = 0, leaderStyle = 0;
        // Its text could not be decoded.
        bool unread = false;
    };

private:
    // Where a text lies, or an object that may hold one but could not be
    // told (a class type without the classes); `index` is its place in the
    // object map.
    static constexpr uint64_t kNotKept = UINT64_MAX;
    struct TextAt {
        uint64_t offset = 0;
        uint64_t handle = 0;
        size_t index = 0;
        bool unread = false;
        // Where a copy of its object begins in kept_, if one was kept.
        uint64_t kept = kNotKept;
    };
    void noteText(ObjectData& objects, uint64_t offset, uint64_t length, uint64_t handle, size_t index);
    void readObject(ObjectData& objects, const MapEntry& entry, size_t index);
    // Sets a text's style name from the handles it names.
    void resolveStyle(PendingText& pending,
                      const std::unordered_map<uint64_t, const std::u16string*>& styleNames) const;
    // Reads the text at `at` into `pending`; false when the object holds
    // none (a multileader holding a block).
    bool readTextAt(ObjectData& objects, const TextAt& at, PendingText& pending);

    Release release_;
    const CodePage* codePage_;
    // The bytes of the objects read so far, sizes and data: objects do not
    // overlap, so more than the data holds means the map lists some object
    // again and again, each time to be read and kept once more.
    uint64_t objectBytes_ = 0;
    // Each with its place in the object map, handed over in that order.
    std::vector<std::pair<size_t, PendingStyle>> styles_;
    std::vector<TextAt> texts_;
    std::unordered_map<uint64_t, std::u16string> applications_;
    std::unordered_map<uint64_t, std::u16string> dimensionStyles_;
    std::vector<std::pair<size_t, std::u16string>> externalReferences_;
    // MLEADERSTYLEs by handle, to their text styles' handles.
    std::unordered_map<uint64_t, uint64_t> leaderStyles_;
    std::optional<ClassNames> classes_;
    // A text's bytes while they are decoded.
    std::vector<uint8_t> scratch_;
    // Copies of the objects of texts, from data read a page at a time.
    std::vector<uint8_t> kept_;
};

// Collects what a sink is handed into Contents.
class ContentsCollector final : public ContentsSink {
public:
    void codePage(const CodePage* page) override { contents_.codePage = page; }
    void style(const Style& style) override { contents_.styles.push_back(style); }
    void text(const EntityText& text) override { contents_.texts.push_back(text); }
    void unreadText(uint64_t handle) override { contents_.unreadTexts.push_back(handle); }
    void externalReference(const std::u16string& savedPath) override {
        contents_.externalReferences.push_back(savedPath);
    }
    Contents take(std::string format) {
        contents_.format = std::move(format);
        return std::move(contents_);
    }

private:
    Contents contents_;
};

}  // namespace drawing::dwg
