/*
 * Builds and reshapes the tree of shared objects a module needs. load reads the ELF file of a
 * node, adds a child for each needed library it can find, and then expands the children the same
 * way. drop_SystemModules and flatten work on the finished tree, and print writes it out. Children
 * are kept sorted by path without regard to case, and parent_ leads from any node back to the
 * root.
 */
#include <algorithm>
#include <cstdio>

#include "general/ElfFile.h"
#include "general/FileInfo.h"
#include "platform/text/text.h"
#include "platform/win/path.h"

namespace general {

namespace {

bool path_Less(const std::unique_ptr<CModuleNode>& a, const std::unique_ptr<CModuleNode>& b) {
    return text::compare_NoCase(text::view(a->get_Path()), text::view(b->get_Path())) < 0;
}

}  // namespace

IModuleNode* CModuleNode::get_Child(int index) {
    return index >= 0 && index < get_Count() ? children_[index].get() : nullptr;
}

CModuleNode* CModuleNode::root() {
    CModuleNode* node = this;
    while (node->parent_)
        node = node->parent_;
    return node;
}

// Searches the descendants, not this node itself. Children still waiting for their own load do not
// count, so a module listed several times is expanded at the first node reached.
bool CModuleNode::has_Loaded(std::u16string_view path) const {
    for (const auto& child : children_) {
        if (child->loaded_ && child->found_ && text::equals_NoCase(child->path_, path)) return true;
    }
    for (const auto& child : children_) {
        if (child->has_Loaded(path)) return true;
    }
    return false;
}

void CModuleNode::insert(std::unique_ptr<CModuleNode> child) {
    auto at = std::upper_bound(children_.begin(), children_.end(), child, path_Less);
    children_.insert(at, std::move(child));
}

bool CModuleNode::load(LPCWSTR, bool) {
    CModuleNode* top = root();
    // Every module is expanded once in the whole tree, so cycles end.
    if (found_ && top->has_Loaded(path_)) return true;
    // Set before the children are expanded, so that a module further down which needs this one
    // finds it marked and stops there.
    loaded_ = true;
    if (!found_) return false;
    std::string native = win::to_NativePath(path_);
    auto info = read_Elf(native);
    if (!info) return false;
    for (const std::string& needed : info->needed) {
        std::string found = find_Library(needed, native, &*info);
        if (found.empty()) continue;
        insert(std::make_unique<CModuleNode>(win::from_NativePath(found), true, this));
    }
    // Expanded after all children are in place; a child's load changes its own list, not this one.
    // A child that fails leaves the parent's result true.
    for (auto& child : children_)
        child->load(nullptr, false);
    return true;
}

bool CModuleNode::drop_SystemModules() {
    const auto& folders = get_SystemLibraryFolders();
    // Backwards, so that an erase does not shift the entries still to be visited.
    for (std::size_t i = children_.size(); i-- > 0;) {
        std::u16string_view path = children_[i]->path_;
        bool system = std::any_of(folders.begin(), folders.end(), [&](const std::string& folder) {
            // The slash keeps a folder such as /usr/lib from matching /usr/lib64/x.so.
            std::u16string prefix = win::from_NativePath(folder) + u"/";
            return path.size() >= prefix.size() && text::equals_NoCase(path.substr(0, prefix.size()), prefix);
        });
        if (system) {
            children_.erase(children_.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            children_[i]->drop_SystemModules();
        }
    }
    return true;
}

bool CModuleNode::flatten() {
    for (std::size_t i = children_.size(); i-- > 0;) {
        CModuleNode& child = *children_[i];
        child.flatten();
        while (!child.children_.empty()) {
            std::unique_ptr<CModuleNode> moved = std::move(child.children_.back());
            child.children_.pop_back();
            // The old parent may be erased as a duplicate below, so the link must not stay on it.
            moved->parent_ = this;
            children_.push_back(std::move(moved));
        }
    }
    // std::unique removes neighbours alone, so equal paths must first stand together.
    std::stable_sort(children_.begin(), children_.end(), path_Less);
    auto same = [](const std::unique_ptr<CModuleNode>& a, const std::unique_ptr<CModuleNode>& b) {
        return text::equals_NoCase(text::view(a->get_Path()), text::view(b->get_Path()));
    };
    children_.erase(std::unique(children_.begin(), children_.end(), same), children_.end());
    return true;
}

void CModuleNode::print() {
    print(0);
}

void CModuleNode::print(int level) {
    std::string path = found_ ? text::to_Utf8(path_) : std::string("undefined");
    std::printf("%*sFileName: %s\n", level, "", path.c_str());
    for (auto& child : children_)
        child->print(level + 1);
    if (level == 0) std::fflush(stdout);
}

}  // namespace general
