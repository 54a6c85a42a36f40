// The text extents a box text has measured, by font and text: one flat open-addressing table whose keys are
// spans of the box text's own character store, so a lookup allocates nothing and an entry costs 24 bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/win/types.h"

namespace TavGraph {

class CExtentTable {
public:
    struct CEntry {
        std::uint32_t hash = 0;
        std::uint32_t offset = 0;
        // 0 marks a free slot (empty texts are never measured).
        std::uint32_t length = 0;
        int font = 0;
        SIZE extent{0, 0};
    };

    static std::uint32_t hash_Of(int font, std::u16string_view text);
    // The entry of the text in the font, else null; `store` holds the characters the entries point into.
    const CEntry* find(int font, std::uint32_t hash, std::u16string_view text,
                       std::u16string_view store) const;
    // Adds an entry not yet in the table: the text at store[offset, offset + length).
    void add(int font, std::uint32_t hash, std::uint32_t offset, std::uint32_t length, SIZE extent);
    void clear();
    std::size_t size() const { return used_; }

private:
    void grow();
    // Puts an entry into the first free slot of its probe.
    void place(const CEntry& entry);

    std::vector<CEntry> slots_;
    std::size_t used_ = 0;
};

}  // namespace TavGraph
