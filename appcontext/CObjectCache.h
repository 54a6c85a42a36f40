// The objects of the files load_Object read, at most a fixed number, the least recently asked-for dropped
// first. Entries are found by the name's 31-bit hash and then by the name itself, so two names that share a
// hash never share an object.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/com/ComPtr.h"

class CObjectCache {
public:
    struct Entry {
        ComPtr<IUnknown> object;  // one reference; null until a load succeeded
        std::int32_t hash = 0;
        std::u16string name;
        HRESULT result = S_FALSE;  // S_FALSE: no load tried yet
        std::uint64_t stamp = 0;
    };

    explicit CObjectCache(std::size_t capacity) : capacity_(capacity ? capacity : 1) {
        entries_.reserve(capacity_);
    }

    // The name's entry with a renewed use stamp; a new one ({none, S_FALSE}) when it is missing, taking the
    // place of the least recently used entry (whose object is released) once the cache is full. The
    // reference stays valid until the next call.
    Entry& find_OrAdd(std::u16string_view name);
    std::size_t size() const { return entries_.size(); }

private:
    std::size_t capacity_;
    std::vector<Entry> entries_;
    std::uint64_t counter_ = 0;
};
