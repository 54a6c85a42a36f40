/*
 * Gives counted, indexed and enumerated access to a picture vector that belongs to another object.
 * Since the vector is only referenced, owner_ has to keep that object alive as long as the list
 * exists.
 */
#include "TavCommon/pictures/CTavPictureList.h"

#include "platform/com/enum.h"
#include "streams/streams.h"

void* CTavPictureList::query_Face(REFIID iid) {
    return iid == IID_IObjectList ? static_cast<IPictureList*>(this) : nullptr;
}

HRESULT CTavPictureList::query_TearOff(REFIID iid, void** out) {
    if (iid != IID_IEnumPictures) return E_NOINTERFACE;
    ComPtr<IEnumPictures> pictures;
    const HRESULT hr = get_Enum(&pictures);
    return FAILED(hr) ? hr : com::tear_OffEnumerator(get_Unknown(), std::move(pictures), out);
}

HRESULT CTavPictureList::get_Count(int* count) {
    if (!count) return E_POINTER;
    *count = static_cast<int>(pictures_.size());
    return S_OK;
}

HRESULT CTavPictureList::get_Item(int index, IPicture** item) {
    if (!item) return E_POINTER;
    *item = nullptr;
    // Indexes start at 1: with 3 pictures, 1 to 3 are valid, and 0 or 4 fails with the output
    // already null.
    if (index < 1 || static_cast<std::size_t>(index) > pictures_.size()) return E_FAIL;
    return pictures_[index - 1].CopyTo(item);
}

HRESULT CTavPictureList::get_Enum(IEnumPictures** out) {
    std::vector<IPicture*> items;
    items.reserve(pictures_.size());
    for (const auto& p : pictures_)
        items.push_back(p.Get());
    return com::create_Enumerator<IEnumPictures>(items, out);
}
