// The generic operations on model objects and the picture editing through the image viewer library.
#include "TavCore/foundation/ObjectHelpers.h"

#include "TavCore/foundation/module/CoreModule.h"
#include "appcontext/CFunctionLoader.h"
#include "model/IConfigurable.h"
#include "model/IFileLink.h"
#include "model/ITreeClass.h"
#include "platform/com/ComPtr.h"
#include "platform/win/module.h"
#include "streams/stringable.h"

namespace {

// The object's interface I into face: S_OK, E_POINTER for a null object, else E_NOINTERFACE.
template <class I>
HRESULT query(IUnknown* object, ComPtr<I>& face) {
    if (!object) return E_POINTER;
    // A call that reports success but leaves the pointer null also counts as a missing interface,
    // so callers may use face after S_OK without a check.
    return SUCCEEDED(object->QueryInterface(IID_PPV_ARGS(&face))) && face ? S_OK : E_NOINTERFACE;
}

}  // namespace

// Takes the overload without an iid; b travels as a plain integer, so no reference is added for it
// here.
HRESULT call_Configure(IUnknown* object, HWND parent, IUnknown* a, IUnknown* b) {
    return configure_Object(object, parent, a, reinterpret_cast<LONG_PTR>(b));
}

HRESULT configure_Object(REFIID iid, IUnknown* object, HWND parent, IUnknown* a, IUnknown* b) {
    if (!object) return E_POINTER;
    return core::CCoreModule::get().configure_Object(iid, object, a, reinterpret_cast<LONG_PTR>(b), parent);
}

// Runs the viewer on the object first and only then asks the object for its path, so that the path
// read is the one the viewer left there. The tree supplies the folder against which the object's
// file link stores it.
HRESULT edit_InViewer(IUnknown* object, IUnknown* tree, IUnknown* context, HWND parent) {
    if (!object) return E_POINTER;
    using CreateViewer = HRESULT (*)(REFIID iid, void** out, IUnknown* object);
    // Declared first so the viewer is released before its library goes.
    core::CFunctionLoader library(u"viewers.dll", "CreateViewer", win::this_Module());
    auto create = library.get<CreateViewer>();
    if (!create) return E_FAIL;
    ComPtr<IConfigurable> viewer;
    HRESULT hr = create(IID_IConfigurable, reinterpret_cast<void**>(viewer.GetAddressOf()), object);
    if (FAILED(hr)) return hr;
    if (!viewer) return E_FAIL;
    // A Configure that reports false ends here with S_FALSE: a success code, but the stored path
    // stays untouched.
    if (!viewer->Configure(parent, tree, reinterpret_cast<LONG_PTR>(context))) return S_FALSE;
    ComPtr<IStringable> text;
    ComPtr<ITreeClass> treeClass;
    ComPtr<IFileLink> link;
    const char16_t* path = nullptr;
    const char16_t* folder = nullptr;
    // text, and treeClass below, stay held to the end of the function, because path and folder are
    // pointers obtained from them and are still needed by the last call.
    if (FAILED(hr = query(object, text)) || FAILED(hr = text->get_String(&path))) return hr;
    if (FAILED(hr = query(tree, treeClass)) || FAILED(hr = treeClass->get_Folder(&folder))) return hr;
    if (FAILED(hr = query(object, link))) return hr;
    return link->put_RelativePath(folder, path);
}
