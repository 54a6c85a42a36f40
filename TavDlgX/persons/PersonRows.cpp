/*
 * Keeps the persons shown lately in a list ordered by use, with a map from person to list node so
 * that a lookup needs no search, and hands out sets of persons as collection objects.
 */
#include "TavDlgX/persons/PersonRows.h"

#include "TavDlgX/edit/PersonCollection.h"

#include "model/IObjectCollection.h"
#include "platform/com/enum.h"

CPersonRowCache::Entry& CPersonRowCache::lookup(IPerson* person) {
    if (auto found = index_.find(person); found != index_.end()) {
        // Splicing relinks the node without copying it, so the iterator in the index and the texts
        // already in the entry stay valid.
        order_.splice(order_.end(), order_, found->second);
        return order_.back();
    }
    if (order_.size() >= kCapacity) {
        // The index goes first, while front() still holds the key to erase.
        index_.erase(order_.front().person);
        order_.pop_front();
    }
    order_.push_back(Entry{person});
    index_[person] = std::prev(order_.end());
    return order_.back();
}

void CPersonRowCache::clear() {
    index_.clear();
    order_.clear();
}

HRESULT create_PersonCollection(const PersonList& persons, IObjectCollection** out) {
    if (!out) return E_POINTER;
    *out = com::make_object<CPersonCollection>(persons).Detach();
    return S_OK;
}

HRESULT CPersonListObject::get_Persons(IObjectCollection** out) {
    return create_PersonCollection(persons_ ? *persons_ : PersonList{}, out);
}
