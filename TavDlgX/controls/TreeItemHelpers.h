// Helpers for the library's tree controls: an inserter that appends items under one parent and selects the
// first it inserted, and a walker that visits items in depth-first pre-order (an item, then its children,
// then its next sibling).
#pragma once

#include <vector>

#include <wx/treectrl.h>

class CTreeItemInserter {
public:
    explicit CTreeItemInserter(wxTreeCtrl* tree) : tree_(tree) {}

    // Where the items go; the tree's root (made when there is none) while unset.
    wxTreeItemId parent;
    // The text and images of the next item.
    wxString text;
    int image = -1;
    int selectedImage = -1;

    // Appends an item that owns the data; the first item this inserter makes is also selected.
    wxTreeItemId insert(wxTreeItemData* data);
    wxTreeItemId first() const { return first_; }
    wxTreeItemId last() const { return last_; }

private:
    wxTreeCtrl* tree_;
    wxTreeItemId first_, last_;
};

class CTreeWalker {
public:
    // On the tree's first top item (the hidden root's first child); none in an empty tree.
    explicit CTreeWalker(wxTreeCtrl* tree);
    // On the item, walking only it and what lies below it.
    CTreeWalker(wxTreeCtrl* tree, const wxTreeItemId& subtree);

    wxTreeItemId current() const { return current_; }
    bool at_End() const { return !current_.IsOk(); }
    // The following item; none after the last.
    void next();

private:
    wxTreeCtrl* tree_;
    wxTreeItemId current_;
    wxTreeItemId end_;  // the subtree's item, or none for the whole tree
    std::vector<wxTreeItemId> open_;
};
