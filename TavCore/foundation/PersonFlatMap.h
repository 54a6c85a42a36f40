// A map from an object's address (a key, a family) to a small value in one flat array (open addressing,
// linear probing): the walks over a whole tree look up every key several times, and a node per key
// costs more than the lookups.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

struct IPerson;

template <class Key, class Value>
class CPointerFlatMap {
public:
    struct Slot {
        Key* key = nullptr;
        Value value{};
    };

    explicit CPointerFlatMap(std::size_t expected = 0) { reserve(expected); }

    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }

    // Room for count keys without growing.
    void reserve(std::size_t count) {
        std::size_t capacity = 16;
        while (capacity < count * 2)
            capacity *= 2;
        if (capacity > slots_.size()) rehash(capacity);
    }

    // The key's value; null when absent.
    Value* find(Key* key) {
        if (slots_.empty() || !key) return nullptr;
        for (std::size_t at = home(key);; at = (at + 1) & mask_) {
            Slot& slot = slots_[at];
            if (slot.key == key) return &slot.value;
            if (!slot.key) return nullptr;
        }
    }
    const Value* find(Key* key) const { return const_cast<CPointerFlatMap*>(this)->find(key); }

    // The key's value, inserted as value when absent; second tells whether it was inserted. A null
    // key is never stored.
    std::pair<Value*, bool> insert(Key* key, Value value) {
        if (!key) return {nullptr, false};
        if ((size_ + 1) * 2 > slots_.size()) rehash(slots_.empty() ? 16 : slots_.size() * 2);
        for (std::size_t at = home(key);; at = (at + 1) & mask_) {
            Slot& slot = slots_[at];
            if (slot.key == key) return {&slot.value, false};
            if (!slot.key) {
                slot.key = key;
                slot.value = value;
                ++size_;
                return {&slot.value, true};
            }
        }
    }

    // Forgets every key and keeps the room.
    void clear() {
        std::fill(slots_.begin(), slots_.end(), Slot{});
        size_ = 0;
    }

    // Calls visit(key, value) for every stored key, in no meaningful order.
    template <class Visit>
    void for_Each(Visit visit) const {
        for (const Slot& slot : slots_)
            if (slot.key) visit(slot.key, slot.value);
    }

private:
    std::size_t home(Key* key) const {
        // Fibonacci hashing: the low bits of a heap pointer are alike, the product's high bits are not.
        const auto bits = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(key));
        return static_cast<std::size_t>((bits * 0x9E3779B97F4A7C15ULL) >> 32) & mask_;
    }

    void rehash(std::size_t capacity) {
        std::vector<Slot> old(capacity);
        old.swap(slots_);
        mask_ = capacity - 1;
        size_ = 0;
        for (const Slot& slot : old)
            if (slot.key) insert(slot.key, slot.value);
    }

    std::vector<Slot> slots_;
    std::size_t mask_ = 0;
    std::size_t size_ = 0;
};

template <class Value>
using CPersonFlatMap = CPointerFlatMap<IPerson, Value>;
