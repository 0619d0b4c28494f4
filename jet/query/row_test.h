// Whether a row is one a query selects, tested on the one column its
// "where" names.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "jet/format/memo.h"
#include "jet/format/rows.h"
#include "jet/query/collation.h"
#include "jet/query/sql.h"

namespace jet::query {

// LIKE with the one parameter, or equality, under the collation, with any
// of the parameters (its key among theirs).
class RowTest {
public:
    // `parameters` are as many as `query` has (checked before).
    RowTest(const SelectQuery& query, std::span<const std::u16string> parameters);

    const collation::LikePattern* pattern() const { return pattern_ ? &*pattern_ : nullptr; }
    bool selects(std::u16string_view value);
    // The same for the value of Text or Memo column `column` that a
    // RowFrame located in a row of `table`; a null selects nothing. The
    // name search's test, one literal, reads a text where the row keeps it,
    // plain or compressed, folding each unit as it comes; any other test
    // has the text decoded into a scratch text of its own first.
    bool selects(const jet::format::TableReading& table, size_t column, const jet::format::StoredValue& stored,
                 const jet::format::LongValueOwner& owner);

private:
    std::optional<collation::LikePattern> pattern_;
    std::vector<std::vector<uint32_t>> keys_;
    std::vector<uint32_t> key_;
    std::u16string scratch_;
};

}  // namespace jet::query
