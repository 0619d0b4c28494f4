// Runs a parsed query on a source's tables.
//
// A query on the tables as read for it tests every row and delivers its
// whole answer at open; only the rows that it selects are decoded, straight
// into one flat store: a cell a value, the texts end to end in one buffer.
// A query on a table kept whole (a connection keeps it while its file is
// provably unchanged) picks its rows out of the kept ones and their order.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "jet/format/memo.h"
#include "jet/format/rows.h"
#include "jet/query/sort.h"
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

// An answer: its rows in the query's order. It owns them, so it outlives
// its connection. Either the store holds the answer's rows alone, in order,
// or (an answer from kept rows) `rows` names the store rows it shows.
struct QueryResult {
    std::shared_ptr<RowStore> store;
    std::vector<uint32_t> rows;
    bool picked = false;  // rows names them

    size_t size() const { return picked ? rows.size() : store ? store->rows() : 0; }
    // The store row of answer row k.
    size_t row(size_t k) const { return picked ? rows[k] : k; }
};

// What one query leaves for the next of the same record set to fill again:
// the memory of its stores, never their rows, so that a refresh neither
// grows its buffers afresh nor asks the system for them again.
struct QuerySpace {
    RowStore scan;                     // the selected rows in table order
    std::shared_ptr<RowStore> answer;  // a closed answer that nothing else holds
};

// How far selectRows() takes each row of the table: its layout read, the
// tested value located, tested, or the row kept. Apart so that a benchmark
// can time each step by the engine's own code.
enum class ScanDepth : uint8_t { Framed, Located, Tested, Kept };

// The rows of the table `query` names that it selects, in table order, into
// `store`, reset to the table's columns: of a file's rows only the tested
// value is located and tested where its page holds it, and only a row it
// selects has its other values located and decoded. Rows taken only to
// `depth` are not kept. Throws as execute() does.
void selectRows(const Tables& tables, const SelectQuery& query, std::span<const std::u16string> parameters,
                RowStore& store, ScanDepth depth = ScanDepth::Kept);

// `parameters` are the values of the query's "?", in order. Throws
// QueryError (unknown table or column, a parameter missing or left over),
// and FormatError from a damaged file.
QueryResult execute(const Tables& tables, const SelectQuery& query, std::span<const std::u16string> parameters,
                    QuerySpace& space);

// A table's rows decoded whole, every column, kept while the file is
// provably unchanged. From the first query on they are laid out in the
// order that query sorts by, texts too, so that a query of the same order
// reads its rows out front to back: found rows come out in the answer's
// order, and its reader walks memory in one direction.
struct KeptTable {
    const jet::TableDef* table = nullptr;
    std::shared_ptr<RowStore> store;
    // The column the store's rows are in ascending order of; none while
    // they are still in table order.
    std::optional<size_t> orderedBy;
    std::vector<uint32_t> tableRows;  // each store row's place in table order
    std::vector<uint32_t> runs;       // the first store row of each run of equal values
    // A text column's values folded unit by unit (LikePattern::foldUnits)
    // in store order, each followed by a unit that no literal holds, so
    // that one search runs through them all and never matches across two:
    // row r's from starts[r] to starts[r + 1] - 1. A row whose value is no
    // text has none, so no literal is found in it. `narrow` holds the same
    // a byte a unit, every unit from 0xFF up as 0xFF: half the memory for a
    // search of a literal whose units all lie below.
    struct Folded {
        std::u16string units;
        std::string narrow;
        std::vector<size_t> starts;
    };
    std::vector<std::optional<Folded>> folded;  // by column
};

// Every row of the table `query` names, decoded into `kept`: the scan that
// execute() makes, with every check, keeping every row.
void keepTable(const Tables& tables, const SelectQuery& query, KeptTable& kept);

// The table that `query` names, found as execute() finds it.
const jet::TableDef& findTable(const Tables& tables, const std::u16string& name);

// The answer of `query` from `kept` rows of its table: the same rows in the
// same order as execute() gives, none of them decoded or copied again.
QueryResult execute(KeptTable& kept, const SelectQuery& query, std::span<const std::u16string> parameters);

}  // namespace jet::query
