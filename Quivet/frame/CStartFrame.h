// The program's frame until the main frame with its bars and menus takes over: a document frame with one
// notebook page per open document and the file commands of the document manager.
#pragma once

#include <wx/docview.h>
#include <wx/notebook.h>

#include "Quivet/frame/PageHost.h"

namespace quivet {

class CStartFrame : public wxDocParentFrame, public PageHost {
public:
    CStartFrame(wxDocManager* manager, const wxString& title);

    wxNotebook* pages() const { return pages_; }
    // The caption: the active document's title before the program's name.
    void show_DocumentTitle(const wxString& title) override;
    wxBookCtrlBase* page_Book() const override { return pages_; }

private:
    void on_PageChanged(wxBookCtrlEvent& event);

    wxNotebook* pages_;
    wxString programName_;
};

}  // namespace quivet
