// Generic operations on any model object: copy, configure, load, save and create, and the editing of a
// picture object in the image viewer library. Each answers E_POINTER for a null object and E_NOINTERFACE
// when the object lacks the interface it needs.
#pragma once

#include "platform/com/unknown.h"
#include "platform/win/types.h"

struct IProperties;

// A value for an out parameter: E_POINTER for a null one.
template <class T>
HRESULT copy_Out(T value, T* out) {
    if (!out) return E_POINTER;
    *out = value;
    return S_OK;
}

// Through the target's ICopyFrom, else the source's ICopyTo, else a settings round trip through a
// temporary file when both answer IConfigurable.
HRESULT copy_Object(IUnknown* target, IUnknown* source);
// IConfigurable Configure: S_OK when it reports true, else E_FAIL.
HRESULT call_Configure(IUnknown* object, HWND parent, IUnknown* a, IUnknown* b);
HRESULT load_Object(IProperties* store, IUnknown* object);
HRESULT save_Object(IProperties* store, IUnknown* object);
// The object's IObjectFactory create_Object.
HRESULT call_CreateObject(REFIID iid, void** out, IUnknown* object);
// Opens the dialog library's configuration dialog for the object under the iid; non-negative when the user
// confirmed.
HRESULT configure_Object(REFIID iid, IUnknown* object, HWND parent, IUnknown* a, IUnknown* b);
// Edits a picture object in the image viewer and stores its new path relative to the tree's folder.
HRESULT edit_InViewer(IUnknown* object, IUnknown* tree, IUnknown* context, HWND parent);
