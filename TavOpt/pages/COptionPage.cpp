/*
 * Gives option pages a common way to be built, filled, watched for changes and stored. prepare can
 * put a picture control in place of a static, OnInitDialog sets the texts and the look and then
 * calls load_Values, and OnApply calls store_Values. Derived pages choose picture, header and
 * information in their constructor, because these choices are read while the dialog is being
 * built.
 */
#include "TavOpt/pages/COptionPage.h"

#include <wx/window.h>

#include "TavOpt/pages/CZipPictureStatic.h"
#include "TavOpt/pages/OptModule.h"
#include "platform/ui/Hwnd.h"
#include "platform/ui/InfoColours.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/dialogs/RowLayout.h"
#include "platform/win/module.h"

namespace opt {

COptionPage::COptionPage(UINT templateId, IUnknown* owner)
    : PropertyPage(templateId, win::this_Module()), owner_(owner) {}

COptionPage::~COptionPage() = default;

std::u16string COptionPage::page_Title() {
    return load_String(template_Id());
}

void COptionPage::prepare(ui::DialogBuilder& builder) {
    if (!zipResource_) return;
    builder.custom(kPictureControl, [this](wxWindow* parent, int wxId, const ui::Item&) -> wxWindow* {
        // The parent window deletes its children, so picture_ only points to the control and must
        // not be deleted here.
        picture_ = new CZipPictureStatic(parent, wxId, wxDefaultSize);
        return picture_;
    });
}

bool COptionPage::OnInitDialog() {
    PropertyPage::OnInitDialog();
    ui::SetWindowText(hwnd(), load_String(template_Id()));
    translate_Window(hwnd());
    if (wxWindow* header = ui::window_Of(GetDlgItem(header_))) header->SetFont(header->GetFont().Bold());
    ui::show_AsInfo(ui::window_Of(GetDlgItem(information_)));
    // Translated texts and the bold header may be wider than the template's.
    ui::refit_Layout(wx());
    if (picture_) picture_->load_ZipPicture(template_Module(), zipResource_);
    load_Values();
    return true;
}

bool COptionPage::OnSetActive() {
    ui::PropertySheet* sheet = get_Sheet();
    if (!sheet || sheet->get_Look() != ui::PropertySheet::Look::wizard) return true;
    const int index = sheet->page_Index(this);
    const int last = static_cast<int>(sheet->get_Pages().size()) - 1;
    // Of three pages the first gets Next, the second Back and Next, the third Back and Finish; a
    // single page gets only Finish.
    LPARAM buttons = index == last ? ui::PSWIZB_FINISH : ui::PSWIZB_NEXT;
    if (index > 0) buttons |= ui::PSWIZB_BACK;
    ui::PostMessage(sheet->hwnd(), ui::PSM_SETWIZBUTTONS, 0, buttons);
    return true;
}

bool COptionPage::OnApply() {
    store_Values();
    return PropertyPage::OnApply();
}

bool COptionPage::apply_Pages() {
    ui::PropertySheet* sheet = get_Sheet();
    if (!sheet) return false;
    const auto& pages = sheet->get_Pages();
    // The first page that refuses ends the loop, and the pages applied before it stay applied.
    // Pages without a window are passed over.
    for (auto page = pages.rbegin(); page != pages.rend(); ++page)
        if ((*page)->IsWindow() && !(*page)->OnApply()) return false;
    return true;
}

void COptionPage::mark_Changes(std::initializer_list<int> ids) {
    const auto changed = [this](wxCommandEvent& event) {
        SetModified(true);
        // Skip lets other handlers for the same event still run.
        event.Skip();
    };
    // Command events rise from a control to its parents, so binding on the page by number is
    // enough.
    for (int id : ids) {
        Bind(wxEVT_TEXT, changed, id);
        Bind(wxEVT_CHECKBOX, changed, id);
        Bind(wxEVT_LISTBOX, changed, id);
        Bind(wxEVT_RADIOBUTTON, changed, id);
    }
}

}  // namespace opt
