// A collection of persons in a fixed order: a copy, so that changing its source leaves it whole. It may hold
// a reference to its owner (the dialog whose persons it lists).
#pragma once

#include <utility>
#include <vector>

#include "model/IObjectCollection.h"
#include "model/IPerson.h"
#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"
#include "platform/com/enum.h"

class CPersonCollection final : public com::ComObject<IObjectCollection> {
public:
    explicit CPersonCollection(std::vector<ComPtr<IPerson>> persons, IUnknown* owner = nullptr)
        : owner_(owner), persons_(std::move(persons)) {}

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
    ComPtr<IUnknown> owner_;
    std::vector<ComPtr<IPerson>> persons_;
};
