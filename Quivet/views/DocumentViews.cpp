// The document's new views: a view of the kind's class in a page of the main frame, given the tree, the mode
// and the objects it shows.
#include <wx/utils.h>

#include "Quivet/app/QuivetModule.h"
#include "Quivet/document/CQuivetDoc.h"
#include "Quivet/views/ViewClasses.h"

namespace quivet {

HRESULT CQuivetDoc::OnNewView(int kind, int mode, IUnknown* object, IUnknown* other, IUnknown* tree,
                              IUnknown** out) {
    CLogMethod method(doc_Logger(), "CQuivetDoc::OnNewView", __FILE__, __LINE__);
    wxBusyCursor wait;
    if (out) *out = nullptr;
    wxClassInfo* type = view_Class(kind);
    if (!type) {
        method.log_Failed();
        return E_FAIL;
    }
    auto* view = dynamic_cast<CObjectView*>(type->CreateObject());
    if (!view) {
        method.log_Failed();
        return E_POINTER;
    }
    view->SetDocument(this);
    if (!view->OnCreate(this, 0)) {
        method.log_Failed();
        RemoveView(view);
        delete view;
        return E_POINTER;
    }
    view->initial_Update();
    IUnknown* part = static_cast<IEditDialog*>(view);
    ComPtr<ITreeHolder> target;
    // A hosted dialog that holds no tree works from the objects it is given.
    if (SUCCEEDED(part->QueryInterface(IID_PPV_ARGS(&target)))) (void)target->set_Tree(tree);
    ComPtr<IEditDialog> edit;
    if (SUCCEEDED(part->QueryInterface(IID_PPV_ARGS(&edit)))) {
        ComPtr<IDialogMode> dialogMode;
        // The mode is the dialog's to keep or refuse; its objects are set either way.
        if (SUCCEEDED(edit.As(&dialogMode))) (void)dialogMode->set_Mode(mode);
        // A view that cannot show the objects stays open empty, for the user to close.
        (void)edit->set_Objects(object, other);
    }
    if (out) {
        *out = part;
        part->AddRef();
    }
    return S_OK;
}

}  // namespace quivet
