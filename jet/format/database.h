// A read-only view of a Jet 4 (Access 2000) database file.
//
// The file is either held in memory whole or read page by page as the
// reader comes to its pages; every offset read from it is checked against
// the page and the file, so a malformed file raises FormatError and never
// reads outside its bytes.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace jet {

namespace format {
struct Header;     // jet/format/header.h
class RowBatches;  // jet/format/rows.h
}  // namespace format

// Every problem with the file itself: its message says what is wrong and where.
class FormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Column types as the table definition stores them.
enum class DataType : uint8_t {
    Boolean = 0x01,
    Byte = 0x02,
    Integer = 0x03,
    LongInteger = 0x04,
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

// A value as read from a row. Texts and memos are UTF-16; integers of every
// width widen to int64_t, Single and Double to double; DateTime stays the
// stored double; Money and Numeric are given as their decimal text.
using Value = std::variant<std::monostate, bool, int64_t, double, std::u16string, std::vector<uint8_t>>;

inline bool isNull(const Value& v) { return std::holds_alternative<std::monostate>(v); }

struct ColumnDef {
    std::u16string name;
    DataType type = DataType::Text;
    uint16_t number = 0;     // column number; numbers of dropped columns stay unused
    uint16_t maxLength = 0;  // in bytes, as stored (a Text 20 column gives 40)
    uint16_t sortOrder = 0;  // text sort order identifier (0x0804 for Chinese PRC)
    bool nullable = true;
    bool fixedLength = false;
    bool compressedUnicode = false;
};

struct TableDef {
    std::u16string name;
    uint32_t definitionPage = 0;
    uint32_t rowCount = 0;           // as the definition records it
    std::vector<ColumnDef> columns;  // in column-number order

    const ColumnDef* column(std::u16string_view columnName) const;
};

// One live row as the file holds it: its values are decoded only when asked
// for. Valid only during the call that hands it over.
class StoredRow {
public:
    virtual size_t size() const = 0;  // the table's columns, in the order of TableDef::columns
    virtual bool isNull(size_t column) const = 0;
    virtual Value value(size_t column) const = 0;
    // Appends a Text or Memo column's text to `out`; false, and nothing
    // appended, for a null or a column of another type.
    virtual bool appendText(size_t column, std::u16string& out) const = 0;

protected:
    ~StoredRow() = default;
};

class Database {
public:
    // Takes the file's bytes. Throws FormatError when the header is not Jet 4.
    explicit Database(std::vector<uint8_t> bytes);
    // Reads the pages of `file` as they are needed, holding only a few at a
    // time; `file` stays the caller's, open and unchanged while this lives.
    static Database reading(std::FILE* file);
    // As reading(), on a file it opens and closes itself.
    static Database fromFile(const std::string& utf8Path);

    ~Database();
    Database(Database&&) noexcept;
    Database& operator=(Database&&) noexcept;

    // Database-wide settings from page 0 (code page, sort order, password).
    const format::Header& header() const;

    // Names of the tables listed in MSysObjects; system tables on request.
    std::vector<std::u16string> tableNames(bool includeSystem = false) const;

    // The definition of a table, or nullptr when the database has none of that name
    // (names compare exactly).
    const TableDef* findTable(std::u16string_view name) const;

    // Calls `row` with the values of every live row, in the order of
    // `table.columns`, in the order the rows stand on the data pages.
    // Deleted rows are skipped; overflow rows are followed.
    void forEachRow(const TableDef& table, const std::function<void(std::span<const Value>)>& row) const;

    std::vector<std::vector<Value>> readRows(const TableDef& table) const;

    // As forEachRow, with the values left where the row keeps them.
    void forEachStoredRow(const TableDef& table, const std::function<void(const StoredRow&)>& row) const;

    // As forEachRow, the rows handed over as their pages hold them, a page
    // at a time, for a reader that locates and decodes only what it needs.
    void forEachRowBatch(const TableDef& table, format::RowBatches& rows) const;

private:
    struct Impl;
    Database();
    static Database onFile(std::FILE* file, bool owned);
    void open();
    std::unique_ptr<Impl> impl_;
};

}  // namespace jet
