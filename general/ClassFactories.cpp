/*
 * Keeps callbacks in one growing array and asks them in the order they were added until one
 * returns a non-zero object; callers of instance() share one list.
 */
#include "general/ClassFactories.h"

#include <limits>

namespace general {

bool CClassFactories::add(ClassFactoryProc factory) {
    if (!factory) return false;
    if (count_ == capacity_) {
        // Capacity grows 0, 1, 3, 7, 15; this bound keeps capacity * 2 + 1 within int.
        if (capacity_ > (std::numeric_limits<int>::max() - 1) / 2) return false;
        int capacity = capacity_ * 2 + 1;
        void* grown = std::realloc(factories_, sizeof(ClassFactoryProc) * static_cast<std::size_t>(capacity));
        if (!grown) return false;
        factories_ = static_cast<ClassFactoryProc*>(grown);
        capacity_ = capacity;
    }
    factories_[count_++] = factory;
    return true;
}

ULONG_PTR CClassFactories::create(DWORD code) const {
    for (int i = 0; i < count_; ++i) {
        if (ULONG_PTR object = factories_[i](code)) return object;
    }
    return 0;
}

CClassFactories& CClassFactories::instance() {
    static CClassFactories factories;
    return factories;
}

}  // namespace general
