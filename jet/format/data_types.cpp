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

}  // namespace

std::optional<DataType> dataTypeFromCode(uint8_t code)
{
    switch (code) {
    case 0x01: case 0x02: case 0x03: case 0x04: case 0x05: case 0x06: case 0x07: case 0x08:
    case 0x09: case 0x0A: case 0x0B: case 0x0C: case 0x0F: case 0x10:
        return static_cast<DataType>(code);
    }
    return std::nullopt;
}

const char* dataTypeName(DataType type)
{
    switch (type) {
    case DataType::Boolean: return "Boolean";
    case DataType::Byte: return "Byte";
    case DataType::Integer: return "Integer";
    case DataType::LongInteger: return "Long Integer";
    case DataType::Money: return "Currency";
    case DataType::Single: return "Single";
    case DataType::Double: return "Double";
    case DataType::DateTime: return "Date/Time";
    case DataType::Binary: return "Binary";
    case DataType::Text: return "Text";
    case DataType::Ole: return "OLE Object";
    case DataType::Memo: return "Memo";
    case DataType::Guid: return "GUID";
    case DataType::Numeric: return "Decimal";
    }
    return "unknown";
}

size_t fixedSize(DataType type)
{
    switch (type) {
    case DataType::Boolean: return 0;
    case DataType::Byte: return 1;
    case DataType::Integer: return 2;
    case DataType::LongInteger: return 4;
    case DataType::Money: return 8;
    case DataType::Single: return 4;
    case DataType::Double: return 8;
    case DataType::DateTime: return 8;
    case DataType::Guid: return 16;
    case DataType::Numeric: return 17;
    default: return 0;
    }
}

bool isVariableType(DataType type)
{
    return type == DataType::Text || type == DataType::Binary || type == DataType::Memo || type == DataType::Ole;
}

std::u16string moneyText(int64_t v)
{
    // Widen before negating: the most negative amount has no positive twin.
    bool negative = v < 0;
    uint64_t m = negative ? uint64_t(0) - uint64_t(v) : uint64_t(v);
    std::string whole = std::to_string(m / kMoneyScale);
    std::string frac = std::to_string(m % kMoneyScale);
    frac.insert(0, 4 - frac.size(), '0');
    return ascii((negative ? "-" : "") + whole + "." + frac);
}

std::u16string numericText(bool negative, const uint32_t magnitude[4], uint8_t scale)
{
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
    if (digits.size() <= scale)
        digits.append(scale + 1 - digits.size(), '0');
    std::reverse(digits.begin(), digits.end());
    if (scale > 0)
        digits.insert(digits.end() - scale, '.');
    bool zero = digits.find_first_not_of("0.") == std::string::npos;
    return ascii((negative && !zero ? "-" : "") + digits);
}

Value decodeFixed(DataType type, const Bytes& b, uint8_t scale)
{
    switch (type) {
    case DataType::Byte: return int64_t(b.u8(0));
    case DataType::Integer: return int64_t(int16_t(b.u16(0)));
    case DataType::LongInteger: return int64_t(int32_t(b.u32(0)));
    case DataType::Money: return moneyText(int64_t(b.u64(0)));
    case DataType::Single: return double(b.f32(0));
    case DataType::Double:
    case DataType::DateTime: return b.f64(0);
    case DataType::Guid: return std::vector<uint8_t>(b.data(), b.data() + 16);
    case DataType::Numeric: {
        uint32_t m[4];
        for (int i = 0; i < 4; ++i)
            m[i] = b.u32(kNumericMagnitudeOffset + 4 * i);
        return numericText(b.u8(kNumericSignOffset) & kNumericNegative, m, scale);
    }
    default:
        fail(b.where(), std::string("column type ") + dataTypeName(type) + " has no fixed-length form");
    }
}

}  // namespace jet::format
