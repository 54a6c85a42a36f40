// The program's document manager: the open command asks with the program's own open prompt, every path
// opens with the program's template (the tree chooses the reader by the file's type), and new documents are
// named after the template ("Quivet1", ...).
#pragma once

#include <wx/docview.h>

#include "Quivet/document/ReadAhead.h"

namespace quivet {

class CQuivetDocManager : public wxDocManager {
public:
    // The recently used files of the last run come back from the profile.
    CQuivetDocManager() : wxDocManager(0, true) { load_RecentFiles(); }

    wxDocTemplate* SelectDocumentPath(wxDocTemplate** templates, int count, wxString& path, long flags,
                                      bool save = false) override;
    wxDocTemplate* FindTemplateForPath(const wxString& path) override;
    wxString MakeNewDocumentName() override;
    wxFileHistory* OnCreateFileHistory() override;
    // The recently used files go to the profile at each change, so the next start offers them.
    void AddFileToHistory(const wxString& file) override;
    void RemoveFileFromHistory(size_t index) override;

    // The file of the command line, read while the window is being built.
    CReadAhead& read_Ahead() { return readAhead_; }

private:
    void load_RecentFiles();
    void save_RecentFiles();

    int made_ = 0;
    CReadAhead readAhead_;
};

}  // namespace quivet
