#include "jet/query/connection.h"

#include <optional>
#include <vector>

#include "jet/format/header.h"
#include "jet/query/connection_string.h"
#include "jet/query/text.h"

#ifdef _WIN32
#include <share.h>
#endif

namespace jet::query {

namespace {
std::FILE* openForReading(const std::u16string& path) {
#ifdef _WIN32
    // Readers may share the file (a second copy of the program opens the
    // same catalogue); writers may not.
    static_assert(sizeof(wchar_t) == sizeof(char16_t));
    const std::wstring wide(path.begin(), path.end());
    return _wfsopen(wide.c_str(), L"rb", _SH_DENYWR);
#else
    return std::fopen(toUtf8(path).c_str(), "rb");
#endif
}

// Reads the file through the handle the connection keeps, so the bytes are
// those of the very file that stays locked, and a path in any script works
// on Windows (no ANSI conversion on the way).
std::vector<uint8_t> readAll(std::FILE* file) {
    std::vector<uint8_t> bytes;
    uint8_t chunk[1 << 16];
    size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) bytes.insert(bytes.end(), chunk, chunk + got);
    if (std::ferror(file)) throw QueryError(u"The database file could not be read.");
    return bytes;
}

// The tables of a database file's bytes; `what` names the file in the
// description of a failure. As the Jet engine does, a database with a
// password opens only with that password, letter case included; one
// without a password takes any.
std::unique_ptr<TableSource> openDatabase(std::vector<uint8_t> bytes, std::u16string_view password,
                                          const std::u16string& what) {
    std::optional<jet::Database> database;
    try {
        database.emplace(std::move(bytes));
    } catch (const jet::FormatError& e) {
        throw QueryError(what + u" is not a usable Jet 4 database: " + fromUtf8(e.what()));
    }
    const std::u16string& stored = database->header().password;
    if (!stored.empty() && stored != password)
        throw QueryError(password.empty() ? u"The database has a password, and the connection string gives none."
                                          : u"The password that the connection string gives is not the database's.");
    return databaseSource(std::move(*database));
}
}  // namespace

Connection::~Connection() { close(); }

void Connection::close() noexcept {
    cache_.clear();
    source_.reset();
    if (file_) std::fclose(file_);
    file_ = nullptr;
}

Outcome Connection::open(std::u16string_view connectionString) noexcept {
    close();
    return guard([&] {
        const ConnectionSettings settings = parseConnectionString(connectionString);
        std::FILE* file = openForReading(settings.dataSource);
        if (!file)
            throw QueryError(u"The database file \"" + settings.dataSource +
                             u"\" cannot be opened: it is missing or not readable.");
        try {
            source_ = openDatabase(readAll(file), settings.password, u"The file \"" + settings.dataSource + u"\"");
        } catch (...) {
            std::fclose(file);
            throw;
        }
        file_ = file;
    });
}

Outcome Connection::open(std::vector<uint8_t> fileBytes, std::u16string_view password) noexcept {
    close();
    return guard([&] { source_ = openDatabase(std::move(fileBytes), password, u"The database"); });
}

Outcome Connection::open(std::unique_ptr<TableSource> source) noexcept {
    close();
    if (!source) return Outcome::failure(u"No tables to connect to.");
    source_ = std::move(source);
    return Outcome::success();
}

}  // namespace jet::query
