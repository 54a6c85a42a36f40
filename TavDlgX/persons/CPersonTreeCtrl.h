// The tree of the person list: persons and families as items whose data is the object they stand for. An
// item's text, images and child button follow from its object: a person by its text and sex, a family by its
// kind and the partner of the person above it. Persons may show their own icon as the state image.
// A row's text and state image are given to the tree only when the row is first shown (or asked for), so
// that a list of many persons costs no text measuring for the rows nobody sees. Bold or normal is the
// tree's own font for most rows and a font of their own for the others, so a row needs no measuring for
// its weight either.
#pragma once

#include <map>
#include <memory>

#include <wx/imaglist.h>
#include <wx/treectrl.h>

#include "TavDlgX/tooltips/CTipTreeCtrl.h"
#include "platform/com/ComPtr.h"

struct IFamily;
struct IPerson;
struct ISortOrder;

namespace tavdlgx {

// The images of the normal image list (bitmap 8217); the selected image is always one higher.
int person_Image(IPerson* person);
int family_Image(IFamily* family, IPerson* partner);

class CPersonTreeCtrl : public wxTreeCtrl {
public:
    class Item : public CTipTreeCtrl::ObjectData {
    public:
        Item(IUnknown* object, bool person);
        bool person;
        // The object's face the sort order compares: its IPerson or its IFamily.
        ComPtr<IUnknown> sorted;
        // The item was opened once: its level is filled and kept in step from then on.
        bool expandedOnce = false;
        // The tree holds the row's text and state image; before, they follow from the object when asked.
        bool shown = false;
        // A person row's place in the sort under way, when the order ranked its level's persons at once.
        LONG rank = 0;
    };

    CPersonTreeCtrl(wxWindow* parent, int id);

    // The hidden root: the parent of the list's own items.
    wxTreeItemId root() const { return GetRootItem(); }
    Item* item_Data(const wxTreeItemId& item) const;
    IUnknown* object_Of(const wxTreeItemId& item) const;

    // What a person's row shows before its text: its image and whether it opens.
    struct PersonLook {
        int image = 13;
        bool children = false;
    };
    static PersonLook person_Look(IUnknown* object);
    // A person's new row as a fill makes it on its own thread: the row's data and look read the person
    // there, which spares the UI thread a read of every person.
    struct PersonRow {
        std::unique_ptr<Item> data;
        PersonLook look;
    };
    static PersonRow person_Row(IUnknown* object);
    // A new last child of the parent (a person in bold when asked), its look taken from the object.
    wxTreeItemId append_Object(const wxTreeItemId& parent, IUnknown* object, bool person, bool bold);
    // The same for a person's row made before.
    wxTreeItemId append_Person(const wxTreeItemId& parent, PersonRow row, bool bold);
    // The item stands for another person now.
    void replace_Object(const wxTreeItemId& item, IUnknown* object);
    // Text, images and child button again from the item's object.
    void apply_Look(const wxTreeItemId& item);
    // Every item's look again (what a repaint of callback items shows).
    void refresh_Looks();
    // Scrolls the item into view across as well as down: its text whole where the tree is wide enough, else
    // its start.
    void reveal(const wxTreeItemId& item);
    // Scrolls across so that the row's text is whole where it fits, else its start.
    void reveal_Across(const wxTreeItemId& item);
    // Whether the item is (still) one of the tree's.
    bool contains(const wxTreeItemId& item) const;
    // The number of items below the hidden root, at every depth.
    size_t count_Items() const { return GetCount(); }

    // Persons' own icons as state images.
    void show_Icons(bool on) { showIcons_ = on; }
    // The weight of rows that have no font of their own: the tree's font. Rows below the root keep the
    // weight they had.
    void set_BoldRows(bool bold);
    bool is_BoldRow(const wxTreeItemId& item) const;
    // What the tree shows of the rows in its window now, given where it is missing.
    void give_ShownRows();

    // The row's text even before it was shown.
    wxString GetItemText(const wxTreeItemId& item) const override;
    bool GetBoundingRect(const wxTreeItemId& item, wxRect& rect, bool textOnly = false) const override;
    // Leaves out a row's redraw that the redraw under way covers.
    void Refresh(bool eraseBackground = true, const wxRect* rect = nullptr) override;
    // Sorts the parent's children by the order: families by its family order, persons by its person order.
    void sort_Children(const wxTreeItemId& parent, ISortOrder* order);

protected:
    int OnCompareItems(const wxTreeItemId& first, const wxTreeItemId& second) override;
    // Ranks the person rows of the level by an order that sorts persons at once, so that the sort compares
    // the ranks; false when the order cannot.
    bool rank_Persons(const wxTreeItemId& parent, ISortOrder* order);
    int DoGetItemState(const wxTreeItemId& item) const override;

private:
    // What an item of an object shows: text, normal image (the selected one is one higher), child button and
    // state image.
    struct Look {
        wxString text;
        int image = 13;
        bool children = false;
        int state = wxTREE_ITEMSTATE_NONE;
    };
    // With the text and state image only when asked (they cost a lookup each).
    Look look_Of(IUnknown* object, bool person, const wxTreeItemId& parent, bool shown);
    // A new last child of the parent with the data (which the tree takes), images and child button.
    wxTreeItemId append_Row(const wxTreeItemId& parent, Item* data, int image, bool children, bool bold);
    // The object a row's text and icon come from: the person, or a family's partner of the person above.
    ComPtr<IUnknown> shown_Object(IUnknown* object, bool person, const wxTreeItemId& parent) const;
    int icon_Index(IUnknown* object);
    // Gives the tree the row's text and state image once. Only what the row shows changes, so even a const
    // question may give them.
    void give_Row(const wxTreeItemId& item) const;
    // The parent's child at that place among its siblings (the first is 0); invalid past the last.
    wxTreeItemId child_At(const wxTreeItemId& parent, size_t index) const;
    // The row at the window's top edge; invalid when no row is there.
    wxTreeItemId first_ShownRow() const;
    // The font for rows of the weight.
    wxFont row_Font(bool bold) const;
    // The person an item stands for, or null.
    IPerson* person_At(const wxTreeItemId& item) const;

    wxImageList* states_ = nullptr;  // the tree owns it
    std::map<long, int> icons_;
    ISortOrder* order_ = nullptr;  // only while sorting
    bool ranked_ = false;          // the same: the person rows' ranks hold
    bool showIcons_ = false;
    bool boldRows_ = false;
    // While the rows about to be drawn get their texts.
    bool painting_ = false;
};

// The tree control of a window handle; null when it is gone or no person tree.
CPersonTreeCtrl* person_Tree(HWND window);

}  // namespace tavdlgx
