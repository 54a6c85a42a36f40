#include "Quivet/views/ViewClasses.h"

#include "Quivet/app/QuivetModule.h"
#include "Quivet/document/CQuivetDoc.h"
#include "model/DialogKind.h"
#include "model/IFamilyTree.h"
#include "model/IPerson.h"

namespace quivet {

wxIMPLEMENT_DYNAMIC_CLASS(CPersonView, wxView);
wxIMPLEMENT_DYNAMIC_CLASS(CGraphView, wxView);
wxIMPLEMENT_DYNAMIC_CLASS(CReportView, wxView);
wxIMPLEMENT_DYNAMIC_CLASS(CStatView, wxView);
wxIMPLEMENT_DYNAMIC_CLASS(CTableView, wxView);
wxIMPLEMENT_DYNAMIC_CLASS(C3dView, wxView);
wxIMPLEMENT_DYNAMIC_CLASS(CCategoryView, wxView);
wxIMPLEMENT_DYNAMIC_CLASS(CPictureView, wxView);

namespace {

constexpr UINT kCompress = 16742;

}  // namespace

wxClassInfo* view_Class(int type) {
    switch (type) {
        case 0:
            return CLASSINFO(CGraphView);
        case 1:
            return CLASSINFO(CReportView);
        case 2:
            return CLASSINFO(CStatView);
        case 3:
            return CLASSINFO(CTableView);
        case 4:
            return CLASSINFO(C3dView);
        case 5:
            return CLASSINFO(CCategoryView);
        case 6:
            return CLASSINFO(CPictureView);
        default:
            return nullptr;
    }
}

void CPersonView::OnInitialUpdate() {
    CObjectView::OnInitialUpdate();
    ComPtr<IDialogMode> mode;
    // A dialog that refuses the mode shows the persons all the same.
    if (hosted() && SUCCEEDED(hosted()->QueryInterface(IID_PPV_ARGS(&mode)))) (void)mode->set_Mode(1);
    show_AllPersons("CPersonView::OnInitialUpdate");
}

void CPersonView::OnUpdate(wxView* sender, wxObject*) {
    if (!hosted() || !sender || sender == this) return;
    show_AllPersons("CPersonView::OnUpdate");
}

void CPersonView::show_AllPersons(const char* method) {
    ComPtr<IEditDialog> edit;
    HRESULT hr = query_Control(GetDlgItem(kHostedControl), com::iid_of<IEditDialog>,
                               reinterpret_cast<void**>(edit.ReleaseAndGetAddressOf()));
    if (FAILED(hr) || !edit) {
        tavlog::log_Failure(doc_Logger(), CLogContext(method, __FILE__, __LINE__),
                            FAILED(hr) ? hr : E_NOINTERFACE);
        return;
    }
    ComPtr<IFamilyTree> tree;
    ComPtr<IPersonManager> persons;
    // The new list holds the tree's persons from the start.
    if (FAILED(get_TreeOf(&tree)) || FAILED(tree->new_PersonList(1, nullptr, 1, &persons))) return;
    // A list that refuses the persons stays empty until the next update gives them again.
    (void)edit->set_Objects(persons.Get(), tree.Get());
}

CGraphView::CGraphView() : CObjectView(dialogkind::kChart) {
    commands().on(kCompress, [this] {
        // The document's compress command takes the hosted chart; it comes with the document commands.
        if (CQuivetDoc* doc = document()) {
            wxCommandEvent command(wxEVT_MENU, kCompress);
            doc->ProcessEvent(command);
        }
    });
    commands().on_update(kCompress, [this](ui::CmdUI& cmd) {
        ViewHost* host = view_Host();
        ComPtr<IFamilyTree> tree;
        cmd.Enable(document() && SUCCEEDED(get_TreeOf(&tree)) && !(host && host->is_Busy()));
    });
}

HRESULT CGraphView::get_SelectedPerson(IPerson** out) {
    const HRESULT hr = CObjectView::get_SelectedPerson(out);
    if (!out || (SUCCEEDED(hr) && *out)) return hr;
    *out = nullptr;
    // The view's first object is the person the document gave the chart to start from.
    IUnknown* start = get_ObjectPtr();
    return start && SUCCEEDED(start->QueryInterface(IID_PPV_ARGS(out))) && *out ? S_OK : hr;
}

HRESULT CPictureView::OnModeChanged(int mode) {
    ComPtr<IDialogMode> pane;
    if (hosted() && SUCCEEDED(hosted()->QueryInterface(IID_PPV_ARGS(&pane)))) return pane->set_Mode(mode);
    return S_OK;
}

void CPictureView::OnDestroy() {
    CLogMethod method(doc_Logger(), "CPictureView::OnDestroy", __FILE__, __LINE__);
    CObjectView::OnDestroy();
}

}  // namespace quivet
