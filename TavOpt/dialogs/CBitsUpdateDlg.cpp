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

// The window's size as percentages of the work area (the desktop without the task bar), centred in it.
void place_InWorkArea(wxWindow* window, int widthPercent, int heightPercent) {
    const int index = wxDisplay::GetFromWindow(window);
    const wxRect area = wxDisplay(index == wxNOT_FOUND ? 0u : static_cast<unsigned>(index)).GetClientArea();
    const wxSize size(area.width * widthPercent / 100, area.height * heightPercent / 100);
    window->SetSize(size);
    window->Move(area.x + (area.width - size.x) / 2, area.y + (area.height - size.y) / 2);
}

// The shared update icon as the window's small icon.
void set_SmallIcon(wxWindow* window) {
    auto* top = dynamic_cast<wxTopLevelWindow*>(window);
    HICON icon = CSharedIcons::LoadIconW(kUpdateIcon, CSharedIcons::SMALL_ICON);
    if (!top || !icon) return;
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
    if (list_.Create(updates_.Get(), dialog, static_cast<DWORD>(-1), WS_CHILD | WS_VISIBLE | WS_TABSTOP) &&
        list_.wx()) {
        // The template's layout goes: the list fills the dialog above the buttons.
        dialog->SetSizer(nullptr);
        auto* column = new wxBoxSizer(wxVERTICAL);
        column->Add(list_.wx(), 1, wxEXPAND | wxALL, 7);
        auto* buttons = new wxBoxSizer(wxHORIZONTAL);
        buttons->AddStretchSpacer();
        for (int id : {1, 2})
            if (wxWindow* button = ui::window_Of(GetDlgItem(id))) buttons->Add(button, 0, wxLEFT, 7);
        column->Add(buttons, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 7);
        dialog->SetSizer(column);
    }
    place_InWorkArea(dialog, 60, 30);
    dialog->Layout();
    return true;
}

void show_UpdateDialog(HWND parent, IRemoteVersionManager* updates) {
    if (!opt_App().enter()) return;
    CBitsUpdateDlg dialog(updates);
    dialog.DoModal(parent);
}

}  // namespace opt
