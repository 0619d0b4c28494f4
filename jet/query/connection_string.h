// OLE DB connection strings as the Jet 4 provider takes them:
//   "Provider=Microsoft.Jet.OLEDB.4.0; Data Source=<path>[;Jet OLEDB:Database Password=<pw>;]"
// Pairs are separated by ";"; keys compare in any letter case, blanks around
// keys and values are dropped, empty pairs are skipped. The provider must be
// Jet 4 and a data source must be named; any other key is an error, so that
// a setting this engine would silently ignore is never accepted.
#pragma once

#include <string>
#include <string_view>

namespace jet::query {

struct ConnectionSettings {
    std::u16string dataSource;
    std::u16string password;  // empty when not given
};

// Throws QueryError.
ConnectionSettings parseConnectionString(std::u16string_view text);

}  // namespace jet::query
