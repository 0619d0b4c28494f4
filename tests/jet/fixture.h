// Hand-laid Jet 4 files for the reader's tests, the fuzzer's seeds and the
// corrupt-file cases: every page is placed by the test, so a test can show
// exactly one feature or one fault of the format.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tests::jet {

using Bytes = std::vector<uint8_t>;

constexpr uint32_t kPageSize = 4096;
// Row offset flags as Access sets them: a deleted row carries both bits, an
// overflow pointer 0x4000, the row it points to 0x8000.
constexpr uint16_t kDeleted = 0xC000;
constexpr uint16_t kOverflow = 0x4000;
constexpr uint16_t kRelocated = 0x8000;

// Column type codes and flags as stored.
enum Type : uint8_t {
    Bool = 0x01,
    Byte = 0x02,
    Int = 0x03,
    Long = 0x04,
    Money = 0x05,
    Single = 0x06,
    Double = 0x07,
    DateTime = 0x08,
    Binary = 0x09,
    Text = 0x0A,
    Ole = 0x0B,
    Memo = 0x0C,
    Guid = 0x0F,
    Numeric = 0x10,
};
constexpr uint8_t kFixed = 0x01;
constexpr uint8_t kNullable = 0x02;
constexpr uint8_t kCompressedUnicode = 0x01;  // extended flags

void put16(Bytes& b, size_t at, uint16_t v);
void put32(Bytes& b, size_t at, uint32_t v);
void append16(Bytes& b, uint16_t v);
void append32(Bytes& b, uint32_t v);
Bytes le32(uint32_t v);
Bytes le64(uint64_t v);
Bytes leDouble(double v);

Bytes ucs2(std::u16string_view text);
// The compressed form: FF FE, one-byte runs and UCS-2 runs, toggled by 00.
Bytes compressed(std::u16string_view text);

inline uint32_t pointer(uint32_t page, uint8_t row) { return page << 8 | row; }

// 12-byte long value references.
Bytes longInline(const Bytes& value);
Bytes longSingle(uint32_t length, uint32_t ptr);
Bytes longChain(uint32_t length, uint32_t firstPtr);

struct Column {
    std::u16string name;
    uint8_t type = Text;
    uint16_t number = 0;
    uint16_t variableIndex = 0;
    uint16_t fixedOffset = 0;
    uint16_t length = 0;
    uint8_t flags = kNullable;
    uint8_t extFlags = 0;
    uint16_t sortOrder = 0x0804;  // Chinese (PRC)
    uint8_t scale = 0;            // Numeric
};

// A row as it lies: the column count it carries, its fixed area, its
// variable values by variable slot, and the column numbers that are not null.
struct Row {
    uint16_t columnCount = 0;
    Bytes fixed;
    std::vector<Bytes> variables;
    std::vector<uint16_t> present;
    bool variableTable = true;  // false for a table without variable columns
};
Bytes encodeRow(const Row& row);

struct Slot {
    Bytes bytes;
    uint16_t flags = 0;
};

struct Table {
    std::u16string name;
    std::vector<Column> columns;
    uint16_t maxColumns = 0;     // 0: one more than the highest column number
    uint16_t variableSlots = 0;  // 0: one more than the highest variable index in use
    uint32_t rowCount = 0;
    std::vector<uint32_t> dataPages;
    uint32_t catalogFlags = 0;
    uint8_t tableType = 0x4E;
    uint32_t realIndexes = 0;  // index blocks written (empty) to be read past
    uint32_t logicalIndexes = 0;
    bool referenceMap = false;  // usage map of type 1 instead of inline
    size_t splitAt = 0;         // non-zero: continue the definition on a second page from this offset
};

class Builder {
public:
    Builder();

    uint32_t newPage();
    Bytes& page(uint32_t number) { return pages_.at(number); }
    uint32_t pageCount() const { return uint32_t(pages_.size()); }

    void dataPage(uint32_t number, uint32_t owner, const std::vector<Slot>& rows);
    void longValuePage(uint32_t number, const std::vector<Bytes>& rows);

    // Writes the definition of `table` on page `definitionPage` (taken with
    // newPage() before its data pages, which name it as their owner) and
    // lists it in MSysObjects.
    void defineTable(uint32_t definitionPage, Table table);

    // Header settings.
    uint16_t codePage = 1252;
    uint32_t sortOrder = 0x0804;
    uint32_t databaseKey = 0;
    double creationDate = 45000.5;
    std::u16string password;

    Bytes build();

private:
    uint32_t usageMapRow(const Table& t, bool referenceMap);

    std::vector<Bytes> pages_;
    std::vector<Bytes> usageRows_;
    struct Entry {
        std::u16string name;
        uint32_t id;
        int16_t type;
        uint32_t flags;
    };
    std::vector<Entry> catalog_;
};

// A small database with one user table that shows most of the format: a
// dropped column whose values the rows still carry, deleted rows, an
// overflow row, compressed and plain text, memos inline, in one LVAL row and
// in an LVAL chain, and fixed columns of every kind.
Bytes sampleDatabase();

// The catalogue's shape in small: 数据表1 with column 0 dropped, columns 1
// and 2 as text, every row still carrying the dropped value, and a deleted
// row. The options lay the same content out in other ways.
struct Layout {
    bool referenceMap = false;
    size_t splitDefinitionAt = 0;
    uint32_t databaseKey = 0;
    std::u16string password;
    uint32_t indexes = 0;
};
Bytes droppedColumnDatabase(const Layout& layout = {});

}  // namespace tests::jet
