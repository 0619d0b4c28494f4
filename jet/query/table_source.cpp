#include "jet/query/table_source.h"

namespace jet::query {

void MemoryTableSource::addTable(jet::TableDef table, std::vector<Row> rows) {
    tables_.push_back(std::make_unique<Table>(Table{std::move(table), std::move(rows)}));
}

std::vector<std::u16string> MemoryTableSource::tableNames() const {
    std::vector<std::u16string> names;
    for (const auto& t : tables_) names.push_back(t->def.name);
    return names;
}

const jet::TableDef* MemoryTableSource::findTable(std::u16string_view name) const {
    for (const auto& t : tables_)
        if (t->def.name == name) return &t->def;
    return nullptr;
}

std::vector<Row> MemoryTableSource::readRows(const jet::TableDef& table) const {
    for (const auto& t : tables_)
        if (&t->def == &table) return t->rows;
    return {};
}

namespace {
class DatabaseSource : public TableSource {
public:
    explicit DatabaseSource(jet::Database db) : db_(std::move(db)) {}
    std::vector<std::u16string> tableNames() const override { return db_.tableNames(false); }
    const jet::TableDef* findTable(std::u16string_view name) const override { return db_.findTable(name); }
    std::vector<Row> readRows(const jet::TableDef& table) const override { return db_.readRows(table); }

private:
    jet::Database db_;
};
}  // namespace

std::unique_ptr<TableSource> databaseSource(jet::Database database) {
    return std::make_unique<DatabaseSource>(std::move(database));
}

}  // namespace jet::query
