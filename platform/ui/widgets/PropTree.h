// A property tree after the kit the dialogs were written for: heading items (a label) and value items (a
// label, a value and an icon) in two columns, each item with an info text that an optional area below the
// tree shows for the selected item, and an untyped data pointer that the owner manages. The tree's events
// (wxEVT_TREELIST_*) reach the parent with the control's id.
#pragma once

#include <wx/panel.h>
#include <wx/treelist.h>

#include <vector>

class wxImageList;
class wxStaticText;

namespace ui {

class PropTree : public wxPanel {
public:
    using Item = wxTreeListItem;

    PropTree(wxWindow* parent, int id, bool infoArea, const wxPoint& pos = wxDefaultPosition,
             const wxSize& size = wxDefaultSize);

    // Icons of value items by index; the list stays the caller's.
    void set_Images(wxImageList* images);

    // The invisible root: top-level items are its children.
    Item root() const;
    Item add_Heading(Item parent, const wxString& label, const wxString& info = {});
    Item add_Value(Item parent, const wxString& label, const wxString& value, const wxString& info,
                   int image = -1);
    void delete_All();

    void set_Data(Item item, void* data);
    void* data(Item item) const;
    wxString label(Item item) const;
    wxString value(Item item) const;
    wxString info(Item item) const;
    int image(Item item) const;

    Item parent(Item item) const;
    std::vector<Item> children(Item item) const;
    bool has_Children(Item item) const;
    bool is_Expanded(Item item) const;
    void expand(Item item);
    void collapse(Item item);
    // Selects the item without an event; the info area follows.
    void select(Item item);
    Item selection() const;

    // What the info area shows (empty without one).
    wxString info_Text() const;
    wxTreeListCtrl* tree() const { return tree_; }

private:
    class ItemData;
    ItemData* item_Data(Item item) const;
    void show_Info(Item item);

    wxTreeListCtrl* tree_ = nullptr;
    wxStaticText* info_ = nullptr;
};

}  // namespace ui
