// DlgXModule.h speaks HRESULT.
#include "platform/com/hresult.h"

#include "TavDlgX/pages/CControlPage.h"

#include "TavDlgX/RegisteredNames.h"
#include "TavDlgX/embedded/DialogKinds.h"
#include "model/IEditDialog.h"
#include "platform/ui/ControlRequests.h"
#include "platform/ui/Hwnd.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/dialogs/Layout.h"

CControlPage::CControlPage(IControlPage* source, IUnknown* other, IUnknown* context)
    : CStyledPage(kControlPageTemplate, context), source_(source), other_(other), context_(context) {}

// Falls back to the base page's title without a source, or when the source fails or gives null.
std::u16string CControlPage::page_Title() {
    const char16_t* title = nullptr;
    if (source_ && SUCCEEDED(source_->get_Title(&title)) && title) return title;
    return CStyledPage::page_Title();
}

bool CControlPage::OnInitDialog() {
    CStyledPage::OnInitDialog();
    int kind = 0;
    // Without a kind there is no dialog to host, so the page stays as the base class set it up.
    if (!source_ || FAILED(source_->get_Kind(&kind))) return true;
    ui::SetWindowText(GetDlgItem(kControlPageTitleId), page_Title());
    const HWND host = GetDlgItem(kControlPageHostId);
    // The host gets its kind before it is asked for IEditDialog further down.
    InitPanelnubW(kind, host, context_.Get());
    // The title grows only in width, while the host takes the remaining room in both directions.
    ui::apply_Panes(wx(), ui::vpane(0) << ui::item(kControlPageTitleId, ui::grow_h)
                                       << ui::item(kControlPageHostId, ui::grow));
    ComPtr<IUnknown> object, other;
    // The result is not checked: objects the source does not supply stay null and are passed on as
    // null.
    source_->get_Objects(&object, &other, nullptr);
    // A control that refuses the objects shows an empty page.
    ComPtr<IEditDialog> hosted;
    if (SUCCEEDED(ui::send_ControlQI(host, tavdlgx::registered().controlQI, com::iid_of<IEditDialog>,
                                     reinterpret_cast<void**>(hosted.GetAddressOf()))) &&
        hosted)
        (void)hosted->set_Objects(object.Get(), other.Get());
    return true;
}
