/*
 * Keeps a list of plug-in folders, scans them and the installed Photoshop's folder for .8bf files,
 * and offers the filters found as indexed items and as a menu. The constructor reads the folder
 * list from the registry and the destructor writes it back. A search works out the load folder
 * first, then walks each folder tree; an accepted file goes into files_ and its entries into
 * items_, after which order_Items sorts the items and drops repeats. Indexes given to get_Plugin
 * follow that order, so a later search or menu can change them.
 */
#include "Addinyard/host/CFilterHost.h"

#include <algorithm>
#include <type_traits>

#include "Addinyard/module/AddinyardModule.h"
#include "Addinyard/plugins/CFilterPluginItem.h"
#include "general/IGeneral.h"
#include "platform/registry/registry.h"
#include "platform/text/format.h"
#include "platform/text/text.h"
#include "platform/ui/menus/Menus.h"
#include "platform/win/file.h"
#include "platform/win/inifile.h"

namespace addinyard {

namespace {

using KeyHandle = std::unique_ptr<std::remove_pointer_t<HKEY>, decltype(&RegCloseKey)>;

KeyHandle open_Key(HKEY root, const char16_t* path) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(root, path, 0, KEY_READ, &key) != ERROR_SUCCESS) key = nullptr;
    return KeyHandle(key, &RegCloseKey);
}

bool is_Folder(std::u16string_view path) {
    if (path.empty()) return false;
    const DWORD attributes = GetFileAttributesW(std::u16string(path).c_str());
    // INVALID_FILE_ATTRIBUTES has every bit set, the directory bit too, so it has to be ruled out
    // first or a missing path would pass for a folder.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// A registry value's bytes as text: at most the bytes read, up to the first terminator.
std::u16string value_Text(const BYTE* data, DWORD size) {
    // Registry text need not end in a terminator, so the length comes from the byte count; an odd
    // last byte is dropped, as 7 bytes give 3 characters.
    std::u16string text(reinterpret_cast<const char16_t*>(data), size / sizeof(char16_t));
    if (auto end = text.find(u'\0'); end != std::u16string::npos) text.resize(end);
    return text;
}

// Composed paths longer than the scan's buffer are skipped.
constexpr std::size_t kPathBuffer = 256;

std::u16string join(std::u16string_view folder, std::u16string_view name) {
    return text::format(u"%s\\%s", std::u16string(folder).c_str(), std::u16string(name).c_str());
}

bool fits(const std::u16string& path) {
    return path.size() < kPathBuffer;
}

// The best Photoshop version's plug-in folder listed under HKEY_LOCAL_MACHINE.
std::u16string folder_FromRegistry() {
    KeyHandle photoshop = open_Key(HKEY_LOCAL_MACHINE, u"Software\\Adobe\\Photoshop");
    if (!photoshop) return {};
    std::u16string best;
    double bestVersion = 0;
    for (DWORD index = 0;; ++index) {
        char16_t name[520];
        DWORD length = std::size(name);
        if (RegEnumKeyExW(photoshop.get(), index, name, &length, nullptr, nullptr, nullptr, nullptr) !=
            ERROR_SUCCESS)
            break;
        std::size_t end = 0;
        const double version = text::parse_Double(name, &end);
        // A name that yields no number is passed over. Once a folder is held only a higher version
        // can replace it; until then any version may, so with 6.0 naming a missing folder and 5.0
        // an existing one, 5.0 wins.
        if (end == 0 || (version <= bestVersion && !best.empty())) continue;
        KeyHandle version_Key = open_Key(photoshop.get(), (std::u16string(name) + u"\\PluginPath").c_str());
        if (!version_Key) continue;
        BYTE data[520] = {};
        DWORD size = sizeof data, type = 0;
        if (RegQueryValueExW(version_Key.get(), nullptr, nullptr, &type, data, &size) != ERROR_SUCCESS ||
            type != REG_SZ)
            continue;
        // A value that names no folder never replaces one that does.
        const std::u16string path = value_Text(data, size);
        if (!is_Folder(path)) continue;
        best = path;
        bestVersion = version;
    }
    return best;
}

// A file name without a folder is looked up in the Windows folder. A missing file, section or key
// yields the empty default, which is_Folder later refuses.
std::u16string folder_FromProfile(const char16_t* file) {
    char16_t path[260] = {};
    GetPrivateProfileStringW(u"Photoshop", u"PlugInDirectory", u"", path, std::size(path), file);
    return path;
}

}  // namespace

CFilterHost::CFilterHost() {
    load_Folders();
}

CFilterHost::~CFilterHost() {
    save_Folders();
    folders_.clear();
    items_.clear();
    // Items the caller still holds keep their file, but no longer read this host's colours.
    for (auto& file : files_)
        file->detach_Host();
    files_.clear();
}

void CFilterHost::load_Folders() {
    KeyHandle key = open_Key(HKEY_CURRENT_USER, kPluginPathsKey);
    if (!key) return;
    for (DWORD index = 0;; ++index) {
        char16_t name[1024];
        BYTE data[1024] = {};
        DWORD nameLength = std::size(name), size = sizeof data, type = 0;
        if (RegEnumValueW(key.get(), index, name, &nameLength, nullptr, &type, data, &size) != ERROR_SUCCESS)
            break;
        add_Folder(value_Text(data, size).c_str());
    }
}

void CFilterHost::save_Folders() {
    // The old key goes first, so that a shortened list leaves nothing behind: after going from
    // three folders to two, path 02 would otherwise come back at the next load.
    RegDeleteTreeW(HKEY_CURRENT_USER, kPluginPathsKey);
    HKEY created = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, kPluginPathsKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE,
                        nullptr, &created, nullptr) != ERROR_SUCCESS)
        return;
    KeyHandle key(created, &RegCloseKey);
    for (std::size_t i = 0; i < folders_.size(); ++i) {
        const std::u16string name = text::format(u"path %02d", int(i));
        const std::u16string& folder = folders_[i];
        RegSetValueExW(key.get(), name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(folder.c_str()),
                       DWORD((folder.size() + 1) * sizeof(char16_t)));
    }
}

bool CFilterHost::get_Color(int index, BYTE* red, BYTE* green, BYTE* blue) {
    if (index < 0 || index > 1 || !red || !green || !blue) return false;
    *red = BYTE(colours_[index]);
    *green = BYTE(colours_[index] >> 8);
    *blue = BYTE(colours_[index] >> 16);
    return true;
}

bool CFilterHost::set_Color(int index, BYTE red, BYTE green, BYTE blue) {
    if (index < 0 || index > 1) return false;
    // Red sits in the lowest byte, the order get_Color unpacks: red 255, green 128, blue 0 gives
    // 0x0080FF.
    colours_[index] = std::uint32_t(red) | std::uint32_t(green) << 8 | std::uint32_t(blue) << 16;
    return true;
}

RunColours CFilterHost::get_Colours() {
    return {colours_[0], colours_[1]};
}

int CFilterHost::get_FolderCount() {
    return int(folders_.size());
}

// The pointer leads into folders_ and is good only until the list next changes.
const char16_t* CFilterHost::get_Folder(int index) {
    if (index < 0 || index >= get_FolderCount()) return nullptr;
    return folders_[index].c_str();
}

// Case is ignored when looking for a repeat. The folder need not exist: find_Plugins turns down
// one that is missing at scan time.
bool CFilterHost::add_Folder(const char16_t* folder) {
    if (!folder) return false;
    const std::u16string_view text = folder;
    if (std::any_of(folders_.begin(), folders_.end(),
                    [&](const std::u16string& known) { return text::equals_NoCase(known, text); }))
        return false;
    folders_.emplace_back(text);
    return true;
}

bool CFilterHost::remove_Folder(int index) {
    if (index < 0 || index >= get_FolderCount()) return false;
    folders_.erase(folders_.begin() + index);
    return true;
}

bool CFilterHost::add_PluginFile(const char16_t* path, const char16_t* loadFolder) {
    // Building the file object already loads the library and reads its entries. The cast is made
    // here because IColourSource is a private base, to which make_shared could not convert by
    // itself.
    auto file = std::make_shared<CFilterPluginFile>(std::u16string(text::view(path)),
                                                    std::u16string(text::view(loadFolder)),
                                                    static_cast<IColourSource*>(this));
    if (file->path().empty() || file->entry_Count() == 0) return false;
    files_.push_back(file);
    for (std::size_t i = 0; i < file->entry_Count(); ++i)
        items_.push_back(com::make_object<CFilterPluginItem>(file, i));
    return true;
}

// Scans the whole tree below folder. The result tells whether the folder could be scanned, not
// whether a filter was found, and a subfolder that fails does not stop the scan.
bool CFilterHost::find_Plugins(const char16_t* folder, const char16_t* loadFolder) {
    if (!folder || !*folder || !is_Folder(folder)) return false;
    const std::u16string pattern = join(folder, u"*.*");
    if (!fits(pattern)) return false;
    WIN32_FIND_DATAW found{};
    HANDLE search = FindFirstFileW(pattern.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return false;
    do {
        const std::u16string_view name = found.cFileName;
        const std::u16string path = join(folder, name);
        // In a do loop, continue jumps to the condition, so FindNextFileW still moves on to the
        // next name.
        if (!fits(path)) continue;
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
            if (text::to_Lower(name).find(u".8bf") != std::u16string::npos)
                add_PluginFile(path.c_str(), loadFolder);
        } else if (name != u"." && name != u"..") {
            // Without the test for the two dot names the scan would enter the same folder again
            // and climb into its parent. The length check on paths also bounds the depth.
            find_Plugins(path.c_str(), loadFolder);
        }
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return true;
}

// Each fallback is tried only when the step before named no existing folder. The last answer is
// returned unchecked, so callers test it with is_Folder.
std::u16string CFilterHost::find_PhotoshopFolder() {
    std::u16string folder = folder_FromRegistry();
    if (!is_Folder(folder)) folder = folder_FromProfile(u"c:\\adobe\\photoshop\\prefs\\photos40.ini");
    if (!is_Folder(folder)) folder = folder_FromProfile(u"photos30.ini");
    return folder;
}

std::u16string CFilterHost::find_LoadFolder() {
    // The image editor's runtime library sits above its plug-in folder. Without that folder there is no
    // editor whose library the plug-ins could need, so the user is not asked for it.
    const std::u16string editor = find_PhotoshopFolder();
    if (!is_Folder(editor)) return {};
    const std::u16string extra = editor + u"\\..";
    IGeneral& services = general();
    const char16_t* found = services.find_File(u"plugin.dll", extra.c_str(), true);
    if (!found) return {};
    const char16_t* full = services.get_FullPathName(found);
    const char16_t* folder = full ? services.get_FolderOrDot(full) : nullptr;
    return folder ? folder : u"";
}

bool CFilterHost::search_Plugins() {
    const std::u16string loadFolder = find_LoadFolder();
    return search_PluginsIn(loadFolder.c_str());
}

// The editor's folder comes first, and the stable sort keeps that order among equals, so its
// filter wins over one of the same category and name in a user folder. False means that no filter
// is held.
bool CFilterHost::search_PluginsIn(const char16_t* loadFolder) {
    find_PhotoshopPlugins(loadFolder);
    find_OtherPlugins(loadFolder);
    // The list may not change under the scan (the scan itself never touches it).
    const std::vector<std::u16string> folders = folders_;
    for (const std::u16string& folder : folders)
        find_Plugins(folder.c_str(), loadFolder);
    return !items_.empty() && order_Items();
}

bool CFilterHost::find_PhotoshopPlugins(const char16_t* loadFolder) {
    const std::u16string folder = find_PhotoshopFolder();
    return is_Folder(folder) && find_Plugins(folder.c_str(), loadFolder);
}

bool CFilterHost::find_OtherPlugins(const char16_t*) {
    return true;
}

int CFilterHost::get_PluginCount() {
    return int(items_.size());
}

IImageFilterPlugin* CFilterHost::get_Plugin(int index) {
    if (index < 0 || index >= get_PluginCount()) return nullptr;
    IImageFilterPlugin* item = items_[index].Get();
    // The reference added here belongs to the caller, who has to release it.
    item->AddRef();
    return item;
}

bool CFilterHost::order_Items() {
    auto compare = [](IImageFilterPlugin* a, IImageFilterPlugin* b) {
        const int category = text::compare_NoCase(a->get_Category(), b->get_Category());
        return category != 0 ? category : text::compare_NoCase(a->get_Name(), b->get_Name());
    };
    // std::unique compares only neighbours, so the sort has to come first; both use the same
    // comparison, which ignores case.
    std::stable_sort(items_.begin(), items_.end(),
                     [&](const auto& a, const auto& b) { return compare(a.Get(), b.Get()) < 0; });
    // The first of a run of equal items stays.
    items_.erase(std::unique(items_.begin(), items_.end(),
                             [&](const auto& a, const auto& b) { return compare(a.Get(), b.Get()) == 0; }),
                 items_.end());
    return true;
}

HMENU CFilterHost::fill_Menu(UINT firstCommand) {
    // Sorting first makes command numbers match get_Plugin: with firstCommand 1000, item 2 gets
    // command 1002. The numbers hold until the list is next sorted with new items.
    order_Items();
    if (items_.empty()) return nullptr;
    HMENU menu = ui::CreatePopupMenu();
    HMENU submenu = nullptr;
    std::u16string category;
    for (std::size_t i = 0; i < items_.size(); ++i) {
        const char16_t* itemCategory = items_[i]->get_Category();
        // The items are sorted, so a category greater than the current one starts a new submenu.
        // Testing submenu opens the first one even when its category is empty.
        if (!submenu || text::compare_NoCase(category, itemCategory) < 0) {
            submenu = ui::CreatePopupMenu();
            ui::AppendMenuW(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(submenu), itemCategory);
            category = itemCategory;
        }
        ui::AppendMenuW(submenu, MF_STRING, firstCommand + UINT(i), items_[i]->get_Name());
    }
    return menu;
}

}  // namespace addinyard
