// A cache of display records of fixed capacity, found by key: a record looked up becomes the most recently
// used, and a new record takes a freed place, else an unused one, else that of the least recently used.
//
//     CRecentCache<IAttachment*, CAttachmentRow> cache(500);
//     CAttachmentRow& row = cache.find_or_add(attachment);
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

template <class Key, class Record>
class CRecentCache {
public:
    // Record(key) is the blank record of a key.
    explicit CRecentCache(std::size_t capacity) : records_(capacity) {}

    Record& find_or_add(const Key& key) {
        if (auto found = slots_.find(key); found != slots_.end()) {
            Slot& slot = found->second;
            stamps_.erase(slot.stamp);
            slot.stamp = ++counter_;
            stamps_[slot.stamp] = key;
            return records_[slot.index];
        }
        std::size_t index = 0;
        if (!free_.empty()) {
            index = free_.back();
            free_.pop_back();
        } else if (used_ < records_.size()) {
            index = used_++;
        } else {
            // The least recently used record gives up its place.
            const auto oldest = stamps_.begin();
            index = slots_[oldest->second].index;
            slots_.erase(oldest->second);
            stamps_.erase(oldest);
        }
        records_[index] = Record(key);
        slots_[key] = Slot{index, ++counter_};
        stamps_[counter_] = key;
        return records_[index];
    }

    void remove(const Key& key) {
        const auto found = slots_.find(key);
        if (found == slots_.end()) return;
        records_[found->second.index] = Record();
        free_.push_back(found->second.index);
        stamps_.erase(found->second.stamp);
        slots_.erase(found);
    }

    void clear() {
        for (Record& record : records_)
            record = Record();
        slots_.clear();
        stamps_.clear();
        free_.clear();
        used_ = 0;
        counter_ = 0;
    }

    std::size_t size() const { return slots_.size(); }
    bool contains(const Key& key) const { return slots_.count(key) != 0; }

private:
    struct Slot {
        std::size_t index;
        std::uint64_t stamp;
    };
    std::vector<Record> records_;
    std::map<Key, Slot> slots_;
    std::map<std::uint64_t, Key> stamps_;
    std::vector<std::size_t> free_;
    std::size_t used_ = 0;
    std::uint64_t counter_ = 0;
};
