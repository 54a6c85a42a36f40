// A rarely used part of a value kept out of line: made on first need and kept until its holder dies, since
// objects made over the part may hold its address.
#pragma once

#include <memory>

// The part, made when missing.
template <class T>
T& lazy_Part(std::unique_ptr<T>& part) {
    if (!part) part = std::make_unique<T>();
    return *part;
}

// A copy of the other's part; none where the other has none.
template <class T>
std::unique_ptr<T> copy_LazyPart(const std::unique_ptr<T>& other) {
    return other ? std::make_unique<T>(*other) : nullptr;
}

// Assigns in place: a part that exists stays where it is, emptied where the other has none.
template <class T>
void assign_LazyPart(std::unique_ptr<T>& part, const std::unique_ptr<T>& other) {
    if (other)
        lazy_Part(part) = *other;
    else if (part)
        *part = T();
}
