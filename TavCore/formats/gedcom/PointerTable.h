// A hash table keyed by object addresses with open addressing: the GEDCOM writer looks every object up many
// times, and in a large tree a lookup then costs one cache line instead of a chain of nodes. The slots come
// from the memory resource given, the heap by default.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory_resource>
#include <utility>
#include <vector>

template <class Key, class Value>
class PointerTable {
public:
    PointerTable() = default;
    explicit PointerTable(std::pmr::memory_resource* memory) : slots_(memory) {}
    // The value of key, made from value when the key is new; whether it was made. The pointer stays valid
    // until the next key is added.
    std::pair<Value*, bool> try_emplace(Key* key, Value value) {
        if (!key) {
            const bool made = !hasNull_;
            if (made) nullValue_ = std::move(value);
            hasNull_ = true;
            return {&nullValue_, made};
        }
        if (2 * (used_ + 1) > slots_.size()) grow();
        Slot& slot = slot_Of(key);
        if (slot.key) return {&slot.value, false};
        slot = {key, std::move(value)};
        ++used_;
        return {&slot.value, true};
    }
    // Null for a key not in the table.
    Value* find(Key* key) {
        if (!key) return hasNull_ ? &nullValue_ : nullptr;
        if (slots_.empty()) return nullptr;
        Slot& slot = slot_Of(key);
        return slot.key ? &slot.value : nullptr;
    }
    bool contains(const Key* key) const {
        if (!key) return hasNull_;
        return !slots_.empty() && slots_[index_Of(key)].key;
    }
    // Brings the slot where the key's search starts into the cache.
    void prefetch(const Key* key) const {
        if (!slots_.empty()) __builtin_prefetch(&slots_[home_Of(key)]);
    }
    std::size_t size() const { return used_ + (hasNull_ ? 1 : 0); }
    // Makes room for count keys, so that adding them rehashes no more.
    void reserve(std::size_t count) {
        std::size_t slots = slots_.empty() ? 64 : slots_.size();
        while (slots < 2 * count)
            slots *= 2;
        if (slots != slots_.size()) rehash(slots);
    }
    // Drops every key; the slots stay for the next keys.
    void clear() {
        for (Slot& slot : slots_)
            slot = Slot{};
        used_ = 0;
        hasNull_ = false;
        nullValue_ = Value{};
    }
    // Calls visit with each key and its value, in no fixed order.
    template <class Visit>
    void for_Each(Visit visit) const {
        visit_All(*this, visit);
    }
    // The same, with the values open to change.
    template <class Visit>
    void for_Each(Visit visit) {
        visit_All(*this, visit);
    }

private:
    struct Slot {
        Key* key = nullptr;
        Value value{};
    };

    // Fibonacci hashing spreads the aligned addresses over the table.
    std::size_t home_Of(const Key* key) const {
        return static_cast<std::size_t>(
                   (reinterpret_cast<std::uintptr_t>(key) >> 3) * UINT64_C(0x9E3779B97F4A7C15) >> 20) &
               (slots_.size() - 1);
    }

    // The slot of the key, or the empty one where it would go; the table is never full.
    std::size_t index_Of(const Key* key) const {
        const std::size_t mask = slots_.size() - 1;
        std::size_t at = home_Of(key);
        while (slots_[at].key && slots_[at].key != key)
            at = (at + 1) & mask;
        return at;
    }
    Slot& slot_Of(Key* key) { return slots_[index_Of(key)]; }

    template <class Table, class Visit>
    static void visit_All(Table& table, Visit& visit) {
        if (table.hasNull_) visit(nullptr, table.nullValue_);
        for (auto& slot : table.slots_)
            if (slot.key) visit(slot.key, slot.value);
    }

    void grow() { rehash(slots_.empty() ? 64 : 2 * slots_.size()); }

    void rehash(std::size_t slots) {
        std::pmr::vector<Slot> old(slots, slots_.get_allocator());
        old.swap(slots_);
        for (Slot& slot : old)
            if (slot.key) slot_Of(slot.key) = std::move(slot);
    }

    std::pmr::vector<Slot> slots_;
    std::size_t used_ = 0;
    bool hasNull_ = false;
    Value nullValue_{};
};
