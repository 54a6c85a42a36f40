/*
 * Builds a panel with one hover button: prepare registers the factory for the button, and
 * OnInitDialog gives it icons and a layout. The CEditDlg version runs first in both.
 */
#include "TavDlgX/notes/CVerifyDlg.h"

#include "TavDlgX/controls/CHoverButton.h"
#include "platform/ui/Hwnd.h"
#include "platform/ui/WxText.h"
#include "platform/ui/dialogs/DialogBuilder.h"
#include "platform/ui/dialogs/Layout.h"
#include "platform/win/module.h"

namespace {

constexpr int kVerifyIcon = 8952, kVerifyIconAway = 8953;

}  // namespace

HRESULT CVerifyDlg::get_DialogId(int* out) {
    if (!out) return E_POINTER;
    *out = static_cast<int>(kVerifyTemplate);
    return S_OK;
}

void CVerifyDlg::prepare(ui::DialogBuilder& builder) {
    CEditDlg::prepare(builder);
    builder.custom(kMenuButton, [](wxWindow* parent, int wxId, const ui::Item& item) -> wxWindow* {
        return new CHoverButton(parent, wxId, ui::to_Wx(item.text));
    });
}

bool CVerifyDlg::OnInitDialog() {
    CEditDlg::OnInitDialog();
    // The cast expects the class that prepare creates; with another control or none, the icons are
    // skipped and the layout still follows.
    if (auto* button = dynamic_cast<CHoverButton*>(ui::window_Of(GetDlgItem(kMenuButton))))
        button->set_IconResource(win::this_Module(), kVerifyIcon, kVerifyIconAway);
    ui::apply_Panes(wx(), ui::hpane(5) << ui::item_growing() << ui::item(kMenuButton, ui::top), 5);
    OnInit({});
    return true;
}
