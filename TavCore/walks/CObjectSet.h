// An ordered set of object pointers for walks that keep their own visited set.
#pragma once

#include <set>

class CObjectSet {
public:
    CObjectSet();
    bool contains(const void* object) const;
    bool insert(const void* object);

    std::set<const void*> objects_;
};

void delete_ObjectSet(CObjectSet* set);
