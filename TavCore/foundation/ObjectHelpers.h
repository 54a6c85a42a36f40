// Generic operations on any model object: copy, configure, load, save and create, and the editing of a
// picture object in the image viewer library. Each answers E_POINTER for a null object and E_NOINTERFACE
// when the object lacks the interface it needs.
#pragma once

#include "TavCore/foundation/objects/ObjectOperations.h"

// IConfigurable Configure with b as its context: S_OK when it reports true, else E_FAIL.
HRESULT call_Configure(IUnknown* object, HWND parent, IUnknown* a, IUnknown* b);
// Opens the dialog library's configuration dialog for the object under the iid; non-negative when the user
// confirmed.
HRESULT configure_Object(REFIID iid, IUnknown* object, HWND parent, IUnknown* a, IUnknown* b);
// Edits a picture object in the image viewer and stores its new path relative to the tree's folder.
HRESULT edit_InViewer(IUnknown* object, IUnknown* tree, IUnknown* context, HWND parent);
