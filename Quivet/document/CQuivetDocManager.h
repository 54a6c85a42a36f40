// The program's document manager: the open command asks with the program's own open prompt, and new
// documents are named after the template ("Quivet1", ...).
#pragma once

#include <wx/docview.h>

namespace quivet {

class CQuivetDocManager : public wxDocManager {
public:
    CQuivetDocManager() : wxDocManager(0, true) {}

    wxDocTemplate* SelectDocumentPath(wxDocTemplate** templates, int count, wxString& path, long flags,
                                      bool save = false) override;
    wxString MakeNewDocumentName() override;
    wxFileHistory* OnCreateFileHistory() override;

private:
    int made_ = 0;
};

}  // namespace quivet
