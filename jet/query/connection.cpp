#include "jet/query/connection.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "base/file.h"
#include "base/text.h"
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
    return _wfsopen(base::toWide(path).c_str(), L"rb", _SH_DENYWR);
#else
    return std::fopen(toUtf8(path).c_str(), "rb");
#endif
}

// Whether the database that `open` gives is one the connection may use;
// `what` names the file in the description of a failure. As the Jet engine
// does, a database with a password opens only with that password, letter
// case included; one without a password takes any.
template <class Open>
void checkOpens(Open open, std::u16string_view password, const std::u16string& what) {
    std::u16string stored;
    try {
        stored = open().header().password;
    } catch (const jet::FormatError& e) {
        throw QueryError(what + u" is not a usable Jet 4 database: " + fromUtf8(e.what()));
    }
    if (!stored.empty() && stored != password)
        throw QueryError(password.empty() ? u"The database has a password, and the connection string gives none."
                                          : u"The password that the connection string gives is not the database's.");
}
}  // namespace

Connection::~Connection() { close(); }

void Connection::keepReads(bool keep) noexcept {
    keepReads_ = keep;
    kept_ = {};
}

QueryResult Connection::run(const SelectQuery& query, std::span<const std::u16string> parameters,
                            QuerySpace& space) const {
    if (!source_) throw QueryError(u"The connection is not open.");
    std::vector<uint8_t> stamp;
    if (!keepReads_ || !source_->stamp(stamp)) {
        kept_ = {};
        return execute(*source_->read(), query, parameters, space);
    }
    if (!kept_.tables || stamp != kept_.stamp) {
        kept_ = {};
        kept_.tables = source_->read();
        kept_.stamp = std::move(stamp);
    }
    const Tables& tables = *kept_.tables;
    const jet::TableDef& table = findTable(tables, query.table);
    for (KeptTable& kept : kept_.rows)
        if (kept.table == &table) return execute(kept, query, parameters);
    // A table queried once is read as a single query needs it; from its
    // second query on, whole, for every later one to pick from.
    if (std::find(kept_.queried.begin(), kept_.queried.end(), &table) == kept_.queried.end()) {
        kept_.queried.push_back(&table);
        return execute(tables, query, parameters, space);
    }
    KeptTable kept;
    keepTable(tables, query, kept);
    kept_.rows.push_back(std::move(kept));
    return execute(kept_.rows.back(), query, parameters);
}

void Connection::close() noexcept {
    kept_ = {};
    source_.reset();
    file_.close();
}

Outcome Connection::open(std::u16string_view connectionString) noexcept {
    close();
    return guard([&] {
        const ConnectionSettings settings = parseConnectionString(connectionString);
        base::File file(openForReading(settings.dataSource));
        if (!file)
            throw QueryError(u"The database file \"" + settings.dataSource +
                             u"\" cannot be opened: it is missing or not readable.");
        // Stdio's buffer would only copy the pages once more.
        std::setvbuf(file.get(), nullptr, _IONBF, 0);
        // Read once to see that it is a database the password opens; every
        // query reads it again through the same handle, so the bytes are
        // those of the very file that stays locked, and a path in any
        // script works on Windows (no ANSI conversion on the way).
        const std::u16string what = u"The file \"" + settings.dataSource + u"\"";
        checkOpens([&] { return jet::Database::reading(file.get()); }, settings.password, what);
        source_ = fileSource(file.get());
        file_ = std::move(file);
    });
}

Outcome Connection::open(std::vector<uint8_t> fileBytes, std::u16string_view password) noexcept {
    close();
    return guard([&] {
        checkOpens([&] { return jet::Database(fileBytes); }, password, u"The database");
        source_ = bytesSource(std::move(fileBytes));
    });
}

Outcome Connection::open(std::unique_ptr<TableSource> source) noexcept {
    close();
    if (!source) return Outcome::failure(u"No tables to connect to.");
    source_ = std::move(source);
    return Outcome::success();
}

}  // namespace jet::query
