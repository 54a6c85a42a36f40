// The library's entry points that open dialogs on their own: configuring an object by the GUID of its kind,
// displaying one, and the control pages of an object.
#pragma once

#include "platform/com/unknown.h"
#include "platform/win/export.h"
#include "platform/win/types.h"

namespace tavdlgx {

// How ConfigureObjectW reaches a kind: the generic host with a kind of dialog and a caption, or a modal
// dialog of its own (kind -1), or nothing (an unknown GUID).
struct ObjectTarget {
    int kind = -1;       // hosted dialog kind; -1 for a modal dialog of its own
    int captionId = 0;   // caption text of a hosted dialog
    bool known = false;  // false: an unknown GUID
};
ObjectTarget configure_Target(REFIID kind);
ObjectTarget display_Target(REFIID kind);

}  // namespace tavdlgx

// Opens the dialog for the kind on the object, modally over the parent (the main window when it is no
// window), and brings the parent back to the top afterwards. E_INVALIDARG for an unknown kind, nothing
// opened.
extern "C" TAV_EXPORT HRESULT ConfigureObjectW(REFIID kind, IUnknown* object, IUnknown* other,
                                               LONG_PTR context, HWND parent);
// Shows the object: a few kinds have display dialogs of their own, every other is configured.
extern "C" TAV_EXPORT HRESULT DisplayObjectW(REFIID kind, IUnknown* object, IUnknown* other, LONG_PTR context,
                                             HWND parent);
// The control pages of the kinds (a zero-terminated array) for the objects: built and let go again; nothing
// is shown and the answer is always E_FAIL.
extern "C" TAV_EXPORT HRESULT DisplayControlsW(const int* kinds, IUnknown* object, IUnknown* other);
