// The filter viewer's dialog under Xvfb: started without a file, with a plug-in file, with a file that is no
// plug-in, loading a second file over the first, the information dialog on a double-click and the about
// dialog; both templates are checked for their layout and left as pictures.
#include <gtest/gtest.h>

#include <wx/filedlg.h>
#include <wx/stattext.h>
#include <wx/treectrl.h>

#include <filesystem>
#include <string>

#include "Sievlook/CAboutDlg.h"
#include "Sievlook/CSievlookDlg.h"
#include "platform/testing/ScreenshotCheck.h"
#include "platform/testing/TempFolder.h"
#include "platform/ui/WxText.h"
#include "platform/ui/testing/Layout.h"
#include "platform/ui/testing/harness.h"
#include "platform/ui/testing/testing.h"
#include "plugins/TavPlugins/dialogs/CPluginInfoDlg.h"

namespace {

namespace fs = std::filesystem;
using sievlook::CSievlookDlg;

// The empty u"" in front turns the joined literal into a UTF-16 one, although the macro itself is
// a narrow string.
const std::u16string kTestFilters = u"" TAV_PLUGIN_FIXTURES "/TestFiltersU.gfl";
const std::u16string kNumbering = u"" TAV_BINARY_DIR "/bin/TavNumberingU.gfl";

// The texts of the items below `item`, children in brackets.
std::string dump(wxTreeCtrl& tree, const wxTreeItemId& item) {
    // Walks depth first and calls itself for an item with children, so the result shows order and
    // nesting at once: the group "Test" over "Filter" over "Beide" reads "Test(Filter(Beide))". An
    // item without children yields an empty string.
    std::string out;
    wxTreeItemIdValue cookie;
    for (wxTreeItemId child = tree.GetFirstChild(item, cookie); child.IsOk();
         child = tree.GetNextChild(item, cookie)) {
        if (!out.empty()) out += ",";
        out += tree.GetItemText(child).utf8_string();
        if (tree.ItemHasChildren(child)) out += "(" + dump(tree, child) + ")";
    }
    return out;
}

// Gives the empty string for a missing tree control and for a tree without a root as well as for
// an empty root, so a test comparing with "" accepts all three.
std::string tree_Of(CSievlookDlg& d) {
    wxTreeCtrl* tree = d.tree();
    return tree && tree->GetRootItem().IsOk() ? dump(*tree, tree->GetRootItem()) : std::string();
}

// The "?" keeps a label that is missing or of another class apart from one that is there but
// empty, which the tests expect as "".
std::string label_Of(CSievlookDlg& d) {
    auto* label = dynamic_cast<wxStaticText*>(ui::window_Of(d.GetDlgItem(CSievlookDlg::kPath)));
    return label ? label->GetLabel().utf8_string() : "?";
}

// Runs the dialog over the file; the script sees it initialised.
void run(const char16_t* path, std::function<void(CSievlookDlg&)> script) {
    CSievlookDlg dialog(path, nullptr);
    // The expectation has to stand before DoModal, which returns only after the dialog has ended.
    // The script's 2 is the id of the template's cancel button and comes back as DoModal's result.
    ui::testing::ExpectModal<CSievlookDlg> expect([&](CSievlookDlg& d) {
        script(d);
        return 2;
    });
    EXPECT_EQ(dialog.DoModal(), 2);
    // Checked after each run: the dialog no longer holds a plug-in file once it has closed, even
    // when the script has loaded one.
    EXPECT_EQ(dialog.plugin_File(), nullptr);
}

TEST(SievlookDlg, StartsEmptyWithoutAFile) {
    run(nullptr, [](CSievlookDlg& d) {
        EXPECT_EQ(label_Of(d), "");
        EXPECT_EQ(tree_Of(d), "");
        EXPECT_EQ(d.plugin_File(), nullptr);
    });
}

TEST(SievlookDlg, ShowsThePluginsFiltersGroupedByPath) {
    run(kTestFilters.c_str(), [](CSievlookDlg& d) {
        EXPECT_EQ(label_Of(d), TAV_PLUGIN_FIXTURES "/TestFiltersU.gfl");
        // The failing creator leaves no filter; no pictures, no state images.
        EXPECT_EQ(tree_Of(d), "Export(Dateien(csv)),Test(Filter(Beide))");
        wxTreeCtrl& tree = *d.tree();
        EXPECT_EQ(tree.GetImageList(), nullptr);
        EXPECT_EQ(tree.GetStateImageList(), nullptr);
    });
}

TEST(SievlookDlg, AnotherFileShowsItsPathAndNoTree) {
    tavtest::TempFolder folder{"tav-sievlook"};
    // A plug-in's content under a name without "U" before ".gfl" is not loaded.
    // A long path stays inside the dialog.
    const std::string name = std::string(120, 'x') + "/TestFilters.gfl";
    // The folder's name of 120 letters makes the path long, which gives the layout check further
    // down something to measure.
    fs::create_directory(folder.path(std::string(120, 'x')));
    fs::copy_file(TAV_PLUGIN_FIXTURES "/TestFiltersU.gfl", folder.path(name));
    const std::u16string other = folder.wide(name);
    run(other.c_str(), [&](CSievlookDlg& d) {
        EXPECT_EQ(label_Of(d), folder.path(name));
        EXPECT_EQ(tree_Of(d), "");
        // The file object exists even though nothing was loaded from it, so the two cases differ:
        // no file gives a null plugin_File(), an unsuitable one gives an object without entries.
        ASSERT_NE(d.plugin_File(), nullptr);
        EXPECT_TRUE(d.plugin_File()->entries().empty());
        // Pending events are handled first, so that the layout is checked as it stands after
        // loading.
        ui::testing::pump();
        EXPECT_TRUE(ui::testing::check_Layout(d.wx())) << ui::testing::dump(d.hwnd());
    });
}

TEST(SievlookDlg, ASecondFileReplacesTheFirst) {
    run(kTestFilters.c_str(), [](CSievlookDlg& d) {
        // Called on the open dialog that already shows the first file, so leftovers of the old
        // tree would turn up in the text below.
        EXPECT_TRUE(d.load_PluginFile(kNumbering.c_str()));
        const std::string shown = tree_Of(d);
        // rfind with position 0 can match only at the very start, so this tests for a prefix:
        // "Nummerierung" has to be the first group and to have children.
        EXPECT_EQ(shown.rfind("Nummerierung(", 0), 0u) << shown;
        EXPECT_EQ(shown.find("Export"), std::string::npos) << shown;
        EXPECT_EQ(d.path(), kNumbering);
        // A null path is refused and leaves the loaded file as it was; the path is compared again
        // for that reason.
        EXPECT_FALSE(d.load_PluginFile(nullptr));
        EXPECT_EQ(d.path(), kNumbering);
        ui::testing::pump();
        EXPECT_TRUE(ui::testing::check_Layout(d.wx())) << ui::testing::dump(d.hwnd());
    });
}

TEST(SievlookDlg, BrowseLoadsTheChosenFile) {
    run(nullptr, [](CSievlookDlg& d) {
        {
            // Cancelled: nothing changes.
            ui::testing::ExpectModal<wxDialog> cancelled([](wxDialog&) { return wxID_CANCEL; });
            ui::testing::click(d.wx(), CSievlookDlg::kBrowse);
        }
        EXPECT_EQ(label_Of(d), "");
        EXPECT_EQ(d.plugin_File(), nullptr);
        // Expected as a plain wxDialog and cast inside, so that a dialog of another class fails
        // the wildcard check instead of being missed.
        ui::testing::ExpectModal<wxDialog> chosen([](wxDialog& files) {
            auto* dialog = dynamic_cast<wxFileDialog*>(&files);
            EXPECT_TRUE(dialog && dialog->GetWildcard().Contains("*.gfl"));
            EXPECT_TRUE(ui::testing::choose_Path(&files, ui::to_Wx(kTestFilters)));
            return wxID_OK;
        });
        ui::testing::click(d.wx(), CSievlookDlg::kBrowse);
        EXPECT_EQ(d.path(), kTestFilters);
        EXPECT_EQ(tree_Of(d), "Export(Dateien(csv)),Test(Filter(Beide))");
    });
}

// Follows the texts from the root down, one level for each. Among siblings with the same text the
// last one wins; a text that is not found ends the search with an invalid item, and an empty list
// gives the root.
wxTreeItemId find_Item(wxTreeCtrl& tree, std::initializer_list<const char*> texts) {
    wxTreeItemId item = tree.GetRootItem();
    for (const char* text : texts) {
        wxTreeItemIdValue cookie;
        wxTreeItemId found;
        for (wxTreeItemId child = tree.GetFirstChild(item, cookie); child.IsOk();
             child = tree.GetNextChild(item, cookie))
            if (tree.GetItemText(child) == text) found = child;
        if (!found.IsOk()) return found;
        item = found;
    }
    return item;
}

TEST(SievlookDlg, DoubleClickOnAFilterOpensItsInformation) {
    CSievlookDlg dialog(kTestFilters.c_str(), nullptr);
    ui::testing::ExpectModal<CSievlookDlg> script(
        [&](CSievlookDlg& d) {
            wxTreeCtrl& tree = *d.tree();
            // A group opens nothing (an unexpected dialog would fail the test).
            EXPECT_FALSE(d.show_FilterInfo(find_Item(tree, {"Test", "Filter"})));
            ui::testing::ExpectModal<plugins::CPluginInfoDlg> information([](plugins::CPluginInfoDlg& info) {
                const char16_t* path = nullptr;
                info.filter()->get_Path(&path, nullptr);
                EXPECT_EQ(std::u16string(path), u"Test/Filter/Beide");
                return 1;
            });
            // The item is selected and also named in the event, as after a real double-click.
            tree.SelectItem(find_Item(tree, {"Test", "Filter", "Beide"}));
            wxTreeEvent activated(wxEVT_TREE_ITEM_ACTIVATED, &tree,
                                  find_Item(tree, {"Test", "Filter", "Beide"}));
            // ProcessEvent handles the event before it returns, so the information dialog has
            // already run when its count is read in the next line.
            tree.GetEventHandler()->ProcessEvent(activated);
            EXPECT_EQ(information.get_Count(), 1);
            ui::testing::pump();
            EXPECT_TRUE(ui::testing::check_Layout(d.wx())) << ui::testing::dump(d.hwnd());
            EXPECT_TRUE(tavtest::check_Screenshot(d.wx(), "sievlook_102"));
            // The dialog is closed through its OK button, id 1, which is also the result that
            // DoModal is expected to give.
            ui::testing::click(d.wx(), 1);
            return 1;
        },
        ui::testing::ModalMode::live);
    EXPECT_EQ(dialog.DoModal(), 1);
}

TEST(SievlookDlg, WindowMenuCommandsShowTheAboutDialog) {
    run(nullptr, [](CSievlookDlg& d) {
        ui::testing::ExpectModal<sievlook::CAboutDlg> about(
            [](sievlook::CAboutDlg& a) {
                ui::testing::pump();
                EXPECT_TRUE(ui::testing::check_Layout(a.wx())) << ui::testing::dump(a.hwnd());
                EXPECT_TRUE(tavtest::check_Screenshot(a.wx(), "sievlook_about_8777"));
                ui::testing::click(a.wx(), 1);
                return 1;
            },
            ui::testing::ModalMode::live);
        // The about command is reported as handled, while 32 is not and opens nothing: the count
        // stays at 1 after both calls.
        EXPECT_TRUE(d.on_SysCommand(CSievlookDlg::kAboutCommand));
        EXPECT_FALSE(d.on_SysCommand(32));
        EXPECT_EQ(about.get_Count(), 1);
    });
}

}  // namespace
