// What a caller asks the Jet 4 writer to store: tables, their columns, rows.
//
// Column numbers are those of the table definition.  A table may carry
// columns that were dropped from it: the rows still hold their values, but
// the definition no longer lists them (Access does the same until the file
// is compacted).  Row values are indexed by column number, listed and
// dropped alike.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

#include "jet/format/database.h"

namespace jet::writer {

// Every reason the writer refuses its input; the message names the table,
// the row and the column concerned.
class WriteError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The type codes that a table definition stores for a column: the same codes
// the reader knows.
using ColumnType = jet::DataType;

// A text collation: the sort order that every text column of the file and
// the header carry, and the ANSI code page that goes with it.
struct Collation {
    uint16_t sortOrder = 0;
    uint16_t codePage = 0;
};
inline constexpr Collation kChinesePrc{0x0804, 936};

struct DateTime {
    double days = 0;  // OLE automation date: days since 1899-12-30
};

// A value the caller gives for a column (the reader's Value is what a row
// holds, read back). Integers of every width are given as int64_t and
// checked against the column's range.
using InputValue = std::variant<std::monostate, bool, int64_t, DateTime, std::u16string, std::vector<uint8_t>>;

struct ColumnSpec {
    std::u16string name;
    ColumnType type = ColumnType::Text;
    uint16_t number = 0;
    uint16_t length = 0;  // Text and Binary: the most bytes a value may take
};

ColumnSpec textColumn(std::u16string name, uint16_t number, uint16_t characters);
ColumnSpec binaryColumn(std::u16string name, uint16_t number, uint16_t bytes);
ColumnSpec column(std::u16string name, ColumnType type, uint16_t number);

struct Row {
    std::vector<InputValue> values;  // by column number; missing trailing values are null
    bool deleted = false;            // stays on its data page, marked deleted
};

struct TableSpec {
    std::u16string name;
    std::vector<ColumnSpec> columns;         // as the definition lists them
    std::vector<ColumnSpec> droppedColumns;  // still in every row, no longer listed
    std::vector<Row> rows;                   // in page order
};

struct DatabaseSpec {
    std::vector<TableSpec> tables;  // user tables; the system tables are added
    Collation collation = kChinesePrc;
    DateTime created{39569.375};  // 2008-05-01 09:00, the date every object carries
    uint32_t pageCount = 0;       // the file's fixed size in pages; 0 = as small as it can be
    std::u16string password;      // the database password, at most 20 characters; empty for none
};

}  // namespace jet::writer
