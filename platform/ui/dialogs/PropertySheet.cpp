#include "platform/ui/dialogs/PropertySheet.h"

#include <wx/bookctrl.h>
#include <wx/propdlg.h>
#include <wx/treebook.h>
#include <wx/treectrl.h>

#include "platform/ui/StandardDialogs.h"
#include "platform/ui/WxText.h"

namespace ui {

std::u16string PropertyPage::page_Title() {
    const DialogTemplate* dialog = res::find_Dialog(template_Module(), static_cast<int>(template_Id()));
    return dialog ? std::u16string(dialog->caption) : std::u16string();
}

PropertySheet::PropertySheet(std::u16string caption, Look look) : caption_(std::move(caption)), look_(look) {}

PropertySheet::~PropertySheet() = default;

void PropertySheet::add_Page(PropertyPage* page) {
    if (page) pages_.push_back(page);
}

wxBookCtrlBase* PropertySheet::book() const {
    return sheet_ ? sheet_->GetBookCtrl() : nullptr;
}

bool PropertySheet::activate(int index) {
    if (index < 0 || index >= static_cast<int>(pages_.size())) return false;
    if (!pages_[static_cast<std::size_t>(index)]->OnSetActive()) return false;
    active_ = index;
    return true;
}

bool PropertySheet::consent(int index) {
    if (index < 0 || index >= static_cast<int>(pages_.size())) return false;
    if (index == active_) return true;
    if (active_ >= 0 && !pages_[static_cast<std::size_t>(active_)]->OnKillActive()) return false;
    return activate(index);
}

bool PropertySheet::select(int index) {
    wxBookCtrlBase* pages = book();
    if (!pages || !consent(index)) return false;
    pages->ChangeSelection(static_cast<size_t>(index));
    return true;
}

void PropertySheet::on_OK() {
    if (active_ >= 0 && !pages_[static_cast<std::size_t>(active_)]->OnKillActive()) return;
    for (PropertyPage* page : pages_) {
        if (page->IsWindow() && !page->OnApply()) return;
    }
    end(1);
}

void PropertySheet::end(int code) {
    ended_ = code;
    if (sheet_->IsModal()) sheet_->EndModal(code);
}

INT_PTR PropertySheet::DoModal(HWND owner) {
    if (sheet_ || pages_.empty()) return -1;
    wxPropertySheetDialog sheet;
    if (look_ == Look::tree) sheet.SetSheetStyle(wxPROPSHEET_TREEBOOK);
    sheet.Create(owner_Of(owner), wxID_ANY, to_Wx(caption_));
    sheet.SetEscapeId(wxID_CANCEL);
    sheet_ = &sheet;
    wxBookCtrlBase* pages = sheet.GetBookCtrl();
    INT_PTR result = -1;
    bool built = true;
    for (PropertyPage* page : pages_) {
        if (!page->Create(page->template_Id(), hwnd_Of(pages))) {
            built = false;
            break;
        }
        pages->AddPage(page->wx(), to_Wx(page->page_Title()));
    }
    if (auto* tree = dynamic_cast<wxTreebook*>(pages); tree && navigationWidth_ > 0)
        tree->GetTreeCtrl()->SetMinSize(wxSize(navigationWidth_, -1));
    if (built) {
        sheet.CreateButtons(wxOK | wxCANCEL);
        // The sheet speaks the program's language, not the toolkit's.
        if (wxWindow* cancel = sheet.FindWindow(wxID_CANCEL))
            cancel->SetLabel(wxString::FromUTF8("Abbrechen"));
        sheet.LayoutDialog();
        // The book's own tab clicks go through the pages' consent as select() does.
        pages->Bind(wxEVT_BOOKCTRL_PAGE_CHANGING, [this](wxBookCtrlEvent& event) {
            if (event.GetEventObject() != book()) return event.Skip();
            if (!consent(event.GetSelection())) event.Veto();
        });
        sheet.Bind(
            wxEVT_BUTTON, [this](wxCommandEvent&) { on_OK(); }, wxID_OK);
        const int first = start_ >= 0 && start_ < static_cast<int>(pages_.size()) ? start_ : 0;
        pages->ChangeSelection(static_cast<size_t>(first));
        activate(first);
        ended_ = 0;
        const int code = sheet.ShowModal();
        result = ended_ ? ended_ : code == 1 || code == wxID_OK ? 1 : 2;
    }
    // The pages' windows go with the sheet.
    sheet_ = nullptr;
    active_ = -1;
    return result;
}

}  // namespace ui
