/*
 * Runs a query to its end when opened and then serves every move and read from the answer it
 * holds, without going back to the connection. Both ways of opening meet in run(), which finishes
 * by noting raw pointers into the answer's store for the header's textAt(). close() drops those
 * pointers together with the answer and the remembered column lookups, since all of them describe
 * the same store.
 */
#include "jet/query/record_set.h"

#include <algorithm>
#include <limits>

#include "jet/query/collation.h"
#include "jet/query/execute.h"
#include "jet/query/text.h"

namespace jet::query {

Outcome RecordSet::open(const Connection& connection, std::u16string_view query) noexcept {
    return run(connection, query, {});
}

Outcome RecordSet::open(const Connection& connection, const Command& command) noexcept {
    return run(connection, command.text(), command.parameters());
}

Outcome RecordSet::run(const Connection& connection, std::u16string_view query,
                       std::span<const std::u16string> parameters) noexcept {
    // Done before the query runs, so that the old answer's store can be filled again through
    // space_, and so that a failure below leaves the set closed.
    close();
    return guard([&] {
        if (!connection.isOpen()) throw QueryError(u"The connection is not open.");
        const SelectQuery parsed = parseQuery(query);
        QueryResult result = connection.run(parsed, parameters, space_);
        // At most 2147483646 rows pass, so the count and the position just after the last row both
        // fit an int32_t.
        if (result.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max() - 1))
            throw QueryError(u"The result has more rows than a record set can count.");
        result_ = std::move(result);
        position_ = 0;
        count_ = static_cast<int32_t>(result_.size());
        if (result_.store) {
            // Taken from result_ only after the move above; they hold as long as result_ keeps
            // this store unchanged.
            cells_ = result_.store->cellData();
            texts_ = result_.store->textData();
            picked_ = result_.picked ? result_.rows.data() : nullptr;
            width_ = result_.store->columns().size();
        }
        open_ = true;
    });
}

void RecordSet::close() noexcept {
    open_ = false;
    count_ = -1;
    // Only a store that nothing else holds may be refilled by the next query; a shared one is
    // merely let go, as its other holders still read it.
    if (result_.store && result_.store.use_count() == 1) space_.answer = std::move(result_.store);
    result_ = {};
    position_ = 0;
    cells_ = nullptr;
    texts_ = nullptr;
    picked_ = nullptr;
    width_ = 0;
    for (Recent& r : recent_) r = {};
}

Outcome RecordSet::cannotMove(int32_t k) const noexcept {
    if (!open_) return Outcome::failure(u"The record set is not open.");
    return guard([&] {
        throw QueryError(u"Cannot move to row " + fromUtf8(std::to_string(k)) + u": the result has " +
                         fromUtf8(std::to_string(result_.size())) + u" rows.");
    });
}

bool RecordSet::hasCurrentRow() const noexcept { return open_ && position_ >= 0 && position_ < recordCount(); }

// Needs an open result. The exact spelling is tried over all columns before sameName(), so with
// columns "ID" and "Id", asking for "Id" gives 1, not 0.
size_t RecordSet::columnIndex(std::u16string_view column) const noexcept {
    if (const size_t recent = recentIndex(column); recent != kUnknown) return recent;
    const auto& columns = result_.store->columns();
    size_t index = 0;
    while (index < columns.size() && columns[index] != column) ++index;
    for (size_t i = 0; i < columns.size() && index == columns.size(); ++i)
        if (collation::sameName(columns[i], column)) index = i;
    if (index < columns.size()) {
        try {
            // Remembers the spelling asked for, not the column's own, as recentIndex() compares
            // unit by unit. The two slots are overwritten in turn.
            recent_[nextRecent_] = {std::u16string(column), index};
            nextRecent_ = (nextRecent_ + 1) % std::size(recent_);
        } catch (...) {
            // Not remembered: found again next time.
        }
    }
    return index;
}

const RowStore::Cell* RecordSet::cell(int32_t row, std::u16string_view column) const noexcept {
    if (!open_ || row < 0 || row >= recordCount()) return nullptr;
    const size_t index = columnIndex(column);
    if (index == result_.store->columns().size()) return nullptr;
    return &result_.store->cell(result_.row(size_t(row)), index);
}

Outcome RecordSet::read(std::u16string_view column, jet::Value& value) const noexcept {
    if (!open_) return Outcome::failure(u"The record set is not open.");
    // Checked before the row, so that a null from cell() below can only mean that there is no
    // current row.
    if (columnIndex(column) == result_.store->columns().size())
        return guard([&] { throw QueryError(u"The result has no column \"" + std::u16string(column) + u"\"."); });
    const RowStore::Cell* c = cell(position_, column);
    if (!c) return Outcome::failure(u"There is no current row.");
    return guard([&] { value = result_.store->value(*c); });
}

}  // namespace jet::query
