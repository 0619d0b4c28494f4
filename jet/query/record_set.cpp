#include "jet/query/record_set.h"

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
        QueryResult result = execute(*connection.source(), parseQuery(query), parameter);
        if (result.rows.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max() - 1))
            throw QueryError(u"The result has more rows than a record set can count.");
        columns_ = std::move(result.columns);
        rows_ = std::move(result.rows);
        position_ = 0;
        open_ = true;
    });
}

void RecordSet::close() noexcept {
    open_ = false;
    columns_.clear();
    rows_.clear();
    position_ = 0;
}

int32_t RecordSet::recordCount() const noexcept { return open_ ? static_cast<int32_t>(rows_.size()) : -1; }

Outcome RecordSet::move(int32_t k) noexcept {
    if (!open_) return Outcome::failure(u"The record set is not open.");
    if (k < -1 || k > recordCount())
        return guard([&] {
            throw QueryError(u"Cannot move to row " + fromUtf8(std::to_string(k)) + u": the result has " +
                             fromUtf8(std::to_string(rows_.size())) + u" rows.");
        });
    position_ = k;
    return Outcome::success();
}

bool RecordSet::hasCurrentRow() const noexcept {
    return open_ && position_ >= 0 && position_ < recordCount();
}

Outcome RecordSet::read(std::u16string_view column, jet::Value& value) const noexcept {
    return guard([&] {
        if (!open_) throw QueryError(u"The record set is not open.");
        size_t index = columns_.size();
        for (size_t i = 0; i < columns_.size() && index == columns_.size(); ++i)
            if (collation::sameName(columns_[i], column)) index = i;
        if (index == columns_.size())
            throw QueryError(u"The result has no column \"" + std::u16string(column) + u"\".");
        if (!hasCurrentRow()) throw QueryError(u"There is no current row.");
        value = rows_[position_][index];
    });
}

}  // namespace jet::query
