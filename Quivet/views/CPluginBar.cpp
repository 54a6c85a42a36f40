/*
 * Puts the plug-in pane into the control that fills the page and passes the page's calls on to it.
 * OnInitDialog makes the pane with the context and keeps it in hosted_ until OnDestroy, so calls
 * reach a pane only between the two. Objects are stored by the edit-dialog part first and then
 * handed on, while busy calls ask the pane for its interface each time.
 */
#include "Quivet/views/CPluginBar.h"

#include "Panelnub/PanelnubCtrl.h"
#include "Quivet/res/MainResources.h"
#include "Quivet/services/CServiceObject.h"
#include "model/DialogKind.h"
#include "platform/ui/dialogs/Layout.h"

namespace quivet {

CPluginBar::CPluginBar(IUnknown* context)
    : AddFaces(kPluginBarTemplate),
      context_(context ? context : static_cast<IUnknown*>(static_cast<IHostServices*>(&get_Services()))) {
    link_FrameTemplates();
}

CPluginBar::~CPluginBar() {
    // Done here while the object is still a whole CPluginBar: once this destructor has ended, a
    // virtual OnDestroy would no longer reach this class.
    if (IsWindow()) DestroyWindow();
}

HRESULT CPluginBar::get_DialogId(int* out) {
    if (!out) return E_POINTER;
    *out = static_cast<int>(kPluginBarTemplate);
    return S_OK;
}

bool CPluginBar::OnInitDialog() {
    CDialogHost::OnInitDialog();
    init_Hosted(dialogkind::kPlugin, context_.Get());
    OnInit_Ids({kHostedControl, 0});
    hosted_ = query_Hosted();
    // Border 5 and extra border -5: the control fills the page.
    ui::apply_Panes(wx(), ui::vpane(5) << ui::item(kHostedControl, ui::grow), 0);
    return true;
}

void CPluginBar::OnDestroy() {
    hosted_.Reset();
    CEditDlgBase::OnDestroy();
    ui::Dialog::OnDestroy();
}

HRESULT CPluginBar::set_Objects(IUnknown* object, IUnknown* other) {
    // The part keeps them for the control, which may not have its dialog yet.
    HRESULT hr = CEditDlgBase::set_Objects(object, other);
    if (FAILED(hr)) return hr;
    ComPtr<IEditDialog> pane;
    if (hosted_ && SUCCEEDED(hosted_.As(&pane))) return pane->set_Objects(object, other);
    return hr;
}

// Gives E_NOINTERFACE both without a pane and, by COM's rule, for a pane without busy events; the
// three callers return that failure unchanged.
HRESULT CPluginBar::pane_Busy(ComPtr<IBusyEvents>& out) {
    if (!hosted_) return E_NOINTERFACE;
    return hosted_.As(&out);
}

HRESULT CPluginBar::begin_Busy(const char16_t* text) {
    ComPtr<IBusyEvents> pane;
    HRESULT hr = pane_Busy(pane);
    return FAILED(hr) ? hr : pane->begin_Busy(text);
}

HRESULT CPluginBar::end_Busy() {
    ComPtr<IBusyEvents> pane;
    HRESULT hr = pane_Busy(pane);
    return FAILED(hr) ? hr : pane->end_Busy();
}

HRESULT CPluginBar::set_Progress(IUnknown* object, LONG_PTR context) {
    ComPtr<IBusyEvents> pane;
    HRESULT hr = pane_Busy(pane);
    return FAILED(hr) ? hr : pane->set_Progress(object, context);
}

}  // namespace quivet
