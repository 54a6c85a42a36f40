/*
 * Shows the notebook's pages as rows of a list and acts on the chosen ones. fill() writes the list
 * and shown_ together in page order, so a row number indexes both. The buttons turn rows into page
 * windows through shown_ and then ask the notebook where those windows are now, since page numbers
 * shift when pages go. Closing itself is left to the callback, after which the list is filled
 * anew.
 */
#include "Quivet/frame/CWindowListDlg.h"

#include <wx/aui/auibook.h>
#include <wx/button.h>
#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "Quivet/app/QuivetModule.h"
#include "platform/text/text.h"

namespace quivet {

namespace {

constexpr UINT kWindowListTitle = 16791;
constexpr UINT kWindowListLabel = 5481;
constexpr UINT kWindowListActivate = 5482;
constexpr UINT kWindowListCloseWindow = 5483;
constexpr UINT kWindowListClose = 5479;

// An id without a string gives an empty text, so a missing resource leaves a blank label.
wxString window_List_Text(UINT id) {
    const char16_t* found = load_String(id);
    return found ? wxString::FromUTF8(text::to_Utf8(found)) : wxString();
}

// "&Fenster..." as a title: "Fenster".
wxString window_List_Title() {
    // Cuts at the line break first, so that the dots of the first line stand at the end where the
    // loop can strip them.
    wxString title = window_List_Text(kWindowListTitle).BeforeFirst('\n');
    title.Replace("&", "");
    while (title.EndsWith("."))
        title.RemoveLast();
    return title.Trim();
}

}  // namespace

CWindowListDlg::CWindowListDlg(wxWindow* parent, wxAuiNotebook* pages,
                               std::function<bool(wxWindow*)> closePage)
    : wxDialog(parent, wxID_ANY, window_List_Title(), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      pages_(pages),
      closePage_(std::move(closePage)) {
    auto* columns = new wxBoxSizer(wxHORIZONTAL);
    auto* left = new wxBoxSizer(wxVERTICAL);
    left->Add(new wxStaticText(this, wxID_ANY, window_List_Text(kWindowListLabel)), 0, wxBOTTOM, 4);
    list_ = new wxListBox(this, wxID_ANY, wxDefaultPosition, wxSize(320, 200), 0, nullptr, wxLB_EXTENDED);
    left->Add(list_, 1, wxEXPAND);
    columns->Add(left, 1, wxEXPAND | wxALL, 8);
    auto* buttons = new wxBoxSizer(wxVERTICAL);
    activate_ = new wxButton(this, wxID_OK, window_List_Text(kWindowListActivate));
    close_ = new wxButton(this, wxID_ANY, window_List_Text(kWindowListCloseWindow));
    auto* done = new wxButton(this, wxID_CANCEL, window_List_Text(kWindowListClose));
    for (wxButton* button : {activate_, close_, done})
        buttons->Add(button, 0, wxEXPAND | wxBOTTOM, 4);
    columns->Add(buttons, 0, wxALL, 8);
    SetSizerAndFit(columns);
    SetEscapeId(wxID_CANCEL);
    activate_->SetDefault();

    // The button has the id wxID_OK, but this handler does not skip the event, so the dialog's
    // standard OK handling does not run as well.
    activate_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { activate_Chosen(); });
    close_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { close_Chosen(); });
    list_->Bind(wxEVT_LISTBOX, [this](wxCommandEvent&) { update_Buttons(); });
    list_->Bind(wxEVT_LISTBOX_DCLICK, [this](wxCommandEvent&) { activate_Chosen(); });
    fill();
    // The active window is chosen first.
    const int active = pages_ ? pages_->GetSelection() : wxNOT_FOUND;
    // The page number serves as the row number because the list was filled just before. Selecting
    // from code sends no list event, hence the explicit update_Buttons() after it.
    if (active != wxNOT_FOUND) list_->SetSelection(active);
    update_Buttons();
}

void CWindowListDlg::fill() {
    list_->Clear();
    shown_.clear();
    if (!pages_) return;
    for (size_t index = 0; index < pages_->GetPageCount(); ++index) {
        shown_.push_back(pages_->GetPage(index));
        list_->Append(pages_->GetPageText(index));
    }
}

void CWindowListDlg::update_Buttons() {
    wxArrayInt chosen;
    const int count = list_->GetSelections(chosen);
    activate_->Enable(count == 1);
    close_->Enable(count > 0);
}

void CWindowListDlg::activate_Chosen() {
    wxArrayInt chosen;
    if (list_->GetSelections(chosen) != 1 || !pages_) return;
    // Looks the page up by its window; if it has left the notebook meanwhile, the dialog ends
    // without changing the page.
    const int index = pages_->GetPageIndex(shown_[static_cast<size_t>(chosen[0])]);
    if (index != wxNOT_FOUND) pages_->SetSelection(static_cast<size_t>(index));
    // EndModal is valid only in a modal dialog; shown otherwise, the dialog just keeps the result.
    if (IsModal())
        EndModal(wxID_OK);
    else
        SetReturnCode(wxID_OK);
}

void CWindowListDlg::close_Chosen() {
    wxArrayInt chosen;
    list_->GetSelections(chosen);
    // Collects the windows before closing the first one, since one close can take other pages
    // along.
    std::vector<wxWindow*> closing;
    for (int row : chosen)
        closing.push_back(shown_[static_cast<size_t>(row)]);
    for (wxWindow* page : closing)
        // A window already gone with its document's other window is not closed twice.
        if (pages_ && pages_->GetPageIndex(page) != wxNOT_FOUND && closePage_) closePage_(page);
    // Pages that stayed open are listed again, but the selection is gone, so both buttons end up
    // disabled.
    fill();
    update_Buttons();
}

}  // namespace quivet
