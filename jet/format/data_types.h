// Column types: what the format says of each (how long a stored value is,
// where in the row it lies) and how far our writer can store it, in one
// table that the reader and the writer both go by; and how a stored
// fixed-length value becomes a Value.
#pragma once

#include <cstdint>
#include <iterator>
#include <optional>

#include "jet/format/bytes.h"
#include "jet/format/database.h"

namespace jet::format {

// What jet::writer does with a column of a type.
enum class WriterSupport : uint8_t {
    Refused,    // it writes no such column: it lays out no value of the type
    NullsOnly,  // it writes the column, but only nulls (it makes no long value pages)
    Values,     // it writes the column and its values
};

struct ColumnTypeFacts {
    const char* name = nullptr;  // as Access names the type; nullptr for a code that is no type
    // Bytes a value takes in the row's fixed area; 0 for Boolean, whose value
    // is its bit in the null mask, and for the variable-length types.
    uint8_t fixedSize = 0;
    // Stored in the row's variable area. Text and Binary may also be
    // declared fixed-length (then they take their maximum length there);
    // every other type is fixed-length only or, if long, variable only.
    bool variable = false;
    // The row holds a 12-byte reference; the value lies in long value (LVAL)
    // rows. Never declared fixed-length.
    bool longValue = false;
    bool text = false;  // the column carries a text sort order
    WriterSupport writer = WriterSupport::Refused;
};

// Indexed by the type code that a table definition stores.
inline constexpr ColumnTypeFacts kColumnTypes[] = {
    /* 0x00 */ {},
    /* 0x01 */ {.name = "Boolean", .writer = WriterSupport::Values},
    /* 0x02 */ {.name = "Byte", .fixedSize = 1, .writer = WriterSupport::Values},
    /* 0x03 */ {.name = "Integer", .fixedSize = 2, .writer = WriterSupport::Values},
    /* 0x04 */ {.name = "Long Integer", .fixedSize = 4, .writer = WriterSupport::Values},
    /* 0x05 */ {.name = "Currency", .fixedSize = 8},
    /* 0x06 */ {.name = "Single", .fixedSize = 4},
    /* 0x07 */ {.name = "Double", .fixedSize = 8},
    /* 0x08 */ {.name = "Date/Time", .fixedSize = 8, .writer = WriterSupport::Values},
    /* 0x09 */ {.name = "Binary", .variable = true, .writer = WriterSupport::Values},
    /* 0x0A */ {.name = "Text", .variable = true, .text = true, .writer = WriterSupport::Values},
    /* 0x0B */ {.name = "OLE Object", .variable = true, .longValue = true, .writer = WriterSupport::NullsOnly},
    /* 0x0C */ {.name = "Memo", .variable = true, .longValue = true, .text = true, .writer = WriterSupport::NullsOnly},
    /* 0x0D */ {},
    /* 0x0E */ {},
    /* 0x0F */ {.name = "GUID", .fixedSize = 16},
    /* 0x10 */ {.name = "Decimal", .fixedSize = 17},
};

// The facts of a type; a value that is no type code gets the empty row
// (no name, refused by the writer).
constexpr const ColumnTypeFacts& columnType(DataType type) {
    const auto code = static_cast<uint8_t>(type);
    return code < std::size(kColumnTypes) ? kColumnTypes[code] : kColumnTypes[0];
}

// Known type codes only; anything else is a format error.
std::optional<DataType> dataTypeFromCode(uint8_t code);
const char* dataTypeName(DataType type);  // "unknown" for a value that is no type

inline size_t fixedSize(DataType type) { return columnType(type).fixedSize; }
inline bool isVariableType(DataType type) { return columnType(type).variable; }

// `stored` holds exactly fixedSize(type) bytes. `scale` is the Numeric scale.
Value decodeFixed(DataType type, const Bytes& stored, uint8_t scale);

std::u16string moneyText(int64_t tenThousandths);
std::u16string numericText(bool negative, const uint32_t magnitude[4], uint8_t scale);

}  // namespace jet::format
