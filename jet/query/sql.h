// The query texts this engine understands, and nothing more:
//
//   select * from T order by C [ASC|DESC]
//   select * from T where C like ? order by C [ASC|DESC]
//   select * from T where C in (?, ?, ...) order by C [ASC|DESC]
//   select * from T where C = ? [or C = ? ...] order by C [ASC|DESC]
//
// The last two are one query: the rows whose C equals any of the bound
// values; every "or" must name the same column as the first "=".
//
// Keywords in any letter case; blanks (space, tab, CR, LF) between the words
// in any number, and none needed around "*" and "?"; T and C plain names
// (letters, digits, "_", any non-ASCII character) or any text in brackets.
// A missing direction means ASC. Anything else is a QueryError whose
// description says what was expected where.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace jet::query {

struct SelectQuery {
    std::u16string table;
    std::optional<std::u16string> likeColumn;   // set for "where C like ?"
    std::optional<std::u16string> equalColumn;  // set for "where C in (?, ...)" and "where C = ? or ..."
    size_t parameters = 0;                      // the "?" the query holds, each a bound value
    std::u16string orderColumn;
    bool descending = false;
};

SelectQuery parseQuery(std::u16string_view text);

}  // namespace jet::query
