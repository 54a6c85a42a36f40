/*
 * Each getter clears its out value, then queries the person for another interface; a null person
 * or a missing interface ends in E_FAIL.
 */
#include "TavCore/tree/persons/PersonIcon.h"

#include "model/IIconSource.h"
#include "model/IImageManager.h"
#include "model/IPerson.h"
#include "platform/com/ComPtr.h"

namespace core {

HRESULT get_PersonIcon(IPerson* person, IDisplayImage** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    // Holds the reference until Detach passes it to the caller, who must release it.
    ComPtr<IDisplayImage> picture;
    if (!person || FAILED(person->QueryInterface(IID_PPV_ARGS(&picture))) || !picture) return E_FAIL;
    // is_Empty answers S_OK when there is no usable picture.
    if (picture->is_Empty() == S_OK) return E_FAIL;
    *out = picture.Detach();
    return S_OK;
}

HRESULT get_PersonIconId(IPerson* person, LONG* id) {
    if (!id) return E_POINTER;
    *id = 0;
    ComPtr<IImageManager> images;
    ComPtr<IIconSource> source;
    if (!person || FAILED(person->get_Images(&images)) || !images ||
        FAILED(images->QueryInterface(IID_PPV_ARGS(&source))) || !source)
        return E_FAIL;
    // The source's own result is returned, so a failure here may differ from E_FAIL.
    return source->get_IconId(id);
}

}  // namespace core
