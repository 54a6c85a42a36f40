/*
 * Keeps prototypes sorted by the bytes of their class ids, so that add finds the insertion place
 * and a duplicate with one binary search. The ids are not stored beside the items: every
 * comparison asks the object again through class_Of.
 */
#include "TavNode/manager/PrototypeSet.h"

#include <algorithm>
#include <cstring>

#include "model/IClassInfo.h"

namespace node {

namespace {

// The ids' bytes in memory order: the first field counts from its low byte here.
int compare_Ids(const GUID& a, const GUID& b) {
    return std::memcmp(&a, &b, sizeof(GUID));
}

}  // namespace

const GUID* class_Of(IUnknown* object) {
    if (!object) return nullptr;
    com::ComPtr<IClassInfo> info;
    if (FAILED(object->QueryInterface(IID_IClassInfo, &info))) return nullptr;
    // The id is used after info has released its reference, so it must not live in storage that
    // depends on it.
    return info->get_ClassId();
}

bool same_Class(const GUID& a, const GUID& b) {
    return compare_Ids(a, b) == 0;
}

bool PrototypeSet::add(IUnknown* prototype) {
    const GUID* clsid = class_Of(prototype);
    if (!clsid) return false;
    const auto place = std::lower_bound(items_.begin(), items_.end(), *clsid,
                                        [](const com::ComPtr<IUnknown>& item, const GUID& id) {
                                            return compare_Ids(*class_Of(item.Get()), id) < 0;
                                        });
    // lower_bound gives the first id not below the new one, so a duplicate can sit nowhere else.
    if (place != items_.end() && same_Class(*class_Of(place->Get()), *clsid)) return false;
    items_.insert(place, com::ComPtr<IUnknown>(prototype));
    return true;
}

IUnknown* PrototypeSet::find(const GUID& clsid) const {
    for (const auto& item : items_)
        if (same_Class(*class_Of(item.Get()), clsid)) return item.Get();
    return nullptr;
}

}  // namespace node
