/*
 * Wraps a vector of UTF-16 strings, storing null text as an empty string.
 */
#include "TavCore/core/StringVector.h"

#include <algorithm>

size_t StringVector::size() const {
    return items_.size();
}

const char16_t* StringVector::at(size_t index) const {
    return items_.at(index).c_str();
}

void StringVector::assign(size_t index, const char16_t* text) {
    items_.at(index) = text ? text : u"";
}

void StringVector::push_back(const char16_t* text) {
    items_.emplace_back(text ? text : u"");
}

void StringVector::sort_Unique() {
    std::sort(items_.begin(), items_.end());
    // std::unique drops only adjacent duplicates, hence the sort before it.
    items_.erase(std::unique(items_.begin(), items_.end()), items_.end());
}

void StringVector::clear() {
    // The swap also frees the capacity, which clear() would keep.
    std::vector<std::u16string>().swap(items_);
}

size_t StringVector::erase(size_t first, size_t last) {
    // With three items, erase(1, 9) removes items 1 and 2.
    last = std::min(last, items_.size());
    if (first < last) items_.erase(items_.begin() + first, items_.begin() + last);
    return first;
}
