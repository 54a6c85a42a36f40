// The plug-in dialogs under the toolkit: filter paths into a tree (a table of paths), the picture's fitted
// rectangle, the selection dialog over a folder of test plug-ins and the numbering plug-in run by scripts
// (tree, enabling, selected filter's texts, OK, Cancel, settings kept), and the information dialog; both
// templates are checked for their layout and left as pictures.
#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/treectrl.h>

#include <array>
#include <filesystem>
#include <functional>
#include <string>

#include "TavCommon/settings/CRegistrySettings.h"
#include "model/IClassInfo.h"
#include "platform/com/ComObject.h"
#include "platform/com/guid.h"
#include "platform/testing/ScreenshotCheck.h"
#include "platform/testing/TempFolder.h"
#include "platform/text/text.h"
#include "platform/ui/InfoColours.h"
#include "platform/ui/WxIds.h"
#include "platform/ui/WxText.h"
#include "platform/ui/menus/PopupMenu.h"
#include "platform/ui/testing/Layout.h"
#include "platform/ui/testing/harness.h"
#include "platform/ui/testing/testing.h"
#include "plugins/TavPlugins/PluginManager.h"
#include "plugins/TavPlugins/dialogs/CPictureStatic.h"
#include "plugins/TavPlugins/dialogs/CPluginInfoDlg.h"
#include "plugins/TavPlugins/dialogs/CPluginSelectDlg.h"
#include "plugins/TavPlugins/dialogs/FilterImageList.h"
#include "plugins/TavPlugins/dialogs/FilterTree.h"
#include "plugins/tests/fixtures/FixtureIds.h"

namespace {

namespace fs = std::filesystem;
using namespace plugins;

// A filter with a path, of the kinds its faces say.
template <class... Faces>
class CFakeFilter : public com::ComObject<IPluginFilter, Faces...> {
public:
    explicit CFakeFilter(std::u16string path) : path_(std::move(path)) {}
    // Hands out a pointer into `path_`, so callers may use the text only while the filter lives.
    // Either out pointer may be null, and the module is reported as null.
    HRESULT get_Path(const char16_t** path, HMODULE* module) override {
        if (path) *path = path_.c_str();
        if (module) *module = nullptr;
        return S_OK;
    }
    HRESULT show_Info(IUnknown*, HWND) override { return S_OK; }
    // Every fake answers the same all-zero id, so the tests below tell the filters apart by their
    // pointers, not by class id.
    HRESULT get_ClassID(GUID* id) override {
        *id = GUID{};
        return S_OK;
    }

private:
    std::u16string path_;
};

// Answers neither filter face, so the tree has no kind to show for it and the state test expects
// `wxTREE_ITEMSTATE_NONE`.
class CPlainFilter final : public CFakeFilter<> {
    using CFakeFilter::CFakeFilter;
};
class CTreeFilter final : public CFakeFilter<ITreeFilter> {
public:
    using CFakeFilter::CFakeFilter;
    HRESULT apply(IUnknown*, LONG_PTR, HWND) override { return S_OK; }
};
class CObjectsFilter final : public CFakeFilter<IObjectFilter> {
public:
    using CFakeFilter::CFakeFilter;
    HRESULT apply(IUnknown*, IUnknown*, LONG_PTR, HWND) override { return S_OK; }
};
class CBothFilter final : public CFakeFilter<ITreeFilter, IObjectFilter> {
public:
    using CFakeFilter::CFakeFilter;
    // The two `apply` overloads differ only in their parameters: one object for `ITreeFilter`, two
    // for `IObjectFilter`. Both have to be overridden or the class stays abstract.
    HRESULT apply(IUnknown*, LONG_PTR, HWND) override { return S_OK; }
    HRESULT apply(IUnknown*, IUnknown*, LONG_PTR, HWND) override { return S_OK; }
};

// A tree control to insert into, on a frame of its own.
class TreeHost {
public:
    TreeHost() : frame_(new wxFrame(nullptr, wxID_ANY, "tree")) {
        // `wxTR_HIDE_ROOT` lets the control hold one invisible root, so inserted first levels look
        // like top-level items. The frame is the control's parent and deletes it.
        tree_ = new wxTreeCtrl(frame_, wxID_ANY, wxDefaultPosition, wxSize(200, 200), wxTR_HIDE_ROOT);
        root_ = tree_->AddRoot(wxString());
    }
    // wxWidgets frees a frame through `Destroy()`, which takes the child tree control along.
    // Neither pointer may be deleted separately.
    ~TreeHost() { frame_->Destroy(); }
    wxTreeCtrl& tree() { return *tree_; }
    wxTreeItemId root() const { return root_; }

private:
    wxFrame* frame_;
    wxTreeCtrl* tree_;
    wxTreeItemId root_;
};

// The items below `item` as "text#n(children)", n the index of the filter among `filters` it carries.
std::string dump(wxTreeCtrl& tree, const wxTreeItemId& item,
                 const std::vector<ComPtr<IPluginFilter>>& filters) {
    std::string out;
    wxTreeItemIdValue cookie;
    // wxWidgets keeps the position of the enumeration in the cookie, so the same one must go to
    // every `GetNextChild` call of this loop. The recursion below has its own.
    for (wxTreeItemId child = tree.GetFirstChild(item, cookie); child.IsOk();
         child = tree.GetNextChild(item, cookie)) {
        if (!out.empty()) out += ",";
        out += tree.GetItemText(child).utf8_string();
        // A pure group item carries no filter and gets no number. Otherwise the filter's pointer
        // is looked up in `filters`, so the number is the order of insertion: with paths "g/f" and
        // "g" the result is "g#1(f#0)".
        if (IPluginFilter* filter = filter_Of(tree, child))
            for (std::size_t i = 0; i < filters.size(); ++i)
                if (filters[i].Get() == filter) out += "#" + std::to_string(i);
        if (tree.ItemHasChildren(child)) out += "(" + dump(tree, child, filters) + ")";
    }
    return out;
}

TEST(FilterPaths, InsertLevelByLevel) {
    struct Case {
        // Inserted in this order; the position in the list becomes the number after "#" in the
        // expected text.
        std::vector<const char16_t*> paths;
        const char* tree;
    };
    const Case cases[] = {
        {{u"A/B/C", u"A\\B\\D"}, "A(B(C#0,D#1))"},
        {{u"a/b\\c"}, "a/b(c#0)"},                    // a backslash splits first
        {{u"x\\y/z"}, "x(y(z#0))"},                   // then the rest by "/"
        {{u"/x", u"a//b", u"c/"}, "x#0,a(b#1),c#2"},  // empty levels are skipped
        {{u"x/a", u"X/b"}, "x(a#0,b#1)"},             // the first item's text stays
        {{u"g/f", u"G/F"}, "g(f#1)"},                 // the same path keeps the last filter
        {{u"g/f", u"g"}, "g#1(f#0)"},                 // a filter on a group's item
        {{u"", u"//"}, ""},                           // no level, no item
    };
    for (const Case& c : cases) {
        // Each case starts with an empty tree, so groups from an earlier case cannot be found
        // again and merged.
        TreeHost host;
        std::vector<ComPtr<IPluginFilter>> filters;
        for (const char16_t* path : c.paths) {
            // The vector keeps a reference to each filter until `dump` has run. That also keeps
            // the pointers distinct, so a replaced filter's address cannot be reused by a later
            // one in the same case.
            filters.push_back(com::make_object<CPlainFilter>(path));
            // True is expected even for the paths "" and "//", which create no item at all: an
            // empty path is not a failure.
            EXPECT_TRUE(insert_FilterPath(host.root(), host.tree(), path, filters.back().Get(), nullptr));
        }
        // For "g/f" then "G/F" the second walk finds both levels regardless of case, keeps the
        // texts "g" and "f", and puts filter 1 in place of filter 0, which gives "g(f#1)".
        EXPECT_EQ(dump(host.tree(), host.root(), filters), c.tree) << text::to_Utf8(c.paths.front());
    }
}

TEST(FilterPaths, StateAndImageTellTheKindAndPicture) {
    TreeHost host;
    CFilterImageList images;
    struct Case {
        ComPtr<IPluginFilter> filter;
        int state;
    };
    // The paths have one level each, so the four items lie directly below the root, and their
    // order there must match this table for the index below to fit. A filter with both faces is
    // expected to show the object state, not the tree state.
    const Case cases[] = {
        {com::make_object<CPlainFilter>(u"p"), wxTREE_ITEMSTATE_NONE},
        {com::make_object<CTreeFilter>(u"t"), kTreeFilterState},
        {com::make_object<CObjectsFilter>(u"o"), kObjectFilterState},
        {com::make_object<CBothFilter>(u"b"), kObjectFilterState},
    };
    for (const Case& c : cases) {
        // The text belongs to the filter, which `cases` keeps alive for the whole test.
        const char16_t* path = nullptr;
        c.filter->get_Path(&path, nullptr);
        insert_FilterPath(host.root(), host.tree(), path, c.filter.Get(), &images);
    }
    wxTreeItemIdValue cookie;
    int index = 0;
    for (wxTreeItemId item = host.tree().GetFirstChild(host.root(), cookie); item.IsOk();
         item = host.tree().GetNextChild(host.root(), cookie), ++index) {
        EXPECT_EQ(host.tree().GetItemState(item), cases[index].state) << index;
        // No icon source: the default picture.
        EXPECT_EQ(host.tree().GetItemImage(item), 0) << index;
    }
    // Without this count the loop above would also pass on a tree that had received too few items.
    EXPECT_EQ(index, 4);
}

TEST(PictureStatic, FitsThePictureCentred) {
    struct Case {
        RECT area;
        int width, height;
        RECT expected;
    };
    // The picture is scaled to the largest size that keeps its proportions, then centred with
    // integer division. In the second case 32x16 becomes 50 wide and 50*16/32 = 25 high, with
    // (100-25)/2 = 37 above it, so it spans 37 to 62. The third case shows that small pictures are
    // enlarged; in the fourth the height limits the width to 50*20/10 = 100, and the odd pixel
    // stays at the right.
    const Case cases[] = {
        {{0, 0, 100, 50}, 32, 32, {25, 0, 75, 50}},
        {{0, 0, 50, 100}, 32, 16, {0, 37, 50, 62}},
        {{2, 2, 98, 98}, 10, 10, {2, 2, 98, 98}},
        {{0, 0, 101, 50}, 20, 10, {0, 0, 100, 50}},
    };
    for (const Case& c : cases) {
        const RECT got = fit_Picture(c.area, c.width, c.height);
        // `RECT` has no comparison of its own; as arrays the four edges are compared at once, and
        // a failure prints all of them.
        EXPECT_EQ((std::array{got.left, got.top, got.right, got.bottom}),
                  (std::array{c.expected.left, c.expected.top, c.expected.right, c.expected.bottom}))
            << c.width << "x" << c.height;
    }
}

// A folder with the test plug-ins and the numbering plug-in.
class PluginFolder {
public:
    // The filesystem calls here take no error code and therefore throw, so a missing test file
    // stops the test instead of leaving it a smaller folder.
    PluginFolder() {
        // Linked, not copied: the plug-in finds the libraries it needs beside itself, as where it is
        // installed.
        fs::create_symlink(TAV_BINARY_DIR "/bin/TavNumberingU.gfl", folder_.path("TavNumberingU.gfl"));
        for (const char* name : {"TestFiltersU.gfl", "WithSameIdU.gfl", "FailingU.gfl", "NoExportU.gfl"})
            copy(std::string(TAV_PLUGIN_FIXTURES "/") + name, name);
    }
    // Trailing slashes are cut, so "/tmp/x/" becomes "/tmp/x". The selection test compares this
    // text directly with the folder the dialog reports.
    std::u16string wide() const {
        std::u16string path = folder_.wide();
        while (!path.empty() && path.back() == u'/')
            path.pop_back();
        return path;
    }

private:
    void copy(const std::string& from, const std::string& name) {
        fs::copy_file(from, folder_.path(name), fs::copy_options::overwrite_existing);
    }
    // Initialised before the constructor's body runs, which already needs the folder for the link
    // and the copies.
    tavtest::TempFolder folder_{"tav-plugin-dialogs"};
};

// The item at the path of texts below the root, or an invalid one.
wxTreeItemId find_Item(wxTreeCtrl& tree, std::initializer_list<const char*> texts) {
    // Goes down one level per text. An empty list yields the root itself, and among equal siblings
    // the last one is taken because the inner loop does not stop at a match.
    wxTreeItemId item = tree.GetRootItem();
    for (const char* text : texts) {
        wxTreeItemIdValue cookie;
        wxTreeItemId found;
        for (wxTreeItemId child = tree.GetFirstChild(item, cookie); child.IsOk();
             child = tree.GetNextChild(item, cookie))
            if (tree.GetItemText(child) == text) found = child;
        // Stops at the first level that is missing, returning the invalid item for callers to test
        // with `IsOk()`.
        if (!found.IsOk()) return found;
        item = found;
    }
    return item;
}

// A missing control, or one that is no static text, gives "?", so that an expected empty label
// cannot be met by a control that does not exist.
wxString label_Of(ui::Dialog& dialog, int id) {
    auto* label = dynamic_cast<wxStaticText*>(ui::window_Of(dialog.GetDlgItem(id)));
    return label ? label->GetLabel() : wxString("?");
}

// A missing control counts as disabled. In the selection test the same ids are later expected to
// be enabled, which shows that the controls are there.
bool is_Enabled(ui::Dialog& dialog, int id) {
    wxWindow* control = ui::window_Of(dialog.GetDlgItem(id));
    return control && control->IsEnabled();
}

TEST(PluginSelectDlg, ShowsTheFolderAndChoosesAFilter) {
    PluginFolder folder;
    auto manager = com::make_object<CPluginManagerImpl>();
    ASSERT_EQ(manager->put_Text(folder.wide().c_str()), S_OK);
    // The script has to be set up before `find_Plugin`, because that call opens the dialog and
    // returns only after it has been closed.
    ui::testing::ExpectModal<CPluginSelectDlg> script(
        [&](CPluginSelectDlg& d) {
            EXPECT_EQ(d.folder(), folder.wide());
            wxTreeCtrl& tree = *d.tree();
            // Grouped by path; failing files leave nothing.
            EXPECT_TRUE(find_Item(tree, {"Export", "Dateien", "csv"}).IsOk());
            EXPECT_TRUE(find_Item(tree, {"Test", "Filter", "Beide"}).IsOk());
            EXPECT_TRUE(find_Item(tree, {"Zweiter"}).IsOk());
            EXPECT_TRUE(find_Item(tree, {"Nummerierung", "Nachkommen", "Record-System"}).IsOk());
            // A filter of both kinds shows the object filter's state.
            EXPECT_EQ(tree.GetItemState(find_Item(tree, {"Test", "Filter", "Beide"})), kObjectFilterState);
            // Nothing has been selected yet, so OK, whose id is 1, starts disabled.
            EXPECT_FALSE(is_Enabled(d, 1));

            // A group: nothing to take.
            tree.SelectItem(find_Item(tree, {"Test", "Filter"}));
            EXPECT_FALSE(is_Enabled(d, 1));
            EXPECT_FALSE(is_Enabled(d, CPluginSelectDlg::kSettings));
            EXPECT_FALSE(d.query_Command(CPluginSelectDlg::kInformation, false).enabled);
            EXPECT_FALSE(d.query_Command(CPluginSelectDlg::kApply, false).enabled);
            // The settings command and the settings button differ here: the command stays
            // available on a group, while the button with the same id was just found disabled.
            EXPECT_TRUE(d.query_Command(CPluginSelectDlg::kSettings, false).enabled);
            EXPECT_EQ(label_Of(d, CPluginSelectDlg::kDescription), "");
            EXPECT_EQ(d.picture()->picture(), nullptr);
            // OK on a group keeps the dialog open.
            d.handle_Command(1);
            EXPECT_FALSE(d.is_Ended());

            // A filter with an icon shows it.
            tree.SelectItem(find_Item(tree, {"Nummerierung", "Nachkommen", "Record-System"}));
            EXPECT_NE(d.picture()->picture(), nullptr);
            // Handles the events still waiting from the selection, so layout and picture are taken
            // from the finished state.
            ui::testing::pump();
            EXPECT_TRUE(ui::testing::check_Layout(d.wx())) << ui::testing::dump(d.hwnd());
            EXPECT_TRUE(tavtest::check_Screenshot(d.wx(), "plugins_select_8877"));

            tree.SelectItem(find_Item(tree, {"Test", "Filter", "Beide"}));
            EXPECT_TRUE(is_Enabled(d, 1));
            EXPECT_TRUE(is_Enabled(d, CPluginSelectDlg::kSettings));
            EXPECT_TRUE(d.query_Command(CPluginSelectDlg::kApply, false).enabled);
            // The description shows the whole path, although the tree item itself carries only the
            // last level, "Beide".
            EXPECT_EQ(label_Of(d, CPluginSelectDlg::kDescription), "Test/Filter/Beide");
            EXPECT_EQ(label_Of(d, CPluginSelectDlg::kClassId),
                      ui::to_Wx(com::to_U16String(fixture::kSharedClass)));
            // A real click closes the dialog in live mode; the 1 returned afterwards is the same
            // OK id.
            ui::testing::click(d.wx(), 1);
            return 1;
        },
        ui::testing::ModalMode::live);
    IPluginFilter* found = nullptr;
    // `CLSID_SelectPlugin` stands for no particular filter: with it, `find_Plugin` asks the user
    // through the selection dialog, which the script above answers.
    ASSERT_EQ(manager->find_Plugin(&found, &CLSID_SelectPlugin, nullptr), S_OK);
    ComPtr<IPluginFilter> chosen;
    // `Attach` takes over the reference that came with `found` without adding another, so the
    // filter is released exactly once.
    chosen.Attach(found);
    const char16_t* path = nullptr;
    chosen->get_Path(&path, nullptr);
    EXPECT_EQ(std::u16string(path), u"Test/Filter/Beide");
}

TEST(PluginSelectDlg, CancelChoosesNothingAndKeepsTheSettings) {
    PluginFolder folder;
    auto manager = com::make_object<CPluginManagerImpl>();
    ASSERT_EQ(manager->put_Text(folder.wide().c_str()), S_OK);
    ComPtr<IProperties> store = create_RegistrySettings();
    store->set_Section(u"default\\PluginDlg\\CNumbering");
    // The 7 is neither 0 nor 1, so the value shows afterwards whether the filters wrote their
    // setting back.
    store->write_Int(u"NumSpouse", 7);
    ui::testing::ExpectModal<CPluginSelectDlg> script(
        [&](CPluginSelectDlg& d) {
            d.tree()->SelectItem(find_Item(*d.tree(), {"Zweiter"}));
            ui::testing::click(d.wx(), 2);
            return 2;
        },
        ui::testing::ModalMode::live);
    // A recognisable id set beforehand: after the cancel it must still be there, so the out
    // parameter is left alone on failure.
    GUID chosen = {1, 2, 3, {4}};
    EXPECT_EQ(manager->select_Plugin(&chosen, nullptr, nullptr), E_FAIL);
    EXPECT_EQ(chosen, (GUID{1, 2, 3, {4}}));
    // The numbering filters read the odd value as on and wrote it back as 1, even though cancelled.
    int spouses = -1;
    store->set_Section(u"default\\PluginDlg\\CNumbering");
    // Both the variable and the default are -1, so the 1 expected next can only come from the
    // stored value.
    EXPECT_TRUE(store->read_Int(u"NumSpouse", &spouses, -1));
    EXPECT_EQ(spouses, 1);
}

TEST(PluginSelectDlg, PopupMenuFollowsTheSelection) {
    PluginFolder folder;
    // Created directly instead of through the manager, so that `chosen_Filter()` can still be
    // asked after `DoModal` has returned.
    CPluginSelectDlg dialog(nullptr, nullptr);
    dialog.set_Folder(folder.wide());
    ui::testing::ExpectModal<CPluginSelectDlg> script(
        [&](CPluginSelectDlg& d) {
            wxTreeCtrl& tree = *d.tree();
            struct Shown {
                bool information, settings, apply;
            } shown{};
            // The handler below reads this by reference each time a menu opens, so it must be set
            // before `open_Menu`. With 0 no command is chosen.
            UINT choice = 0;
            // Takes the place of showing the menu: it notes which commands are enabled and answers
            // with `choice`. The previous handler is kept to be put back.
            ui::PopupHandler before = ui::set_PopupHandler([&](wxMenu& menu, wxWindow&, const wxPoint&) {
                const auto enabled = [&](int id) {
                    // The menu holds wxWidgets ids, so the dialog's own ids are translated first.
                    // A missing entry counts as disabled.
                    wxMenuItem* item = menu.FindItem(ui::WxIds::to_Wx(id));
                    return item && item->IsEnabled();
                };
                shown = {enabled(CPluginSelectDlg::kInformation), enabled(CPluginSelectDlg::kSettings),
                         enabled(CPluginSelectDlg::kApply)};
                return choice;
            });
            const auto open_Menu = [&](std::initializer_list<const char*> path) {
                const wxTreeItemId item = find_Item(tree, path);
                tree.SelectItem(item);
                // The event is built by hand and sent to the tree's handler, as a right click
                // would do, after the item has been selected. Pumping then lets commands that were
                // only queued run.
                wxTreeEvent menu(wxEVT_TREE_ITEM_MENU, &tree, item);
                tree.GetEventHandler()->ProcessEvent(menu);
                ui::testing::pump();
            };
            open_Menu({"Test", "Filter"});
            EXPECT_FALSE(shown.information);
            EXPECT_TRUE(shown.settings);
            EXPECT_FALSE(shown.apply);
            {
                // "Informationen" on a filter opens its information dialog.
                ui::testing::ExpectModal<CPluginInfoDlg> information([](CPluginInfoDlg& info) {
                    const char16_t* path = nullptr;
                    info.filter()->get_Path(&path, nullptr);
                    EXPECT_EQ(std::u16string(path), u"Zweiter");
                    return 1;
                });
                choice = CPluginSelectDlg::kInformation;
                open_Menu({"Zweiter"});
                EXPECT_TRUE(shown.information);
                EXPECT_TRUE(shown.apply);
                // Exactly one information dialog must have come up for the one choice; the menu
                // opened earlier on the group chose nothing.
                EXPECT_EQ(information.get_Count(), 1);
            }
            // "Anwenden" takes the filter as OK does.
            choice = CPluginSelectDlg::kApply;
            open_Menu({"Zweiter"});
            // The handler refers to local variables of this script, so it has to be replaced
            // before they go out of scope.
            ui::set_PopupHandler(before);
            EXPECT_TRUE(d.is_Ended());
            // If "Anwenden" had not ended the dialog, the script would answer with Cancel, and the
            // check of `DoModal` for 1 would fail too.
            return d.is_Ended() ? static_cast<int>(d.get_Result()) : 2;
        },
        ui::testing::ModalMode::live);
    EXPECT_EQ(dialog.DoModal(), 1);
    ComPtr<IClassInfo> info;
    ASSERT_NE(dialog.chosen_Filter(), nullptr);
    ASSERT_EQ(dialog.chosen_Filter()->QueryInterface(IID_PPV_ARGS(&info)), S_OK);
    // "Zweiter" has the same class id as "Test/Filter/Beide" in the first selection test. The id
    // alone therefore cannot tell which of the two was chosen.
    EXPECT_EQ(*info->get_ClassId(), fixture::kSharedClass);
}

TEST(PluginInfoDlg, ShowsTheModuleAndThePath) {
    PluginFolder folder;
    auto manager = com::make_object<CPluginManagerImpl>();
    ASSERT_EQ(manager->put_Text(folder.wide().c_str()), S_OK);
    IPluginFilter* found = nullptr;
    // A concrete class id finds the filter at once, without the selection dialog.
    ASSERT_EQ(manager->find_Plugin(&found, &fixture::kCsvClass, nullptr), S_OK);
    ComPtr<IPluginFilter> filter;
    filter.Attach(found);
    CPluginInfoDlg dialog(nullptr, nullptr);
    // Refusing a null filter is reported as false, and the dialog can still be given a real one
    // afterwards.
    EXPECT_FALSE(dialog.set_Filter(nullptr));
    EXPECT_TRUE(dialog.set_Filter(filter.Get()));
    ui::testing::ExpectModal<CPluginInfoDlg> script(
        [&](CPluginInfoDlg& d) {
            auto text = [&](int id) {
                auto* field = dynamic_cast<wxTextCtrl*>(ui::window_Of(d.GetDlgItem(id)));
                return field ? field->GetValue().utf8_string() : std::string("?");
            };
            EXPECT_EQ(text(CPluginInfoDlg::kName), "Export/Dateien/csv");
            // Only the file name is compared, because the folder before it is a temporary one that
            // differs between runs.
            EXPECT_EQ(fs::path(text(CPluginInfoDlg::kModule)).filename(), "TestFiltersU.gfl");
            // Both fields in the light information colours, never the desktop's dark tip face.
            for (int id : {CPluginInfoDlg::kModule, CPluginInfoDlg::kName}) {
                wxWindow* field = ui::window_Of(d.GetDlgItem(id));
                // A missing field fails the check instead of being dereferenced.
                EXPECT_TRUE(field && field->GetBackgroundColour() == ui::info_Face()) << id;
                EXPECT_TRUE(field && field->GetForegroundColour() == ui::info_Text()) << id;
            }
            ui::testing::pump();
            EXPECT_TRUE(ui::testing::check_Layout(d.wx())) << ui::testing::dump(d.hwnd());
            EXPECT_TRUE(tavtest::check_Screenshot(d.wx(), "plugins_info_8847"));
            ui::testing::click(d.wx(), 1);
            return 1;
        },
        ui::testing::ModalMode::live);
    EXPECT_EQ(dialog.DoModal(), 1);
}

}  // namespace
