/*
 * Remembers objects by address; insert gives true just for a pointer not yet in the set.
 */
#include "TavCore/walks/CObjectSet.h"

CObjectSet::CObjectSet() = default;

bool CObjectSet::contains(const void* object) const {
    return objects_.contains(object);
}

bool CObjectSet::insert(const void* object) {
    return objects_.insert(object).second;
}

void delete_ObjectSet(CObjectSet* set) {
    delete set;
}
