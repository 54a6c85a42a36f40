// Filter collections over item sources (see foundation/collections/CCollection.h): the plug-in filters of a
// source as an IFilterCollection, and the file-dialog face of a filter collection as an IFilterInfoList.
#pragma once

#include "TavCommon/settings/IFileFilters.h"
#include "TavCore/foundation/collections/CCollection.h"
#include "model/IPluginManager.h"

namespace core {

// IFilterCollection under the enumerator name the collection template uses; the interface is unchanged.
struct IFilterCollectionFace : IFilterCollection {
    virtual HRESULT get_Enum(IEnumFilters** out) = 0;
    HRESULT get__NewEnum(IEnumFilters** out) final { return get_Enum(out); }
};

}  // namespace core

template <>
struct com::InterfaceTraits<core::IFilterCollectionFace> {
    static constexpr const IID& iid() { return IFilterCollection::tav_iid; }
    using Base = IUnknown;
};

namespace core {

// A new filter collection over the items, held by owner.
template <class Items>
HRESULT make_FilterCollection(IFilterCollection** out, IUnknown* owner, Items items) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    IFilterCollectionFace* made = nullptr;
    HRESULT hr = make_Collection(&made, owner, std::move(items));
    *out = made;
    return hr;
}

// The items of a filter collection that answer IFilterInfo, read through the collection at each call; the
// others are passed over by the enumerators.
struct FilterInfoItems {
    ComPtr<IFilterCollection> filters;
    int count() const;
    HRESULT get(int index, void** out) const;
};

// The file-dialog list over a filter collection; an empty list without one.
HRESULT make_FilterInfoList(IFilterInfoList** out, IFilterCollection* filters);

}  // namespace core
