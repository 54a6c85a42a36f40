// The entries of a feature list: each text once, with its feature, found by its exact text through a hash
// table and listed in code-unit order (case-sensitive, as std::u16string compares).
//
// A read files thousands of new texts and lists none of them, so the order is kept lazily: an added entry
// goes to the end of the order, and the first ordered question (a listing, an index, a nearest text) sorts
// what was added since and merges it in. That sort may run from several readers at once (it is guarded and
// runs once); a writer (add, rename, copy) must not run beside any reader, as for any container.
//
// Each entry and its text lie together in blocks the table owns: filing a text costs no allocation of its
// own. An entry stays where it is until the table goes or a rename moves its feature to a new entry (the
// room of the old one is not used again before the table goes).
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <string_view>
#include <vector>

#include "model/IFeature.h"
#include "platform/com/ComPtr.h"

namespace core {

class CFeatureTable {
public:
    struct Entry {
        ComPtr<IFeature> feature;
        // hash_Of(text())
        std::size_t hash;
        std::size_t length;
        // The text's code units follow the entry.
        std::u16string_view text() const noexcept {
            return {reinterpret_cast<const char16_t*>(this + 1), length};
        }
    };

    CFeatureTable() = default;
    CFeatureTable(const CFeatureTable&) = delete;
    CFeatureTable& operator=(const CFeatureTable&) = delete;
    ~CFeatureTable();

    // Never zero; equal texts hash alike.
    static std::size_t hash_Of(std::u16string_view text) noexcept;

    std::size_t size() const noexcept { return order_.size(); }

    // The entry of exactly this text (hash: hash_Of(text)); null when the table has none. Does not sort.
    Entry* find(std::u16string_view text, std::size_t hash) const noexcept {
        if (slots_.empty()) return nullptr;
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t index = hash & mask;; index = (index + 1) & mask) {
            const Slot& slot = slots_[index];
            if (!slot.hash) return nullptr;
            if (slot.hash == hash && same_Text(slot.entry->text(), text)) return slot.entry;
        }
    }
    Entry* find(std::u16string_view text) const noexcept { return find(text, hash_Of(text)); }

    // Files a text the table does not hold (hash: hash_Of(text)). Throws std::bad_alloc and leaves the table
    // as it was when it cannot.
    Entry* add(std::u16string_view text, std::size_t hash, ComPtr<IFeature> feature);
    // Files each text of other that this table does not hold yet, with other's feature.
    void add_All(const CFeatureTable& other);

    // In order: the entry at index (below size()), the first entry whose text is not less than the text and
    // the first whose text is greater; null past the last.
    const Entry* at(std::size_t index) const noexcept;
    const Entry* lower_bound(std::u16string_view text) const noexcept;
    const Entry* upper_bound(std::u16string_view text) const noexcept;
    template <class Visit>
    void for_Each(Visit visit) const {
        settle();
        for (const Entry* entry : order_)
            visit(*entry);
    }

    // A rename in two steps, so that the caller can change the feature's own text between them: the room for
    // the new text, which may throw std::bad_alloc and changes nothing, then the move, which cannot fail. The
    // entry (of this table) then stands under `to`; when another entry held `to`, that one takes the feature
    // and lets go of its own, and the renamed entry leaves the table.
    void* prepare_Rename(std::u16string_view to);
    void rename(Entry* entry, std::u16string_view to, void* room) noexcept;

private:
    struct Slot {
        // Zero marks a free slot.
        std::size_t hash = 0;
        Entry* entry = nullptr;
    };

    static bool same_Text(std::u16string_view a, std::u16string_view b) noexcept {
        return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(char16_t)) == 0;
    }
    static bool less(const Entry* a, const Entry* b) noexcept { return a->text() < b->text(); }

    // Room for an entry of a text of length code units, aligned for the entry.
    void* allocate(std::size_t length);
    static Entry* make_Entry(void* room, std::u16string_view text, std::size_t hash,
                             ComPtr<IFeature> feature) noexcept;
    // The free slot where the entry belongs; the table holds it not yet and has room.
    void place(Entry* entry) noexcept;
    void unplace(const Entry* entry) noexcept;
    void grow(std::size_t slots);
    // Sorts the entries added since the last ordered question into the order.
    void settle() const noexcept;
    // The position of the entry in the settled order.
    std::vector<Entry*>::iterator position_Of(const Entry* entry) noexcept;

    std::vector<Slot> slots_;
    // Entries in the table (slots in use).
    std::size_t count_ = 0;
    // Every entry; the first sorted_ in code-unit order, the others in the order they came.
    mutable std::vector<Entry*> order_;
    mutable std::size_t sorted_ = 0;
    mutable std::atomic<bool> settled_{true};
    mutable std::mutex settling_;
    // The blocks the entries lie in; the last one's free part starts at free_.
    std::vector<std::unique_ptr<std::byte[]>> blocks_;
    std::byte* free_ = nullptr;
    std::size_t room_ = 0;
    std::size_t nextBlock_ = 512;
};

}  // namespace core
