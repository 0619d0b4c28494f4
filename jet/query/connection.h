// A connection to one Jet 4 database, opened from an OLE DB connection
// string (see connection_string.h).
//
// While it is open the connection keeps the database file open for reading,
// as the Jet engine does: on Windows the handle denies writers, so another
// program cannot rewrite the file meanwhile (an exclusive open fails).
//
// Database passwords: the reader cannot see whether a file has one, so a
// password in the connection string is accepted and not checked. For a
// database without a password (the catalogue) that is what Jet 4 does too;
// a file that has one opens all the same, read-only.
#pragma once

#include <cstdio>
#include <memory>
#include <string_view>

#include "jet/query/outcome.h"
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
    // Opens on tables that are already in memory (tests, fuzzing); holds no file.
    Outcome open(std::unique_ptr<TableSource> source) noexcept;
    void close() noexcept;

    bool isOpen() const noexcept { return source_ != nullptr; }
    // Where every query reads its table afresh.
    const TableSource* source() const noexcept { return source_.get(); }

private:
    std::unique_ptr<TableSource> source_;
    std::FILE* file_ = nullptr;
};

}  // namespace jet::query
