/*
 * Turns values into fixed-size cells and back. Numbers and booleans live in a cell's 64 bits;
 * texts and binaries lie in one of two shared buffers, with the cell holding offset and length.
 * Offsets rather than pointers let a buffer grow or pass to another store without a change to any
 * cell.
 */
#include "jet/query/row_store.h"

#include <cstring>

#include "jet/format/text.h"
#include "jet/query/outcome.h"

namespace jet::query {

jet::Value RowStore::value(const Cell& c) const {
    switch (c.kind) {
    case Kind::Null:
        return std::monostate{};
    case Kind::Boolean:
        return c.bits != 0;
    case Kind::Integer:
        return static_cast<int64_t>(c.bits);
    case Kind::Double: {
        double d;
        // Copies the bit pattern; a cast would read 1.0, stored as 0x3FF0000000000000, as about
        // 4.6e18.
        std::memcpy(&d, &c.bits, sizeof d);
        return d;
    }
    case Kind::Text:
        return std::u16string(text(c));
    case Kind::Binary:
        return std::vector<uint8_t>(bytes_.begin() + c.bits, bytes_.begin() + c.bits + c.length);
    }
    return std::monostate{};
}

void RowStore::putValue(Cell& c, const jet::Value& v) {
    std::visit(
        [&](const auto& x) {
            using T = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<T, std::monostate>) {
                c = {};
            } else if constexpr (std::is_same_v<T, bool>) {
                c = {uint64_t(x), 0, Kind::Boolean};
            } else if constexpr (std::is_same_v<T, int64_t>) {
                c = {uint64_t(x), 0, Kind::Integer};
            } else if constexpr (std::is_same_v<T, double>) {
                uint64_t bits;
                std::memcpy(&bits, &x, sizeof bits);
                c = {bits, 0, Kind::Double};
            } else if constexpr (std::is_same_v<T, std::u16string>) {
                // The offset is taken before the append: with 10 units held, a text of 3 gets bits
                // 10, length 3.
                c = {text_.size(), uint32_t(x.size()), Kind::Text};
                text_ += x;
            } else {
                c = {bytes_.size(), uint32_t(x.size()), Kind::Binary};
                bytes_.insert(bytes_.end(), x.begin(), x.end());
            }
        },
        v);
}

void RowStore::reset(std::vector<std::u16string> columns) {
    columns_ = std::move(columns);
    cells_.clear();
    text_.clear();
    bytes_.clear();
    textMark_ = bytesMark_ = 0;
    rows_ = 0;
}

void RowStore::reserveRows(size_t rows, size_t textUnits) {
    cells_.reserve(rows * columns_.size());
    text_.reserve(textUnits);
}

// `out` must be another store, since it is emptied before the cells are read.
void RowStore::moveInOrder(const std::vector<uint32_t>& order, RowStore& out) {
    out.reset(columns_);
    const size_t width = columns_.size();
    out.reserveRows(order.size());
    // With three columns, order {2, 0} copies cells 6 to 8, then 0 to 2.
    for (const uint32_t row : order)
        out.cells_.insert(out.cells_.end(), cells_.begin() + row * width, cells_.begin() + (row + 1) * width);
    out.rows_ = order.size();
    // The values stay where they are: the cells still point at them.
    out.text_.swap(text_);
    out.bytes_.swap(bytes_);
    // Clears the buffers just received from `out`, and the columns too, so the next use starts
    // with reset().
    reset({});
}

}  // namespace jet::query
