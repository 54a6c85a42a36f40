#include "TavDlgX/persons/PersonRows.h"

#include "model/IObjectCollection.h"
#include "platform/com/enum.h"

CPersonRowCache::Entry& CPersonRowCache::lookup(IPerson* person) {
    if (auto found = index_.find(person); found != index_.end()) {
        order_.splice(order_.end(), order_, found->second);
        return order_.back();
    }
    if (order_.size() >= kCapacity) {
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

namespace {

class CPersonCollection final : public com::ComObject<IObjectCollection> {
public:
    explicit CPersonCollection(PersonList persons) : persons_(std::move(persons)) {}

    HRESULT get_Count(LONG* count) override {
        if (!count) return E_POINTER;
        *count = static_cast<LONG>(persons_.size());
        return S_OK;
    }
    HRESULT get_Item(LONG index, IUnknown** item) override {
        if (!item) return E_POINTER;
        *item = nullptr;
        if (index < 1 || index > static_cast<LONG>(persons_.size())) return E_FAIL;
        return persons_[static_cast<size_t>(index - 1)]->QueryInterface(com::iid_of<IPerson>,
                                                                        reinterpret_cast<void**>(item));
    }
    HRESULT get_Enum(IEnumObjects** out) override {
        std::vector<IUnknown*> items;
        for (const ComPtr<IPerson>& person : persons_)
            items.push_back(person.Get());
        return com::create_Enumerator<IEnumObjects>(items, out);
    }

private:
    PersonList persons_;
};

}  // namespace

HRESULT create_PersonCollection(const PersonList& persons, IObjectCollection** out) {
    if (!out) return E_POINTER;
    *out = com::make_object<CPersonCollection>(persons).Detach();
    return S_OK;
}

HRESULT CPersonListObject::get_Persons(IObjectCollection** out) {
    return create_PersonCollection(persons_ ? *persons_ : PersonList{}, out);
}
