// The tree of the person list: persons and families as items whose data is the object they stand for. An
// item's text, images and child button follow from its object: a person by its text and sex, a family by its
// kind and the partner of the person above it. Persons may show their own icon as the state image.
#pragma once

#include <map>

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
        Item(IUnknown* object, bool person) : ObjectData(object), person(person) {}
        bool person;
        // The item was opened once: its level is filled and kept in step from then on.
        bool expandedOnce = false;
    };

    CPersonTreeCtrl(wxWindow* parent, int id);

    // The hidden root: the parent of the list's own items.
    wxTreeItemId root() const { return GetRootItem(); }
    Item* item_Data(const wxTreeItemId& item) const;
    IUnknown* object_Of(const wxTreeItemId& item) const;

    // A new last child of the parent (a person in bold when asked), its look taken from the object.
    wxTreeItemId append_Object(const wxTreeItemId& parent, IUnknown* object, bool person, bool bold);
    // The item stands for another person now.
    void replace_Object(const wxTreeItemId& item, IUnknown* object);
    // Text, images and child button again from the item's object.
    void apply_Look(const wxTreeItemId& item);
    // Every item's look again (what a repaint of callback items shows).
    void refresh_Looks();
    // Whether the item is (still) one of the tree's.
    bool contains(const wxTreeItemId& item) const;
    // The number of items below the hidden root, at every depth.
    size_t count_Items() const { return GetCount(); }

    // Persons' own icons as state images.
    void show_Icons(bool on) { showIcons_ = on; }
    // Sorts the parent's children by the order: families by its family order, persons by its person order.
    void sort_Children(const wxTreeItemId& parent, ISortOrder* order);

protected:
    int OnCompareItems(const wxTreeItemId& first, const wxTreeItemId& second) override;

private:
    // What an item of an object shows: text, normal image (the selected one is one higher), child button and
    // state image.
    struct Look {
        wxString text;
        int image = 13;
        bool children = false;
        int state = wxTREE_ITEMSTATE_NONE;
    };
    Look look_Of(IUnknown* object, bool person, const wxTreeItemId& parent);
    int icon_Index(IUnknown* object);
    // The person an item stands for, or null.
    IPerson* person_At(const wxTreeItemId& item) const;

    wxImageList* states_ = nullptr;  // the tree owns it
    std::map<long, int> icons_;
    ISortOrder* order_ = nullptr;  // only while sorting
    bool showIcons_ = false;
};

// The tree control of a window handle; null when it is gone or no person tree.
CPersonTreeCtrl* person_Tree(HWND window);

}  // namespace tavdlgx
