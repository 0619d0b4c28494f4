// Runs a parsed query on a source's tables.
//
// Every query reads its table anew, tests every row and delivers its whole
// answer at open: nothing is kept from one query for the next. Only the
// rows that the query selects are decoded, straight into one flat store:
// a cell a value, the texts end to end in one buffer.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "jet/query/sql.h"
#include "jet/query/table_source.h"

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
    void reserveRows(size_t rows);

    const std::vector<std::u16string>& columns() const { return columns_; }
    size_t rows() const { return rows_; }
    const Cell& cell(size_t row, size_t column) const { return cells_[row * columns_.size() + column]; }
    std::u16string_view text(const Cell& c) const { return {text_.data() + c.bits, c.length}; }
    jet::Value value(const Cell& c) const;

    // A new row of null cells; drop() takes the last one back, with its values.
    size_t add();
    void drop();
    // Column `column` of row `row` from the source's row.
    void put(size_t row, size_t column, const jet::StoredRow& source, bool text);
    // `out` gets the rows `order` names, in that order, and takes their
    // values with it; this store is left empty.
    void moveInOrder(const std::vector<uint32_t>& order, RowStore& out);

private:
    std::vector<std::u16string> columns_;
    std::vector<Cell> cells_;
    std::u16string text_;
    std::vector<uint8_t> bytes_;
    size_t textMark_ = 0, bytesMark_ = 0;  // where the last row's values begin
    size_t rows_ = 0;                      // kept, not divided out: a reader asks for it at every step
};

// An answer: its rows in the query's order. It owns them, so it outlives
// its connection.
struct QueryResult {
    std::shared_ptr<RowStore> store;

    size_t rows() const { return store ? store->rows() : 0; }
};

// What one query leaves for the next of the same record set to fill again:
// the memory of its stores, never their rows, so that a refresh neither
// grows its buffers afresh nor asks the system for them again.
struct QuerySpace {
    RowStore scan;                     // the selected rows in table order
    std::shared_ptr<RowStore> answer;  // a closed answer that nothing else holds
};

// Row indices of `store` in ascending order of `column`, equal values in
// table order, and the first index of each run of equal values: the order
// execute() gives its answer. Apart so that a benchmark can time the sort.
void sortRows(const RowStore& store, size_t column, std::vector<uint32_t>& order, std::vector<uint32_t>& runs);

// `parameters` are the values of the query's "?", in order. Throws
// QueryError (unknown table or column, a parameter missing or left over),
// and FormatError from a damaged file.
QueryResult execute(const Tables& tables, const SelectQuery& query, std::span<const std::u16string> parameters,
                    QuerySpace& space);

}  // namespace jet::query
