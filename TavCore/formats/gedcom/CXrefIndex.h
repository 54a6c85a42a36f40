// The records of a GEDCOM read by their exact xref: an open-addressing table over views of the xrefs, which
// lie in the parser's text and outlive the table. One contiguous block, no allocation per record.
#pragma once

#include <cstddef>
#include <functional>
#include <string_view>
#include <vector>

template <class Record>
class CXrefIndex {
public:
    // Room for count records without growing.
    void reserve(std::size_t count) {
        if (count * 2 > slots_.size()) rebuild(count * 2);
    }
    // False, and the first record stays, when the xref is there already.
    bool insert(std::u16string_view xref, Record* record) {
        if ((count_ + 1) * 2 > slots_.size()) rebuild((count_ + 1) * 2);
        const std::size_t hash = hash_Of(xref);
        Slot& slot = slots_[find_Slot(xref, hash)];
        if (slot.record) return false;
        slot = {hash, xref, record};
        ++count_;
        return true;
    }
    // Null for an xref no record has.
    Record* find(std::u16string_view xref) const {
        return slots_.empty() ? nullptr : slots_[find_Slot(xref, hash_Of(xref))].record;
    }
    template <class Visit>
    void for_Each(Visit visit) const {
        for (const Slot& slot : slots_)
            if (slot.record) visit(slot.xref, slot.record);
    }
    std::size_t size() const { return count_; }

private:
    struct Slot {
        std::size_t hash = 0;
        std::u16string_view xref;
        Record* record = nullptr;
    };

    static std::size_t hash_Of(std::u16string_view xref) { return std::hash<std::u16string_view>()(xref); }

    // The slot of the xref, or the empty slot where it belongs; the table is never full.
    std::size_t find_Slot(std::u16string_view xref, std::size_t hash) const {
        const std::size_t mask = slots_.size() - 1;
        std::size_t index = hash & mask;
        while (slots_[index].record && (slots_[index].hash != hash || slots_[index].xref != xref))
            index = (index + 1) & mask;
        return index;
    }

    // A power of two of at least minimum slots, the records moved in.
    void rebuild(std::size_t minimum) {
        std::size_t size = 16;
        while (size < minimum)
            size *= 2;
        std::vector<Slot> old(size);
        old.swap(slots_);
        for (const Slot& slot : old)
            if (slot.record) slots_[find_Slot(slot.xref, slot.hash)] = slot;
    }

    std::vector<Slot> slots_;
    std::size_t count_ = 0;
};
