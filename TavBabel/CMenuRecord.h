// The menus translated last: a least-recently-used set of 32-bit values with a fixed capacity. A menu found
// here was translated and is left alone; one pushed out by `capacity` later menus is translated again.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

class CMenuRecord {
public:
    explicit CMenuRecord(std::size_t capacity);

    // True when the value was present (its use is renewed); false when it was inserted, in place of the
    // least recently used value once the record is full.
    bool find_OrInsert(std::uint32_t value);
    std::size_t size() const { return stamps_.size(); }
    void clear();

private:
    std::size_t capacity_;
    std::vector<std::uint32_t> slots_;
    std::map<std::uint32_t, std::uint64_t> stamps_;  // value -> use stamp
    std::map<std::uint64_t, std::size_t> byStamp_;   // use stamp -> slot
    std::uint64_t counter_ = 0;
};
