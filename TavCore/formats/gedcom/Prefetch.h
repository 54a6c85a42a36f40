// Bringing memory into the cache ahead of its use: the GEDCOM writer's look-ahead over a large tree, whose
// objects lie far apart.
#pragma once

#include <cstddef>
#include <cstdint>

namespace gedcom {

constexpr std::size_t kCacheLine = 64;

// Every cache line of the bytes from start on; nothing for null.
inline void prefetch_Bytes(const void* start, std::size_t bytes) {
    if (!start) return;
    const std::uintptr_t first = reinterpret_cast<std::uintptr_t>(start) & ~(kCacheLine - 1);
    const std::uintptr_t end = reinterpret_cast<std::uintptr_t>(start) + bytes;
    for (std::uintptr_t line = first; line < end; line += kCacheLine)
        __builtin_prefetch(reinterpret_cast<const void*>(line));
}

// The first lines of an object, where its table pointers and most used members lie.
template <class Object>
void prefetch_Object(const Object* object) {
    prefetch_Bytes(object, sizeof(Object) < 2 * kCacheLine ? sizeof(Object) : 2 * kCacheLine);
}

// Calls visit with each item of [first, last) in order, and ahead with the item `distance` places later, so
// that what visit reads of an item can be fetched before it is needed. Null items are passed over; a visit
// that returns false ends the walk.
template <class Item, class Ahead, class Visit>
void visit_Ahead(Item* const* first, Item* const* last, std::ptrdiff_t distance, Ahead ahead, Visit visit) {
    const std::ptrdiff_t count = last - first;
    for (std::ptrdiff_t at = 0; at < count; ++at) {
        if (at + distance < count && first[at + distance]) ahead(first[at + distance]);
        if (first[at] && !visit(first[at])) return;
    }
}

}  // namespace gedcom
