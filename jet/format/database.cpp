#include "jet/format/database.h"

#include <cstdio>
#include <map>
#include <memory>

#include "jet/format/catalog.h"
#include "jet/format/header.h"
#include "jet/format/pages.h"
#include "jet/format/rows.h"
#include "jet/format/table_definition.h"
#include "jet/format/text.h"

#ifdef _WIN32
#include <filesystem>
#endif

namespace jet {

using namespace format;

const ColumnDef* TableDef::column(std::u16string_view columnName) const
{
    for (const ColumnDef& c : columns)
        if (c.name == columnName)
            return &c;
    return nullptr;
}

struct Database::Impl {
    std::vector<uint8_t> bytes;
    Header header;
    std::vector<CatalogEntry> catalog;

    struct Table {
        TableDef def;
        TableLayout layout;
    };
    // Definitions are read when first asked for, so that one damaged
    // definition does not make the other tables unreadable. The map keeps
    // the addresses that findTable() hands out stable.
    mutable std::map<std::u16string, std::unique_ptr<Table>, std::less<>> tables;

    Pages pages() const { return Pages(bytes); }

};

Database::Database(std::vector<uint8_t> bytes) : impl_(std::make_unique<Impl>())
{
    impl_->bytes = std::move(bytes);
    impl_->header = readHeader(impl_->bytes);
    decipherPages(impl_->header, impl_->bytes);
    impl_->catalog = readCatalog(impl_->pages());
}

Database Database::fromFile(const std::string& utf8Path)
{
#ifdef _WIN32
    std::u8string u8(utf8Path.begin(), utf8Path.end());
    std::FILE* f = _wfopen(std::filesystem::path(u8).c_str(), L"rb");
#else
    std::FILE* f = std::fopen(utf8Path.c_str(), "rb");
#endif
    if (!f)
        throw FormatError(utf8Path + ": cannot open the file");
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> closer(f, std::fclose);
    // One read into a buffer of the file's size: growing the buffer chunk
    // by chunk costs more than the whole of reading the catalogue's rows.
    std::vector<uint8_t> bytes;
    if (std::fseek(f, 0, SEEK_END) == 0) {
        long size = std::ftell(f);
        if (size > 0)
            bytes.reserve(size_t(size));
        std::rewind(f);
    }
    uint8_t chunk[65536];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0)
        bytes.insert(bytes.end(), chunk, chunk + n);
    if (std::ferror(f))
        throw FormatError(utf8Path + ": read error");
    try {
        return Database(std::move(bytes));
    } catch (const FormatError& e) {
        throw FormatError(utf8Path + ": " + e.what());
    }
}

Database::~Database() = default;
Database::Database(Database&&) noexcept = default;
Database& Database::operator=(Database&&) noexcept = default;

const format::Header& Database::header() const { return impl_->header; }

std::vector<std::u16string> Database::tableNames(bool includeSystem) const
{
    std::vector<std::u16string> names;
    for (const CatalogEntry& e : impl_->catalog)
        if (includeSystem || !e.system)
            names.push_back(e.name);
    return names;
}

const TableDef* Database::findTable(std::u16string_view name) const
{
    if (auto it = impl_->tables.find(name); it != impl_->tables.end())
        return &it->second->def;
    for (const CatalogEntry& e : impl_->catalog) {
        if (e.name != name)
            continue;
        auto t = std::make_unique<Impl::Table>();
        readTableDefinition(impl_->pages(), e.definitionPage, e.name, t->def, t->layout);
        const TableDef* def = &t->def;
        impl_->tables.emplace(e.name, std::move(t));
        return def;
    }
    return nullptr;
}

void Database::forEachRow(const TableDef& table, const std::function<void(std::span<const Value>)>& row) const
{
    // A caller may hold a copy of the definition; the layout is found again
    // by name, and the copy must describe the same table.
    if (!findTable(table.name))
        throw std::invalid_argument("no table " + toUtf8(table.name) + " in this database");
    const Impl::Table& t = *impl_->tables.find(table.name)->second;
    if (t.def.definitionPage != table.definitionPage)
        throw std::invalid_argument("table " + toUtf8(table.name) + " is not the one of this database");
    scanRows(impl_->pages(), t.def, t.layout, row);
}

std::vector<std::vector<Value>> Database::readRows(const TableDef& table) const
{
    std::vector<std::vector<Value>> rows;
    forEachRow(table, [&](std::span<const Value> r) { rows.emplace_back(r.begin(), r.end()); });
    return rows;
}

}  // namespace jet
