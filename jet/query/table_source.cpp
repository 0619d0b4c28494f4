/*
 * Gives queries one way to read tables, whether these are rows in memory, an open file or a file's
 * bytes. A source's read() returns a Tables object; the query finds a definition there by name and
 * passes that same definition back to scan its rows. The file and bytes sources build a new
 * Database at each read(), while the memory source hands out a view of its own tables. Only the
 * file source offers a stamp by which an earlier result can be reused.
 */
#include "jet/query/table_source.h"

#include <sys/stat.h>

#include <cstring>

#include "jet/format/header.h"

namespace jet::query {

namespace {

// A row of values held in memory, handed over as a stored row.
class ValueRow final : public jet::StoredRow {
public:
    // Keeps a reference, not a copy: the row must outlive this object, which scan() creates for
    // the length of one visit.
    explicit ValueRow(const Row& row) : row_(row) {}
    size_t size() const override { return row_.size(); }
    bool isNull(size_t c) const override { return jet::isNull(row_[c]); }
    jet::Value value(size_t c) const override { return row_[c]; }
    // False for a null or any other value that is not text, and `out` is then left as it was; text
    // is added after what `out` already holds.
    bool appendText(size_t c, std::u16string& out) const override {
        const auto* text = std::get_if<std::u16string>(&row_[c]);
        if (text) out += *text;
        return text != nullptr;
    }

private:
    const Row& row_;
};

}  // namespace

// Reads the source's tables in place, so the source must outlive the view, and a table added after
// read() shows up in it.
class MemoryTableSource::View final : public Tables {
public:
    explicit View(const MemoryTableSource& source) : source_(source) {}

    std::vector<std::u16string> tableNames() const override {
        std::vector<std::u16string> names;
        for (const auto& t : source_.tables_) names.push_back(t->def.name);
        return names;
    }
    const jet::TableDef* findTable(std::u16string_view name) const override {
        for (const auto& t : source_.tables_)
            if (t->def.name == name) return &t->def;
        return nullptr;
    }
    void scan(const jet::TableDef& table, const std::function<void(const jet::StoredRow&)>& visit) const override {
        for (const auto& t : source_.tables_)
            if (&t->def == &table)
                for (const Row& row : t->rows) visit(ValueRow(row));
    }

private:
    const MemoryTableSource& source_;
};

// Names are not checked for duplicates; of two equal ones, findTable() returns the table added
// first.
void MemoryTableSource::addTable(jet::TableDef table, std::vector<Row> rows) {
    tables_.push_back(std::make_unique<Table>(Table{std::move(table), std::move(rows)}));
}

std::unique_ptr<Tables> MemoryTableSource::read() const { return std::make_unique<View>(*this); }

namespace {

class DatabaseTables final : public Tables {
public:
    explicit DatabaseTables(jet::Database db) : db_(std::move(db)) {}
    std::vector<std::u16string> tableNames() const override { return db_.tableNames(false); }
    const jet::TableDef* findTable(std::u16string_view name) const override { return db_.findTable(name); }
    void scan(const jet::TableDef& table, const std::function<void(const jet::StoredRow&)>& row) const override {
        db_.forEachStoredRow(table, row);
    }
    bool scanPages(const jet::TableDef& table, jet::format::RowBatches& rows) const override {
        db_.forEachRowBatch(table, rows);
        // True even when the table has no rows: it tells the caller that the pages were read and
        // scan() is not needed.
        return true;
    }

private:
    jet::Database db_;
};

// Borrows the file and never closes it; that stays with whoever opened it.
class FileSource final : public TableSource {
public:
    explicit FileSource(std::FILE* file) : file_(file) {}
    std::unique_ptr<Tables> read() const override {
        return std::make_unique<DatabaseTables>(jet::Database::reading(file_));
    }
    // Lays out 8 bytes of size, 16 of times and then the first page. After false, `out` may be
    // partly filled and must not be used as a stamp.
    bool stamp(std::vector<uint8_t>& out) const override {
        // On Windows the connection's handle denies writers, so the file
        // cannot change while it is open; the write time there counts in
        // seconds. Elsewhere it counts in nanoseconds, and any write moves it.
#ifdef _WIN32
        struct _stat64 status;
        if (_fstat64(_fileno(file_), &status) != 0) return false;
        const int64_t times[2] = {int64_t(status.st_mtime), 0};
#else
        struct stat status;
        if (fstat(fileno(file_), &status) != 0) return false;
        const int64_t times[2] = {int64_t(status.st_mtim.tv_sec), int64_t(status.st_mtim.tv_nsec)};
#endif
        const uint64_t size = uint64_t(status.st_size);
        out.resize(sizeof size + sizeof times + jet::format::kPageSize);
        std::memcpy(out.data(), &size, sizeof size);
        std::memcpy(out.data() + sizeof size, times, sizeof times);
        uint8_t* firstPage = out.data() + sizeof size + sizeof times;
        // Moves the file's read position. A file shorter than one page gives no stamp, since the
        // read must fill the page.
        return std::fseek(file_, 0, SEEK_SET) == 0 &&
               std::fread(firstPage, 1, jet::format::kPageSize, file_) == jet::format::kPageSize;
    }

private:
    std::FILE* file_;
};

// Keeps the bytes so that read() can be called repeatedly. It has no stamp of its own, so the
// inherited one returns false.
class BytesSource final : public TableSource {
public:
    explicit BytesSource(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {}
    std::unique_ptr<Tables> read() const override { return std::make_unique<DatabaseTables>(jet::Database(bytes_)); }

private:
    std::vector<uint8_t> bytes_;
};

}  // namespace

std::unique_ptr<TableSource> fileSource(std::FILE* file) { return std::make_unique<FileSource>(file); }

std::unique_ptr<TableSource> bytesSource(std::vector<uint8_t> bytes) {
    return std::make_unique<BytesSource>(std::move(bytes));
}

}  // namespace jet::query
