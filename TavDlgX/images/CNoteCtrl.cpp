/*
 * Turns whatever is to be previewed into an IDisplayImage and passes it to the base control's
 * set_Image. A COM object is asked for an image first and for an attachment second; the
 * attachment's full path then goes to the path overload, which loads the picture through the
 * application context.
 */
#include "TavDlgX/images/CNoteCtrl.h"

#include "TavDlgX/app/DlgXModule.h"
#include "TavDlgX/edit/EditDlgLog.h"
#include "appcontext/CAppContext.h"
#include "model/IAttachment.h"

HRESULT CNoteCtrl::Display(const char16_t* path) {
    ComPtr<IAppContext> context;
    ComPtr<IUnknown> given;
    if (SUCCEEDED(get_Context(&given)) && given) given.As(&context);
    if (!context) context = get_AppContext();
    ComPtr<IDisplayImage> image;
    HRESULT hr =
        context ? context->load_Object(com::iid_of<IDisplayImage>, com::void_pp(&image), path) : E_FAIL;
    // A load that succeeds without delivering an image counts as a failure.
    if (SUCCEEDED(hr) && !image) hr = E_FAIL;
    if (FAILED(hr)) return log_EditFailure("CNoteCtrl::Display", hr);
    return set_Image(image.Get());
}

HRESULT CNoteCtrl::Display(IUnknown* object) {
    if (!object) return clear_Image();
    ComPtr<IDisplayImage> image;
    if (SUCCEEDED(object->QueryInterface(IID_PPV_ARGS(&image))) && image) return set_Image(image.Get());
    ComPtr<IAttachment> attachment;
    const char16_t* path = nullptr;
    HRESULT hr = object->QueryInterface(IID_PPV_ARGS(&attachment));
    if (SUCCEEDED(hr)) hr = attachment->get_FullPath(nullptr, &path);
    if (SUCCEEDED(hr) && !path) hr = E_FAIL;
    if (FAILED(hr)) return log_EditFailure("CNoteCtrl::Display", hr);
    return Display(path);
}
