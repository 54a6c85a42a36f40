// The filter host library's faces (CreateHostW): the host that finds filter plug-in files and lists their
// filters, one filter of a plug-in file, and the picture descriptor a filter reads from and writes to.
#pragma once

#include <cstdint>

#include "platform/com/unknown.h"
#include "platform/win/types.h"

// A picture as the filter host reads and writes it. The caller makes and owns it; the host changes only the
// pixels. Entry 0 of the row table is the bottom row, entry height - 1 the top row; the rows lie at an even
// distance (the distance between entries 0 and 1). A pixel holds blue, green, red in its bytes 0, 1, 2;
// further bytes are not touched.
struct FilterImage {
    std::uint8_t** rows;
    std::int32_t width;
    std::int32_t height;
    std::int32_t bitsPerPixel;  // (bits + 7) / 8 bytes a pixel
    std::uint8_t preview;  // 1: the filter's preview pixels are stored as an upright blue-green-red bitmap
};

// One filter of a plug-in file.
struct IImageFilterPlugin : IUnknown {
    TAV_INTERFACE(IImageFilterPlugin, IUnknown, "15572282-6A0F-4077-9ACC-C3505BFA55F3")
    // The filter's About box on the owner (the file keeps the first valid owner it was given).
    virtual bool show_About(HWND owner) = 0;
    // Runs the filter from `source` into `destination` (same size); true when it finished without error.
    // Only one filter run may be in progress in a process: a second one meanwhile is refused with false.
    virtual bool apply_Filter(FilterImage* destination, FilterImage* source, HWND owner) = 0;
    // The texts stay owned by the item; empty when the plug-in gives none.
    virtual const char16_t* get_Category() = 0;
    virtual const char16_t* get_Name() = 0;
};

// The plug-in folders of the user (kept in the registry between sessions), the plug-in files found and the
// filters they hold, in category and name order.
struct IImageFilterHost : IUnknown {
    TAV_INTERFACE(IImageFilterHost, IUnknown, "A798BF5C-D1C8-4EBA-BC59-C9B64E76F88F")
    // Colour 0 is the background colour handed to filters (black at first), colour 1 the foreground colour
    // (white at first). Other indexes: false.
    virtual bool get_Color(int index, BYTE* red, BYTE* green, BYTE* blue) = 0;
    virtual bool set_Color(int index, BYTE red, BYTE green, BYTE blue) = 0;

    // The user's folders, no two equal ignoring case. get_Folder's text stays owned by the host; null for an
    // index outside the list.
    virtual int get_FolderCount() = 0;
    virtual const char16_t* get_Folder(int index) = 0;
    virtual bool add_Folder(const char16_t* folder) = 0;
    virtual bool remove_Folder(int index) = 0;

    // Adds one plug-in file; true when it holds filters. The load folder (may be null or empty) is made
    // current while the file is loaded, so that libraries beside it are found.
    virtual bool add_PluginFile(const char16_t* path, const char16_t* loadFolder) = 0;
    // Scans the folder and its subfolders for plug-in files.
    virtual bool find_Plugins(const char16_t* folder, const char16_t* loadFolder) = 0;
    // The installed image editor's plug-in folder, then the user's folders; true when filters were found.
    virtual bool search_Plugins() = 0;
    virtual bool search_PluginsIn(const char16_t* loadFolder) = 0;
    virtual bool find_PhotoshopPlugins(const char16_t* loadFolder) = 0;
    virtual bool find_OtherPlugins(const char16_t* loadFolder) = 0;

    // The filters found, in category and name order once searched. get_Plugin gives one more reference, or
    // null for an index outside the list.
    virtual int get_PluginCount() = 0;
    virtual IImageFilterPlugin* get_Plugin(int index) = 0;
    // A new popup menu with one submenu per category; filter i has the command firstCommand + i. The caller
    // owns the menu; null when there are no filters.
    virtual HMENU fill_Menu(UINT firstCommand) = 0;
};

inline constexpr const IID& IID_IImageFilterPlugin = IImageFilterPlugin::tav_iid;
inline constexpr const IID& IID_IImageFilterHost = IImageFilterHost::tav_iid;

// The export of the filter host library (AddinyardU.so): a new host with one reference in *out, S_OK; null
// and E_INVALIDARG when it cannot be made.
extern "C" HRESULT CreateHostW(IImageFilterHost** out);
using CreateHostFunction = HRESULT (*)(IImageFilterHost** out);
