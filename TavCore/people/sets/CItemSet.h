// A set of data-model objects behind IItemSet (the identity of IFamilyManager, whose one operation hands out
// the items); the charts fill it with the objects they show.
#pragma once

#include <set>

#include "model/IFamilyManager.h"
#include "platform/com/ComObject.h"

using IItemSet = IFamilyManager;

class CItemSet final : public com::ComObject<IItemSet> {
public:
    explicit CItemSet(std::set<IUnknown*> items) : items_(std::move(items)) {}

    void take(std::set<IUnknown*>& items) { items_.swap(items); }
    // A new collection over the set in its order; it keeps this object alive.
    HRESULT get_Families(IItemCollection** out) override;

private:
    std::set<IUnknown*> items_;
};

// A new set object that takes over the contents of the set; E_INVALIDARG and null without memory.
HRESULT new_ItemSetObject(IItemSet** out, std::set<IUnknown*>* items);
