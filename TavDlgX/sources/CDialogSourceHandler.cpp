/*
 * Answers a source handler's requests from one edit dialog, which it holds by reference, so the
 * dialog must outlive it.
 */
#include "TavDlgX/sources/CDialogSourceHandler.h"

#include "TavDlgX/app/DlgXModule.h"
#include "TavDlgX/edit/CEditDlg.h"

HRESULT CDialogSourceHandler::get_Window(HWND* out) {
    return dialog_.get_ParentWnd(out);
}

HRESULT CDialogSourceHandler::get_Object(IUnknown** out) {
    if (!out) return E_POINTER;
    *out = dialog_.get_OtherPtr();
    // get_OtherPtr hands over no reference of its own, so one is added for the caller; no other
    // object gives null with S_OK.
    if (*out) (*out)->AddRef();
    return S_OK;
}

HRESULT CDialogSourceHandler::get_Context(IUnknown** out) {
    return dialog_.get_Context(out);
}

HRESULT CDialogSourceHandler::get_Tree(IUnknown** out) {
    return dialog_.get_Tree(out);
}

LPCWSTR CDialogSourceHandler::load_Text(UINT id) {
    return load_String(id);
}
