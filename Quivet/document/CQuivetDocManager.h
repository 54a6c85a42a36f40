// The program's document manager: the open command asks with the program's own open prompt, every path
// opens with the program's template (the tree chooses the reader by the file's type), and new documents are
// named after the template ("Quivet1", ...).
#pragma once

#include <wx/docview.h>

#include "Quivet/document/ReadAhead.h"

namespace quivet {

class CQuivetDocManager : public wxDocManager {
public:
    CQuivetDocManager() : wxDocManager(0, true) {}

    wxDocTemplate* SelectDocumentPath(wxDocTemplate** templates, int count, wxString& path, long flags,
                                      bool save = false) override;
    wxDocTemplate* FindTemplateForPath(const wxString& path) override;
    wxString MakeNewDocumentName() override;
    wxFileHistory* OnCreateFileHistory() override;

    // The file of the command line, read while the window is being built.
    CReadAhead& read_Ahead() { return readAhead_; }

private:
    int made_ = 0;
    CReadAhead readAhead_;
};

}  // namespace quivet
