// The dialogs of the library by kind (model/DialogKind.h) for the dialog-hosting controls, and the entry
// point that hands one to a control.
#pragma once

#include <functional>
#include <memory>

#include "TavDlgX/edit/CEditDlg.h"
#include "model/DialogKind.h"
#include "model/IEmbeddedDialog.h"
#include "platform/win/export.h"

namespace tavdlgx {

// The template of a kind; 0 for kind 59 and kinds outside 0..69.
int template_OfKind(int kind);
// A new dialog of the kind in its wrapper, one reference: E_INVALIDARG for a null out, E_FAIL for a kind
// without dialog, E_NOTIMPL for a kind whose dialog this library does not have yet. The first call of the
// process shows the splash picture.
HRESULT create_DialogOfKind(int kind, IEmbeddedDialog** out, IUnknown* context);

// Makes the dialog of a kind; tests put their own in for kinds not built yet.
using DialogFactory = std::function<std::unique_ptr<CEditDlg>(IUnknown* context)>;
// The factory before; an empty one takes the kind back.
DialogFactory set_KindFactory(int kind, DialogFactory factory);

// The splash for the first dialog of a process: what shows it (tests count), and whether it is still due.
using SplashHandler = std::function<HRESULT(unsigned milliseconds)>;
SplashHandler set_FirstSplash(SplashHandler handler);

}  // namespace tavdlgx

// Creates the dialog of the kind for the dialog-hosting control whose window is `host`: E_FAIL for an unknown
// kind or a window that is no such control (the dialog is freed again), E_INVALIDARG for no window.
extern "C" TAV_EXPORT HRESULT InitPanelnubW(int kind, HWND host, IUnknown* context);
