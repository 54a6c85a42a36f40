/*
 * Keeps the class ids in order of use and stores them under numbered keys. The position in the
 * deque is the number of the key, so the order survives saving and loading.
 */
#include "TavDlgX/plugins/FilterCache.h"

#include <algorithm>
#include <string>

#include "platform/text/text.h"

namespace tavdlgx {

namespace {

std::u16string item_Key(int index) {
    return u"Item" + text::widen(std::to_string(index));
}

}  // namespace

void FilterCache::put_Front(const GUID& id) {
    ids_.erase(std::remove(ids_.begin(), ids_.end(), id), ids_.end());
    ids_.push_front(id);
    // With a maximum of 5, a sixth id pushes out the oldest. A maximum of 0 or less empties the
    // list, the new id included.
    while (!ids_.empty() && static_cast<int>(ids_.size()) > std::max(maxSize_, 0))
        ids_.pop_back();
}

bool FilterCache::load(IProperties& store) {
    ids_.clear();
    int count = 0;
    bool read = store.read_Int(u"Count", &count, 0);
    // An unreadable entry is skipped: if Item1 of three fails, two ids remain and the result is
    // false.
    for (int index = 0; index < count; ++index) {
        GUID id{};
        if (store.read_Struct(item_Key(index).c_str(), &id, sizeof id))
            ids_.push_back(id);
        else
            read = false;
    }
    read = store.read_Int(u"MaxCache", &maxSize_, kDefaultSize) && read;
    return read;
}

bool FilterCache::save(IProperties& store) const {
    bool written = store.write_Int(u"Count", static_cast<int>(ids_.size()));
    int index = 0;
    // The write stands before "&& written", so one failure does not stop the later writes.
    for (const GUID& id : ids_)
        written = store.write_Struct(item_Key(index++).c_str(), &id, sizeof id) && written;
    return store.write_Int(u"MaxCache", maxSize_) && written;
}

}  // namespace tavdlgx
