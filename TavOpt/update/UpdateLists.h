// The typed lists of the update engine: snapshots that own one reference to each item, in the order in which
// they were added, and enumerators that share the items and keep their list alive.
#pragma once

#include <vector>

#include "model/IUpdateEngine.h"
#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"

namespace opt::update {

// The items are set in the constructor and no method changes them, so an enumerator needs just a
// reference to the list and a position. Items must not be null, because they are queried without a
// check.
template <class List, class Enum, class Item>
class CTypedList : public com::ComObject<List> {
    using Items = std::vector<ComPtr<Item>>;

    class CEnumerator : public com::ComObject<Enum> {
    public:
        CEnumerator(ComPtr<CTypedList> list, std::size_t position)
            : list_(std::move(list)), position_(position) {}

        // Hands out up to count items, each with its own reference. With three items and the
        // position at 2, Next(2) returns one item, sets fetched to 1 and answers S_FALSE. A null
        // items array is accepted only for a count of 0.
        HRESULT Next(ULONG count, Item** items, ULONG* fetched) override {
            if (fetched) *fetched = 0;
            if (count && !items) return E_POINTER;
            ULONG taken = 0;
            while (taken < count && position_ < list_->items_.size()) {
                const HRESULT hr = list_->items_[position_]->QueryInterface(IID_PPV_ARGS(&items[taken]));
                if (FAILED(hr)) {
                    // A failed query takes back the references already handed out in this call;
                    // fetched is still 0 from the start, so the caller owns nothing.
                    for (ULONG i = 0; i < taken; ++i)
                        items[i]->Release(), items[i] = nullptr;
                    return hr;
                }
                ++taken, ++position_;
            }
            if (fetched) *fetched = taken;
            return taken == count ? S_OK : S_FALSE;
        }
        HRESULT Skip(ULONG count) override {
            // Comparing with what is left avoids adding count to the position first, which could
            // overflow. With three items at position 1, Skip(2) reaches the end with S_OK, while
            // Skip(3) also stops there but gives S_FALSE.
            const std::size_t left = list_->items_.size() - position_;
            if (count > left) {
                position_ = list_->items_.size();
                return S_FALSE;
            }
            position_ += count;
            return S_OK;
        }
        HRESULT Reset() override {
            position_ = 0;
            return S_OK;
        }
        HRESULT Clone(Enum** out) override {
            if (!out) return E_POINTER;
            *out = com::make_object<CEnumerator>(list_, position_).Detach();
            return S_OK;
        }

    private:
        ComPtr<CTypedList> list_;
        std::size_t position_;
    };

public:
    explicit CTypedList(Items items) : items_(std::move(items)) {}

    HRESULT get_Count(int* count) override {
        if (!count) return E_POINTER;
        *count = static_cast<int>(items_.size());
        return S_OK;
    }
    HRESULT get_Item(int index, Item** item) override {
        if (!item) return E_POINTER;
        *item = nullptr;
        // Indexes start at 1: a list of three accepts 1 to 3, and both 0 and 4 fail with the
        // out-pointer null.
        if (index < 1 || index > static_cast<int>(items_.size())) return E_FAIL;
        return items_[index - 1]->QueryInterface(IID_PPV_ARGS(item));
    }
    HRESULT get_Enum(Enum** out) override {
        if (!out) return E_POINTER;
        *out = com::make_object<CEnumerator>(ComPtr<CTypedList>(this), 0).Detach();
        return S_OK;
    }
    const Items& items() const { return items_; }

private:
    Items items_;
};

using CRemoteUpdateList = CTypedList<IRemoteUpdateList, IEnumRemoteUpdates, IRemoteUpdate>;
using CRemoteVersionUpdateList =
    CTypedList<IRemoteVersionUpdateList, IEnumRemoteVersionUpdates, IRemoteVersionUpdate>;
using CRemoteVersionList = CTypedList<IRemoteVersionList, IEnumRemoteVersions, IRemoteVersion>;

// A new list of the items with one reference for the caller.
template <class ListObject, class Item>
ComPtr<ListObject> make_List(std::vector<ComPtr<Item>> items) {
    return com::make_object<ListObject>(std::move(items));
}

}  // namespace opt::update
