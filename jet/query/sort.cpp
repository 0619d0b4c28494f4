#include "jet/query/sort.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <span>

#include "base/text.h"
#include "jet/query/collation.h"
#include "jet/query/row_store.h"

namespace jet::query {

namespace {

using Kind = RowStore::Kind;
using Cell = RowStore::Cell;

// Order of two values of one column; nulls first. Texts by the catalogue's
// collation, the rest by value.
int compareCells(const RowStore& store, const Cell& a, const Cell& b) {
    if (a.kind != b.kind) return a.kind < b.kind ? -1 : 1;
    switch (a.kind) {
    case Kind::Null:
        return 0;
    case Kind::Text:
        return collation::compare(store.text(a), store.text(b));
    case Kind::Boolean:
    case Kind::Integer: {
        const auto x = int64_t(a.bits), y = int64_t(b.bits);
        return x < y ? -1 : (y < x ? 1 : 0);
    }
    case Kind::Double: {
        double x, y;
        std::memcpy(&x, &a.bits, sizeof x);
        std::memcpy(&y, &b.bits, sizeof y);
        return x < y ? -1 : (y < x ? 1 : 0);
    }
    case Kind::Binary: {
        const jet::Value x = store.value(a), y = store.value(b);
        const auto& u = std::get<std::vector<uint8_t>>(x);
        const auto& v = std::get<std::vector<uint8_t>>(y);
        return u < v ? -1 : (v < u ? 1 : 0);
    }
    }
    return 0;
}

// Sort keys: each text's weights in a byte code whose bytewise order is the
// collation's order, so that a sort compares bytes, never decodes a text
// again. Each ASCII character's weight has a one-byte code of its own
// (even, from 2 up); any other weight takes the odd code between its ASCII
// neighbours followed by the weight itself in four digits of base 255,
// high first, each digit + 1. The codes of different weights first differ
// where they begin, so two keys first differ at the first character whose
// weights differ, and a text that is the start of another has the shorter
// key. No byte of a key is 0: a key padded with zeros orders as the key
// itself, so keys compare eight bytes at a time as numbers.
class SortKeys {
public:
    SortKeys() {
        for (char32_t c = 0; c < 128; ++c) ascii_[c] = collation::weight(collation::fold(c));
        std::array<uint32_t, 128> sorted = ascii_;
        std::sort(sorted.begin(), sorted.end());
        distinct_.assign(sorted.begin(), std::unique(sorted.begin(), sorted.end()));
        for (size_t c = 0; c < 128; ++c) code_[c] = exact(ascii_[c]);
    }

    // Appends the key of `text` eight bytes a word, high first, the last
    // word padded with 0.
    void append(std::u16string_view text, std::vector<uint64_t>& words) const {
        uint64_t word = 0;
        int bytes = 0;
        auto put = [&](uint8_t b) {
            word = word << 8 | b;
            if (++bytes == 8) {
                words.push_back(word);
                word = 0;
                bytes = 0;
            }
        };
        for (size_t i = 0; i < text.size();) {
            if (bytes == 0 && i + 8 <= text.size()) {
                // Eight ASCII characters make a word of their own.
                uint64_t whole = 0;
                size_t k = 0;
                for (; k < 8 && text[i + k] < 128; ++k) whole = whole << 8 | code_[text[i + k]];
                if (k == 8) {
                    words.push_back(whole);
                    i += 8;
                    continue;
                }
            }
            if (text[i] < 128) {
                put(code_[text[i++]]);
                continue;
            }
            const uint32_t w = collation::weight(collation::fold(base::nextCodePoint(text, i)));
            const auto at = std::lower_bound(distinct_.begin(), distinct_.end(), w);
            if (at != distinct_.end() && *at == w) {
                put(uint8_t(2 * (at - distinct_.begin() + 1)));
            } else {
                put(uint8_t(2 * (at - distinct_.begin()) + 1));
                // Weights stay below 255^4 (the largest is under 2^27).
                for (uint32_t unit = 255 * 255 * 255; unit != 0; unit /= 255) put(uint8_t(w / unit % 255 + 1));
            }
        }
        if (bytes != 0) words.push_back(word << 8 * (8 - bytes));
    }

private:
    uint8_t exact(uint32_t w) const {
        return uint8_t(2 * (std::lower_bound(distinct_.begin(), distinct_.end(), w) - distinct_.begin() + 1));
    }
    std::array<uint32_t, 128> ascii_{};
    std::array<uint8_t, 128> code_{};
    std::vector<uint32_t> distinct_;
};

const SortKeys& sortKeys() {
    static const SortKeys keys;
    return keys;
}

// Every text's key, eight bytes a word.
class Keys {
public:
    Keys(const RowStore& store, size_t column) : starts_(store.rows() + 1) {
        size_t units = 0;
        for (size_t r = 0; r < store.rows(); ++r) units += store.cell(r, column).length;
        words_.reserve(units / 8 + store.rows());
        const SortKeys& code = sortKeys();
        for (size_t r = 0; r < store.rows(); ++r) {
            starts_[r] = words_.size();
            code.append(store.text(store.cell(r, column)), words_);
        }
        starts_[store.rows()] = words_.size();
    }
    // Word `depth` of row's key; 0 beyond its end.
    uint64_t word(size_t row, size_t depth) const {
        return starts_[row] + depth < starts_[row + 1] ? words_[starts_[row] + depth] : 0;
    }
    // Whether row's key goes on past word `depth`.
    bool beyond(size_t row, size_t depth) const { return starts_[row + 1] - starts_[row] > depth + 1; }

private:
    std::vector<uint64_t> words_;
    std::vector<size_t> starts_;
};

// A row in a text sort: a word of its key.
struct Entry {
    uint64_t word;
    uint32_t row;
};

// Rows in the order of their keys, equal keys in row order, and where each
// run of equal keys begins. Most significant byte first: the entries are
// dealt out by a byte of their word into buckets, in their order, and each
// bucket by the next byte, down to buckets small enough for a comparison
// sort of their words; where a group shares a whole word and a key goes on,
// its entries take their next word and go on the same way. A zero byte
// means that the keys have ended (no key holds one), so such a bucket is a
// run. No key is ever compared beyond a word at a time.
class KeySort {
public:
    KeySort(const Keys& keys, size_t rows) : keys_(keys), entries_(rows), scratch_(rows), runStarts_(rows) {
        for (size_t r = 0; r < rows; ++r) entries_[r] = {keys.word(r, 0), uint32_t(r)};
        if (rows > 0) open_.push_back({0, rows, 0, 0});
        while (!open_.empty()) {
            const Task t = open_.back();
            open_.pop_back();
            if (t.end - t.begin < kSmall)
                compareSort(t);
            else
                deal(t);
        }
    }
    void result(std::vector<uint32_t>& order, std::vector<uint32_t>& runs) const {
        for (size_t k = 0; k < entries_.size(); ++k) {
            order[k] = entries_[k].row;
            if (runStarts_[k]) runs.push_back(uint32_t(k));
        }
    }

private:
    static constexpr size_t kSmall = 64;
    struct Task {
        size_t begin, end;  // entries that share the words before `depth` and the bytes before `byte`
        size_t depth, byte;
    };

    // Entries [begin, end) share their whole word `depth`: a run, or on to
    // the next word.
    void sharedWord(size_t begin, size_t end, size_t depth) {
        bool beyond = false;
        for (size_t k = begin; k < end && !beyond; ++k) beyond = keys_.beyond(entries_[k].row, depth);
        if (end - begin == 1 || !beyond) {
            runStarts_[begin] = true;
            return;
        }
        for (size_t k = begin; k < end; ++k) entries_[k].word = keys_.word(entries_[k].row, depth + 1);
        open_.push_back({begin, end, depth + 1, 0});
    }

    void compareSort(const Task& t) {
        std::sort(entries_.begin() + t.begin, entries_.begin() + t.end,
                  [](const Entry& a, const Entry& b) { return a.word != b.word ? a.word < b.word : a.row < b.row; });
        for (size_t i = t.begin; i < t.end;) {
            size_t j = i + 1;
            while (j < t.end && entries_[j].word == entries_[i].word) ++j;
            if (entries_[i].word == 0)
                runStarts_[i] = true;  // keys that ended before this word: equal
            else
                sharedWord(i, j, t.depth);
            i = j;
        }
    }

    void deal(const Task& t) {
        const int shift = 56 - 8 * int(t.byte);
        std::array<size_t, 257> at{};
        for (size_t k = t.begin; k < t.end; ++k) ++at[((entries_[k].word >> shift) & 0xFF) + 1];
        if (std::find(at.begin() + 1, at.end(), t.end - t.begin) != at.end()) {
            // One bucket: the same byte throughout.
            next(t.begin, t.end, t, (entries_[t.begin].word >> shift) & 0xFF);
            return;
        }
        for (size_t b = 1; b < at.size(); ++b) at[b] += at[b - 1];
        const std::array<size_t, 257> bounds = at;
        for (size_t k = t.begin; k < t.end; ++k) {
            const Entry& e = entries_[k];
            scratch_[t.begin + at[(e.word >> shift) & 0xFF]++] = e;
        }
        std::copy(scratch_.begin() + t.begin, scratch_.begin() + t.end, entries_.begin() + t.begin);
        for (size_t b = 0; b < 256; ++b)
            if (bounds[b + 1] > bounds[b]) next(t.begin + bounds[b], t.begin + bounds[b + 1], t, b);
    }

    // A bucket of entries that share byte `value` after those of `t`.
    void next(size_t begin, size_t end, const Task& t, size_t value) {
        if (value == 0)
            runStarts_[begin] = true;  // the keys have ended
        else if (end - begin == 1)
            runStarts_[begin] = true;
        else if (t.byte == 7)
            sharedWord(begin, end, t.depth);
        else
            open_.push_back({begin, end, t.depth, t.byte + 1});
    }

    const Keys& keys_;
    std::vector<Entry> entries_, scratch_;
    std::vector<bool> runStarts_;
    std::vector<Task> open_;
};

}  // namespace

void sortRows(const RowStore& store, size_t column, std::vector<uint32_t>& order, std::vector<uint32_t>& runs) {
    const size_t n = store.rows();
    order.resize(n);
    bool texts = true;
    for (size_t r = 0; r < n && texts; ++r) texts = store.cell(r, column).kind == Kind::Text;
    if (!texts) {
        auto equal = [&](uint32_t a, uint32_t b) {
            return compareCells(store, store.cell(a, column), store.cell(b, column)) == 0;
        };
        auto less = [&](uint32_t a, uint32_t b) {
            const int c = compareCells(store, store.cell(a, column), store.cell(b, column));
            return c != 0 ? c < 0 : a < b;
        };
        for (size_t r = 0; r < n; ++r) order[r] = uint32_t(r);
        std::sort(order.begin(), order.end(), less);
        for (size_t i = 0; i < n; ++i)
            if (i == 0 || !equal(order[i - 1], order[i])) runs.push_back(uint32_t(i));
        return;
    }
    const Keys keys(store, column);
    KeySort(keys, n).result(order, runs);
}

std::vector<uint32_t> descendingOrder(const std::vector<uint32_t>& places, const std::vector<uint32_t>& runs) {
    std::vector<uint32_t> order;
    order.reserve(places.size());
    for (size_t end = places.size(); end > 0;) {
        // The run the last place left falls into, and its places.
        const uint32_t first = *--std::upper_bound(runs.begin(), runs.end(), places[end - 1]);
        size_t begin = end - 1;
        while (begin > 0 && places[begin - 1] >= first) --begin;
        order.insert(order.end(), places.begin() + begin, places.begin() + end);
        end = begin;
    }
    return order;
}

}  // namespace jet::query
