/*
 * Scans the entries in order for the name; a miss appends a blank entry or, when full, writes one
 * over the stalest, for the caller to fill in.
 */
#include "appcontext/CObjectCache.h"

#include <algorithm>

#include "platform/text/digest.h"

CObjectCache::Entry& CObjectCache::find_OrAdd(std::u16string_view name) {
    const std::int32_t hash = text::hash_Name(name);
    ++counter_;
    for (Entry& entry : entries_)
        if (entry.hash == hash && entry.name == name) {
            entry.stamp = counter_;
            return entry;
        }
    Entry fresh{nullptr, hash, std::u16string(name), S_FALSE, counter_};
    if (entries_.size() < capacity_) {
        entries_.push_back(std::move(fresh));
        return entries_.back();
    }
    // counter_ rises on every call, so stamps are distinct and one entry is the oldest.
    auto oldest = std::min_element(entries_.begin(), entries_.end(),
                                   [](const Entry& a, const Entry& b) { return a.stamp < b.stamp; });
    *oldest = std::move(fresh);
    return *oldest;
}
