// A document's page in the frame's notebook: the file's name and how many persons it holds.
#pragma once

#include <wx/docview.h>

class wxStaticText;
class wxPanel;

namespace quivet {

class PageHost;

class CDocumentPage : public wxView {
public:
    bool OnCreate(wxDocument* document, long flags) override;
    void OnDraw(wxDC*) override {}
    // The document manager closes the document (not while the program is busy); the page only goes.
    bool OnClose(bool deleteWindow) override;
    void OnChangeFilename() override;
    void OnActivateView(bool activate, wxView* activated, wxView* deactivated) override;
    void OnUpdate(wxView* sender, wxObject* hint) override;
    ~CDocumentPage() override;

    wxPanel* page() const { return page_; }

private:
    PageHost* frame_ = nullptr;
    wxPanel* page_ = nullptr;
    wxStaticText* path_ = nullptr;   // the file's path, shortened in the middle where the page is narrower
    wxStaticText* facts_ = nullptr;  // the count of persons

    wxDECLARE_DYNAMIC_CLASS(CDocumentPage);
};

}  // namespace quivet
