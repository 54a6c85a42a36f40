// A tree whose items carry a check box as their state image; a click on the box or the space key on the
// selected item turns it over.
#pragma once

#include <wx/treectrl.h>

class CCheckTree : public wxTreeCtrl {
public:
    CCheckTree(wxWindow* parent, int id, long style);

    bool is_Checked(const wxTreeItemId& item) const;
    void set_Checked(const wxTreeItemId& item, bool checked);
    void toggle(const wxTreeItemId& item) { set_Checked(item, !is_Checked(item)); }
};
