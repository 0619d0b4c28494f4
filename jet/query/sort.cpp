#include "jet/query/sort.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <span>

#include "base/text.h"
#include "jet/query/collation.h"
#include "jet/query/execute.h"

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
// neighbours followed by the weight itself in four bytes, high first. The
// codes of different weights first differ where they begin, so two keys
// first differ at the first character whose weights differ, and a text
// that is the start of another has the shorter key.
class SortKeys {
public:
    SortKeys() {
        for (char32_t c = 0; c < 128; ++c) ascii_[c] = collation::weight(collation::fold(c));
        std::array<uint32_t, 128> sorted = ascii_;
        std::sort(sorted.begin(), sorted.end());
        distinct_.assign(sorted.begin(), std::unique(sorted.begin(), sorted.end()));
        for (size_t c = 0; c < 128; ++c) code_[c] = exact(ascii_[c]);
    }

    void append(std::u16string_view text, std::vector<uint8_t>& key) const {
        for (size_t i = 0; i < text.size();) {
            if (text[i] < 128) {
                key.push_back(code_[text[i++]]);
                continue;
            }
            const uint32_t w = collation::weight(collation::fold(base::nextCodePoint(text, i)));
            const auto at = std::lower_bound(distinct_.begin(), distinct_.end(), w);
            if (at != distinct_.end() && *at == w) {
                key.push_back(uint8_t(2 * (at - distinct_.begin() + 1)));
            } else {
                key.push_back(uint8_t(2 * (at - distinct_.begin()) + 1));
                for (int shift = 24; shift >= 0; shift -= 8) key.push_back(uint8_t(w >> shift));
            }
        }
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

// A row in a text sort: the first eight bytes of its key, high first,
// padded with 0, which no code starts with.
struct Entry {
    uint64_t prefix;
    uint32_t row;
};

// By prefix, equal prefixes in row order. Least significant byte first, a
// pass a byte, skipping the bytes that all entries share; below a few
// hundred entries a comparison sort costs less than the passes.
void sortEntries(std::vector<Entry>& entries) {
    if (entries.size() < 256) {
        std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
            return a.prefix != b.prefix ? a.prefix < b.prefix : a.row < b.row;
        });
        return;
    }
    std::vector<Entry> other(entries.size());
    for (int shift = 0; shift < 64; shift += 8) {
        std::array<size_t, 257> at{};
        for (const Entry& e : entries) ++at[((e.prefix >> shift) & 0xFF) + 1];
        if (std::find(at.begin() + 1, at.end(), entries.size()) != at.end()) continue;
        for (size_t b = 1; b < at.size(); ++b) at[b] += at[b - 1];
        for (const Entry& e : entries) other[at[(e.prefix >> shift) & 0xFF]++] = e;
        entries.swap(other);
    }
}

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
    // Every key end to end; key r is bytes [starts[r], starts[r + 1]).
    std::vector<uint8_t> keys;
    std::vector<size_t> starts(n + 1);
    std::vector<Entry> entries(n);
    const SortKeys& code = sortKeys();
    for (size_t r = 0; r < n; ++r) {
        starts[r] = keys.size();
        code.append(store.text(store.cell(r, column)), keys);
        uint64_t prefix = 0;
        for (size_t i = 0; i < 8; ++i) prefix = prefix << 8 | (starts[r] + i < keys.size() ? keys[starts[r] + i] : 0);
        entries[r] = {prefix, uint32_t(r)};
    }
    starts[n] = keys.size();
    sortEntries(entries);
    // What the prefixes leave open: the rest of the keys, then table order.
    auto tail = [&](uint32_t r) {
        const size_t from = std::min(starts[r] + 8, starts[r + 1]);
        return std::span<const uint8_t>(keys.data() + from, starts[r + 1] - from);
    };
    // Equal tails keep table order: rows are table indices.
    auto before = [&](uint32_t a, uint32_t b) {
        const auto x = tail(a), y = tail(b);
        const size_t n = std::min(x.size(), y.size());
        const int c = n ? std::memcmp(x.data(), y.data(), n) : 0;
        if (c != 0) return c < 0;
        return x.size() != y.size() ? x.size() < y.size() : a < b;
    };
    auto same = [&](uint32_t a, uint32_t b) {
        const auto x = tail(a), y = tail(b);
        return std::equal(x.begin(), x.end(), y.begin(), y.end());
    };
    for (size_t i = 0; i < n;) {
        size_t j = i + 1;
        bool longer = starts[entries[i].row + 1] - starts[entries[i].row] > 8;
        for (; j < n && entries[j].prefix == entries[i].prefix; ++j)
            longer = longer || starts[entries[j].row + 1] - starts[entries[j].row] > 8;
        for (size_t k = i; k < j; ++k) order[k] = entries[k].row;
        if (!longer) {
            runs.push_back(uint32_t(i));  // the same key: equal texts, already in table order
        } else {
            std::sort(order.begin() + i, order.begin() + j, before);
            for (size_t k = i; k < j; ++k)
                if (k == i || !same(order[k - 1], order[k])) runs.push_back(uint32_t(k));
        }
        i = j;
    }
}

std::vector<uint32_t> descendingOrder(const std::vector<uint32_t>& ascending, const std::vector<uint32_t>& runs) {
    std::vector<uint32_t> order;
    order.reserve(ascending.size());
    for (size_t r = runs.size(); r-- > 0;) {
        const size_t end = r + 1 < runs.size() ? runs[r + 1] : ascending.size();
        order.insert(order.end(), ascending.begin() + runs[r], ascending.begin() + end);
    }
    return order;
}

}  // namespace jet::query
