#include "tests/jet/fixture.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "jet/format/rc4.h"

namespace tests::jet {

// Overwrites bytes that already exist, low byte first. at() throws when the position lies outside
// the buffer; to make a buffer grow, use the append functions.
void put16(Bytes& b, size_t at, uint16_t v) {
    b.at(at) = uint8_t(v);
    b.at(at + 1) = uint8_t(v >> 8);
}
void put32(Bytes& b, size_t at, uint32_t v) {
    put16(b, at, uint16_t(v));
    put16(b, at + 2, uint16_t(v >> 16));
}
void append16(Bytes& b, uint16_t v) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}
void append32(Bytes& b, uint32_t v) {
    append16(b, uint16_t(v));
    append16(b, uint16_t(v >> 16));
}
Bytes le32(uint32_t v) {
    Bytes b;
    append32(b, v);
    return b;
}
Bytes le64(uint64_t v) {
    Bytes b = le32(uint32_t(v));
    append32(b, uint32_t(v >> 32));
    return b;
}
// Copies the bit pattern into an integer first, so that le64 fixes the byte order and the result
// does not depend on the machine.
Bytes leDouble(double v) {
    uint64_t bits;
    std::memcpy(&bits, &v, 8);
    return le64(bits);
}

Bytes ucs2(std::u16string_view text) {
    Bytes b;
    for (char16_t c : text) append16(b, uint16_t(c));
    return b;
}

// Writes the two marker bytes FF FE, then runs of one-byte and two-byte characters; a 00 byte
// switches between the two. The text begins in one-byte mode. "Mix宋体abc字" takes 2 + 3 + 1 + 4 + 1
// + 3 + 1 + 2 = 17 bytes.
Bytes compressed(std::u16string_view text) {
    Bytes b = {0xFF, 0xFE};
    bool oneByte = true;
    for (char16_t c : text) {
        bool narrow = c != 0 && c <= 0xFF;
        // In a two-byte run the low byte comes first, so a zero there would look like the switch
        // byte. This also rules out the character U+0000.
        if (!narrow && (c & 0xFF) == 0)
            throw std::logic_error("character with a zero low byte cannot be stored compressed");
        if (narrow != oneByte) {
            b.push_back(0x00);
            oneByte = narrow;
        }
        if (narrow)
            b.push_back(uint8_t(c));
        else
            append16(b, uint16_t(c));
    }
    return b;
}

// A long value kept inside the row: bit 31 of the length word marks it, and the bytes follow the
// 12-byte head. In these three encoders the length must stay below 2^30 to keep clear of the kind
// bits.
Bytes longInline(const Bytes& value) {
    Bytes b = le32(uint32_t(value.size()) | 0x80000000u);
    append32(b, 0);
    append32(b, 0);
    b.insert(b.end(), value.begin(), value.end());
    return b;
}
// A long value that fills one row of a long value page. Bit 30 marks this kind, and ptr names the
// row.
Bytes longSingle(uint32_t length, uint32_t ptr) {
    Bytes b = le32(length | 0x40000000u);
    append32(b, ptr);
    append32(b, 0);
    return b;
}
// A long value spread over several rows, with neither kind bit set. Each row of the chain begins
// with a 4-byte pointer to the next, 0 in the last.
Bytes longChain(uint32_t length, uint32_t firstPtr) {
    Bytes b = le32(length);
    append32(b, firstPtr);
    append32(b, 0);
    return b;
}

// Lays out column count, fixed area, variable values, the offset table and the null mask. With 68
// fixed bytes and values of 2, 12 and 12 bytes the offsets are 70, 72 and 84 and the data ends at
// 96. The table then reads 96, 84, 72, 70, 3.
Bytes encodeRow(const Row& r) {
    Bytes b;
    append16(b, r.columnCount);
    b.insert(b.end(), r.fixed.begin(), r.fixed.end());
    std::vector<uint16_t> offsets;
    for (const Bytes& v : r.variables) {
        offsets.push_back(uint16_t(b.size()));
        b.insert(b.end(), v.begin(), v.end());
    }
    if (r.variableTable) {
        append16(b, uint16_t(b.size()));  // end of data
        // Offsets go out last value first. The decrement sits in the condition, so the unsigned
        // index stops at zero and an empty list writes nothing.
        for (size_t i = offsets.size(); i-- > 0;) append16(b, offsets[i]);
        append16(b, uint16_t(offsets.size()));
    }
    // One bit a column, rounded up to whole bytes: 15 columns take 2 bytes, 3 take 1. A set bit
    // means the value is present.
    Bytes mask((r.columnCount + 7) / 8, 0);
    for (uint16_t n : r.present)
        if (n < r.columnCount) mask[n / 8] |= uint8_t(1 << (n % 8));
    b.insert(b.end(), mask.begin(), mask.end());
    return b;
}

namespace {

// The fixed offsets 0, 4, 8 and 10 must match the order in which build() appends Id, ParentId,
// Type and Flags.
const Column kCatalogColumns[] = {
    {u"Id", Long, 0, 0, 0, 4, kFixed | kNullable},     {u"ParentId", Long, 1, 0, 4, 4, kFixed | kNullable},
    {u"Name", Text, 2, 0, 0, 128, kNullable},          {u"Type", Int, 3, 0, 8, 2, kFixed | kNullable},
    {u"Flags", Long, 4, 0, 10, 4, kFixed | kNullable}, {u"LvProp", Ole, 5, 1, 0, 0, kNullable},  // mdbtools requires it
};
constexpr uint32_t kCatalogPage = 2;
constexpr uint32_t kCatalogDataPage = 3;
constexpr uint32_t kUsagePage = 1;
constexpr uint32_t kTablesContainerId = 0x0F000001;

// Places the rows from the page end downwards while the slots grow upwards from byte 14. The row
// count goes to byte 12, and the gap between the last slot and the lowest row to byte 2 as free
// space.
void fillRows(Bytes& p, const std::vector<Slot>& rows) {
    put16(p, 12, uint16_t(rows.size()));
    size_t pos = kPageSize;
    for (size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].bytes.size() > pos) throw std::logic_error("rows do not fit the page");
        pos -= rows[i].bytes.size();
        std::copy(rows[i].bytes.begin(), rows[i].bytes.end(), p.begin() + pos);
        // The flags share the slot with the offset, which needs only the low 13 bits.
        put16(p, 14 + 2 * i, uint16_t(pos | rows[i].flags));
    }
    put16(p, 2, uint16_t(pos - (14 + 2 * rows.size())));
}

}  // namespace

// Pages 0 to 3 are reserved for the header, the usage maps, the catalogue definition and the
// catalogue rows. The first newPage() therefore returns 4.
Builder::Builder() { pages_.resize(4, Bytes(kPageSize, 0)); }

// Growing the vector may move the pages, so a reference from page() must not be used after this
// call.
uint32_t Builder::newPage() {
    pages_.emplace_back(kPageSize, 0);
    return uint32_t(pages_.size() - 1);
}

// Clears the page first, so an earlier content is replaced. The owner at byte 4 is the page number
// of the table's definition.
void Builder::dataPage(uint32_t number, uint32_t owner, const std::vector<Slot>& rows) {
    Bytes& p = page(number);
    std::fill(p.begin(), p.end(), 0);
    p[0] = 0x01;
    p[1] = 0x01;
    put32(p, 4, owner);
    fillRows(p, rows);
}

void Builder::longValuePage(uint32_t number, const std::vector<Bytes>& rows) {
    std::vector<Slot> slots;
    for (const Bytes& r : rows) slots.push_back({r, 0});
    dataPage(number, 0, slots);
    // Has to follow dataPage(), which clears the page and writes an owner number in these four
    // bytes.
    std::memcpy(page(number).data() + 4, "LVAL", 4);
}

// Adds a map of the table's data pages and returns the pointer to it. The row is only collected
// here; build() writes the usage page once the last map is known, so the row number is its
// position in usageRows_.
uint32_t Builder::usageMapRow(const Table& t, bool referenceMap) {
    Bytes row;
    if (!referenceMap) {
        row.push_back(0x00);
        append32(row, 0);
        // The bitmap has 59 bytes and starts at page 0, so it can mark pages 0 to 471. Page 9, for
        // example, is bit 1 of byte 1.
        Bytes bits(64 - 5, 0);
        for (uint32_t p : t.dataPages) {
            if (p / 8 >= bits.size()) throw std::logic_error("page beyond an inline usage map");
            bits[p / 8] |= uint8_t(1 << (p % 8));
        }
        row.insert(row.end(), bits.begin(), bits.end());
    } else {
        // The other form keeps the bitmap on a page of its own, from byte 4 on, and the row holds
        // just that page's number.
        uint32_t mapPage = newPage();
        Bytes& m = page(mapPage);
        m[0] = 0x05;
        m[1] = 0x01;
        for (uint32_t p : t.dataPages) m.at(4 + p / 8) |= uint8_t(1 << (p % 8));
        row.push_back(0x01);
        append32(row, mapPage);
        row.resize(64, 0);
    }
    usageRows_.push_back(row);
    return pointer(kUsagePage, uint8_t(usageRows_.size() - 1));
}

void Builder::defineTable(uint32_t definitionPage, Table t) {
    // The counts given in the table are raised where its columns need more, never lowered. A
    // larger given count leaves room for dropped columns.
    uint16_t maxCols = t.maxColumns, varSlots = t.variableSlots;
    for (const Column& c : t.columns) {
        maxCols = std::max<uint16_t>(maxCols, uint16_t(c.number + 1));
        if (!(c.flags & kFixed)) varSlots = std::max<uint16_t>(varSlots, uint16_t(c.variableIndex + 1));
    }
    // Jet fills a definition's first page before it goes on to the next,
    // whose content follows from its byte 8 on. So that the definition
    // breaks about `splitAt` bytes into what this fixture lays out, index
    // entries fill the first page before it.
    if (t.splitAt) t.realIndexes += uint32_t((kPageSize - t.splitAt + 11) / 12);
    // The used map is recorded before the free one, so the first table defined owns usage rows 0
    // and 1. The free map lists the same data pages and is always inline.
    uint32_t used = usageMapRow(t, t.referenceMap);
    uint32_t free = usageMapRow(t, false);

    // The definition is assembled as one run of bytes and cut into pages at the end. The order of
    // its sections is fixed: header, 12 bytes an index, column blocks, column names, index blocks,
    // index names, end mark.
    Bytes d(63, 0);
    d[0] = 0x02;
    d[1] = 0x01;
    put32(d, 16, t.rowCount);
    d[40] = t.tableType;
    put16(d, 41, maxCols);
    put16(d, 43, varSlots);
    put16(d, 45, uint16_t(t.columns.size()));
    put32(d, 47, t.logicalIndexes);
    put32(d, 51, t.realIndexes);
    put32(d, 55, used);
    put32(d, 59, free);
    d.resize(d.size() + 12 * t.realIndexes, 0);
    for (const Column& c : t.columns) {
        Bytes b(25, 0);
        b[0] = c.type;
        put16(b, 5, c.number);
        put16(b, 7, c.variableIndex);
        put16(b, 9, c.number);
        if (c.type == Text || c.type == Memo) put16(b, 11, c.sortOrder);
        // Bytes 11 and 12 hold the sort order for texts and memos, so a Numeric can use them for
        // 18 and its scale.
        if (c.type == Numeric) {
            b[11] = 18;
            b[12] = c.scale;
        }
        b[15] = c.flags;
        b[16] = c.extFlags;
        put16(b, 21, c.fixedOffset);
        put16(b, 23, c.length);
        d.insert(d.end(), b.begin(), b.end());
    }
    for (const Column& c : t.columns) {
        Bytes n = ucs2(c.name);
        // The length counts bytes, not characters: a name of four characters gives 8.
        append16(d, uint16_t(n.size()));
        d.insert(d.end(), n.begin(), n.end());
    }
    for (uint32_t i = 0; i < t.realIndexes; ++i) {
        Bytes b(52, 0);
        for (int k = 0; k < 10; ++k) put16(b, 4 + 3 * k, 0xFFFF);
        d.insert(d.end(), b.begin(), b.end());
    }
    d.resize(d.size() + 28 * t.logicalIndexes, 0);
    for (uint32_t i = 0; i < t.logicalIndexes; ++i) {
        Bytes n = ucs2(u"Index" + std::u16string(1, char16_t(u'A' + i)));
        append16(d, uint16_t(n.size()));
        d.insert(d.end(), n.begin(), n.end());
    }
    append16(d, 0xFFFF);

    Bytes& p = page(definitionPage);
    size_t first = std::min<size_t>(d.size(), kPageSize);
    std::fill(p.begin(), p.end(), 0);
    std::copy(d.begin(), d.begin() + first, p.begin());
    // The stored length leaves out the first 8 bytes. It must be written after the copy above,
    // which would put zeros over it.
    put32(p, 8, uint32_t(d.size() - 8));
    put16(p, 2, uint16_t(kPageSize - first));
    for (uint32_t previous = definitionPage; first < d.size();) {
        // A following page keeps its first 8 bytes for type, free space and the link, so it takes
        // 8 bytes less than a whole page.
        const size_t take = std::min<size_t>(d.size() - first, kPageSize - 8);
        uint32_t next = newPage();
        Bytes& q = page(next);
        put32(page(previous), 4, next);  // newPage() may have moved the pages
        q[0] = 0x02;
        q[1] = 0x01;
        std::copy(d.begin() + first, d.begin() + first + take, q.begin() + 8);
        put16(q, 2, uint16_t(kPageSize - 8 - take));
        first += take;
        previous = next;
    }
    // The definition page serves as the object's Id in the catalogue, which is how a reader gets
    // from the name to the table.
    catalog_.push_back({t.name, definitionPage, 1, t.catalogFlags});
}

Bytes Builder::build() {
    Table catalog;
    catalog.name = u"MSysObjects";
    catalog.columns.assign(std::begin(kCatalogColumns), std::end(kCatalogColumns));
    catalog.dataPages = {kCatalogDataPage};
    catalog.catalogFlags = 0x80000002;
    catalog.tableType = 0x53;
    std::vector<Entry> entries = {{u"Tables", kTablesContainerId, 3, 0}};
    defineTable(kCatalogPage, catalog);
    entries.insert(entries.end(), catalog_.begin(), catalog_.end());

    std::vector<Slot> rows;
    for (const Entry& e : entries) {
        Row r;
        r.columnCount = 6;
        r.fixed = le32(e.id);
        Bytes rest = le32(e.type == 3 ? 0xF000000 : kTablesContainerId);
        r.fixed.insert(r.fixed.end(), rest.begin(), rest.end());
        append16(r.fixed, uint16_t(e.type));
        append32(r.fixed, e.flags);
        r.variables = {ucs2(e.name)};
        r.present = {0, 1, 2, 3, 4};
        rows.push_back({encodeRow(r), 0});
    }
    put32(page(kCatalogPage), 16, uint32_t(rows.size()));
    dataPage(kCatalogDataPage, kCatalogPage, rows);

    std::vector<Slot> usage;
    for (const Bytes& u : usageRows_) usage.push_back({u, 0});
    dataPage(kUsagePage, 0, usage);

    Bytes& h = page(0);
    std::fill(h.begin(), h.end(), 0);
    h[1] = 0x01;
    std::memcpy(h.data() + 4, "Standard Jet DB", 15);
    h[0x14] = 0x01;
    put16(h, 0x3C, codePage);
    put32(h, 0x3E, databaseKey);
    std::memcpy(h.data() + 0x72, leDouble(creationDate).data(), 8);
    put32(h, 0x6E, sortOrder);
    Bytes pw = ucs2(password);
    pw.resize(40, 0);
    uint32_t days = uint32_t(int32_t(creationDate));
    for (size_t i = 0; i < 40; ++i) h[0x42 + i] = pw[i] ^ uint8_t(days >> (8 * (i % 4)));
    static const uint8_t key[4] = {0xC7, 0xDA, 0x39, 0x6B};
    ::jet::format::rc4(key, std::span<uint8_t>(h).subspan(0x18, 128));

    Bytes file;
    for (uint32_t n = 0; n < pages_.size(); ++n) {
        Bytes p = pages_[n];
        if (databaseKey && n > 0) {
            uint32_t k = databaseKey ^ n;
            uint8_t pk[4] = {uint8_t(k), uint8_t(k >> 8), uint8_t(k >> 16), uint8_t(k >> 24)};
            ::jet::format::rc4(pk, p);
        }
        file.insert(file.end(), p.begin(), p.end());
    }
    return file;
}

namespace {

Bytes cat(std::initializer_list<Bytes> parts) {
    Bytes b;
    for (const Bytes& p : parts) b.insert(b.end(), p.begin(), p.end());
    return b;
}

// The fixed area of a sample row: ID, Price, Ratio, Small, Count, Weight,
// When, Key, Amount at the offsets the sample table gives them.
Bytes sampleFixed(uint32_t id, int64_t price, double ratio, uint8_t small, int16_t count, float weight, double when,
                  uint8_t keyFill, bool amountNegative, uint32_t amountLow) {
    // The pieces start at 0, 4, 12, 20, 21, 23, 27, 35 and 51, which must equal the fixedOffset
    // values in the sample's column list.
    Bytes f = le32(id);
    Bytes p = le64(uint64_t(price));
    f.insert(f.end(), p.begin(), p.end());
    Bytes r = leDouble(ratio);
    f.insert(f.end(), r.begin(), r.end());
    f.push_back(small);
    append16(f, uint16_t(count));
    uint32_t wbits;
    std::memcpy(&wbits, &weight, 4);
    append32(f, wbits);
    Bytes w = leDouble(when);
    f.insert(f.end(), w.begin(), w.end());
    for (int i = 0; i < 16; ++i) f.push_back(uint8_t(keyFill + i));
    // Amount is a sign byte and four 4-byte words, the lowest word last. With a scale of 2, a
    // negative 12345 stands for -123.45.
    f.push_back(amountNegative ? 0x80 : 0x00);
    append32(f, 0);
    append32(f, 0);
    append32(f, 0);
    append32(f, amountLow);
    return f;  // 68 bytes
}

}  // namespace

Bytes sampleDatabase() {
    Builder b;
    // The order of these calls fixes the page numbers 4 to 8 that the corrupt-file tests count on.
    uint32_t tdef = b.newPage();
    uint32_t pageA = b.newPage(), pageB = b.newPage(), lval1 = b.newPage(), lval2 = b.newPage();

    Table t;
    t.name = u"Fonts";
    t.columns = {
        {u"ID", Long, 0, 0, 0, 4, kFixed},
        {u"Name", Text, 2, 1, 0, 100, kNullable, kCompressedUnicode},
        {u"Price", Money, 3, 0, 4, 8, kFixed | kNullable},
        {u"Active", Bool, 4, 0, 0, 1, kFixed},
        {u"Note", Memo, 5, 2, 0, 0, kNullable, kCompressedUnicode},
        {u"Ratio", Double, 6, 0, 12, 8, kFixed | kNullable},
        {u"Small", Byte, 7, 0, 20, 1, kFixed | kNullable},
        {u"Count", Int, 8, 0, 21, 2, kFixed | kNullable},
        {u"Weight", Single, 9, 0, 23, 4, kFixed | kNullable},
        {u"When", DateTime, 10, 0, 27, 8, kFixed | kNullable},
        {u"Key", Guid, 11, 0, 35, 16, kFixed | kNullable},
        {u"Amount", Numeric, 12, 0, 51, 17, kFixed | kNullable, 0, 0, 2},
        {u"Blob", Binary, 13, 3, 0, 255, kNullable},
        {u"Pic", Ole, 14, 4, 0, 0, kNullable},
    };
    t.maxColumns = 15;  // column 1 (a text in variable slot 0) was dropped
    t.variableSlots = 5;
    // Counts the rows a reader should see: three on page A, the moved one and the mixed one on
    // page B. The deleted row and the pointer to the moved row add nothing.
    t.rowCount = 5;
    t.dataPages = {pageA, pageB};
    t.realIndexes = 1;
    t.logicalIndexes = 1;

    const std::u16string longNote(3000, u'x');  // spans two LVAL rows
    const Bytes longNoteBytes = ucs2(longNote);
    // The note has 6000 bytes. The first part takes 4000 of them and the second the other 2000.
    const Bytes chainPart1(longNoteBytes.begin(), longNoteBytes.begin() + 4000);
    const Bytes chainPart2(longNoteBytes.begin() + 4000, longNoteBytes.end());
    const Bytes singleNote = ucs2(u"备注在单独的页上");
    const Bytes picture = {0x89, 'P', 'N', 'G', 0, 1, 2};

    // The first row of this page starts the chain with a pointer to the second page; the note
    // beside it is a whole value without such a pointer.
    b.longValuePage(lval1, {cat({le32(pointer(lval2, 0)), chainPart1}), singleNote});
    b.longValuePage(lval2, {cat({le32(0), chainPart2}), picture});

    Row r0;
    r0.columnCount = 15;
    r0.fixed = sampleFixed(1, 123400, 0.5, 7, -3, 1.5f, 36526.25, 0x10, true, 12345);
    // Slot 0 still holds the text of the dropped column, so Name is in slot 1. The table has five
    // slots but this row only four, and Pic is null.
    r0.variables = {ucs2(u"old name one"), compressed(u"Alpha"), longInline(compressed(u"short memo")), {1, 2, 3}};
    r0.present = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13};

    Row moved;
    moved.columnCount = 15;
    moved.fixed = sampleFixed(3, 0, 0, 0, 0, 0, 0, 0, false, 0);
    moved.variables = {ucs2(u"dropped"),
                       ucs2(u"Moved"),
                       longChain(uint32_t(longNoteBytes.size()), pointer(lval1, 0)),
                       {},
                       longSingle(uint32_t(picture.size()), pointer(lval2, 1))};
    // Blob is not listed, so it is null, yet its empty entry has to stay for Pic to keep slot 4.
    moved.present = {0, 1, 2, 5, 14};

    Row r3;
    r3.columnCount = 15;
    r3.fixed = sampleFixed(4, 0, 0, 0, 0, 0, 0, 0, false, 0);
    r3.variables = {ucs2(u"x"), ucs2(u"宋体.shx"), longSingle(uint32_t(singleNote.size()), pointer(lval1, 1))};
    r3.present = {0, 1, 2, 5};

    // Written when the table had only its first three columns.
    Row old;
    old.columnCount = 3;
    // Only ID is stored, so the row has no bytes for the fixed columns added later. Its mask is
    // one byte, and columns from number 3 on have no bit at all.
    old.fixed = le32(5);
    old.variables = {ucs2(u"gone"), compressed(u"Old")};
    old.present = {0, 1, 2};

    Row mixed;
    mixed.columnCount = 15;
    mixed.fixed = sampleFixed(6, -50000, 0, 255, 32767, -2.25f, 0, 0, false, 7);
    // Note is present with length 0, which must read as an empty text and not as null. Name
    // switches twice between one-byte and two-byte runs and back.
    mixed.variables = {{}, compressed(u"Mix宋体abc字"), longInline({})};
    // Active, number 4, has no bytes in the fixed area: its bit here is its value.
    mixed.present = {0, 2, 3, 4, 5, 7, 8, 9, 12};

    b.dataPage(pageA, tdef,
               {{encodeRow(r0), 0},
                {Bytes(30, 0xEE), kDeleted},
                {le32(pointer(pageB, 0)), kOverflow},
                {encodeRow(r3), 0},
                {encodeRow(old), 0}});
    // The flag marks the first row as one reached through the pointer in slot 2 of page A, so it
    // is read there and not a second time here.
    b.dataPage(pageB, tdef, {{encodeRow(moved), kRelocated}, {encodeRow(mixed), 0}});
    b.defineTable(tdef, t);
    return b.build();
}

Bytes droppedColumnDatabase(const Layout& layout) {
    Builder b;
    b.databaseKey = layout.databaseKey;
    b.password = layout.password;
    uint32_t tdef = b.newPage();
    uint32_t data = b.newPage();
    Table t;
    t.name = u"数据表1";
    t.columns = {
        {u"下载地址", Text, 1, 1, 0, 510, kNullable},
        {u"字体名", Text, 2, 2, 0, 40, kNullable},
    };
    // Column number 0 and variable slot 0 belong to a dropped column, so both counts are 3
    // although two columns are defined.
    t.maxColumns = 3;
    t.variableSlots = 3;
    t.rowCount = 3;
    t.dataPages = {data};
    t.referenceMap = layout.referenceMap;
    t.splitAt = layout.splitDefinitionAt;
    t.realIndexes = t.logicalIndexes = layout.indexes;
    const char16_t* names[] = {u"宋体.shx", u"txt.shx", u"Single-line FangSong"};
    const char16_t* full[] = {u"宋体.shx", u"txt.shx", u"Single-line FangSong Regular.shx"};
    const char16_t* urls[] = {u"http://fonts.example/soft/show.asp?id=1", u"http://fonts.example/soft/show.asp?id=2",
                              u" http://fonts.example/soft/show.asp?id=3"};
    std::vector<Slot> rows;
    for (int i = 0; i < 3; ++i) {
        Row r;
        r.columnCount = 3;
        // The first value belongs to the dropped column and must not turn up in what is read.
        r.variables = {ucs2(full[i]), ucs2(urls[i]), ucs2(names[i])};
        r.present = {0, 1, 2};
        rows.push_back({encodeRow(r), 0});
        // A deleted copy follows the first row, so the page has four slots while the table's row
        // count is 3.
        if (i == 0) rows.push_back({encodeRow(r), kDeleted});
    }
    b.dataPage(data, tdef, rows);
    b.defineTable(tdef, t);
    return b.build();
}

}  // namespace tests::jet
