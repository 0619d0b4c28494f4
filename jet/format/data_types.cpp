#include "jet/format/data_types.h"

#include <algorithm>
#include <vector>

namespace jet::format {
namespace {

constexpr int64_t kMoneyScale = 10000;  // Currency is stored in ten-thousandths
constexpr size_t kNumericSignOffset = 0;
constexpr uint8_t kNumericNegative = 0x80;
constexpr size_t kNumericMagnitudeOffset = 1;  // four 32-bit words, most significant first

std::u16string ascii(const std::string& s) { return std::u16string(s.begin(), s.end()); }

// The table and the enumeration list the same types: a code that only the
// table knew would be handed out as a type the enumeration does not have.
constexpr DataType kEveryType[] = {
    DataType::Boolean, DataType::Byte,   DataType::Integer,  DataType::LongInteger, DataType::Money,
    DataType::Single,  DataType::Double, DataType::DateTime, DataType::Binary,      DataType::Text,
    DataType::Ole,     DataType::Memo,   DataType::Guid,     DataType::Numeric,
};
constexpr bool named(const ColumnTypeFacts& f) { return f.name != nullptr; }
static_assert(std::ranges::all_of(kEveryType, [](DataType t) { return named(columnType(t)); }));
static_assert(std::ranges::count_if(kColumnTypes, named) == std::ssize(kEveryType));

}  // namespace

std::optional<DataType> dataTypeFromCode(uint8_t code) {
    if (code < std::size(kColumnTypes) && kColumnTypes[code].name) return static_cast<DataType>(code);
    return std::nullopt;
}

const char* dataTypeName(DataType type) {
    const char* name = columnType(type).name;
    return name ? name : "unknown";
}

std::u16string moneyText(int64_t v) {
    // Widen before negating: the most negative amount has no positive twin.
    bool negative = v < 0;
    uint64_t m = negative ? uint64_t(0) - uint64_t(v) : uint64_t(v);
    std::string whole = std::to_string(m / kMoneyScale);
    std::string frac = std::to_string(m % kMoneyScale);
    frac.insert(0, 4 - frac.size(), '0');
    return ascii((negative ? "-" : "") + whole + "." + frac);
}

std::u16string numericText(bool negative, const uint32_t magnitude[4], uint8_t scale) {
    // Long division of the 128-bit magnitude by ten, digit by digit.
    uint32_t w[4] = {magnitude[0], magnitude[1], magnitude[2], magnitude[3]};
    std::string digits;
    while (w[0] | w[1] | w[2] | w[3]) {
        uint64_t rem = 0;
        for (uint32_t& word : w) {
            uint64_t cur = rem << 32 | word;
            word = static_cast<uint32_t>(cur / 10);
            rem = cur % 10;
        }
        digits.push_back(char('0' + rem));
    }
    if (digits.size() <= scale) digits.append(scale + 1 - digits.size(), '0');
    std::reverse(digits.begin(), digits.end());
    bool zero = digits.find_first_not_of('0') == std::string::npos;
    std::string text = negative && !zero ? "-" : "";
    text.append(digits, 0, digits.size() - scale);
    if (scale > 0) text.append(".").append(digits, digits.size() - scale, scale);
    return ascii(text);
}

Value decodeFixed(DataType type, const Bytes& b, uint8_t scale) {
    switch (type) {
    case DataType::Byte:
        return int64_t(b.u8(0));
    case DataType::Integer:
        return int64_t(int16_t(b.u16(0)));
    case DataType::LongInteger:
        return int64_t(int32_t(b.u32(0)));
    case DataType::Money:
        return moneyText(int64_t(b.u64(0)));
    case DataType::Single:
        return double(b.f32(0));
    case DataType::Double:
    case DataType::DateTime:
        return b.f64(0);
    case DataType::Guid:
        return std::vector<uint8_t>(b.data(), b.data() + 16);
    case DataType::Numeric: {
        uint32_t m[4];
        for (int i = 0; i < 4; ++i) m[i] = b.u32(kNumericMagnitudeOffset + 4 * i);
        return numericText(b.u8(kNumericSignOffset) & kNumericNegative, m, scale);
    }
    case DataType::Boolean:
    case DataType::Binary:
    case DataType::Text:
    case DataType::Ole:
    case DataType::Memo:
        break;
    }
    fail(b.where(), std::string("column type ") + dataTypeName(type) + " has no fixed-length form");
}

}  // namespace jet::format
