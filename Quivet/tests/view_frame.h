// A main window for the view tests: a notebook of view pages, a busy switch and a record of what views ask
// of the frame.
#pragma once

#include <wx/aui/auibook.h>
#include <wx/docview.h>
#include <wx/frame.h>

#include <functional>
#include <vector>

#include "Quivet/views/ViewHost.h"

namespace quivet::testing {

class ViewFrame : public wxFrame, public ViewHost {
public:
    ViewFrame() : wxFrame(nullptr, wxID_ANY, "kennedy.ged - Ostrelle", wxPoint(10, 10), wxSize(900, 640)) {
        pages_ = new wxAuiNotebook(this);
        pages_->Bind(wxEVT_AUINOTEBOOK_PAGE_CHANGED, [this](wxAuiNotebookEvent& event) {
            // The page that comes to the front activates its view.
            if (auto* view = page_View(event.GetSelection())) view->Activate(true);
            event.Skip();
        });
    }
    wxAuiNotebook* view_Pages() override { return pages_; }
    bool is_Busy() const override { return busy; }
    HRESULT connect_Events(IUnknown*, REFIID iid) override {
        connected.push_back(iid);
        return S_OK;
    }
    HRESULT show_ToolBars(DWORD mask) override {
        toolBars.push_back(mask);
        return S_OK;
    }
    void show_DocumentTitle(const wxString& title) override { SetTitle(title); }
    // The view whose page is at the index; set by the test.
    std::function<wxView*(int)> page_View = [](int) -> wxView* { return nullptr; };

    bool busy = false;
    std::vector<IID> connected;
    std::vector<DWORD> toolBars;

private:
    wxAuiNotebook* pages_;
};

}  // namespace quivet::testing
