/*
 * Reads a connection string in one pass: each round cuts the leading pair off the text, trims both
 * halves and matches the key against the known ones. The pieces are views into the caller's text,
 * copied only into the settings or an error message. Whether a provider and a source were named is
 * checked after the last pair, so pairs may come in any order.
 */
#include "jet/query/connection_string.h"

#include "jet/query/collation.h"
#include "jet/query/outcome.h"

namespace jet::query {

namespace {
constexpr std::u16string_view kProviderKey = u"Provider";
constexpr std::u16string_view kJetProvider = u"Microsoft.Jet.OLEDB.4.0";
constexpr std::u16string_view kDataSourceKey = u"Data Source";
constexpr std::u16string_view kPasswordKey = u"Jet OLEDB:Database Password";

std::u16string_view trim(std::u16string_view s) {
    const auto blank = [](char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; };
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    return s;
}
}  // namespace

ConnectionSettings parseConnectionString(std::u16string_view text) {
    ConnectionSettings settings;
    bool haveProvider = false, haveSource = false;
    while (!text.empty()) {
        const size_t end = text.find(u';');
        const std::u16string_view pair = text.substr(0, end);
        // Without the npos case, end + 1 would wrap to 0 and the last pair would be read again
        // forever.
        text = end == std::u16string_view::npos ? std::u16string_view{} : text.substr(end + 1);
        if (trim(pair).empty()) continue;
        // Only the first equals sign splits: "Data Source=a=b.mdb" gives the value "a=b.mdb".
        // Quotes have no meaning, so a semicolon ends a value even between them.
        const size_t eq = pair.find(u'=');
        if (eq == std::u16string_view::npos)
            throw QueryError(u"The connection string holds \"" + std::u16string(trim(pair)) +
                             u"\", which is not of the form key=value.");
        const std::u16string_view key = trim(pair.substr(0, eq));
        const std::u16string_view value = trim(pair.substr(eq + 1));
        if (collation::sameName(key, kProviderKey)) {
            if (!collation::sameName(value, kJetProvider))
                throw QueryError(u"The provider \"" + std::u16string(value) +
                                 u"\" is not available; only Microsoft.Jet.OLEDB.4.0 is.");
            haveProvider = true;
        } else if (collation::sameName(key, kDataSourceKey)) {
            // A repeated key replaces the earlier value.
            settings.dataSource = value;
            haveSource = true;
        } else if (collation::sameName(key, kPasswordKey)) {
            settings.password = value;
        } else {
            throw QueryError(u"The connection string setting \"" + std::u16string(key) + u"\" is not supported.");
        }
    }
    if (!haveProvider) throw QueryError(u"The connection string names no provider.");
    // "Data Source=;" sets haveSource but leaves the path empty, hence both tests.
    if (!haveSource || settings.dataSource.empty())
        throw QueryError(u"The connection string names no data source (database file).");
    return settings;
}

}  // namespace jet::query
