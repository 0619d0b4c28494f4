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
#include <string_view>
#include <vector>

#include "base/file.h"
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
    // Opens on the bytes of a database file as open() does once it has read
    // the file, `password` being the connection string's (fuzzing); holds no file.
    Outcome open(std::vector<uint8_t> fileBytes, std::u16string_view password) noexcept;
    // Opens on tables that are already in memory (tests, fuzzing); holds no file.
    Outcome open(std::unique_ptr<TableSource> source) noexcept;
    void close() noexcept;

    bool isOpen() const noexcept { return source_ != nullptr; }
    // Where every query reads its table afresh.
    const TableSource* source() const noexcept { return source_.get(); }

private:
    std::unique_ptr<TableSource> source_;
    base::File file_;
};

}  // namespace jet::query
