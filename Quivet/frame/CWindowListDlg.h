// The window list (command 16791): the open windows of the main window's notebook, of which the user
// activates one or closes the chosen ones.
#pragma once

#include <wx/dialog.h>

#include <functional>
#include <vector>

class wxAuiNotebook;
class wxButton;
class wxListBox;

namespace quivet {

class CWindowListDlg : public wxDialog {
public:
    // `closePage` closes the window of a page (its document when it is the document's last window); false
    // when it stays (the user kept a modified document open, the program is busy).
    CWindowListDlg(wxWindow* parent, wxAuiNotebook* pages, std::function<bool(wxWindow*)> closePage);

    // What the buttons do, for the dialog's tests as well: the chosen window becomes the active page and
    // the dialog ends; the chosen windows close and the list shows what is left.
    void activate_Chosen();
    void close_Chosen();
    wxListBox* list() const { return list_; }

private:
    void fill();
    void update_Buttons();

    wxAuiNotebook* pages_;
    std::function<bool(wxWindow*)> closePage_;
    std::vector<wxWindow*> shown_;  // the list's rows: their pages
    wxListBox* list_ = nullptr;
    wxButton* activate_ = nullptr;
    wxButton* close_ = nullptr;
};

}  // namespace quivet
