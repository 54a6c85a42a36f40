/*
 * Joins a list of citations to an editor for the one selected. set_Objects picks the citations out
 * of the object or the other object, keeps them in container_ and passes them to the list pane.
 * Selections come back through listEvents_, which connect_List attaches to the list, and
 * on_Progress sends them to the editor or on to this pane's own listeners. Both panes receive
 * their objects through pass_To, which does nothing until the window exists.
 */
#include "TavDlgX/sources/CSourceableDlg.h"

#include "TavDlgX/edit/EditDlgLog.h"
#include "TavDlgX/embedded/HostedDialogs.h"
#include "TavDlgX/sources/PaneMenu.h"
#include "model/ISource.h"
#include "platform/ui/Hwnd.h"
#include "platform/ui/dialogs/DialogBuilder.h"
#include "platform/ui/dialogs/Layout.h"

namespace {

constexpr int kSourceableIcon = 9001, kSourceableIconHot = 9002;

}  // namespace

CSourceableDlg::CSourceableDlg(IUnknown* context) : CEditDlg(kSourceableTemplate, context, nullptr) {}

// The list's connection holds the list listener.
CSourceableDlg::~CSourceableDlg() {
    drop_Connections();
}

void* CSourceableDlg::query_Face(REFIID iid) {
    if (iid == com::iid_of<IBusyEvents>) return static_cast<IBusyEvents*>(&listEvents_);
    return CEditDlg::query_Face(iid);
}

HRESULT CSourceableDlg::set_Objects(IUnknown* object, IUnknown* other) {
    HRESULT hr = CEditDlg::set_Objects(object, other);
    if (SUCCEEDED(hr)) {
        // Attach takes over the reference the query returned, without adding one. When neither
        // object has citations, container_ stays null and the call ends in E_FAIL.
        container_ = nullptr;
        container_.Attach(
            static_cast<ISourceable*>(query_ObjectOrOther(com::iid_of<ISourceable>, object, other)));
        if (!container_) hr = E_FAIL;
    }
    update_Enable();
    // Runs after a failure too, so a list whose new object has no citations is handed null instead
    // of keeping the former ones. An earlier error outranks the list's own answer.
    const HRESULT passed = pass_To(kList, container_.Get());
    return FAILED(hr) ? hr : passed;
}

HRESULT CSourceableDlg::on_Progress(IUnknown* object, LONG_PTR context) {
    ComPtr<ISource> source;
    // Null means nothing is selected and goes to the editor like a source.
    if (!object || (SUCCEEDED(object->QueryInterface(IID_PPV_ARGS(&source))) && source))
        return show_Citation(object);
    return busy_Notify()->set_Progress(object, context);
}

HRESULT CSourceableDlg::show_Citation(IUnknown* source) {
    return pass_To(kEditor, source);
}

HRESULT CSourceableDlg::pass_To(int control, IUnknown* object) {
    // S_FALSE counts as success, so set_Objects can succeed before the window exists.
    if (!IsWindow()) return S_FALSE;
    ComPtr<IEditDialog> pane;
    HRESULT hr = query_Control(GetDlgItem(control), com::iid_of<IEditDialog>, com::void_pp(&pane));
    // A query that succeeds without giving a pane becomes an error here, before the pointer is
    // used.
    if (SUCCEEDED(hr) && !pane) hr = E_NOINTERFACE;
    if (SUCCEEDED(hr)) hr = pane->set_Objects(object, get_OtherPtr());
    return FAILED(hr) ? log_EditFailure("CEditDlgBase::internal_set_Object", hr) : hr;
}

HRESULT CSourceableDlg::connect_List() {
    // Clears the previous link first, so that a repeated call starts from an empty one.
    if (listLink_) listLink_->clear();
    listLink_ = nullptr;
    const HRESULT hr = common::CreateAdviseList(&listLink_);
    if (FAILED(hr)) return hr;
    return add_ConnectionFromCtrl(listLink_.Get(), kList, static_cast<IBusyEvents*>(&listEvents_),
                                  com::iid_of<IBusyEvents>);
}

HRESULT CSourceableDlg::enable_Pane(bool enable) {
    return enable_Controls(enable, {kMenuButton, kLabel});
}

HRESULT CSourceableDlg::update_Enable() {
    return IsWindow() ? enable_Pane(true) : E_FAIL;
}

void CSourceableDlg::prepare(ui::DialogBuilder& builder) {
    CEditDlg::prepare(builder);
    // Must happen while the dialog is being built, since attach_PaneMenu later looks for a
    // CHoverButton under this id.
    tavdlgx::make_MenuButton(builder, kMenuButton);
}

bool CSourceableDlg::OnInitDialog() {
    CEditDlg::OnInitDialog();
    IUnknown* context = nullptr;
    get_Context(&context);
    ComPtr<IUnknown> held;
    // Takes over the reference from get_Context and holds it until both panes are hosted.
    held.Attach(context);
    host_Dialog(*this, kEditor, kEditorKind, context);
    host_Dialog(*this, kList, kListKind, context);
    OnInit_Ids({kEditor, kList, 0});
    tavdlgx::attach_PaneMenu(*this, kMenuButton, kMenu, kSourceableIcon, kSourceableIconHot);
    ui::apply_Panes(wx(),
                    ui::vpane(5) << (ui::hpane(5) << ui::item(kLabel, ui::grow_h | ui::centre)
                                                  << ui::item(kMenuButton, ui::centre))
                                 << ui::item(kList, ui::grow) << ui::item(kEditor, ui::grow),
                    5);
    update_Enable();
    // Comes after host_Dialog because the listener is attached to the pane inside kList.
    connect_List();
    return true;
}

void CSourceableDlg::OnDestroy() {
    if (listLink_) listLink_->clear();
    listLink_ = nullptr;
    CEditDlg::OnDestroy();
}
