// A hash map of small keys (pointers, cell numbers, short arrays of pointers) to small
// values kept in one block with open addressing: the node searches of the mesh copies and
// refinements make hundreds of thousands of entries, and a block per entry would cost more
// than the search.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

template <typename Key, typename Value>
class OpenHashMap {
public:
    explicit OpenHashMap(size_t expected = 0) { rebuild(capacityFor(expected)); }
    // The value at the key, made with the given one when the key is new.
    Value& at(const Key& key, Value made) {
        if (2 * (count_ + 1) > slots_.size()) rebuild(slots_.size() * 2);
        size_t i = place(key);
        while (slots_[i].used && slots_[i].key != key) i = (i + 1) & mask_;
        if (!slots_[i].used) {
            slots_[i] = {key, made, true};
            ++count_;
        }
        return slots_[i].value;
    }
    // Room for this many keys without growing.
    void reserve(size_t expected) {
        if (capacityFor(expected) > slots_.size()) rebuild(capacityFor(expected));
    }
    const Value* find(const Key& key) const {
        for (size_t i = place(key); slots_[i].used; i = (i + 1) & mask_)
            if (slots_[i].key == key) return &slots_[i].value;
        return nullptr;
    }

private:
    struct Slot {
        Key key;
        Value value;
        bool used;
    };
    static size_t capacityFor(size_t expected) {
        size_t c = 16;
        while (c < 2 * expected + 2) c *= 2;
        return c;
    }
    // Every word of the key mixed in, so keys that share their first word spread too.
    size_t place(const Key& key) const {
        const unsigned char* bytes = reinterpret_cast<const unsigned char*>(&key);
        uint64_t mixed = 0;
        for (size_t at = 0; at < sizeof key; at += sizeof mixed) {
            uint64_t bits = 0;
            std::memcpy(&bits, bytes + at, sizeof key - at < sizeof bits ? sizeof key - at : sizeof bits);
            mixed = (mixed ^ bits) * 0x9E3779B97F4A7C15ULL;
        }
        return (size_t)(mixed >> 20) & mask_;
    }
    void rebuild(size_t capacity) {
        std::vector<Slot> old;
        old.swap(slots_);
        slots_.assign(capacity, Slot{Key(), Value(), false});
        mask_ = capacity - 1;
        count_ = 0;
        for (const Slot& s : old)
            if (s.used) at(s.key, s.value);
    }
    std::vector<Slot> slots_;
    size_t mask_ = 0, count_ = 0;
};
