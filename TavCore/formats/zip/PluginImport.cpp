/*
 * Lets a plug-in fill the tree from a file: the import filter is looked up by its class in the
 * plug-in manager, given the path through its text face and then applied to the tree. Each step
 * that fails ends in false, with no error code passed on.
 */
#include "TavCore/formats/zip/PluginImport.h"

#include "TavCore/foundation/module/CoreModule.h"
#include "TavCore/tree/CFamilyTree.h"
#include "TavCore/tree/TreeFormats.h"
#include "model/IPluginManager.h"
#include "model/IText.h"
#include "platform/com/ComPtr.h"

namespace core {

bool read_PluginImport(const char16_t* path, CFamilyTree* tree, IUnknown* manager) {
    ComPtr<IPluginManager> plugins;
    if (!manager || FAILED(manager->QueryInterface(IID_PPV_ARGS(&plugins)))) return false;
    ComPtr<IPluginFilter> plugin;
    if (FAILED(plugins->find_Plugin(&plugin, &kImportFilterClass, nullptr)) || !plugin) return false;
    ComPtr<ITreeFilter> filter;
    if (FAILED(plugin.As(&filter))) return false;
    // A filter without a text face is applied without knowing the path; one that refuses the path is not.
    ComPtr<IText> text;
    if (SUCCEEDED(filter.As(&text)) && FAILED(text->put_Text(path))) return false;
    // A null tree is passed on as a null interface.
    return SUCCEEDED(filter->apply(tree ? static_cast<IFamilyTree*>(tree) : nullptr, 0, nullptr));
}

// The progress is left unnamed because the filter runs without reporting any.
bool read_PluginImport(const char16_t* path, CFamilyTree* tree, IProgressSrc*) {
    ComPtr<IUnknown> manager;
    if (FAILED(CCoreModule::get().get_PluginManager(&manager))) return false;
    return read_PluginImport(path, tree, manager.Get());
}

namespace {

// Sets the read_Plugin hook during static initialisation, so callers reach the import through
// tree_Formats().
[[maybe_unused]] const bool kPluginImportInstalled = (
    tree_Formats().read_Plugin =
        [](CFamilyTree& tree, const char16_t* path, IProgressSrc* progress) {
            return read_PluginImport(path, &tree, progress);
        },
    true);

}  // namespace

}  // namespace core
