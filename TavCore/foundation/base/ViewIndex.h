// Values by text, for texts that lie elsewhere and outlive their entries (a parser's text, the keys of a
// map): an open-addressing table over views and their hashes. One contiguous block, no allocation per entry;
// a lookup reads one slot and compares texts only where the hashes match. The block comes from the memory
// resource given, the heap by default.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory_resource>
#include <string_view>
#include <utility>
#include <vector>

template <class Value>
class CViewIndex {
public:
    CViewIndex() = default;
    explicit CViewIndex(std::pmr::memory_resource* memory) : slots_(memory) {}
    // Room for count entries without growing.
    void reserve(std::size_t count) {
        if (count * 2 > slots_.size()) rebuild(count * 2);
    }
    // False, and the first value stays, when the text is there already.
    bool insert(std::u16string_view text, Value value) {
        if ((count_ + 1) * 2 > slots_.size()) rebuild((count_ + 1) * 2);
        const std::size_t hash = hash_Of(text);
        Slot& slot = slots_[find_Slot(text, hash)];
        if (slot.hash) return false;
        slot = {hash, text, std::move(value)};
        ++count_;
        return true;
    }
    // Null for a text the index does not hold.
    const Value* find(std::u16string_view text) const {
        if (slots_.empty()) return nullptr;
        const Slot& slot = slots_[find_Slot(text, hash_Of(text))];
        return slot.hash ? &slot.value : nullptr;
    }
    Value* find(std::u16string_view text) { return const_cast<Value*>(std::as_const(*this).find(text)); }
    // False when the text was not there. The entries after it move up, so that no search stops short.
    bool erase(std::u16string_view text) {
        if (slots_.empty()) return false;
        const std::size_t mask = slots_.size() - 1;
        std::size_t hole = find_Slot(text, hash_Of(text));
        if (!slots_[hole].hash) return false;
        for (std::size_t next = (hole + 1) & mask; slots_[next].hash; next = (next + 1) & mask) {
            // An entry whose home lies cyclically after the hole, up to its own slot, is found without
            // passing the hole: it stays.
            const std::size_t home = slots_[next].hash & mask;
            const bool stays = hole < next ? hole < home && home <= next : hole < home || home <= next;
            if (stays) continue;
            slots_[hole] = std::move(slots_[next]);
            hole = next;
        }
        slots_[hole] = Slot{};
        --count_;
        return true;
    }
    void clear() {
        slots_.clear();
        count_ = 0;
    }
    template <class Visit>
    void for_Each(Visit visit) const {
        for (const Slot& slot : slots_)
            if (slot.hash) visit(slot.text, slot.value);
    }
    std::size_t size() const { return count_; }

private:
    struct Slot {
        // Never zero for an entry: zero marks a free slot.
        std::size_t hash = 0;
        std::u16string_view text;
        Value value{};
    };

    static std::size_t hash_Of(std::u16string_view text) {
        return std::hash<std::u16string_view>()(text) | kUsedBit;
    }

    // The slot of the text, or the free slot where it belongs; the table is never full.
    std::size_t find_Slot(std::u16string_view text, std::size_t hash) const {
        const std::size_t mask = slots_.size() - 1;
        std::size_t index = hash & mask;
        while (slots_[index].hash && (slots_[index].hash != hash || slots_[index].text != text))
            index = (index + 1) & mask;
        return index;
    }

    // A power of two of at least minimum slots, the entries moved in.
    void rebuild(std::size_t minimum) {
        std::size_t size = 16;
        while (size < minimum)
            size *= 2;
        std::pmr::vector<Slot> old(size, slots_.get_allocator());
        old.swap(slots_);
        for (Slot& slot : old)
            if (slot.hash) slots_[find_Slot(slot.text, slot.hash)] = std::move(slot);
    }

    // The top bit: the table's size never reaches it, so the home slot comes from the hash's own bits.
    static constexpr std::size_t kUsedBit = std::size_t(1) << (sizeof(std::size_t) * 8 - 1);

    std::pmr::vector<Slot> slots_;
    std::size_t count_ = 0;
};
