/*
 * Runs the tree of event types as a modal dialog and hands the picked type to the caller. The
 * selection face reads the live tree while the window exists and the stored choice afterwards, so
 * OnOK has to store the choice before the dialog ends.
 */
#include "TavDlgX/events/CEditEventTypeListDlg.h"

#include "platform/ui/MessageBox.h"

namespace {

constexpr int kTypeListKind = 9;

}  // namespace

CEditEventTypeListDlg::CEditEventTypeListDlg(IEventTypeMap* map, IUnknown* other, IUnknown* context,
                                             HWND parent)
    : CPaneFrameDlg(kEditEventTypeListTemplate, kTree, kTypeListKind, map, other, context, parent),
      map_(map) {}

CEditEventTypeListDlg::~CEditEventTypeListDlg() = default;

void* CEditEventTypeListDlg::query_Face(REFIID iid) {
    if (iid == com::iid_of<ISelection>) return static_cast<ISelection*>(&selection_);
    return CPaneFrameDlg::query_Face(iid);
}

HRESULT CEditEventTypeListDlg::CSelectionFace::get_Selected(REFIID iid, void** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    HRESULT hr = E_FAIL;
    if (owner_->IsWindow()) {
        ComPtr<ISelection> tree;
        if (SUCCEEDED(owner_->query_Pane(tree))) hr = tree->get_Selected(iid, out);
    } else if (owner_->chosen_) {
        hr = owner_->chosen_->QueryInterface(iid, out);
    }
    // Success without an object counts as failure, and an object delivered with a failure code is
    // released, so callers get either S_OK with a reference or E_FAIL with null.
    if (SUCCEEDED(hr) && *out) return S_OK;
    if (*out) static_cast<IUnknown*>(*out)->Release();
    *out = nullptr;
    return E_FAIL;
}

void CEditEventTypeListDlg::OnOK() {
    // Cleared first because get_Selected overwrites the slot with null without releasing what it
    // held.
    chosen_ = nullptr;
    selection_.get_Selected(com::iid_of<IEventType>, reinterpret_cast<void**>(chosen_.GetAddressOf()));
    EndDialog(IDOK);
}

HRESULT CEditEventTypeListDlg::Execute(IUnknown* object, IUnknown* other, IUnknown* context, HWND parent) {
    ComPtr<IEventTypeMap> map;
    map.Attach(static_cast<IEventTypeMap*>(query_ObjectOrOther(com::iid_of<IEventTypeMap>, object, other)));
    if (!map) return E_INVALIDARG;
    CEditEventTypeListDlg dialog(map.Get(), other, context, parent);
    return dialog.DoModal() == IDOK ? S_OK : E_FAIL;
}

HRESULT choose_EventType(IEventTypeMap* map, IUnknown* other, IUnknown* context, HWND parent,
                         IEventType** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    CEditEventTypeListDlg dialog(map, other, context, parent);
    if (dialog.DoModal() != IDOK) return E_FAIL;
    // The window is gone by now, so this reads the stored choice; OK with nothing selected
    // therefore ends in E_FAIL here.
    ComPtr<ISelection> selection;
    dialog.QueryInterface(IID_PPV_ARGS(&selection));
    return selection->get_Selected(IID_PPV_ARGS(out));
}
