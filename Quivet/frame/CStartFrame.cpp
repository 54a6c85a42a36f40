/*
 * Builds the file menu and the notebook, and keeps the notebook in step with the document manager.
 * When a page comes to the front, on_PageChanged looks through the open documents for a view whose
 * frame is that page and activates it, so the file commands act on the document the user sees. The
 * caption changes through show_DocumentTitle, which falls back to the program's name for an empty
 * title.
 */
#include "Quivet/frame/CStartFrame.h"

#include <wx/menu.h>
#include <wx/sizer.h>

namespace quivet {

CStartFrame::CStartFrame(wxDocManager* manager, const wxString& title)
    : wxDocParentFrame(manager, nullptr, wxID_ANY, title, wxDefaultPosition, wxSize(1000, 700)),
      programName_(title) {
    // The file commands the document manager carries out; the full menus come with the main frame.
    auto* file = new wxMenu;
    file->Append(wxID_NEW, "&Neu\tCtrl+N");
    file->Append(wxID_OPEN, "Ö&ffnen...\tCtrl+O");
    file->Append(wxID_SAVE, "&Speichern\tCtrl+S");
    file->Append(wxID_SAVEAS, "Speichern &unter...");
    file->Append(wxID_CLOSE, "S&chließen");
    file->AppendSeparator();
    file->Append(wxID_EXIT, "&Beenden");
    auto* bar = new wxMenuBar;
    bar->Append(file, "&Datei");
    SetMenuBar(bar);
    // Attached after the fixed entries, so the recent files are appended below them.
    if (wxFileHistory* history = manager->GetFileHistory()) history->UseMenu(file);

    pages_ = new wxNotebook(this, wxID_ANY);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(pages_, 1, wxEXPAND);
    SetSizer(sizer);
    pages_->Bind(wxEVT_NOTEBOOK_PAGE_CHANGED, &CStartFrame::on_PageChanged, this);
}

void CStartFrame::show_DocumentTitle(const wxString& title) {
    SetTitle(title.empty() ? programName_ : title + " - " + programName_);
}

void CStartFrame::on_PageChanged(wxBookCtrlEvent& event) {
    // Lets the notebook's other handlers see the change too.
    event.Skip();
    int selected = event.GetSelection();
    if (selected == wxNOT_FOUND) return;
    wxWindow* page = pages_->GetPage(static_cast<size_t>(selected));
    for (wxDocument* document : m_docManager->GetDocumentsVector())
        for (wxView* view : document->GetViewsVector())
            if (view->GetFrame() == page) view->Activate(true);
}

}  // namespace quivet
