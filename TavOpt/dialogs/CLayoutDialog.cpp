/*
 * Gives the library's dialogs their caption, translation, layout and placement, and supplies the
 * text and parent lookups they share. A derived dialog calls OnInitDialog first and may then
 * rearrange its controls with lay_OutAboveButtons and size itself with place_InWorkArea.
 */
#include "TavOpt/dialogs/CLayoutDialog.h"

#include <wx/app.h>
#include <wx/display.h>
#include <wx/sizer.h>
#include <wx/toplevel.h>

#include "TavOpt/pages/OptModule.h"
#include "platform/resources/resources.h"
#include "platform/ui/Hwnd.h"
#include "platform/ui/StandardDialogs.h"
#include "platform/ui/WxText.h"
#include "platform/win/module.h"

namespace opt {

CLayoutDialog::CLayoutDialog(UINT id) : ui::Dialog(id, win::this_Module()) {}

bool CLayoutDialog::OnInitDialog() {
    ui::Dialog::OnInitDialog();
    if (auto* top = dynamic_cast<wxTopLevelWindow*>(wx())) {
        // An empty text leaves the template's own caption in place.
        const char16_t* caption = dialog_Text(template_Id());
        if (caption && *caption) top->SetTitle(ui::to_Wx(caption));
    }
    translate_Window(hwnd());
    return true;
}

void CLayoutDialog::lay_OutAboveButtons(wxWindow* control) {
    wxWindow* dialog = wx();
    // Deletes the template's sizer but not its controls. The buttons must be free of it before
    // they are added below, as a window can belong to only one sizer.
    dialog->SetSizer(nullptr);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(control, 1, wxEXPAND | wxALL, 7);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer();
    for (int id : {1, 2})
        if (wxWindow* button = ui::window_Of(GetDlgItem(id))) buttons->Add(button, 0, wxLEFT, 7);
    column->Add(buttons, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 7);
    dialog->SetSizer(column);
}

void CLayoutDialog::place_InWorkArea(int widthPercent, int heightPercent) {
    wxWindow* dialog = wx();
    const int index = wxDisplay::GetFromWindow(dialog);
    // A dialog that is on no display yet is placed on the first one.
    const wxRect area = wxDisplay(index == wxNOT_FOUND ? 0u : static_cast<unsigned>(index)).GetClientArea();
    const wxSize size(area.width * widthPercent / 100, area.height * heightPercent / 100);
    dialog->SetSize(size);
    // Half of the remaining space goes on each side: in an area 1920 wide, 60 percent is 1152,
    // which leaves 384 to the left. The area's own origin is added because it need not be 0 on a
    // second display.
    dialog->Move(area.x + (area.width - size.x) / 2, area.y + (area.height - size.y) / 2);
}

const char16_t* dialog_Text(UINT id) {
    const char16_t* text = load_String(id);
    if (text && *text) return text;
    // The library's tables are static data: their texts end in a terminator.
    if (auto own = res::find_String(win::this_Module(), id)) return own->data();
    return u"";
}

// Gives null when the handle is no window and nothing in the program has the focus.
HWND parent_Or_Focus(HWND parent) {
    if (ui::IsWindow(parent)) return parent;
    wxWindow* focus = wxWindow::FindFocus();
    return focus ? ui::hwnd_Of(wxGetTopLevelParent(focus)) : nullptr;
}

HWND parent_Or_Main(HWND parent) {
    if (ui::IsWindow(parent)) return parent;
    wxWindow* main = wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
    if (!main) main = ui::default_Owner();
    return main ? ui::hwnd_Of(main) : nullptr;
}

}  // namespace opt
