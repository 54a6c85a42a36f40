// The records of a GEDCOM read by their exact xref: views of the xrefs, which lie in the parser's text and
// outlive the table, in one contiguous block without an allocation per record, from the memory resource
// given.
#pragma once

#include <cstddef>
#include <memory_resource>
#include <string_view>

#include "TavCore/foundation/base/ViewIndex.h"

template <class Record>
class CXrefIndex {
public:
    CXrefIndex() = default;
    explicit CXrefIndex(std::pmr::memory_resource* memory) : index_(memory) {}
    // Room for count records without growing.
    void reserve(std::size_t count) { index_.reserve(count); }
    // False, and the first record stays, when the xref is there already.
    bool insert(std::u16string_view xref, Record* record) { return index_.insert(xref, record); }
    // Null for an xref no record has.
    Record* find(std::u16string_view xref) const {
        Record* const* found = index_.find(xref);
        return found ? *found : nullptr;
    }
    template <class Visit>
    void for_Each(Visit visit) const {
        index_.for_Each(visit);
    }
    std::size_t size() const { return index_.size(); }

private:
    CViewIndex<Record*> index_;
};
