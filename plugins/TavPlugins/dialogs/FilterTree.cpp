/*
 * Turns filter paths into tree items and reads the filter back from an item. insert_FilterPath
 * cuts the path with split_FilterPath, walks or builds the levels below the parent, and hangs the
 * entry, its picture and its state image on the last one. filter_Of later returns that entry.
 */
#include "plugins/TavPlugins/dialogs/FilterTree.h"

#include <wx/treectrl.h>

#include "model/IPluginManager.h"
#include "platform/com/ComPtr.h"
#include "platform/ui/WxText.h"
#include "plugins/TavPlugins/dialogs/FilterImageList.h"

namespace plugins {

namespace {

// What a filter's item carries.
class CFilterData final : public wxTreeItemData {
public:
    explicit CFilterData(IPluginFilter* filter) : filter(filter) {}
    IPluginFilter* filter;
};

// The child of `parent` with the text (ignoring case), else a new last child with it.
wxTreeItemId find_OrAppend(wxTreeCtrl& tree, const wxTreeItemId& parent, const std::u16string& text) {
    wxTreeItemIdValue cookie;
    for (wxTreeItemId child = tree.GetFirstChild(parent, cookie); child.IsOk();
         child = tree.GetNextChild(parent, cookie))
        if (text::equals_NoCase(ui::from_Wx(tree.GetItemText(child)), text)) return child;
    // New levels start with picture 0, the default icon in CFilterImageList; insert_FilterPath
    // replaces it only on the last level.
    return tree.AppendItem(parent, ui::to_Wx(text), 0, 0);
}

}  // namespace

std::vector<std::u16string> split_FilterPath(std::u16string_view path) {
    std::vector<std::u16string> levels;
    while (!path.empty()) {
        std::size_t cut = path.find(u'\\');
        // The search starts afresh on each rest: "a\b/c" is first cut at the backslash, then "b/c"
        // has none left and is cut at the slash, giving "a", "b" and "c".
        if (cut == std::u16string_view::npos) cut = path.find(u'/');
        const std::u16string_view level = path.substr(0, cut);
        if (!level.empty()) levels.emplace_back(level);
        // Without this stop, npos + 1 would wrap to 0, nothing would be removed and the loop would
        // never end.
        if (cut == std::u16string_view::npos) break;
        path.remove_prefix(cut + 1);
    }
    return levels;
}

int filter_State(IPluginFilter* entry) {
    if (!entry) return kNoFilterState;
    ComPtr<IUnknown> filter;
    ComPtr<IFilterEntry> wrapper;
    if (SUCCEEDED(entry->QueryInterface(IID_PPV_ARGS(&wrapper))) && wrapper) wrapper->get_Filter(&filter);
    // An entry that hands out no inner object is asked itself. A CFileExportFilter ends as 1 and a
    // CFileImportFilter as 2, since each refuses the other's interface.
    if (!filter) filter = entry;
    ComPtr<IObjectFilter> objects;
    if (SUCCEEDED(filter.As(&objects)) && objects) return kObjectFilterState;
    ComPtr<ITreeFilter> tree;
    if (SUCCEEDED(filter.As(&tree)) && tree) return kTreeFilterState;
    return kNoFilterState;
}

bool insert_FilterPath(wxTreeItemId parent, wxTreeCtrl& tree, const char16_t* path, IPluginFilter* entry,
                       CFilterImageList* images) {
    const std::vector<std::u16string> levels = split_FilterPath(path ? path : u"");
    // A null path, or one of separators only such as "//", inserts nothing and still counts as
    // success.
    if (levels.empty()) return true;
    wxTreeItemId item = parent;
    for (const std::u16string& level : levels)
        item = find_OrAppend(tree, item, level);
    // The tree does not free the data it replaces.
    delete tree.GetItemData(item);
    tree.SetItemData(item, new CFilterData(entry));
    if (images) {
        const int image = images->add_Object(entry);
        tree.SetItemImage(item, image, wxTreeItemIcon_Normal);
        tree.SetItemImage(item, image, wxTreeItemIcon_Selected);
    }
    const int state = filter_State(entry);
    // In wxWidgets 0 is itself a state number, so "no state" has to be passed as
    // wxTREE_ITEMSTATE_NONE.
    tree.SetItemState(item, state == kNoFilterState ? wxTREE_ITEMSTATE_NONE : state);
    return true;
}

IPluginFilter* filter_Of(const wxTreeCtrl& tree, const wxTreeItemId& item) {
    if (!item.IsOk()) return nullptr;
    // The cast gives null for a group item, which has no data.
    auto* data = dynamic_cast<CFilterData*>(tree.GetItemData(item));
    return data ? data->filter : nullptr;
}

}  // namespace plugins
