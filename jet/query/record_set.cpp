#include "jet/query/record_set.h"

#include <algorithm>
#include <limits>

#include "jet/query/collation.h"
#include "jet/query/execute.h"
#include "jet/query/text.h"

namespace jet::query {

Outcome RecordSet::open(const Connection& connection, std::u16string_view query) noexcept {
    return run(connection, query, std::nullopt);
}

Outcome RecordSet::open(const Connection& connection, const Command& command) noexcept {
    return run(connection, command.text(), command.parameter());
}

Outcome RecordSet::run(const Connection& connection, std::u16string_view query,
                       const std::optional<std::u16string>& parameter) noexcept {
    close();
    return guard([&] {
        if (!connection.isOpen()) throw QueryError(u"The connection is not open.");
        QueryResult result = execute(*connection.source(), connection.cache(), parseQuery(query), parameter);
        if (result.rows.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max() - 1))
            throw QueryError(u"The result has more rows than a record set can count.");
        result_ = std::move(result);
        position_ = 0;
        open_ = true;
    });
}

void RecordSet::close() noexcept {
    open_ = false;
    result_ = {};
    position_ = 0;
}

int32_t RecordSet::recordCount() const noexcept { return open_ ? static_cast<int32_t>(result_.rows.size()) : -1; }

Outcome RecordSet::move(int32_t k) noexcept {
    if (!open_) return Outcome::failure(u"The record set is not open.");
    if (k < -1 || k > recordCount())
        return guard([&] {
            throw QueryError(u"Cannot move to row " + fromUtf8(std::to_string(k)) + u": the result has " +
                             fromUtf8(std::to_string(result_.rows.size())) + u" rows.");
        });
    position_ = k;
    return Outcome::success();
}

bool RecordSet::hasCurrentRow() const noexcept {
    return open_ && position_ >= 0 && position_ < recordCount();
}

size_t RecordSet::columnIndex(std::u16string_view column) const noexcept {
    // Exact names first: this runs for every value read.
    const auto& columns = *result_.columns;
    size_t index = 0;
    for (; index < columns.size(); ++index) {
        const std::u16string& c = columns[index];
        if (c.size() != column.size()) continue;
        size_t i = 0;
        while (i < c.size() && c[i] == column[i]) ++i;
        if (i == c.size()) break;
    }
    for (size_t i = 0; i < columns.size() && index == columns.size(); ++i)
        if (collation::sameName(columns[i], column)) index = i;
    return index;
}

const jet::Value* RecordSet::field(std::u16string_view column) const noexcept {
    if (!hasCurrentRow()) return nullptr;
    const size_t index = columnIndex(column);
    return index < result_.columns->size() ? result_.row(position_) + index : nullptr;
}

Outcome RecordSet::read(std::u16string_view column, jet::Value& value) const noexcept {
    if (!open_) return Outcome::failure(u"The record set is not open.");
    if (columnIndex(column) == result_.columns->size())
        return guard([&] { throw QueryError(u"The result has no column \"" + std::u16string(column) + u"\"."); });
    const jet::Value* v = field(column);
    if (!v) return Outcome::failure(u"There is no current row.");
    return guard([&] { value = *v; });
}

}  // namespace jet::query
