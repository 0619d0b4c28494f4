// Where a connection's tables come from: the Jet 4 reader for a database
// file, or rows held in memory (tests, fuzzing).
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "jet/format/database.h"

namespace jet::query {

using Row = std::vector<jet::Value>;

class TableSource {
public:
    virtual ~TableSource() = default;
    virtual std::vector<std::u16string> tableNames() const = 0;
    // Exact name; nullptr when there is none.
    virtual const jet::TableDef* findTable(std::u16string_view name) const = 0;
    // Every live row, values in the order of table.columns, in table order.
    virtual std::vector<Row> readRows(const jet::TableDef& table) const = 0;
};

class MemoryTableSource : public TableSource {
public:
    // The rows' values stand in the order of `table.columns`.
    void addTable(jet::TableDef table, std::vector<Row> rows);

    std::vector<std::u16string> tableNames() const override;
    const jet::TableDef* findTable(std::u16string_view name) const override;
    std::vector<Row> readRows(const jet::TableDef& table) const override;

private:
    struct Table {
        jet::TableDef def;
        std::vector<Row> rows;
    };
    std::vector<std::unique_ptr<Table>> tables_;  // stable addresses for findTable
};

std::unique_ptr<TableSource> databaseSource(jet::Database database);

}  // namespace jet::query
