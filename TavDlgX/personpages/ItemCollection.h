// A read-only collection of families (or items that answer IFamily) in a fixed order, counted from 1.
#pragma once

#include <utility>
#include <vector>

#include "model/IItemCollection.h"
#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"
#include "platform/com/enum.h"

// Holds counted references in a vector that the constructor fills and no method changes, so count,
// indexed access and enumerator agree on one order for the object's whole life.
class CItemCollection final : public com::ComObject<IItemCollection> {
public:
    explicit CItemCollection(std::vector<ComPtr<IUnknown>> items) : items_(std::move(items)) {}

    HRESULT get_Count(LONG* count) override {
        if (!count) return E_POINTER;
        *count = static_cast<LONG>(items_.size());
        return S_OK;
    }
    HRESULT get_Item(LONG index, IUnknown** item) override {
        if (!item) return E_POINTER;
        *item = nullptr;
        // Callers count from 1 and the vector from 0: with three items, 1 to 3 pass and 3 reads
        // slot 2, while 0 and 4 fail with the out already null.
        if (index < 1 || index > static_cast<LONG>(items_.size())) return E_FAIL;
        *item = ComPtr<IUnknown>(items_[static_cast<size_t>(index - 1)]).Detach();
        return S_OK;
    }
    HRESULT get_Enum(IEnumItems** out) override {
        std::vector<IUnknown*> items;
        for (const ComPtr<IUnknown>& item : items_)
            items.push_back(item.Get());
        return com::create_Enumerator<IEnumItems>(items, out);
    }

private:
    std::vector<ComPtr<IUnknown>> items_;
};
