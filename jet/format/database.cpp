#include "jet/format/database.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <map>
#include <memory>

#include "base/file.h"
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

const ColumnDef* TableDef::column(std::u16string_view columnName) const {
    for (const ColumnDef& c : columns)
        if (c.name == columnName) return &c;
    return nullptr;
}

namespace {

// A file read through the C library, unbuffered: the reader asks for whole
// pages and runs of pages, which stdio's buffer would only copy once more.
class StdioPageFile final : public PageFile {
public:
    StdioPageFile(std::FILE* file, bool owned) : file_(file) {
        if (owned) {
            owned_ = base::File(file);
            std::setvbuf(file_, nullptr, _IONBF, 0);
        }
        long end = -1;
        if (std::fseek(file_, 0, SEEK_END) == 0) end = std::ftell(file_);
        if (end < 0) {
            close();
            fail("", "the length of the file cannot be found");
        }
        size_ = uint64_t(end);
    }
    ~StdioPageFile() override { close(); }

    uint64_t size() const override { return size_; }

    void read(uint64_t offset, std::span<uint8_t> into) const override {
        if (offset > uint64_t(LONG_MAX) || std::fseek(file_, long(offset), SEEK_SET) != 0 ||
            std::fread(into.data(), 1, into.size(), file_) != into.size())
            fail("", "the file cannot give the " + std::to_string(into.size()) + " bytes at offset " +
                         std::to_string(offset) + " (shortened or unreadable since it was opened?)");
    }

private:
    void close() {
        owned_.close();
        file_ = nullptr;
    }

    std::FILE* file_;
    base::File owned_;  // the file, when this reader is the one to close it
    uint64_t size_ = 0;
};

}  // namespace

struct Database::Impl {
    std::vector<uint8_t> bytes;      // the whole file, when it is held in memory
    std::unique_ptr<PageFile> file;  // else where its pages are read from
    Header header;
    std::unique_ptr<Pages> pages;
    std::vector<CatalogEntry> catalog;

    struct Table {
        TableDef def;
        TableLayout layout;
    };
    // Definitions are read when first asked for, so that one damaged
    // definition does not make the other tables unreadable. The map keeps
    // the addresses that findTable() hands out stable.
    mutable std::map<std::u16string, std::unique_ptr<Table>, std::less<>> tables;

    const Table& table(const TableDef& def, const Database& db) const {
        // A caller may hold a copy of the definition; the layout is found
        // again by name, and the copy must describe the same table.
        if (!db.findTable(def.name)) throw std::invalid_argument("no table " + toUtf8(def.name) + " in this database");
        const Table& t = *tables.find(def.name)->second;
        if (t.def.definitionPage != def.definitionPage)
            throw std::invalid_argument("table " + toUtf8(def.name) + " is not the one of this database");
        return t;
    }
};

Database::Database() : impl_(std::make_unique<Impl>()) {}

Database::Database(std::vector<uint8_t> bytes) : Database() {
    impl_->bytes = std::move(bytes);
    open();
}

void Database::open() {
    Impl& d = *impl_;
    if (d.file) {
        std::vector<uint8_t> first(size_t(std::min<uint64_t>(d.file->size(), kPageSize)));
        d.file->read(0, first);
        d.header = readHeader(first, d.file->size());
        d.pages = std::make_unique<Pages>(*d.file, d.header);
    } else {
        d.header = readHeader(d.bytes);
        decipherPages(d.header, d.bytes);
        d.pages = std::make_unique<Pages>(d.bytes);
    }
    d.catalog = readCatalog(*d.pages);
}

Database Database::onFile(std::FILE* file, bool owned) {
    Database db;
    db.impl_->file = std::make_unique<StdioPageFile>(file, owned);
    db.open();
    return db;
}

Database Database::reading(std::FILE* file) { return onFile(file, false); }

Database Database::fromFile(const std::string& utf8Path) {
#ifdef _WIN32
    std::u8string u8(utf8Path.begin(), utf8Path.end());
    std::FILE* f = _wfopen(std::filesystem::path(u8).c_str(), L"rb");
#else
    std::FILE* f = std::fopen(utf8Path.c_str(), "rb");
#endif
    if (!f) throw FormatError(utf8Path + ": cannot open the file");
    try {
        return onFile(f, true);
    } catch (const FormatError& e) {
        throw FormatError(utf8Path + ": " + e.what());
    }
}

Database::~Database() = default;
Database::Database(Database&&) noexcept = default;
Database& Database::operator=(Database&&) noexcept = default;

const format::Header& Database::header() const { return impl_->header; }

std::vector<std::u16string> Database::tableNames(bool includeSystem) const {
    std::vector<std::u16string> names;
    for (const CatalogEntry& e : impl_->catalog)
        if (includeSystem || !e.system) names.push_back(e.name);
    return names;
}

const TableDef* Database::findTable(std::u16string_view name) const {
    if (auto it = impl_->tables.find(name); it != impl_->tables.end()) return &it->second->def;
    for (const CatalogEntry& e : impl_->catalog) {
        if (e.name != name) continue;
        auto t = std::make_unique<Impl::Table>();
        readTableDefinition(*impl_->pages, e.definitionPage, e.name, t->def, t->layout);
        const TableDef* def = &t->def;
        impl_->tables.emplace(e.name, std::move(t));
        return def;
    }
    return nullptr;
}

void Database::forEachRow(const TableDef& table, const std::function<void(std::span<const Value>)>& row) const {
    const Impl::Table& t = impl_->table(table, *this);
    scanRows(*impl_->pages, t.def, t.layout, row);
}

std::vector<std::vector<Value>> Database::readRows(const TableDef& table) const {
    std::vector<std::vector<Value>> rows;
    forEachRow(table, [&](std::span<const Value> r) { rows.emplace_back(r.begin(), r.end()); });
    return rows;
}

namespace {

class LocatedRow final : public StoredRow {
public:
    LocatedRow(const Pages& pages, const TableDef& def, const TableLayout& layout)
        : pages_(pages), def_(def), layout_(layout) {}
    void set(std::span<const StoredValue> values) {
        values_ = values;
        ++row_;
    }

    size_t size() const override { return values_.size(); }
    bool isNull(size_t c) const override { return values_[c].state == StoredValue::State::Null; }
    Value value(size_t c) const override { return decodeStored(pages_, def_, layout_, c, values_[c], owner(c)); }
    bool appendText(size_t c, std::u16string& out) const override {
        return appendStoredText(pages_, def_, c, values_[c], owner(c), out);
    }

private:
    // A value read twice is the same value, and may read its rows again.
    LongValueOwner owner(size_t c) const { return {&longValues_, row_ * values_.size() + c}; }

    const Pages& pages_;
    const TableDef& def_;
    const TableLayout& layout_;
    std::span<const StoredValue> values_;
    uint64_t row_ = 0;
    mutable LongValueRows longValues_;
};

}  // namespace

void Database::forEachStoredRow(const TableDef& table, const std::function<void(const StoredRow&)>& row) const {
    const Impl::Table& t = impl_->table(table, *this);
    LocatedRow located(*impl_->pages, t.def, t.layout);
    scanStoredRows(*impl_->pages, t.def, t.layout, [&](std::span<const StoredValue> values) {
        located.set(values);
        row(located);
    });
}

void Database::forEachRowBatch(const TableDef& table, RowBatches& rows) const {
    const Impl::Table& t = impl_->table(table, *this);
    scanRowBatches(*impl_->pages, t.def, t.layout, rows);
}

}  // namespace jet
