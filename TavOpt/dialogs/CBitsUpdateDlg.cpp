/*
 * Shows the available updates in a modal dialog whose list control is created at run time, not
 * taken from the template. show_UpdateDialog enters the library and runs the dialog, which holds a
 * reference to the updates for as long as its list may use them.
 */
#include "TavOpt/dialogs/CBitsUpdateDlg.h"

#include <wx/display.h>
#include <wx/icon.h>
#include <wx/sizer.h>
#include <wx/toplevel.h>

#include "TavCommon/pictures/CSharedIcons.h"
#include "TavOpt/pages/OptModule.h"
#include "platform/ui/Hwnd.h"
#include "platform/ui/paint/Convert.h"

namespace opt {

namespace {

constexpr ULONG kUpdateIcon = 16810;

// The shared update icon as the window's small icon.
void set_SmallIcon(wxWindow* window) {
    auto* top = dynamic_cast<wxTopLevelWindow*>(window);
    HICON icon = CSharedIcons::LoadIconW(kUpdateIcon, CSharedIcons::SMALL_ICON);
    if (!top || !icon) return;
    // The handle is destroyed before the bitmap is used, so the bitmap must hold its own pixels.
    const wxBitmap bitmap = ui::to_Bitmap(icon);
    DestroyIcon(icon);
    if (!bitmap.IsOk()) return;
    wxIcon small;
    small.CopyFromBitmap(bitmap);
    top->SetIcon(small);
}

}  // namespace

CBitsUpdateDlg::CBitsUpdateDlg(IRemoteVersionManager* updates)
    : CLayoutDialog(kBitsUpdateTemplate), updates_(updates) {}

// The list goes before the updates it shows.
CBitsUpdateDlg::~CBitsUpdateDlg() = default;

bool CBitsUpdateDlg::OnInitDialog() {
    CLayoutDialog::OnInitDialog();
    wxWindow* dialog = wx();
    set_SmallIcon(dialog);
    // The list joins the layout only if its window was really created; otherwise the dialog opens
    // without it. Layout runs last, once the final size is set.
    if (list_.Create(updates_.Get(), dialog, static_cast<DWORD>(-1), WS_CHILD | WS_VISIBLE | WS_TABSTOP) &&
        list_.wx()) {
        lay_OutAboveButtons(list_.wx());
    }
    place_InWorkArea(60, 30);
    dialog->Layout();
    return true;
}

void show_UpdateDialog(HWND parent, IRemoteVersionManager* updates) {
    if (!opt_App().enter()) return;
    CBitsUpdateDlg dialog(updates);
    dialog.DoModal(parent);
}

}  // namespace opt
