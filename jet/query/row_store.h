// The rows of an answer in one flat store: a cell a value, the texts end to
// end in one buffer, so that a reader walks memory in one direction and a
// refresh reuses the memory of the last.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "jet/format/memo.h"
#include "jet/format/rows.h"
#include "jet/format/text.h"
#include "jet/query/outcome.h"

namespace jet::query {

// The values of the rows of an answer, row after row.
class RowStore {
public:
    // In the order of jet::Value's alternatives, which is also the order of
    // values of different kinds in a sort.
    enum class Kind : uint8_t { Null, Boolean, Integer, Double, Text, Binary };
    struct Cell {
        uint64_t bits = 0;    // Boolean, Integer, Double: the value; Text, Binary: where it starts
        uint32_t length = 0;  // Text, Binary
        Kind kind = Kind::Null;
    };

    RowStore() = default;
    explicit RowStore(std::vector<std::u16string> columns) : columns_(std::move(columns)) {}
    // Empty, with new columns; the memory stays for the rows to come.
    void reset(std::vector<std::u16string> columns);
    // Room for `rows` rows and `textUnits` units of their texts.
    void reserveRows(size_t rows, size_t textUnits = 0);

    const std::vector<std::u16string>& columns() const { return columns_; }
    size_t rows() const { return rows_; }
    const Cell& cell(size_t row, size_t column) const { return cells_[row * columns_.size() + column]; }
    std::u16string_view text(const Cell& c) const { return {text_.data() + c.bits, c.length}; }
    // Row r's cells from cellData() + r * columns().size(); a text cell's
    // units from textData() + bits. Valid until the store changes.
    const Cell* cellData() const { return cells_.data(); }
    const char16_t* textData() const { return text_.data(); }
    jet::Value value(const Cell& c) const;

    // A new row of null cells; drop() takes the last one back, with its values.
    size_t add();
    void drop();
    // Column `column` of row `row` from the source's row.
    void put(size_t row, size_t column, const jet::StoredRow& source, bool text);
    // The same from a value as a RowFrame located it in a row of `table`;
    // `owner` is the value's, should it be a long one.
    void put(size_t row, size_t column, const jet::format::TableReading& table, const jet::format::StoredValue& stored,
             const jet::format::LongValueOwner& owner, bool text);
    // `out` gets the rows `order` names, in that order, and takes their
    // values with it; this store is left empty.
    void moveInOrder(const std::vector<uint32_t>& order, RowStore& out);

private:
    void putValue(Cell& c, const jet::Value& v);

    std::vector<std::u16string> columns_;
    std::vector<Cell> cells_;
    std::u16string text_;
    std::vector<uint8_t> bytes_;
    size_t textMark_ = 0, bytesMark_ = 0;  // where the last row's values begin
    size_t rows_ = 0;                      // kept, not divided out: a reader asks for it at every step
};

// Inline: a scan calls these for every row and value it keeps.

inline size_t RowStore::add() {
    textMark_ = text_.size();
    bytesMark_ = bytes_.size();
    cells_.resize(cells_.size() + columns_.size());
    // Rows of no columns hold nothing and count as none.
    if (!columns_.empty()) ++rows_;
    return rows_ - 1;
}

inline void RowStore::drop() {
    cells_.resize(cells_.size() - columns_.size());
    if (!columns_.empty()) --rows_;
    text_.resize(textMark_);
    bytes_.resize(bytesMark_);
}

inline void RowStore::put(size_t row, size_t column, const jet::StoredRow& source, bool isText) {
    Cell& c = cells_[row * columns_.size() + column];
    if (isText) {
        const size_t at = text_.size();
        if (source.appendText(column, text_)) {
            if (text_.size() - at > UINT32_MAX) throw QueryError(u"A text is too long for the result.");
            c = {at, uint32_t(text_.size() - at), Kind::Text};
            return;
        }
    }
    putValue(c, source.value(column));
}

inline void RowStore::put(size_t row, size_t column, const jet::format::TableReading& table,
                          const jet::format::StoredValue& stored, const jet::format::LongValueOwner& owner,
                          bool isText) {
    Cell& c = cells_[row * columns_.size() + column];
    if (isText) {
        const size_t at = text_.size();
        // A Text column's value lies in its row: appended as it lies.
        if (stored.state == jet::format::StoredValue::State::Stored &&
            table.def.columns[column].type == jet::DataType::Text) {
            jet::format::appendText(stored.bytes, "text value", text_);
            if (text_.size() - at > UINT32_MAX) throw QueryError(u"A text is too long for the result.");
            c = {at, uint32_t(text_.size() - at), Kind::Text};
            return;
        }
        if (jet::format::appendStoredText(table.pages, table.def, column, stored, owner, text_)) {
            if (text_.size() - at > UINT32_MAX) throw QueryError(u"A text is too long for the result.");
            c = {at, uint32_t(text_.size() - at), Kind::Text};
            return;
        }
    }
    putValue(c, jet::format::decodeStored(table.pages, table.def, table.layout, column, stored, owner));
}

}  // namespace jet::query
