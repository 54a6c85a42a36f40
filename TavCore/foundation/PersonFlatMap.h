// A map from person to a small value in one flat array (open addressing, linear probing): the walks over a
// whole tree look up every person several times, and a node per person costs more than the lookups.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

struct IPerson;

template <class Value>
class CPersonFlatMap {
public:
    struct Slot {
        IPerson* person = nullptr;
        Value value{};
    };

    explicit CPersonFlatMap(std::size_t expected = 0) { reserve(expected); }

    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }

    // Room for count persons without growing.
    void reserve(std::size_t count) {
        std::size_t capacity = 16;
        while (capacity < count * 2)
            capacity *= 2;
        if (capacity > slots_.size()) rehash(capacity);
    }

    // The value of the person; null when absent.
    Value* find(IPerson* person) {
        if (slots_.empty() || !person) return nullptr;
        for (std::size_t at = home(person);; at = (at + 1) & mask_) {
            Slot& slot = slots_[at];
            if (slot.person == person) return &slot.value;
            if (!slot.person) return nullptr;
        }
    }
    const Value* find(IPerson* person) const { return const_cast<CPersonFlatMap*>(this)->find(person); }

    // The person's value, inserted as value when absent; second tells whether it was inserted. A null
    // person is never stored.
    std::pair<Value*, bool> insert(IPerson* person, Value value) {
        if (!person) return {nullptr, false};
        if ((size_ + 1) * 2 > slots_.size()) rehash(slots_.empty() ? 16 : slots_.size() * 2);
        for (std::size_t at = home(person);; at = (at + 1) & mask_) {
            Slot& slot = slots_[at];
            if (slot.person == person) return {&slot.value, false};
            if (!slot.person) {
                slot.person = person;
                slot.value = value;
                ++size_;
                return {&slot.value, true};
            }
        }
    }

    // Forgets every person and keeps the room.
    void clear() {
        std::fill(slots_.begin(), slots_.end(), Slot{});
        size_ = 0;
    }

    // Calls visit(person, value) for every stored person, in no meaningful order.
    template <class Visit>
    void for_Each(Visit visit) const {
        for (const Slot& slot : slots_)
            if (slot.person) visit(slot.person, slot.value);
    }

private:
    std::size_t home(IPerson* person) const {
        // Fibonacci hashing: the low bits of a heap pointer are alike, the product's high bits are not.
        const auto key = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(person));
        return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ULL) >> 32) & mask_;
    }

    void rehash(std::size_t capacity) {
        std::vector<Slot> old(capacity);
        old.swap(slots_);
        mask_ = capacity - 1;
        size_ = 0;
        for (const Slot& slot : old)
            if (slot.person) insert(slot.person, slot.value);
    }

    std::vector<Slot> slots_;
    std::size_t mask_ = 0;
    std::size_t size_ = 0;
};
