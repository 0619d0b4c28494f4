// Column types: which are fixed-length and how long, and how a stored
// fixed-length value becomes a Value.
#pragma once

#include <cstdint>
#include <optional>

#include "jet/format/bytes.h"
#include "jet/format/database.h"

namespace jet::format {

// Known type codes only; anything else is a format error.
std::optional<DataType> dataTypeFromCode(uint8_t code);
const char* dataTypeName(DataType type);

// Stored length of a fixed-length value of `type`; 0 for Boolean (its value
// is the null-mask bit) and for the variable-length types.
size_t fixedSize(DataType type);
bool isVariableType(DataType type);  // Text, Binary, Memo, Ole

// `stored` holds exactly fixedSize(type) bytes. `scale` is the Numeric scale.
Value decodeFixed(DataType type, const Bytes& stored, uint8_t scale);

std::u16string moneyText(int64_t tenThousandths);
std::u16string numericText(bool negative, const uint32_t magnitude[4], uint8_t scale);

}  // namespace jet::format
