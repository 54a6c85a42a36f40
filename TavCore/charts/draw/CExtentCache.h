// The extents of texts already measured in one font. Names, dates and places repeat across a family file,
// and a large chart asks millions of times: the texts lie in one buffer and the slots in one array (open
// addressing), so a lookup reads one slot and one text instead of walking allocated nodes.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/win/types.h"

namespace TavGraph {

class CExtentCache {
public:
    // The extent stored for the text, else null.
    const SIZE* find(std::u16string_view text) const {
        if (slots_.empty()) return nullptr;
        const std::size_t hash = hash_Of(text);
        for (std::size_t at = hash & mask();; at = (at + 1) & mask()) {
            const Slot& slot = slots_[at];
            if (slot.length == 0) return nullptr;
            if (slot.hash == hash && slot.length - 1 == text.size() &&
                std::u16string_view(texts_.data() + slot.offset, text.size()) == text)
                return &slot.extent;
        }
    }
    // Keeps the extent of a text that find did not know; texts beyond the buffer's reach are not kept.
    void insert(std::u16string_view text, SIZE extent) {
        if (texts_.size() + text.size() >= UINT32_MAX) return;
        if ((used_ + 1) * 2 > slots_.size()) grow();
        put(Slot{hash_Of(text), static_cast<uint32_t>(texts_.size()), static_cast<uint32_t>(text.size() + 1),
                 extent});
        texts_.append(text);
        ++used_;
    }

private:
    // length is the text's length + 1; 0 marks a free slot.
    struct Slot {
        std::size_t hash = 0;
        uint32_t offset = 0;
        uint32_t length = 0;
        SIZE extent{};
    };

    static std::size_t hash_Of(std::u16string_view text) { return std::hash<std::u16string_view>{}(text); }
    std::size_t mask() const { return slots_.size() - 1; }
    void put(const Slot& slot) {
        std::size_t at = slot.hash & mask();
        while (slots_[at].length != 0)
            at = (at + 1) & mask();
        slots_[at] = slot;
    }
    void grow() {
        std::vector<Slot> old(slots_.empty() ? 64 : slots_.size() * 2);
        old.swap(slots_);
        for (const Slot& slot : old)
            if (slot.length != 0) put(slot);
    }

    std::vector<Slot> slots_;
    std::u16string texts_;
    std::size_t used_ = 0;
};

}  // namespace TavGraph
