/*
 * Shows one document as a panel in the frame's notebook and keeps its labels, tab text and window
 * title in step with the file. Creation builds the panel and selects it; updates and renames both
 * refresh it through OnChangeFilename. The notebook owns the panel, and the view's destructor has
 * it deleted there.
 */
#include "Quivet/frame/CDocumentPage.h"

#include <wx/app.h>
#include <wx/bookctrl.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "Quivet/document/CQuivetDoc.h"
#include "Quivet/frame/PageHost.h"
#include "model/IFamilyTree.h"
#include "model/IObjectCollection.h"
#include "model/IPersonManager.h"
#include "platform/com/ComPtr.h"
#include "platform/ui/dialogs/FadeWindow.h"

namespace quivet {

wxIMPLEMENT_DYNAMIC_CLASS(CDocumentPage, wxView);

namespace {

// Each step runs only if the one before it succeeded; a failure on the way leaves the count at 0.
LONG person_Count(CQuivetDoc* document) {
    ComPtr<IFamilyTree> tree;
    ComPtr<IPersonManager> persons;
    ComPtr<IObjectCollection> collection;
    LONG count = 0;
    if (document && SUCCEEDED(document->get_Tree(&tree)) && SUCCEEDED(tree.As(&persons)) &&
        SUCCEEDED(persons->get_Persons(&collection)))
        collection->get_Count(&count);
    return count;
}

}  // namespace

bool CDocumentPage::OnCreate(wxDocument* document, long) {
    frame_ = dynamic_cast<PageHost*>(document->GetDocumentManager() ? wxTheApp->GetTopWindow() : nullptr);
    if (!frame_) return false;
    page_ = new wxPanel(frame_->page_Book());
    path_ = new wxStaticText(page_, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize,
                             wxST_ELLIPSIZE_MIDDLE | wxST_NO_AUTORESIZE);
    // A long path asks no width of the page: the page is as wide as the frame leaves it.
    path_->SetMinSize(wxSize(path_->FromDIP(40), -1));
    facts_ = new wxStaticText(page_, wxID_ANY, wxString());
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(path_, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 12);
    sizer->Add(facts_, 0, wxALL, 12);
    page_->SetSizer(sizer);
    // Set before the page is added: the frame's page-change handler finds the view by comparing
    // GetFrame() with the selected page.
    SetFrame(page_);
    frame_->page_Book()->AddPage(page_, document->GetUserReadableName(), true);
    Activate(true);
    return true;
}

bool CDocumentPage::OnClose(bool) {
    return true;
}

void CDocumentPage::OnUpdate(wxView*, wxObject*) {
    OnChangeFilename();
}

void CDocumentPage::OnChangeFilename() {
    auto* document = dynamic_cast<CQuivetDoc*>(GetDocument());
    // An update can do nothing until OnCreate has made the panel and its labels.
    if (!document || !page_) return;
    const wxString title = document->GetTitle();
    path_->SetLabel(document->GetFilename().empty() ? title : document->GetFilename());
    path_->SetToolTip(path_->GetLabel());
    facts_->SetLabel(wxString() << person_Count(document) << " Personen");
    page_->Layout();
    int index = frame_->page_Book()->FindPage(page_);
    // The index is looked up each time, since tabs can be moved and closed.
    if (index != wxNOT_FOUND) frame_->page_Book()->SetPageText(static_cast<size_t>(index), title);
    // A change in a background document must not replace the bars' tree or the window title of the
    // active one.
    if (GetDocumentManager() && GetDocumentManager()->GetCurrentView() == this) {
        // The page is active while its file is named: the bars get the tree the file filled.
        document->update_DlgBars(1);
        frame_->show_DocumentTitle(title);
    }
}

void CDocumentPage::OnActivateView(bool activate, wxView*, wxView*) {
    if (!activate) return;
    if (auto* document = dynamic_cast<CQuivetDoc*>(GetDocument())) {
        document->update_DlgBars(1);
        frame_->show_DocumentTitle(document->GetTitle());
    }
}

CDocumentPage::~CDocumentPage() {
    // Without a page host OnCreate stops before making a panel, so there is nothing to remove.
    if (!frame_ || !page_) return;
    int index = frame_->page_Book()->FindPage(page_);
    // The page fades out as it goes.
    if (index != wxNOT_FOUND && page_->IsShownOnScreen()) ui::fade_Window(page_);
    if (index != wxNOT_FOUND) frame_->page_Book()->DeletePage(static_cast<size_t>(index));
    // With the last page gone, the empty title leaves just the program's name on the window.
    if (frame_->page_Book()->GetPageCount() == 0) frame_->show_DocumentTitle(wxString());
}

}  // namespace quivet
