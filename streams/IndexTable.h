// A hash table of indices into a list that the caller keeps: the table holds only each entry's hash and
// index, open-addressed in one array, and asks the caller whether an entry is the one sought. The encoding
// catalogue and the code-page registry find their thousand-odd names through it without a node or a string
// of their own for each.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

namespace streams {

class IndexTable {
public:
    static constexpr std::uint32_t kNone = 0xFFFFFFFFu;

    // Room for `count` entries before the table grows; it keeps a quarter of its slots free.
    void reserve(std::size_t count) {
        std::size_t size = 16;
        while (3 * size < 4 * count)
            size *= 2;
        if (size > slots_.size()) rehash(size);
    }

    // The index of the first entry of this hash that `matches` accepts, or kNone.
    template <class Matches>
    std::uint32_t find(std::uint64_t hash, Matches&& matches) const {
        if (slots_.empty()) return kNone;
        const std::uint32_t key = key_Of(hash);
        for (std::size_t at = key & mask_;; at = (at + 1) & mask_) {
            const Slot& slot = slots_[at];
            if (slot.place == 0) return kNone;
            if (slot.hash == key && matches(slot.place - 1)) return slot.place - 1;
        }
    }

    // The index of the first entry of this hash that `matches` accepts; when there is none, adds `index`
    // under this hash and answers kNone.
    template <class Matches>
    std::uint32_t find_OrInsert(std::uint64_t hash, std::uint32_t index, Matches&& matches) {
        grow();
        const std::uint32_t key = key_Of(hash);
        for (std::size_t at = key & mask_;; at = (at + 1) & mask_) {
            Slot& slot = slots_[at];
            if (slot.place == 0) {
                slot = Slot{key, index + 1};
                ++count_;
                return kNone;
            }
            if (slot.hash == key && matches(slot.place - 1)) return slot.place - 1;
        }
    }

    // Adds an entry; the caller has made sure that no entry it counts as equal is there.
    void insert(std::uint64_t hash, std::uint32_t index) {
        grow();
        put(Slot{key_Of(hash), index + 1});
        ++count_;
    }

    std::size_t size() const { return count_; }

private:
    // A plain pair, so that a new table is zeros and a copy is one block: 0 marks a free slot, and an entry
    // keeps its index plus one.
    struct Slot {
        std::uint32_t hash;
        std::uint32_t place;
    };

    void grow() {
        if (4 * (count_ + 1) > 3 * slots_.size()) rehash(slots_.empty() ? 16 : 2 * slots_.size());
    }

    static std::uint32_t key_Of(std::uint64_t hash) { return static_cast<std::uint32_t>(hash >> 32); }

    void put(Slot slot) {
        std::size_t at = slot.hash & mask_;
        while (slots_[at].place != 0)
            at = (at + 1) & mask_;
        slots_[at] = slot;
    }

    void rehash(std::size_t size) {
        std::vector<Slot> old(size);
        old.swap(slots_);
        mask_ = size - 1;
        for (const Slot& slot : old)
            if (slot.place != 0) put(slot);
    }

    std::vector<Slot> slots_;
    std::size_t mask_ = 0;
    std::size_t count_ = 0;
};

// The hash of a name: its bytes read eight at a time as little-endian numbers, the last ones padded with
// zeros, each mixed in by a multiplication, then its length. A name in UTF-16 hashes as the bytes of its
// units' low halves (CodePages.cpp folds them to capitals first), so that the catalogue's names keep the
// hash the registry would give them.
inline constexpr std::uint64_t kNameHashStart = 0x243F6A8885A308D3ull;

inline std::uint64_t name_HashChunk(std::uint64_t hash, std::uint64_t chunk) {
    hash = (hash ^ chunk) * 0x9E3779B97F4A7C15ull;
    return hash ^ (hash >> 32);
}

inline std::uint64_t name_HashEnd(std::uint64_t hash, std::size_t length) {
    hash = (hash ^ length) * 0xFF51AFD7ED558CCDull;
    return hash ^ (hash >> 33);
}

// The little-endian number of 1 to 7 bytes, read without a byte past them.
inline std::uint64_t name_Tail(const unsigned char* bytes, std::size_t count) {
    if (count >= 4) {
        std::uint32_t first, last;
        std::memcpy(&first, bytes, 4);
        std::memcpy(&last, bytes + count - 4, 4);
        return first | (std::uint64_t(last) << (8 * (count - 4)));
    }
    return bytes[0] | (std::uint64_t(bytes[count / 2]) << (8 * (count / 2))) |
           (std::uint64_t(bytes[count - 1]) << (8 * (count - 1)));
}

inline std::uint64_t name_Hash(std::string_view name) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(name.data());
    std::uint64_t hash = kNameHashStart;
    std::size_t left = name.size();
    for (; left >= 8; left -= 8, bytes += 8) {
        std::uint64_t chunk;
        std::memcpy(&chunk, bytes, 8);
        hash = name_HashChunk(hash, chunk);
    }
    if (left) hash = name_HashChunk(hash, name_Tail(bytes, left));
    return name_HashEnd(hash, name.size());
}

}  // namespace streams
