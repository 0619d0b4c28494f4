// Where a connection's tables come from: a database file, read afresh
// whenever it may have changed, a file's bytes (fuzzing) or rows held in
// memory (tests).
#pragma once

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "jet/format/database.h"

namespace jet::format {
class RowBatches;  // jet/format/rows.h
}  // namespace jet::format

namespace jet::query {

using Row = std::vector<jet::Value>;

// A source's tables as one query reads them.
class Tables {
public:
    virtual ~Tables() = default;
    virtual std::vector<std::u16string> tableNames() const = 0;
    // Exact name; nullptr when there is none.
    virtual const jet::TableDef* findTable(std::u16string_view name) const = 0;
    // Every live row, values in the order of table.columns, in table order;
    // what `row` is given is valid only during the call.
    virtual void scan(const jet::TableDef& table, const std::function<void(const jet::StoredRow&)>& row) const = 0;
    // The same rows as a file's pages hold them, a page at a time, for a
    // reader that locates only the values it reads; false, and nothing
    // handed over, for a source whose rows are not a file's: scan() then.
    virtual bool scanPages(const jet::TableDef& /*table*/, jet::format::RowBatches& /*rows*/) const { return false; }
};

class TableSource {
public:
    virtual ~TableSource() = default;
    // The tables as they stand now.
    virtual std::unique_ptr<Tables> read() const = 0;
    // Bytes that tell the tables' state: two equal stamps prove that the
    // tables did not change in between, so that what one query read may
    // stand in for them at the next. False when the source cannot prove
    // it: then every query reads afresh.
    virtual bool stamp(std::vector<uint8_t>& /*out*/) const { return false; }
};

class MemoryTableSource : public TableSource {
public:
    // The rows' values stand in the order of `table.columns`.
    void addTable(jet::TableDef table, std::vector<Row> rows);
    std::unique_ptr<Tables> read() const override;

private:
    class View;
    struct Table {
        jet::TableDef def;
        std::vector<Row> rows;
    };
    std::vector<std::unique_ptr<Table>> tables_;  // stable addresses for findTable
};

// The database in `file`, which stays open while the source lives; every
// read() reads its pages anew. Its stamp is the file's size, its last write
// time and its whole first page: the header, with the commit bytes an engine
// rewrites at every commit, so that a change is seen even where the size and
// the write time stay as they were.
std::unique_ptr<TableSource> fileSource(std::FILE* file);

// The database in `bytes`, a file's whole content; every read() decodes it
// anew, as fileSource() reads its file anew.
std::unique_ptr<TableSource> bytesSource(std::vector<uint8_t> bytes);

}  // namespace jet::query
