// The generic operations on objects of the family file.
#include "TavCore/foundation/objects/ObjectOperations.h"

#include <array>

#include "TavCommon/settings/Properties.h"
#include "model/ICloneable.h"
#include "model/IComparable.h"
#include "model/IConfigurable.h"
#include "model/ICopyFrom.h"
#include "model/ICopyTo.h"
#include "model/IDocumentFile.h"
#include "model/IObjectFactory.h"
#include "platform/com/ComPtr.h"
#include "platform/win/file.h"
#include "platform/win/path.h"

namespace {

// A new empty file in the temporary folder, removed with this object.
class CTempFile {
public:
    explicit CTempFile(const char16_t* prefix) {
        std::array<char16_t, MAX_PATH> folder{};
        // Given 0 as its number, GetTempFileNameW picks an unused name and creates the file, so
        // the name is taken on disk from here on. made_ is set only when both calls succeed;
        // otherwise the destructor deletes nothing.
        if (GetTempPathW(MAX_PATH, folder.data()) && GetTempFileNameW(folder.data(), prefix, 0, path_.data()))
            made_ = true;
    }
    ~CTempFile() {
        if (made_) DeleteFileW(path_.data());
    }
    // A copy would hold the same path, and the first of the two to die would delete the file under
    // the other.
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
    // Attach takes over the reference that create_IniSettings returns without adding one, so the
    // ComPtr's release is the matching one.
    store.Attach(create_IniSettings(path));
    return store;
}

// The settings of source saved into a temporary profile file and loaded into target.
HRESULT copy_Settings(IConfigurable* target, IConfigurable* source) {
    // Declared before both stores, so it is destroyed after them: the file is deleted only once
    // their references are released, on the early returns too.
    CTempFile file(u"copy");
    if (!file.path()) return E_FAIL;
    ComPtr<IProperties> out = open_Store(file.path());
    if (!out || !source->save_Settings(out.Get())) return E_FAIL;
    // Gives up the writing store before a second one opens the same path, so this function never
    // holds both at once.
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

HRESULT configure_Object(IUnknown* object, HWND parent, IUnknown* other, LONG_PTR context) {
    ComPtr<IConfigurable> face;
    HRESULT hr = query(object, face);
    if (FAILED(hr)) return hr;
    return succeeded_If(face->Configure(parent, other, context));
}

HRESULT load_Object(IProperties* store, IUnknown* object) {
    ComPtr<IConfigurable> face;
    // The store is tested first, so a null store gives E_POINTER without the object being asked
    // for its interface.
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

HRESULT copy_Object(IUnknown* target, IUnknown* source) {
    // Tested here because the steps below only look at whether query failed, which would turn a
    // null object into E_NOINTERFACE.
    if (!target || !source) return E_POINTER;
    ComPtr<ICopyFrom> copyFrom;
    if (SUCCEEDED(query(target, copyFrom))) {
        HRESULT hr = copyFrom->copy_From(source);
        // Only success ends the call here. A failure code from copy_From is dropped and the next
        // route is tried, as with copy_To below, so the caller sees the result of the last route
        // reached.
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

HRESULT copy_ThroughFile(IUnknown* target, IUnknown* source) {
    ComPtr<IConfigurable> to, from;
    // Either query failing, for a null object as well as for a missing interface, is reported as
    // the one code E_FAIL.
    if (FAILED(query(target, to)) || FAILED(query(source, from))) return E_FAIL;
    return copy_Settings(to.Get(), from.Get());
}

HRESULT call_Clone(REFIID iid, void** out, IUnknown* object) {
    if (!out) return E_POINTER;
    *out = nullptr;
    ComPtr<ICloneable> face;
    HRESULT hr = query(object, face);
    if (FAILED(hr)) return hr;
    return face->clone_Object(iid, out);
}

HRESULT compare_Objects(IUnknown* first, IUnknown* second, LONG* result) {
    if (!first || !second) return E_POINTER;
    ComPtr<IComparable> face;
    // Once the first object has the interface its answer is final, even a failure; the second is
    // asked only when the first lacks it.
    if (SUCCEEDED(query(first, face))) return face->compare_To(second, result);
    HRESULT hr = query(second, face);
    if (FAILED(hr)) return hr;
    hr = face->compare_To(first, result);
    // The second object answered with the operands swapped, so the sign is turned back: its 1
    // (second after first) becomes -1 for the caller. A failed comparison leaves the result as the
    // callee left it.
    if (SUCCEEDED(hr) && result) *result = -*result;
    return hr;
}

HRESULT call_CreateObject(REFIID iid, void** out, IUnknown* object) {
    if (!out) return E_POINTER;
    *out = nullptr;
    ComPtr<IObjectFactory> factory;
    if (!object || FAILED(query(object, factory))) return E_NOINTERFACE;
    return factory->create_Object(iid, reinterpret_cast<IUnknown**>(out));
}

HRESULT open_Document(const char16_t* path, IUnknown* object, HWND owner) {
    if (!object) return E_POINTER;
    // Runs before the interface query, so a missing file is reported even for an object that is no
    // document. A null path skips the test and is passed on to FileOpen.
    if (path && GetFileAttributesW(path) == INVALID_FILE_ATTRIBUTES) return STG_E_FILENOTFOUND;
    ComPtr<IDocumentFile> file;
    HRESULT hr = query(object, file);
    if (FAILED(hr)) return hr;
    return file->FileOpen(path, owner);
}

HRESULT save_Document(const char16_t* path, IUnknown* object, HWND owner) {
    ComPtr<IDocumentFile> file;
    HRESULT hr = query(object, file);
    if (FAILED(hr)) return hr;
    return path && *path ? file->FileSaveAs(path, owner) : file->FileSave(owner);
}

HRESULT attach_Interface(IUnknown** out, IUnknown* face) {
    if (!out) return E_POINTER;
    *out = face;
    // The out pointer has already been overwritten with null here, so the caller is not left with
    // a stale pointer.
    if (!face) return E_INVALIDARG;
    face->AddRef();
    return S_OK;
}
