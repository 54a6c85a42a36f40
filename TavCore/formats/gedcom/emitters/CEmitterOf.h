// The base of the emitters that write one interface of the data model: the object is asked for it first.
#pragma once

#include "TavCore/formats/gedcom/CGedcomEmitter.h"
#include "platform/com/ComPtr.h"

template <class Item>
class CEmitterOf : public CGedcomEmitter {
public:
    // E_INVALIDARG for a null object or writer; the object's failure when it does not answer Item.
    HRESULT write_Object(IUnknown* object, IGedcomWriter* writer) final {
        if (!object || !writer) return E_INVALIDARG;
        com::ComPtr<Item> item;
        const HRESULT hr = object->QueryInterface(IID_PPV_ARGS(&item));
        return FAILED(hr) ? hr : emit(item.Get(), writer);
    }

protected:
    virtual HRESULT emit(Item* item, IGedcomWriter* writer) = 0;
};
