#include "jet/query/connection.h"

#include <cstdio>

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

}  // namespace

Connection::~Connection() { close(); }

void Connection::close() noexcept {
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
            // Stdio's buffer would only copy the pages once more.
            std::setvbuf(file, nullptr, _IONBF, 0);
            // Read once to see that it is a database; every query reads it
            // again through the same handle, so the bytes are those of the
            // very file that stays locked, and a path in any script works on
            // Windows (no ANSI conversion on the way).
            try {
                (void)jet::Database::reading(file);
            } catch (const jet::FormatError& e) {
                throw QueryError(u"The file \"" + settings.dataSource + u"\" is not a usable Jet 4 database: " +
                                 fromUtf8(e.what()));
            }
            source_ = fileSource(file);
        } catch (...) {
            std::fclose(file);
            throw;
        }
        file_ = file;
    });
}

Outcome Connection::open(std::unique_ptr<TableSource> source) noexcept {
    close();
    if (!source) return Outcome::failure(u"No tables to connect to.");
    source_ = std::move(source);
    return Outcome::success();
}

}  // namespace jet::query
