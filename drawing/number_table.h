// Sets and maps of numbers in one array each (open addressing), for what the
// font collector meets by the hundred thousand: the glyphs of a style's
// texts, the styles that use a font, the runs that a text's codes switch
// to. A node each, as std::unordered_set keeps them, would cost more memory
// than the number and a cache miss or two at every lookup.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace drawing {

// A hash of a number's bits: the keys here differ in few low bits (a glyph's
// code point, a style's number beside a font's), which a table indexed by
// the key itself would crowd together.
inline size_t mixedBits(uint64_t v) {
    v ^= v >> 33;
    v *= 0xFF51AFD7ED558CCDull;
    v ^= v >> 33;
    return static_cast<size_t>(v);
}

// Numbers of type Key, each with a Value. A Key's largest value marks an
// empty slot and is never a key. Kept at most half full, so that a probe
// ends soon; an empty table holds no memory.
template <class Key, class Value>
class NumberMap {
public:
    // The value of `key`, or null.
    const Value* find(Key key) const {
        if (slots_.empty()) return nullptr;
        const Slot& s = slots_[slotOf(key)];
        return s.key == kEmpty ? nullptr : &s.value;
    }
    Value* find(Key key) { return const_cast<Value*>(std::as_const(*this).find(key)); }
    // Adds `key` with `value` unless it is there; its value, and whether it was added.
    std::pair<Value*, bool> insert(Key key, Value value) {
        if (2 * (size_ + 1) > slots_.size()) grow();
        Slot& s = slots_[slotOf(key)];
        if (s.key != kEmpty) return {&s.value, false};
        s = {key, value};
        ++size_;
        return {&s.value, true};
    }
    size_t size() const { return size_; }
    template <class F>
    void forEach(F f) const {
        for (const Slot& s : slots_)
            if (s.key != kEmpty) f(s.key, s.value);
    }

private:
    struct Slot {
        Key key;
        // A set's empty value takes no room.
        [[no_unique_address]] Value value;
    };
    static constexpr Key kEmpty = Key(-1);

    // Where `key` is, or the empty slot where it would go.
    size_t slotOf(Key key) const {
        const size_t mask = slots_.size() - 1;
        size_t i = mixedBits(key) & mask;
        while (slots_[i].key != key && slots_[i].key != kEmpty) i = (i + 1) & mask;
        return i;
    }
    void grow() {
        std::vector<Slot> old(slots_.empty() ? 16 : 2 * slots_.size(), Slot{kEmpty, Value{}});
        old.swap(slots_);
        for (const Slot& s : old)
            if (s.key != kEmpty) slots_[slotOf(s.key)] = s;
    }

    std::vector<Slot> slots_;
    size_t size_ = 0;
};

// Numbers of type Key alone: a NumberMap whose slots hold the key only.
template <class Key>
class NumberSet {
public:
    // True when `key` was not in the set.
    bool insert(Key key) { return map_.insert(key, {}).second; }
    size_t size() const { return map_.size(); }
    template <class F>
    void forEach(F f) const {
        map_.forEach([&](Key key, Nothing) { f(key); });
    }

private:
    struct Nothing {};
    NumberMap<Key, Nothing> map_;
};

}  // namespace drawing
