// Operations on any object of the family file through one of its interfaces: configure, load and save its
// settings, copy, clone, compare, create through its factory and open or save it as a document. The core and
// the dialog library both link them. Each answers E_POINTER for a null object and E_NOINTERFACE when the
// object lacks the interface it needs; none logs.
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

// The object's settings dialog (IConfigurable Configure): S_OK when the user confirmed it, else E_FAIL.
HRESULT configure_Object(IUnknown* object, HWND parent, IUnknown* other, LONG_PTR context);
// IConfigurable load_Settings and save_Settings: S_OK for true, E_FAIL for false.
HRESULT load_Object(IProperties* store, IUnknown* object);
HRESULT save_Object(IProperties* store, IUnknown* object);
// Through the target's ICopyFrom, else the source's ICopyTo, else a settings round trip through a
// temporary file when both answer IConfigurable; the file never outlives the call.
HRESULT copy_Object(IUnknown* target, IUnknown* source);
// Only the settings round trip through a temporary file: E_FAIL unless both answer IConfigurable.
HRESULT copy_ThroughFile(IUnknown* target, IUnknown* source);
// A new copy of the object (ICloneable clone_Object) asked for iid.
HRESULT call_Clone(REFIID iid, void** out, IUnknown* object);
// The first object's IComparable against the second, else the second's against the first, negated.
HRESULT compare_Objects(IUnknown* first, IUnknown* second, LONG* result);
// The object's IObjectFactory create_Object.
HRESULT call_CreateObject(REFIID iid, void** out, IUnknown* object);
// IDocumentFile FileOpen; STG_E_FILENOTFOUND when a path is given and nothing is there. A null path asks.
HRESULT open_Document(const char16_t* path, IUnknown* object, HWND owner);
// IDocumentFile FileSaveAs with a non-empty path, else FileSave.
HRESULT save_Document(const char16_t* path, IUnknown* object, HWND owner);
// Stores face into out with a reference of its own; E_INVALIDARG (and null stored) for a null face.
HRESULT attach_Interface(IUnknown** out, IUnknown* face);
