// The generic operations on model objects and the picture editing through the image viewer library.
#include "TavCore/foundation/ObjectHelpers.h"

#include <array>

#include "TavCommon/settings/Properties.h"
#include "TavCore/foundation/module/CoreModule.h"
#include "appcontext/CFunctionLoader.h"
#include "model/IConfigurable.h"
#include "model/ICopyFrom.h"
#include "model/ICopyTo.h"
#include "model/IFileLink.h"
#include "model/IObjectFactory.h"
#include "model/ITreeClass.h"
#include "platform/com/ComPtr.h"
#include "platform/win/file.h"
#include "platform/win/module.h"
#include "platform/win/path.h"
#include "streams/stringable.h"

namespace {

// A new empty file in the temporary folder, removed with this object.
class CTempFile {
public:
    explicit CTempFile(const char16_t* prefix) {
        std::array<char16_t, MAX_PATH> folder{};
        if (GetTempPathW(MAX_PATH, folder.data()) && GetTempFileNameW(folder.data(), prefix, 0, path_.data()))
            made_ = true;
    }
    ~CTempFile() {
        if (made_) DeleteFileW(path_.data());
    }
    CTempFile(const CTempFile&) = delete;
    CTempFile& operator=(const CTempFile&) = delete;

    // Null when no file could be made.
    const char16_t* path() const { return made_ ? path_.data() : nullptr; }

private:
    std::array<char16_t, MAX_PATH> path_{};
    bool made_ = false;
};

// A settings store over the file, with the caller's reference; null when none could be made.
ComPtr<IProperties> open_Store(const char16_t* path) {
    ComPtr<IProperties> store;
    store.Attach(create_IniSettings(path));
    return store;
}

// The settings of source saved into a temporary profile file and loaded into target.
HRESULT copy_Settings(IConfigurable* target, IConfigurable* source) {
    CTempFile file(u"copy");
    if (!file.path()) return E_FAIL;
    ComPtr<IProperties> out = open_Store(file.path());
    if (!out || !source->save_Settings(out.Get())) return E_FAIL;
    out.Reset();
    ComPtr<IProperties> in = open_Store(file.path());
    return in && target->load_Settings(in.Get()) ? S_OK : E_FAIL;
}

// The object's interface I into face: S_OK, E_POINTER for a null object, else E_NOINTERFACE.
template <class I>
HRESULT query(IUnknown* object, ComPtr<I>& face) {
    if (!object) return E_POINTER;
    return SUCCEEDED(object->QueryInterface(IID_PPV_ARGS(&face))) && face ? S_OK : E_NOINTERFACE;
}

HRESULT succeeded_If(bool result) {
    return result ? S_OK : E_FAIL;
}

}  // namespace

HRESULT copy_Object(IUnknown* target, IUnknown* source) {
    if (!target || !source) return E_POINTER;
    ComPtr<ICopyFrom> copyFrom;
    if (SUCCEEDED(query(target, copyFrom))) {
        HRESULT hr = copyFrom->copy_From(source);
        if (SUCCEEDED(hr)) return hr;
    }
    ComPtr<ICopyTo> copyTo;
    if (SUCCEEDED(query(source, copyTo))) {
        HRESULT hr = copyTo->copy_To(target);
        if (SUCCEEDED(hr)) return hr;
    }
    ComPtr<IConfigurable> to, from;
    if (SUCCEEDED(query(target, to)) && SUCCEEDED(query(source, from)))
        return copy_Settings(to.Get(), from.Get());
    return E_NOINTERFACE;
}

HRESULT call_Configure(IUnknown* object, HWND parent, IUnknown* a, IUnknown* b) {
    ComPtr<IConfigurable> face;
    HRESULT hr = query(object, face);
    if (FAILED(hr)) return hr;
    return succeeded_If(face->Configure(parent, a, reinterpret_cast<LONG_PTR>(b)));
}

HRESULT load_Object(IProperties* store, IUnknown* object) {
    ComPtr<IConfigurable> face;
    HRESULT hr = store ? query(object, face) : E_POINTER;
    if (FAILED(hr)) return hr;
    return succeeded_If(face->load_Settings(store));
}

HRESULT save_Object(IProperties* store, IUnknown* object) {
    ComPtr<IConfigurable> face;
    HRESULT hr = store ? query(object, face) : E_POINTER;
    if (FAILED(hr)) return hr;
    return succeeded_If(face->save_Settings(store));
}

HRESULT call_CreateObject(REFIID iid, void** out, IUnknown* object) {
    if (!out) return E_POINTER;
    *out = nullptr;
    ComPtr<IObjectFactory> factory;
    if (!object || FAILED(query(object, factory))) return E_NOINTERFACE;
    return factory->create_Object(iid, reinterpret_cast<IUnknown**>(out));
}

HRESULT configure_Object(REFIID iid, IUnknown* object, HWND parent, IUnknown* a, IUnknown* b) {
    if (!object) return E_POINTER;
    return core::CCoreModule::get().configure_Object(iid, object, a, reinterpret_cast<LONG_PTR>(b), parent);
}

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
    if (!viewer->Configure(parent, tree, reinterpret_cast<LONG_PTR>(context))) return S_FALSE;
    ComPtr<IStringable> text;
    ComPtr<ITreeClass> treeClass;
    ComPtr<IFileLink> link;
    const char16_t* path = nullptr;
    const char16_t* folder = nullptr;
    if (FAILED(hr = query(object, text)) || FAILED(hr = text->get_String(&path))) return hr;
    if (FAILED(hr = query(tree, treeClass)) || FAILED(hr = treeClass->get_Folder(&folder))) return hr;
    if (FAILED(hr = query(object, link))) return hr;
    return link->put_RelativePath(folder, path);
}
