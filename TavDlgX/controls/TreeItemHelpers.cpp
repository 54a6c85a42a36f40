#include "TavDlgX/controls/TreeItemHelpers.h"

wxTreeItemId CTreeItemInserter::insert(wxTreeItemData* data) {
    if (!tree_) {
        delete data;
        return {};
    }
    wxTreeItemId under = parent;
    if (!under.IsOk())
        under = tree_->GetRootItem().IsOk() ? tree_->GetRootItem() : tree_->AddRoot(wxString());
    last_ = tree_->AppendItem(under, text, image, selectedImage, data);
    if (!first_.IsOk()) {
        first_ = last_;
        tree_->SelectItem(first_);
    }
    return last_;
}

CTreeWalker::CTreeWalker(wxTreeCtrl* tree) : tree_(tree) {
    if (!tree_ || !tree_->GetRootItem().IsOk()) return;
    const wxTreeItemId root = tree_->GetRootItem();
    if (!tree_->HasFlag(wxTR_HIDE_ROOT)) {
        current_ = root;
        return;
    }
    wxTreeItemIdValue cookie;
    current_ = tree_->GetFirstChild(root, cookie);
}

CTreeWalker::CTreeWalker(wxTreeCtrl* tree, const wxTreeItemId& subtree)
    : tree_(tree), current_(tree ? subtree : wxTreeItemId()), end_(current_) {}

void CTreeWalker::next() {
    if (!current_.IsOk()) return;
    wxTreeItemIdValue cookie;
    if (const wxTreeItemId child = tree_->GetFirstChild(current_, cookie); child.IsOk()) {
        open_.push_back(current_);
        current_ = child;
        return;
    }
    for (;;) {
        if (end_.IsOk() && current_ == end_) {
            current_ = wxTreeItemId();
            return;
        }
        if (const wxTreeItemId sibling = tree_->GetNextSibling(current_); sibling.IsOk()) {
            current_ = sibling;
            return;
        }
        if (open_.empty()) {
            current_ = wxTreeItemId();
            return;
        }
        current_ = open_.back();
        open_.pop_back();
    }
}
