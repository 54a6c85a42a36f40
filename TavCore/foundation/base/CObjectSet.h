// The set of objects one search has met, for walks that keep their own visited set instead of the visit
// stamps: an ordered set of object pointers, owned by its holder.
#pragma once

#include <set>

namespace core {

class CObjectSet {
public:
    CObjectSet() = default;

    bool contains(const void* object) const { return objects_.count(object) != 0; }
    // Adds the object; true when it was already in the set.
    bool insert(const void* object) { return !objects_.insert(object).second; }
    std::size_t size() const { return objects_.size(); }

private:
    // A balanced search tree keyed by the pointer value.
    std::set<const void*> objects_;
};

// Frees a set made with new, with its nodes.
inline void delete_ObjectSet(CObjectSet* set) {
    delete set;
}

}  // namespace core
