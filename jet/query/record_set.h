// A result opened the way the program opens every one: a client-side static
// cursor, so the whole answer is fixed at open, the count is exact and any
// row can be reached by its position. The result keeps its rows alive;
// closing the connection afterwards leaves it intact.
//
// Every operation reports failure through its Outcome; none throws.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "jet/query/connection.h"
#include "jet/query/execute.h"
#include "jet/query/outcome.h"

namespace jet::query {

// A query text with its bound input parameters, texts, in the order of the
// query's "?".
class Command {
public:
    void setText(std::u16string text) { text_ = std::move(text); }
    // The one parameter of a query that has one.
    void setParameter(std::u16string value) {
        parameters_.clear();
        parameters_.push_back(std::move(value));
    }
    void addParameter(std::u16string value) { parameters_.push_back(std::move(value)); }
    void clearParameter() { parameters_.clear(); }
    const std::u16string& text() const { return text_; }
    // The first parameter, when there is one.
    std::optional<std::u16string> parameter() const {
        return parameters_.empty() ? std::nullopt : std::optional<std::u16string>(parameters_.front());
    }
    const std::vector<std::u16string>& parameters() const { return parameters_; }

private:
    std::u16string text_;
    std::vector<std::u16string> parameters_;
};

class RecordSet {
public:
    // Closes the open result first; on failure the record set stays closed.
    Outcome open(const Connection& connection, std::u16string_view query) noexcept;
    Outcome open(const Connection& connection, const Command& command) noexcept;
    void close() noexcept;

    bool isOpen() const noexcept { return open_; }
    // Rows of the open result; −1 when none is open.
    int32_t recordCount() const noexcept { return count_; }

    // Moves to k rows after the first: 0..n−1 a row, n after the last row,
    // −1 before the first (neither leaves a current row). Other k: failure,
    // the position unchanged.
    Outcome move(int32_t k) noexcept {
        if (!open_ || k < -1 || k > count_) return cannotMove(k);
        position_ = k;
        return Outcome::success();
    }
    bool hasCurrentRow() const noexcept;

    // The current row's value of a column (names in any letter case); a
    // failure when there is no current row or no such column.
    Outcome read(std::u16string_view column, jet::Value& value) const noexcept;
    // The current row's text in a column, without a copy: valid until the
    // next open or close. The empty text for a null; nothing where read
    // fails and for a value that is not a text.
    std::optional<std::u16string_view> text(std::u16string_view column) const noexcept {
        return textAt(position_, column);
    }
    // The same for row k (0..n−1) without moving to it; nothing for any other k.
    // Here in the header: a reader asks for it row after row, column after column.
    std::optional<std::u16string_view> textAt(int32_t k, std::u16string_view column) const noexcept {
        if (k < 0 || k >= count_) return std::nullopt;
        size_t index = kUnknown;
        for (const Recent& r : recent_)
            if (r.index != kUnknown && sameUnits(r.name, column)) index = r.index;
        if (index == kUnknown) index = columnIndex(column);
        const RowStore& store = *result_.store;
        if (index == store.columns().size()) return std::nullopt;
        const RowStore::Cell& c = store.cell(result_.row(size_t(k)), index);
        if (c.kind != RowStore::Kind::Text && c.kind != RowStore::Kind::Null) return std::nullopt;
        return store.text(c);
    }

private:
    static constexpr size_t kUnknown = SIZE_MAX;
    // A column's name is a few units: compared in place, with no call.
    static bool sameUnits(std::u16string_view a, std::u16string_view b) noexcept {
        if (a.size() != b.size()) return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (a[i] != b[i]) return false;
        return true;
    }
    size_t columnIndex(std::u16string_view column) const noexcept;  // the column count when none
    Outcome cannotMove(int32_t k) const noexcept;
    const RowStore::Cell* cell(int32_t row, std::u16string_view column) const noexcept;
    Outcome run(const Connection& connection, std::u16string_view query,
                std::span<const std::u16string> parameters) noexcept;

    bool open_ = false;
    QueryResult result_;
    QuerySpace space_;
    int32_t position_ = 0;
    int32_t count_ = -1;  // result_.size(), or −1 while closed
    // The columns last asked for, by name: a reader asks for the same few
    // over and over, row after row.
    struct Recent {
        std::u16string name;
        size_t index = kUnknown;
    };
    mutable Recent recent_[2];
    mutable size_t nextRecent_ = 0;
};

}  // namespace jet::query
