// The creators of the display images and the icon helpers of the information items.
#include "TavCore/foundation/CoreFactories.h"
#include "TavCore/foundation/info/CInfoItem.h"
#include "TavCore/foundation/module/CoreModule.h"
#include "TavCore/record/images/CDisplayImages.h"
#include "general/IGeneral.h"
#include "platform/win/module.h"

using CreateFailure = com::FailureAs<E_INVALIDARG>;

// The handle is passed on unchecked; load_Icon turns a null one away before it gets here.
HRESULT create_IconPicture(IDisplayImage** out, HICON icon) {
    return com::create_object<CIconImage, CreateFailure>(out, icon);
}

HRESULT create_FilePicture(IDisplayImage** out, const char16_t* path) {
    return com::create_object<CFileImage, CreateFailure>(out, path);
}

HRESULT create_PairedIcon(IDisplayImage** out, IDisplayImage* first, IDisplayImage* second, BYTE mode) {
    return com::create_object<CPairedIcon, CreateFailure>(out, first, second, mode);
}

HRESULT load_Icon(IDisplayImage** out, LONG resource) {
    if (!out) return E_POINTER;
    *out = nullptr;
    // The number is a resource id in this module, not a name. LoadIconW returns a shared icon,
    // which needs no DestroyIcon.
    HICON icon = LoadIconW(win::this_Module(), MAKEINTRESOURCEW(static_cast<UINT_PTR>(resource)));
    return icon ? create_IconPicture(out, icon) : E_FAIL;
}

HRESULT make_FileIcon(IDisplayImage** out, const char16_t* path) {
    if (!out) return E_POINTER;
    *out = nullptr;
    // A null path or a missing file fails here, before an object is made, and leaves the output
    // null; create_FilePicture itself makes no such check.
    if (!path || !core::general().file_Exists(path)) return E_FAIL;
    return create_FilePicture(out, path);
}
