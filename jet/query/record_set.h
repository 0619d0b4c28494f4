// A result opened the way the program opens every one: a client-side static
// cursor, so the whole answer is fixed at open, the count is exact and any
// row can be reached by its position. The result keeps its rows alive;
// closing the connection afterwards leaves it intact.
//
// Every operation reports failure through its Outcome; none throws.
#pragma once

#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>
#if defined(__i386__) || defined(__x86_64__) || defined(_M_IX86) || defined(_M_X64)
#include <xmmintrin.h>
#endif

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
    RecordSet() = default;
    // It notes where its answer's rows lie: a copy would point into the
    // original's.
    RecordSet(const RecordSet&) = delete;
    RecordSet& operator=(const RecordSet&) = delete;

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
        size_t index = recentIndex(column);
        if (index == kUnknown) {
            index = columnIndex(column);
            if (index == width_) return std::nullopt;
        }
        // Straight to the cell through what open() noted: a reader walks
        // the answer's rows in order, and only its loads of the cells and
        // texts themselves should stand between one row and the next.
        const RowStore::Cell& c = cells_[storeRow(k) * width_ + index];
#if defined(__i386__) || defined(__x86_64__) || defined(_M_IX86) || defined(_M_X64)
        // The answer's rows lie too far apart for a cache, and a reader asks
        // for them one after another: the cell of a row further on, and the
        // text of a nearer one whose cell was asked for before, are asked of
        // memory now, so that their loads overlap instead of each row waiting
        // for its own. Any order of rows, up or down, is followed. Written
        // here rather than in a function of its own: GCC takes a function
        // whose only work is a hint for one without effect, and drops its call.
        if (count_ - k > kCellsAhead)
            _mm_prefetch(reinterpret_cast<const char*>(cells_ + storeRow(k + kCellsAhead) * width_ + index),
                         _MM_HINT_T0);
        if (count_ - k > kTextsAhead) {
            const RowStore::Cell& ahead = cells_[storeRow(k + kTextsAhead) * width_ + index];
            if (ahead.kind == RowStore::Kind::Text)
                _mm_prefetch(reinterpret_cast<const char*>(texts_ + ahead.bits), _MM_HINT_T0);
        }
#endif
        if (c.kind != RowStore::Kind::Text && c.kind != RowStore::Kind::Null) return std::nullopt;
        return std::u16string_view(texts_ + c.bits, c.length);
    }

private:
    static constexpr size_t kUnknown = SIZE_MAX;
    // How many rows ahead textAt() asks for a cell and for a text.
    static constexpr int32_t kCellsAhead = 64, kTextsAhead = 24;
    size_t storeRow(int32_t k) const noexcept { return picked_ ? size_t(picked_[k]) : size_t(k); }
    // A column's name is a few units: compared in place, with no call, a
    // name of 2 to 8 units as two words from each end that overlap in the
    // middle, so that a lookup row after row stays a handful of steps.
    static bool sameUnits(std::u16string_view a, std::u16string_view b) noexcept {
        const size_t n = a.size();
        if (n != b.size()) return false;
        if (n >= 4 && n <= 8) return sameEnds<uint64_t>(a.data(), b.data(), n);
        if (n >= 2 && n < 4) return sameEnds<uint32_t>(a.data(), b.data(), n);
        for (size_t i = 0; i < n; ++i)
            if (a[i] != b[i]) return false;
        return true;
    }
    template <class Word>
    static bool sameEnds(const char16_t* a, const char16_t* b, size_t n) noexcept {
        constexpr size_t kUnits = sizeof(Word) / sizeof(char16_t);
        Word a0, b0, a1, b1;
        std::memcpy(&a0, a, sizeof a0);
        std::memcpy(&b0, b, sizeof b0);
        std::memcpy(&a1, a + n - kUnits, sizeof a1);
        std::memcpy(&b1, b + n - kUnits, sizeof b1);
        return ((a0 ^ b0) | (a1 ^ b1)) == 0;
    }
    // The index of a column asked for lately, kUnknown when it was not.
    size_t recentIndex(std::u16string_view column) const noexcept {
        for (const Recent& r : recent_)
            if (r.index != kUnknown && sameUnits(r.name, column)) return r.index;
        return kUnknown;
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
    // The open answer's store as textAt() reads it: its cells, its texts,
    // the store row of each answer row (none when they are the same) and
    // the columns of a row. They stay put while result_ holds the store.
    const RowStore::Cell* cells_ = nullptr;
    const char16_t* texts_ = nullptr;
    const uint32_t* picked_ = nullptr;
    size_t width_ = 0;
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
