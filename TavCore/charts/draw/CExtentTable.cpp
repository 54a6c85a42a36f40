/*
 * Finds and stores text extents by linear probing in one flat array. The value from hash_Of has to
 * go unchanged to both find and add, because entries are placed by it; add does not look for
 * duplicates, so find comes first.
 */
#include "TavCore/charts/draw/CExtentTable.h"

#include <algorithm>
#include <functional>

namespace TavGraph {

namespace {

// Must be a power of two, since slots are chosen with size - 1 as a bit mask. The 513th entry
// doubles the table to 2048.
constexpr std::size_t kFirstSlots = 1024;

}  // namespace

// The font is mixed in so that one text in several fonts spreads out, and the high half is folded
// into the low bits that pick the slot.
std::uint32_t CExtentTable::hash_Of(int font, std::u16string_view text) {
    const std::uint64_t hash =
        static_cast<std::uint64_t>(std::hash<std::u16string_view>{}(text)) ^
        (static_cast<std::uint64_t>(static_cast<unsigned>(font)) * 0x9E3779B97F4A7C15ull);
    return static_cast<std::uint32_t>(hash ^ (hash >> 32));
}

const CExtentTable::CEntry* CExtentTable::find(int font, std::uint32_t hash, std::u16string_view text,
                                               std::u16string_view store) const {
    if (slots_.empty()) return nullptr;
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
        const CEntry& entry = slots_[at];
        if (entry.length == 0) return nullptr;
        if (entry.hash == hash && entry.font == font && entry.length == text.size() &&
            store.substr(entry.offset, entry.length) == text)
            return &entry;
    }
}

void CExtentTable::add(int font, std::uint32_t hash, std::uint32_t offset, std::uint32_t length,
                       SIZE extent) {
    if (length == 0) return;
    // At most half full, so every probe ends soon at a free slot.
    if ((used_ + 1) * 2 > slots_.size()) grow();
    place(CEntry{hash, offset, length, font, extent});
    ++used_;
}

void CExtentTable::place(const CEntry& entry) {
    const std::size_t mask = slots_.size() - 1;
    std::size_t at = entry.hash & mask;
    while (slots_[at].length != 0)
        at = (at + 1) & mask;
    slots_[at] = entry;
}

// Entries move by their stored hash without reading any text. Pointers obtained from find are
// invalid afterwards.
void CExtentTable::grow() {
    std::vector<CEntry> old(slots_.empty() ? kFirstSlots : slots_.size() * 2);
    old.swap(slots_);
    for (const CEntry& entry : old)
        if (entry.length != 0) place(entry);
}

void CExtentTable::clear() {
    // The slots stay for the next measuring pass, which fills about as many.
    if (used_ != 0) std::fill(slots_.begin(), slots_.end(), CEntry{});
    used_ = 0;
}

}  // namespace TavGraph
