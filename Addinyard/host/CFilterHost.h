// The filter host: the user's plug-in folders (kept in the registry between sessions), the plug-in files
// found in them and in the installed image editor's folder, and the filters of those files in category and
// name order.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Addinyard/plugins/CFilterPluginFile.h"
#include "model/IImageFilterHost.h"
#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"

namespace addinyard {

// Where the folder list is kept, under HKEY_CURRENT_USER.
inline constexpr const char16_t* kPluginPathsKey = u"SOFTWARE\\Velmor Morav\\Addinyard\\PluginPaths";

class CFilterHost : public com::ComObject<IImageFilterHost>, private IColourSource {
public:
    // Loads the folder list.
    CFilterHost();
    // Saves the folder list.
    ~CFilterHost() override;

    bool get_Color(int index, BYTE* red, BYTE* green, BYTE* blue) override;
    bool set_Color(int index, BYTE red, BYTE green, BYTE blue) override;
    int get_FolderCount() override;
    const char16_t* get_Folder(int index) override;
    bool add_Folder(const char16_t* folder) override;
    bool remove_Folder(int index) override;
    bool add_PluginFile(const char16_t* path, const char16_t* loadFolder) override;
    bool find_Plugins(const char16_t* folder, const char16_t* loadFolder) override;
    bool search_Plugins() override;
    bool search_PluginsIn(const char16_t* loadFolder) override;
    bool find_PhotoshopPlugins(const char16_t* loadFolder) override;
    bool find_OtherPlugins(const char16_t* loadFolder) override;
    int get_PluginCount() override;
    IImageFilterPlugin* get_Plugin(int index) override;
    HMENU fill_Menu(UINT firstCommand) override;

    // The installed image editor's plug-in folder; empty when there is none.
    static std::u16string find_PhotoshopFolder();

private:
    RunColours get_Colours() override;
    void load_Folders();
    void save_Folders();
    // Sorts the items by category and name and drops repeats of the same category and name.
    bool order_Items();
    std::u16string find_LoadFolder();

    std::vector<std::u16string> folders_;
    std::vector<std::shared_ptr<CFilterPluginFile>> files_;
    std::vector<ComPtr<IImageFilterPlugin>> items_;
    std::uint32_t colours_[2] = {0x000000, 0xFFFFFF};
};

}  // namespace addinyard
