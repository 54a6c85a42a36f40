// The filter host: its export, colours, the folder list kept in the registry, the scan for plug-in files,
// the order of the filters and their menu.
#include <gtest/gtest.h>
#include <wx/filedlg.h>

#include <filesystem>

#include "Addinyard/host/CFilterHost.h"
#include "Addinyard/tests/TestPlugin.h"
#include "platform/registry/registry.h"
#include "platform/testing/TempFolder.h"
#include "platform/ui/menus/Menus.h"
#include "platform/ui/testing/harness.h"

namespace addinyard {
namespace {

using testing::plugin_Path;

// CreateHostW hands back an interface whose reference already belongs to the caller. Attach takes
// that reference over without adding another, so the host is released with the last ComPtr.
// EXPECT_EQ does not stop the test, so after a failure the returned pointer is empty.
ComPtr<IImageFilterHost> new_Host() {
    IImageFilterHost* host = nullptr;
    EXPECT_EQ(CreateHostW(&host), S_OK);
    ComPtr<IImageFilterHost> owned;
    owned.Attach(host);
    return owned;
}

// The list sits under HKEY_CURRENT_USER and outlives the host that wrote it, so a test that counts
// folders has to start from here. The result is ignored because the key may not exist yet.
void clear_Folders() {
    RegDeleteTreeW(HKEY_CURRENT_USER, kPluginPathsKey);
}

// Building a std::u16string from a null pointer is undefined, so null becomes a marker that fails
// the comparison with a readable value.
std::u16string text_Of(const char16_t* text) {
    return text ? text : u"<null>";
}

TEST(FilterHost, NewHostHasDefaultsAndAnswersItsFaces) {
    clear_Folders();
    EXPECT_EQ(CreateHostW(nullptr), E_INVALIDARG);
    auto host = new_Host();
    ASSERT_TRUE(host);
    EXPECT_EQ(host->get_FolderCount(), 0);
    EXPECT_EQ(host->get_PluginCount(), 0);
    EXPECT_EQ(host->fill_Menu(1124), nullptr);
    // Starting from 1 shows that the zeros below were really written.
    BYTE r = 1, g = 1, b = 1;
    EXPECT_TRUE(host->get_Color(0, &r, &g, &b));
    // The bytes are added as int, so a sum such as 128 + 128 cannot wrap round to 0 and hide a
    // wrong colour.
    EXPECT_EQ(r + g + b, 0);
    EXPECT_TRUE(host->get_Color(1, &r, &g, &b));
    // The AND is 255 only when all three bytes are 255.
    EXPECT_EQ(r & g & b, 255);
    EXPECT_TRUE(host->set_Color(1, 10, 20, 30));
    EXPECT_TRUE(host->get_Color(1, &r, &g, &b));
    EXPECT_EQ(r, 10);
    EXPECT_EQ(g, 20);
    EXPECT_EQ(b, 30);
    // The colour indexes are 0 and 1; one index on either side of them is refused.
    EXPECT_FALSE(host->set_Color(2, 0, 0, 0));
    EXPECT_FALSE(host->get_Color(-1, &r, &g, &b));

    void* unknown = nullptr;
    EXPECT_EQ(host->QueryInterface(IID_IUnknown, &unknown), S_OK);
    ASSERT_TRUE(unknown);
    // A successful QueryInterface adds a reference, which must be given back or the host would
    // outlive its ComPtr.
    static_cast<IUnknown*>(unknown)->Release();
    // Starts non-null, so that the check below sees the refused query clear it.
    void* other = &unknown;
    EXPECT_EQ(host->QueryInterface(IID_IImageFilterPlugin, &other), E_NOINTERFACE);
    EXPECT_EQ(other, nullptr);
}

TEST(FilterHost, FolderListIsKeptInTheRegistry) {
    clear_Folders();
    {
        // This host is gone at the end of the block, so what is read afterwards comes from the
        // registry and not from its memory.
        auto host = new_Host();
        EXPECT_TRUE(host->add_Folder(u"/plugins/A"));
        EXPECT_TRUE(host->add_Folder(u"/plugins/B"));
        EXPECT_FALSE(host->add_Folder(u"/PLUGINS/a")) << "the same folder in another letter case";
        EXPECT_FALSE(host->add_Folder(nullptr));
        EXPECT_TRUE(host->add_Folder(u"/plugins/C"));
        // The refused repeat and the null took no place: A, B and C are entries 0 to 2, and 3 is
        // the first index past them.
        EXPECT_FALSE(host->remove_Folder(3));
        EXPECT_FALSE(host->remove_Folder(-1));
        EXPECT_TRUE(host->remove_Folder(2));
        EXPECT_EQ(host->get_FolderCount(), 2);
        EXPECT_EQ(host->get_Folder(2), nullptr);
    }
    // Exactly two values, "path 00" and "path 01".
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, kPluginPathsKey, 0, KEY_READ, &key), ERROR_SUCCESS);
    std::vector<std::pair<std::u16string, std::u16string>> values;
    for (DWORD i = 0;; ++i) {
        char16_t name[64];
        char16_t data[64] = {};
        // RegEnumValueW overwrites both lengths, so they are set again for each value. The name's
        // length counts characters (64), the data's counts bytes (128).
        DWORD nameLength = 64, size = sizeof data, type = 0;
        if (RegEnumValueW(key, i, name, &nameLength, nullptr, &type, reinterpret_cast<BYTE*>(data), &size) !=
            ERROR_SUCCESS)
            break;
        EXPECT_EQ(type, REG_SZ);
        values.emplace_back(name, data);
    }
    RegCloseKey(key);
    // The whole list is compared, so a value left behind for the removed third folder would fail
    // here too.
    const decltype(values) expected = {{u"path 00", u"/plugins/A"}, {u"path 01", u"/plugins/B"}};
    EXPECT_EQ(values, expected);

    auto host = new_Host();
    ASSERT_EQ(host->get_FolderCount(), 2);
    EXPECT_EQ(text_Of(host->get_Folder(0)), u"/plugins/A");
    EXPECT_EQ(text_Of(host->get_Folder(1)), u"/plugins/B");
}

// A folder tree with the plug-in file in several places and files that are no plug-ins.
class PluginFolder : public ::testing::Test {
protected:
    // A fatal failure in SetUp keeps the test body from running, so the tests can rely on the
    // plug-in being loaded and the tree being complete.
    void SetUp() override {
        clear_Folders();
        ASSERT_TRUE(plugin_.is_Loaded());
        const std::filesystem::path from(text::to_Utf8(plugin_Path()));
        // copy_file does not create missing folders, so these come first.
        std::filesystem::create_directories(folder_.path("one/two"));
        std::filesystem::copy_file(from, folder_.path("one/two/X.8BF"));
        std::filesystem::copy_file(from, folder_.path("a.8bf.bak"));
        folder_.file("bad.8bf", "this is no library");
        folder_.file("readme.txt", "plug-ins");
    }

    testing::TestPlugin plugin_;
    tavtest::TempFolder folder_{"addinyard"};
};

TEST_F(PluginFolder, ScanFindsNestedAndOddlyNamedFilesAndSkipsBadOnes) {
    auto host = new_Host();
    // X.8BF two levels down and a.8bf.bak both count, so neither the letter case nor a further
    // ending keeps a file out.
    EXPECT_TRUE(host->find_Plugins(folder_.wide().c_str(), nullptr));
    // Two copies of a file with six entries; the text file named .8bf adds nothing.
    EXPECT_EQ(host->get_PluginCount(), 12);
    EXPECT_FALSE(host->find_Plugins(folder_.wide(u"missing").c_str(), nullptr));
    EXPECT_FALSE(host->find_Plugins(u"", nullptr));
    EXPECT_FALSE(host->find_Plugins(nullptr, nullptr));

    // search_PluginsIn scans the listed folders, then orders and drops the repeats.
    EXPECT_TRUE(host->add_Folder(folder_.wide().c_str()));
    EXPECT_TRUE(host->search_PluginsIn(nullptr));
    EXPECT_EQ(host->get_PluginCount(), 6);
    // With six items the valid indexes are 0 to 5; both neighbours of that range give null.
    EXPECT_EQ(host->get_Plugin(-1), nullptr);
    EXPECT_EQ(host->get_Plugin(6), nullptr);
}

TEST_F(PluginFolder, SearchWithoutAnEditorScansTheListedFoldersWithoutAsking) {
    auto host = new_Host();
    ASSERT_TRUE(host->add_Folder(folder_.wide().c_str()));
    // No image editor is installed, so there is no editor library to ask the user for (a question would
    // fail the test as an unexpected modal dialog).
    EXPECT_TRUE(host->search_Plugins());
    EXPECT_EQ(host->get_PluginCount(), 6);
}

TEST_F(PluginFolder, EditorFolderIsTheBestVersionWhoseFolderExists) {
    // ASSERT_EQ returns from the lambda alone, so a failed key creation skips its value while the
    // test goes on.
    auto set_PluginPath = [](const char16_t* version, const std::u16string& folder) {
        HKEY key = nullptr;
        const std::u16string path =
            std::u16string(u"Software\\Adobe\\Photoshop\\") + version + u"\\PluginPath";
        ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                                  KEY_WRITE, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        // The null name sets the key's default value. The size is in bytes and includes the
        // closing zero: a path of 10 characters takes (10 + 1) * 2 = 22.
        RegSetValueExW(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(folder.c_str()),
                       DWORD((folder.size() + 1) * sizeof(char16_t)));
        RegCloseKey(key);
    };
    // This folder stays empty, so choosing it by mistake would also show below as a count of 0.
    std::filesystem::create_directories(folder_.path("six"));
    set_PluginPath(u"6.0", folder_.wide(u"six"));
    set_PluginPath(u"7.0", folder_.wide(u"one"));
    set_PluginPath(u"8.0", folder_.wide(u"missing"));
    set_PluginPath(u"CS", folder_.wide(u"six"));
    // 8.0 is the highest number but its folder does not exist, and CS does not win over 7.0, which
    // leaves "one".
    EXPECT_EQ(CFilterHost::find_PhotoshopFolder(), folder_.wide(u"one"));

    auto host = new_Host();
    EXPECT_TRUE(host->find_PhotoshopPlugins(nullptr));
    EXPECT_EQ(host->get_PluginCount(), 6) << "the file below one/two";
    EXPECT_EQ(host->get_FolderCount(), 0) << "the editor's folder is not listed";

    // With an editor installed, the user is asked for its library when it is not found, and may cancel.
    wxString title;
    // The expectation has to be in place before search_Plugins opens the dialog. The title is
    // copied inside the callback, while the dialog still exists.
    ui::testing::ExpectModal<wxFileDialog> cancel([&](wxFileDialog& files) {
        title = files.GetMessage();
        return wxID_CANCEL;
    });
    EXPECT_TRUE(host->search_Plugins());
    EXPECT_EQ(title, "Find File");
    // The keys are machine-wide and would make an editor look installed to later tests, such as
    // the one that expects no question.
    RegDeleteTreeW(HKEY_LOCAL_MACHINE, u"Software\\Adobe");
}

TEST_F(PluginFolder, FileThatIsNoPluginIsRefusedAndNothingStaysLoaded) {
    auto host = new_Host();
    struct Case {
        std::u16string path;
        const char* what;
    };
    const Case cases[] = {
        {folder_.wide(u"bad.8bf"), "a text file"},
        {folder_.wide(u"nothing.8bf"), "no file"},
        {text::widen(TAV_BINARY_DIR "/bin/AddinyardU.so"), "a library without PiPL resources"},
        {u"", "an empty path"},
    };
    // One host serves all the cases, so the count also shows that a refused file leaves nothing
    // behind for the next one.
    for (const Case& c : cases) {
        EXPECT_FALSE(host->add_PluginFile(c.path.c_str(), nullptr)) << c.what;
        EXPECT_EQ(host->get_PluginCount(), 0) << c.what;
    }
    EXPECT_FALSE(host->add_PluginFile(nullptr, nullptr));
    // The good file is read and let go again: only the test's own reference keeps it loaded.
    EXPECT_TRUE(host->add_PluginFile(plugin_Path().c_str(), folder_.wide().c_str()));
    // The six include the entry of kind 8BIM, which is listed although it is not a filter.
    EXPECT_EQ(host->get_PluginCount(), 6);
}

TEST_F(PluginFolder, MenuHasOneSubmenuPerCategoryAndCommandsInOrder) {
    auto host = new_Host();
    ASSERT_TRUE(host->add_PluginFile(plugin_Path().c_str(), nullptr));
    ASSERT_TRUE(host->add_PluginFile(plugin_Path().c_str(), nullptr)) << "the same file twice";
    // The file was added twice, yet the menu shows its six entries once, ordered by category and
    // then by name.
    HMENU menu = host->fill_Menu(1124);
    ASSERT_TRUE(menu);
    ASSERT_EQ(ui::GetMenuItemCount(menu), 2);
    EXPECT_EQ(ui::get_MenuString(menu, 0, MF_BYPOSITION), u"Other");
    EXPECT_EQ(ui::get_MenuString(menu, 1, MF_BYPOSITION), u"Test");
    HMENU other = ui::GetSubMenu(menu, 0), test = ui::GetSubMenu(menu, 1);
    ASSERT_EQ(ui::GetMenuItemCount(other), 1);
    ASSERT_EQ(ui::GetMenuItemCount(test), 5);
    // Command numbers run on from one submenu to the next: "Other" takes 1124 and the five items
    // of "Test" take 1125 to 1129.
    EXPECT_EQ(ui::GetMenuItemID(other, 0), 1124u);
    const std::u16string names[] = {u"Blur", u"Fail at start", u"Green and blue", u"Invert",
                                    u"Until cancelled"};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(ui::GetMenuItemID(test, i), 1125u + i);
        EXPECT_EQ(ui::get_MenuString(test, i, MF_BYPOSITION), names[i]);
    }
    // The menu's commands name the items in the host's order.
    EXPECT_EQ(host->get_PluginCount(), 6);
    ComPtr<IImageFilterPlugin> third;
    // get_Plugin hands over a reference, which Attach takes without adding one. Index 4 belongs to
    // command 1124 + 4 = 1128: "Not a filter" is 0, then come Blur, Fail at start, Green and blue,
    // and Invert.
    third.Attach(host->get_Plugin(4));
    EXPECT_EQ(text_Of(third->get_Name()), u"Invert");
    EXPECT_EQ(text_Of(third->get_Category()), u"Test");
    ui::DestroyMenu(menu);
}

TEST(FilterMenu, CategoriesEqualIgnoringCaseShareOneSubmenu) {
    clear_Folders();
    auto host = new_Host();
    ASSERT_TRUE(host->add_PluginFile(
        text::widen(TAV_BINARY_DIR "/tests/addinyard-plugins/CaseFilters.8bf").c_str(), nullptr));
    // The file declares "b" > "One", "A" > "Alpha" and "a" > "Beta". The last two merge under the
    // spelling "A", and the numbering from 7 gives Alpha 7, Beta 8 and One 9.
    HMENU menu = host->fill_Menu(7);
    ASSERT_TRUE(menu);
    ASSERT_EQ(ui::GetMenuItemCount(menu), 2);
    EXPECT_EQ(ui::get_MenuString(menu, 0, MF_BYPOSITION), u"A");
    EXPECT_EQ(ui::get_MenuString(menu, 1, MF_BYPOSITION), u"b");
    HMENU first = ui::GetSubMenu(menu, 0);
    ASSERT_EQ(ui::GetMenuItemCount(first), 2);
    EXPECT_EQ(ui::get_MenuString(first, 0, MF_BYPOSITION), u"Alpha");
    EXPECT_EQ(ui::get_MenuString(first, 1, MF_BYPOSITION), u"Beta");
    EXPECT_EQ(ui::GetMenuItemID(first, 1), 8u);
    EXPECT_EQ(ui::GetMenuItemID(ui::GetSubMenu(menu, 1), 0), 9u);
    ui::DestroyMenu(menu);
}

}  // namespace
}  // namespace addinyard
