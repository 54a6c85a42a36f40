// Lines of persons made once for the writers of indices: a person stands in many entries of many indices, so
// its line is made at its first use and copied afterwards. The lines lie in one buffer in the order they were
// made; persons are found in an open-addressed table by address (their numbers need not be dense).
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/invariant.h"

namespace core {

class CPerson;

template <class Text>
class CPersonLineCache {
public:
    using View = std::basic_string_view<typename Text::value_type>;

    // Room for the lines of count persons without growing the table.
    void reserve(std::size_t count) {
        if (count * 2 > slots_.size()) rehash(std::bit_ceil(count * 2));
    }

    std::size_t size() const { return used_; }
    bool holds(const CPerson* person) const { return !slots_.empty() && slots_[slot_Of(person)].person; }

    // The person's line; make(Text& out) appends it to out at the first use.
    template <class Make>
    View line(const CPerson* person, Make make) {
        if ((used_ + 1) * 2 > slots_.size()) rehash(slots_.empty() ? kFirstSize : slots_.size() * 2);
        Slot& slot = find(person);
        if (!slot.person) {
            const std::size_t start = lines_.size();
            make(lines_);
            slot = Slot{person, start, lines_.size() - start};
            ++used_;
        }
        // A line lies inside the buffer: the buffer only grows.
        TAV_ASSERT(slot.offset + slot.length <= lines_.size());
        return View(lines_.data() + slot.offset, slot.length);
    }

private:
    static constexpr std::size_t kFirstSize = 1024;

    struct Slot {
        const CPerson* person = nullptr;
        std::size_t offset = 0;
        std::size_t length = 0;
    };

    // The product's high bits: its low bits follow the address's low bits alone, which persons allocated
    // at one stride share, so that a mask of them gave few homes and long runs to probe.
    std::size_t home_Of(const CPerson* person) const {
        const auto bits = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(person));
        return static_cast<std::size_t>((bits * 0x9E3779B97F4A7C15ull) >> shift_);
    }

    // The person's slot, or the empty slot where it belongs.
    std::size_t slot_Of(const CPerson* person) const {
        // The probe ends only where the table, a power of two, keeps a free slot.
        TAV_ASSERT(std::has_single_bit(slots_.size()) && used_ < slots_.size());
        for (std::size_t i = home_Of(person);; i = (i + 1) & (slots_.size() - 1))
            if (slots_[i].person == person || !slots_[i].person) return i;
    }
    Slot& find(const CPerson* person) { return slots_[slot_Of(person)]; }

    void rehash(std::size_t size) {
        std::vector<Slot> old(size);
        old.swap(slots_);
        shift_ = 64 - static_cast<unsigned>(std::countr_zero(size));
        for (const Slot& slot : old)
            if (slot.person) find(slot.person) = slot;
    }

    Text lines_;
    std::vector<Slot> slots_;
    std::size_t used_ = 0;
    unsigned shift_ = 64;
};

}  // namespace core
