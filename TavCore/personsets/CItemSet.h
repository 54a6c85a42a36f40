// A set of data-model objects behind IItemSet; the charts fill it with the objects they show.
#pragma once

#include <set>

#include "TavCore/model/IItemSet.h"
#include "platform/win/types.h"

class CItemSet : public IItemSet {
public:
    virtual ~CItemSet();

    LONG refs_ = 0;
    std::set<IUnknown*> items_;
};

// A new set object that takes over the contents of the set; E_INVALIDARG and null without memory.
HRESULT new_ItemSetObject(IItemSet** out, std::set<IUnknown*>* items);
