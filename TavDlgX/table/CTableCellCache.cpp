/*
 * Keeps two maps over one fixed vector of entries: by cell for the lookup and by a rising counter
 * for the age. Both maps must change together, so that a cached cell has exactly one age. The
 * vector never grows, so pointers into it stay valid.
 */
#include "TavDlgX/table/CTableCellCache.h"

CTableCellCache::CTableCellCache(unsigned capacity) : capacity_(capacity), entries_(capacity) {}

void CTableCellCache::touch(std::map<Key, std::pair<GridCell*, int>>::iterator found) {
    byAge_.erase(found->second.second);
    found->second.second = ++counter_;
    byAge_.emplace(counter_, found->second.first);
}

std::pair<GridCell*, bool> CTableCellCache::find_Or_Add(const GridCell& record) {
    const Key key{record.row, record.column};
    if (auto found = byKey_.find(key); found != byKey_.end()) {
        touch(found);
        return {found->second.first, false};
    }
    if (capacity_ == 0) return {nullptr, false};
    GridCell* entry = nullptr;
    if (used_ < capacity_) {
        entry = &entries_[used_++];
    } else {
        // byAge_ is sorted by the counter, so its first element is the oldest; that entry's key
        // must leave byKey_ before the new record overwrites it.
        auto oldest = byAge_.begin();
        entry = oldest->second;
        byKey_.erase({entry->row, entry->column});
        byAge_.erase(oldest);
    }
    *entry = record;
    byKey_[key] = {entry, ++counter_};
    byAge_.emplace(counter_, entry);
    return {entry, true};
}

void CTableCellCache::clear() {
    for (GridCell& entry : entries_)
        entry = GridCell{};
    byKey_.clear();
    byAge_.clear();
    used_ = 0;
    counter_ = 0;
}
