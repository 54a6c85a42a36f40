// How the table classes' collections hand out their stored entries (see
// TavCore/foundation/collections/ItemSources.h).
#pragma once

#include "platform/com/ComPtr.h"

namespace tables {

// The stored interface with a new reference.
struct AsIs {
    template <class Entry>
    static HRESULT deliver(const ComPtr<Entry>& entry, void** out) {
        if (!entry) return E_FAIL;
        *out = entry.Get();
        entry->AddRef();
        return S_OK;
    }
};

// The stored object asked for the item interface.
template <class Item>
struct Asked {
    template <class Entry>
    static HRESULT deliver(const ComPtr<Entry>& entry, void** out) {
        return entry ? entry->QueryInterface(com::iid_of<Item>, out) : E_FAIL;
    }
};

}  // namespace tables
