/*
 * Draws the two check box pictures with the native renderer and keeps an item's tick solely as its
 * state image, so setting, reading and toggling share one place. The constructor attaches the
 * pictures and routes box clicks and the space key to toggle().
 */
#include "TavDlgX/personsets/CCheckTree.h"

#include <wx/dcmemory.h>
#include <wx/imaglist.h>
#include <wx/renderer.h>

namespace {

// These are positions in the state image list, so the constructor has to add the unchecked picture
// first.
constexpr int kUnchecked = 0, kChecked = 1;

wxBitmap check_Box(wxWindow* window, int size, bool checked) {
    wxBitmap bitmap(size, size);
    wxMemoryDC dc(bitmap);
    dc.SetBackground(wxBrush(window->GetBackgroundColour()));
    dc.Clear();
    wxRendererNative::Get().DrawCheckBox(window, dc, wxRect(1, 1, size - 2, size - 2),
                                         checked ? int{wxCONTROL_CHECKED} : 0);
    // The bitmap has to leave the device context before it is used elsewhere.
    dc.SelectObject(wxNullBitmap);
    return bitmap;
}

}  // namespace

CCheckTree::CCheckTree(wxWindow* parent, int id, long style)
    : wxTreeCtrl(parent, id, wxDefaultPosition, wxDefaultSize, style) {
    const int size = FromDIP(16);
    auto* states = new wxImageList(size, size, false, 2);
    states->Add(check_Box(this, size, false));
    states->Add(check_Box(this, size, true));
    // The tree takes ownership of the list and deletes it.
    AssignStateImageList(states);
    Bind(wxEVT_TREE_STATE_IMAGE_CLICK, [this](wxTreeEvent& event) { toggle(event.GetItem()); });
    Bind(wxEVT_TREE_KEY_DOWN, [this](wxTreeEvent& event) {
        if (event.GetKeyCode() == WXK_SPACE && GetSelection().IsOk())
            toggle(GetSelection());
        else
            event.Skip();
    });
}

bool CCheckTree::is_Checked(const wxTreeItemId& item) const {
    return item.IsOk() && GetItemState(item) == kChecked;
}

void CCheckTree::set_Checked(const wxTreeItemId& item, bool checked) {
    if (item.IsOk()) SetItemState(item, checked ? kChecked : kUnchecked);
}
