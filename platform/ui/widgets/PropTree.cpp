/*
 * Wraps a two-column wxTreeListCtrl in a panel and keeps a record of info text, image index and
 * owner pointer with each item it adds. add_Heading and add_Value create that record, and
 * item_Data fetches it for the getters, while labels and values are read back from the tree
 * itself. An invalid Item stands for the top level when adding or listing children, and gives an
 * empty or neutral result in the other queries. The info area is refreshed by show_Info on a
 * user's selection, on select and on delete_All.
 */
#include "platform/ui/widgets/PropTree.h"

#include <wx/sizer.h>
#include <wx/stattext.h>

namespace ui {

namespace {

// The tree scrolls its content: it asks only for room for a few rows, so that panes with several trees fit
// small places.
class ScrollingTree final : public wxTreeListCtrl {
public:
    using wxTreeListCtrl::wxTreeListCtrl;

protected:
    wxSize DoGetBestSize() const override { return FromDIP(wxSize(60, 24)); }
};

}  // namespace

// The tree takes ownership of this record and deletes it with its item. The data pointer is only
// stored, never freed here.
class PropTree::ItemData final : public wxClientData {
public:
    ItemData(wxString info, int image) : info(std::move(info)), image(image) {}
    wxString info;
    int image;
    void* data = nullptr;
};

PropTree::PropTree(wxWindow* parent, int id, bool infoArea, const wxPoint& pos, const wxSize& size)
    : wxPanel(parent, id, pos, size, wxTAB_TRAVERSAL | wxBORDER_NONE) {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    // The tree has the same id as the panel, so a parent's handler bound to that id gets the
    // tree's events.
    tree_ = new ScrollingTree(this, id, wxDefaultPosition, wxDefaultSize, wxTL_SINGLE | wxTL_NO_HEADER);
    tree_->AppendColumn(wxString(), wxCOL_WIDTH_AUTOSIZE);
    tree_->AppendColumn(wxString(), wxCOL_WIDTH_AUTOSIZE);
    sizer->Add(tree_, 1, wxEXPAND);
    if (infoArea) {
        info_ = new wxStaticText(this, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize,
                                 wxST_NO_AUTORESIZE | wxST_ELLIPSIZE_END);
        sizer->Add(info_, 0, wxEXPAND | wxTOP, 2);
    }
    SetSizer(sizer);
    tree_->Bind(wxEVT_TREELIST_SELECTION_CHANGED, [this](wxTreeListEvent& event) {
        show_Info(tree_->GetSelection());
        event.Skip();
    });
}

void PropTree::set_Images(wxImageList* images) {
    tree_->SetImageList(images);
}

PropTree::Item PropTree::root() const {
    return tree_->GetRootItem();
}

PropTree::Item PropTree::add_Heading(Item parent, const wxString& label, const wxString& info) {
    const Item item = tree_->AppendItem(parent.IsOk() ? parent : root(), label);
    tree_->SetItemData(item, new ItemData(info, -1));
    return item;
}

PropTree::Item PropTree::add_Value(Item parent, const wxString& label, const wxString& value,
                                   const wxString& info, int image) {
    // The same image serves the closed and the opened state; -1 means none.
    const Item item = tree_->AppendItem(parent.IsOk() ? parent : root(), label, image, image);
    tree_->SetItemText(item, 1, value);
    tree_->SetItemData(item, new ItemData(info, image));
    return item;
}

void PropTree::delete_All() {
    tree_->DeleteAllItems();
    // The items are gone, so an invalid item is passed, which empties the info area.
    show_Info(Item());
}

PropTree::ItemData* PropTree::item_Data(Item item) const {
    // The cast holds because add_Heading and add_Value attach an ItemData to every item they
    // create; an item added directly through tree() with other client data would break it.
    return item.IsOk() ? static_cast<ItemData*>(tree_->GetItemData(item)) : nullptr;
}

void PropTree::set_Data(Item item, void* data) {
    if (ItemData* entry = item_Data(item)) entry->data = data;
}

void* PropTree::data(Item item) const {
    const ItemData* entry = item_Data(item);
    return entry ? entry->data : nullptr;
}

wxString PropTree::label(Item item) const {
    return item.IsOk() ? tree_->GetItemText(item, 0) : wxString();
}

wxString PropTree::value(Item item) const {
    return item.IsOk() ? tree_->GetItemText(item, 1) : wxString();
}

wxString PropTree::info(Item item) const {
    const ItemData* entry = item_Data(item);
    return entry ? entry->info : wxString();
}

int PropTree::image(Item item) const {
    const ItemData* entry = item_Data(item);
    return entry ? entry->image : -1;
}

PropTree::Item PropTree::parent(Item item) const {
    if (!item.IsOk()) return Item();
    const Item up = tree_->GetItemParent(item);
    // The root is hidden here: a top-level item has an invalid parent, which children and
    // add_Value take as the top level again.
    return up == root() ? Item() : up;
}

std::vector<PropTree::Item> PropTree::children(Item item) const {
    std::vector<Item> found;
    for (Item child = tree_->GetFirstChild(item.IsOk() ? item : root()); child.IsOk();
         child = tree_->GetNextSibling(child))
        found.push_back(child);
    return found;
}

bool PropTree::has_Children(Item item) const {
    return tree_->GetFirstChild(item.IsOk() ? item : root()).IsOk();
}

bool PropTree::is_Expanded(Item item) const {
    return item.IsOk() && tree_->IsExpanded(item);
}

void PropTree::expand(Item item) {
    if (item.IsOk()) tree_->Expand(item);
}

void PropTree::collapse(Item item) {
    if (item.IsOk()) tree_->Collapse(item);
}

void PropTree::select(Item item) {
    if (item.IsOk())
        tree_->Select(item);
    else
        tree_->UnselectAll();
    // Called directly because the selection handler does not run for a selection made in code; an
    // invalid item clears the area.
    show_Info(item);
}

PropTree::Item PropTree::selection() const {
    return tree_->GetSelection();
}

wxString PropTree::info_Text() const {
    return info_ ? info_->GetLabel() : wxString();
}

void PropTree::show_Info(Item item) {
    if (info_) info_->SetLabel(info(item));
}

}  // namespace ui
