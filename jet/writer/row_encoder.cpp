#include "jet/writer/row_encoder.h"

#include <limits>

#include "jet/format/data_types.h"
#include "jet/format/text.h"

namespace jet::writer {

// A row:   column count (2 bytes) | fixed area | variable values |
//          end of data | offsets of the variable values, last first |
//          count of variable values (2 bytes) | null mask
// Offsets count from the row's first byte.  In the null mask a set bit
// means "has a value", one bit per column number, lowest bit first; a
// Boolean's bit is its value.
ByteBuffer encodeRow(const TablePlan& table, const Row& row, size_t rowIndex) {
    const size_t columnCount = table.columns.size();
    if (row.values.size() > columnCount)
        throw WriteError("table \"" + table.nameUtf8 + "\", row " + std::to_string(rowIndex) + ": " +
                         std::to_string(row.values.size()) + " values for " + std::to_string(columnCount) + " columns");

    ByteBuffer out(2 + table.fixedAreaBytes, 0);
    store16(out, 0, uint16_t(columnCount));
    std::vector<uint8_t> mask((columnCount + 7) / 8, 0);
    std::vector<uint16_t> offsets;

    for (const auto& c : table.columns) {
        const auto& wanted = *c.wanted;
        const InputValue none;
        const InputValue& v = wanted.number < row.values.size() ? row.values[wanted.number] : none;
        auto wrong = [&](const std::string& why) {
            return WriteError("table \"" + table.nameUtf8 + "\", row " + std::to_string(rowIndex) + ", column \"" +
                              format::toUtf8(wanted.name) + "\": " + why);
        };
        const bool present = !std::holds_alternative<std::monostate>(v);
        if (!c.fixed) offsets.push_back(uint16_t(out.size()));
        if (!present) continue;

        bool bit = true;
        switch (wanted.type) {
        case ColumnType::Boolean:
            if (!std::holds_alternative<bool>(v)) throw wrong("a Boolean column takes true or false");
            bit = std::get<bool>(v);
            break;
        case ColumnType::Byte:
        case ColumnType::Integer:
        case ColumnType::LongInteger: {
            if (!std::holds_alternative<int64_t>(v)) throw wrong("an integer column takes an integer");
            const int64_t n = std::get<int64_t>(v);
            const bool fits =
                wanted.type == ColumnType::Byte ? (n >= 0 && n <= 255)
                : wanted.type == ColumnType::Integer
                    ? (n >= std::numeric_limits<int16_t>::min() && n <= std::numeric_limits<int16_t>::max())
                    : (n >= std::numeric_limits<int32_t>::min() && n <= std::numeric_limits<int32_t>::max());
            if (!fits) throw wrong("the integer is out of the column's range");
            for (uint16_t k = 0; k < c.fixedBytes; ++k) out[2 + c.fixedOffset + k] = uint8_t(uint64_t(n) >> (8 * k));
            break;
        }
        case ColumnType::DateTime: {
            if (!std::holds_alternative<DateTime>(v)) throw wrong("a date column takes a date");
            ByteBuffer d;
            appendDouble(d, std::get<DateTime>(v).days);
            for (size_t k = 0; k < d.size(); ++k) out.at(2 + c.fixedOffset + k) = d[k];
            break;
        }
        case ColumnType::Text: {
            if (!std::holds_alternative<std::u16string>(v)) throw wrong("a text column takes a text");
            const auto& text = std::get<std::u16string>(v);
            if (text.size() * 2 > wanted.length)
                throw wrong("a text of " + lengthOf(text) + " is longer than the " + std::to_string(wanted.length / 2) +
                            " UTF-16 units the column holds");
            // Stored as plain UTF-16LE: these columns have Unicode compression off.
            // A text that begins with U+FEFF would begin with the bytes FF FE,
            // which every reader takes for the mark of a compressed text.
            if (!text.empty() && text.front() == u'\uFEFF')
                throw wrong(
                    "a text that begins with U+FEFF cannot be stored plain: its first bytes, FF FE, mark a "
                    "compressed text");
            for (char16_t ch : text) append16(out, uint16_t(ch));
            break;
        }
        case ColumnType::Binary: {
            if (!std::holds_alternative<std::vector<uint8_t>>(v)) throw wrong("a binary column takes bytes");
            const auto& bytes = std::get<std::vector<uint8_t>>(v);
            if (bytes.size() > wanted.length)
                throw wrong("a value of " + std::to_string(bytes.size()) + " bytes is longer than the " +
                            std::to_string(wanted.length) + " the column holds");
            out.insert(out.end(), bytes.begin(), bytes.end());
            break;
        }
        // Memo and OLE columns are written with nulls only (no long value
        // pages); layoutTable() has refused the other types.
        case ColumnType::Memo:
        case ColumnType::Ole:
        case ColumnType::Money:
        case ColumnType::Single:
        case ColumnType::Double:
        case ColumnType::Guid:
        case ColumnType::Numeric:
            throw wrong(std::string("the writer stores no values of type ") + format::dataTypeName(wanted.type) +
                        ", only nulls");
        }
        if (bit) mask[wanted.number / 8] |= uint8_t(1u << (wanted.number % 8));
    }

    if (table.variableColumns > 0) {
        const auto endOfData = uint16_t(out.size());
        append16(out, endOfData);
        for (size_t i = offsets.size(); i-- > 0;) append16(out, offsets[i]);
        append16(out, uint16_t(offsets.size()));
    }
    out.insert(out.end(), mask.begin(), mask.end());
    return out;
}

}  // namespace jet::writer
