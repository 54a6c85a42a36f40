// Filters in a tree control by their paths: each level of a path is an item, found again by its text
// without regard to case, so filters of one group and category share their items. The filter's item carries
// the filter (no reference: the plug-in list that made it outlives the tree's items).
#pragma once

#include <wx/treebase.h>

#include <string>
#include <vector>

class wxTreeCtrl;
struct IPluginFilter;

namespace plugins {

class CFilterImageList;

// State images of a filter's item: what the filter is applied to.
inline constexpr int kNoFilterState = 0, kObjectFilterState = 1, kTreeFilterState = 2;

// The levels of a filter path. The separator of each level is the first "\" of the rest, or only when the
// rest holds none the first "/" (so "a/b\c" gives "a/b" and "c"); empty levels are left out.
std::vector<std::u16string> split_FilterPath(std::u16string_view path);

// Inserts the filter below `parent` by its path: every level but the last is found among the children of
// the level before (ignoring case) or appended to them, and the last level's item takes the filter; an item
// found again takes the filter inserted last. With an image list, the item shows the filter's picture; its
// state image tells an object filter (1) from a tree filter (2). Always true.
bool insert_FilterPath(wxTreeItemId parent, wxTreeCtrl& tree, const char16_t* path, IPluginFilter* entry,
                       CFilterImageList* images);

// The filter an item carries, or null (a group item, no item).
IPluginFilter* filter_Of(const wxTreeCtrl& tree, const wxTreeItemId& item);

// The state image a filter's item shows: 1 for an object filter (also when it works on trees), 2 for a
// tree filter, else 0. Asked of the plug-in's own object when the entry hands it out.
int filter_State(IPluginFilter* entry);

}  // namespace plugins
