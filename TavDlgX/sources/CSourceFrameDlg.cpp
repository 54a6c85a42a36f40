#include "TavDlgX/sources/CSourceFrameDlg.h"

#include "TavDlgX/edit/EditDlgLog.h"
#include "TavDlgX/embedded/HostedDialogs.h"
#include "TavDlgX/sources/CompactSources.h"
#include "TavDlgX/windows/WorkArea.h"
#include "model/IEnumSources.h"
#include "model/ISource.h"
#include "model/ISourceCollection.h"
#include "model/ISourceOwner.h"
#include "model/ISourceable.h"
#include "platform/com/EnumCursor.h"
#include "platform/ui/Hwnd.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/dialogs/Layout.h"

CSourceFrameDlg::CSourceFrameDlg(const SourceFrame& frame, IUnknown* object, IUnknown* other,
                                 IUnknown* context, HWND parent)
    : CEditDlg(frame.templateId, context, parent, true),
      frame_(frame),
      object_(object),
      other_(other),
      context_(context) {
    // The frame's own objects: its family tree, its validation and the source handler find them there.
    // The base only keeps the objects here (S_FALSE before its start); nothing can fail.
    (void)CEditDlg::set_Objects(object, other);
}

CSourceFrameDlg::~CSourceFrameDlg() = default;

HRESULT CSourceFrameDlg::get_DialogId(int* out) {
    if (!out) return E_POINTER;
    *out = static_cast<int>(frame_.templateId);
    return S_OK;
}

HRESULT CSourceFrameDlg::run() {
    return DoModal() == IDOK ? S_OK : E_FAIL;
}

bool CSourceFrameDlg::OnInitDialog() {
    CEditDlg::OnInitDialog();
    host_Dialog(*this, frame_.paneControl, frame_.paneKind, context_.Get());
    OnInit_Ids({frame_.paneControl, 0});
    translate_Dialog(static_cast<int>(frame_.templateId));
    ui::apply_Panes(
        wx(),
        ui::vpane(5) << ui::item(frame_.paneControl, ui::grow)
                     << (ui::hpane(5) << ui::item(IDOK) << ui::item(0, ui::grow_h) << ui::item(IDCANCEL)),
        5);
    if (OnSizeInit() != S_OK && frame_.widthPercent > 0)
        size_ToWorkArea(hwnd(), frame_.widthPercent, frame_.heightPercent);
    ComPtr<IEditDialog> pane;
    HRESULT hr = query_Control(GetDlgItem(frame_.paneControl), com::iid_of<IEditDialog>, com::void_pp(&pane));
    if (SUCCEEDED(hr) && !pane) hr = E_NOINTERFACE;
    if (SUCCEEDED(hr)) hr = pane->set_Objects(pane_Object().Get(), other_.Get());
    if (FAILED(hr)) log_EditFailure("CEditDlgBase::internal_set_Object", hr);
    return frame_.focusFirst;
}

void CSourceFrameDlg::OnOK() {
    // A pane that refuses its apply keeps the frame open.
    if (frame_.appliesOnOk && FAILED(apply_Self())) return;
    EndDialog(IDOK);
}

void CSourceFrameDlg::OnCancel() {
    EndDialog(IDCANCEL);
}

void CSourceFrameDlg::OnDestroy() {
    OnSizeDone();
    CEditDlg::OnDestroy();
}

// ---- the simple source frame

CEditSimpleSrcDlg::CEditSimpleSrcDlg(IUnknown* object, IUnknown* other, IUnknown* context, HWND parent)
    : CSourceFrameDlg(kEditSimpleSrcFrame, object, other, context, parent) {
    // A new source gets no text: the creator's dialog is not shown.
    handler_.set_ConfigureNew(false);
}

ComPtr<IUnknown> CEditSimpleSrcDlg::pane_Object() {
    ComPtr<ISource> source;
    if (object_ && SUCCEEDED(object_.As(&source)) && source) return object_;
    if (FAILED(handler_.new_Source(&source)) || !source) return nullptr;
    // The object's citations: its citation list, else the object itself.
    ComPtr<ISourceable> citations;
    ComPtr<ISourceOwner> owner;
    owner.Attach(static_cast<ISourceOwner*>(
        query_ObjectOrOther(com::iid_of<ISourceOwner>, object_.Get(), other_.Get())));
    if (owner)
        owner->get_Sources(&citations);
    else
        citations.Attach(static_cast<ISourceable*>(
            query_ObjectOrOther(com::iid_of<ISourceable>, object_.Get(), other_.Get())));
    // A source the object cannot cite stays in the family file, uncited, like a new one whose dialog was
    // cancelled.
    if (citations) (void)citations->add_Source(source.Get());
    return source;
}

// ---- launchers

namespace tavdlgx {

namespace {

HRESULT run_Frame(const SourceFrame& frame, IUnknown* object, IUnknown* other, IUnknown* context,
                  HWND parent) {
    CSourceFrameDlg dialog(frame, object, other, context, parent);
    return dialog.run();
}

// The compact sources mode: the first source the object cites, else the object itself.
HRESULT run_CompactSources(IUnknown* object, IUnknown* other, IUnknown* context, HWND parent) {
    ComPtr<ISourceable> container;
    if (!object || FAILED(object->QueryInterface(IID_PPV_ARGS(&container))) || !container)
        return E_INVALIDARG;
    ComPtr<IUnknown> shown(object);
    ComPtr<IUnknown> made;
    ComPtr<ISourceCollection> sources;
    if (SUCCEEDED(container->get_Sources(&made)) && made && SUCCEEDED(made.As(&sources)))
        for (com::CursorOf<ISourceCollection> cursor(sources.Get()); !cursor.at_End(); cursor.advance()) {
            ComPtr<ISource> source;
            if (cursor.get() && SUCCEEDED(cursor.get()->QueryInterface(IID_PPV_ARGS(&source))) && source) {
                shown = source;
                break;
            }
        }
    CEditSimpleSrcDlg dialog(shown.Get(), other, context, parent);
    return dialog.run();
}

}  // namespace

HRESULT run_SourceFrame(int row, IUnknown* object, IUnknown* other, IUnknown* context, HWND parent) {
    switch (row) {
        case kSourceRow:
            return run_Frame(kEditSrcFrame, object, other, context, parent);
        case kSourceableRow:
            return is_CompactSources() ? run_CompactSources(object, other, context, parent)
                                       : run_Frame(kEditSourceableFrame, object, other, context, parent);
        case kPublicationRow:
            return run_Frame(kEditPublicationFrame, object, other, context, parent);
        case kPublisherRow:
            return run_Frame(kEditPublisherFrame, object, other, context, parent);
        default:
            return E_INVALIDARG;
    }
}

}  // namespace tavdlgx
