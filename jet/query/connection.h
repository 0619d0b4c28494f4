// A connection to one Jet 4 database, opened from an OLE DB connection
// string (see connection_string.h).
//
// While it is open the connection keeps the database file open for reading,
// as the Jet engine does: on Windows the handle denies writers, so another
// program cannot rewrite the file meanwhile (an exclusive open fails).
//
// Database passwords are checked as Jet 4 checks them: a file whose header
// holds one opens only when the connection string gives the same password;
// a file without one (the catalogue) opens with any password or none.
#pragma once

#include <cstdio>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "base/file.h"
#include "jet/query/execute.h"
#include "jet/query/outcome.h"
#include "jet/query/sql.h"
#include "jet/query/table_source.h"

namespace jet::query {

class Connection {
public:
    Connection() = default;
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Closes an open connection first. On failure the connection stays closed.
    Outcome open(std::u16string_view connectionString) noexcept;
    // Opens on the bytes of a database file as open() does once it has read
    // the file, `password` being the connection string's (fuzzing); holds no file.
    Outcome open(std::vector<uint8_t> fileBytes, std::u16string_view password) noexcept;
    // Opens on tables that are already in memory (tests, fuzzing); holds no file.
    Outcome open(std::unique_ptr<TableSource> source) noexcept;
    void close() noexcept;

    bool isOpen() const noexcept { return source_ != nullptr; }
    // Where the tables come from.
    const TableSource* source() const noexcept { return source_.get(); }

    // Runs `query` on the tables as they stand now. While the source proves
    // them unchanged (its stamp, taken before every query, is the one of the
    // last), what an earlier query read stands in for them: the catalogue
    // and table definitions from the first, each table's rows, decoded
    // whole, from the second query of that table. Any change of the stamp
    // drops all of it, and the query reads afresh.
    QueryResult run(const SelectQuery& query, std::span<const std::u16string> parameters, QuerySpace& space) const;
    // Whether queries may use what earlier ones read (by default they may).
    void keepReads(bool keep) noexcept;

private:
    std::unique_ptr<TableSource> source_;
    base::File file_;
    bool keepReads_ = true;
    // What the queries since the stamp was taken have read.
    struct Kept {
        std::vector<uint8_t> stamp;
        std::unique_ptr<Tables> tables;
        std::vector<const jet::TableDef*> queried;  // tables read once, to be kept at their next query
        std::vector<KeptTable> rows;
    };
    mutable Kept kept_;
};

}  // namespace jet::query
