// The about dialog: opened for the about kind, it names the product with its version and the library's
// build date, lists the program's modules, and its help goes to the opener's help for the dialog's topic.
#include <gtest/gtest.h>

#include <wx/listctrl.h>
#include <wx/treectrl.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "TavDlgX/dialogs/CAboutDlg.h"
#include "TavDlgX/entry/ObjectEntryPoints.h"
#include "TavDlgX/tests/library_texts.h"
#include "platform/com/ComObject.h"
#include "platform/com/guid.h"
#include "platform/testing/ScopedEnv.h"
#include "platform/testing/TempFolder.h"
#include "platform/ui/Hwnd.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/WxText.h"
#include "platform/ui/messages.h"
#include "platform/ui/testing/Layout.h"
#include "platform/ui/testing/harness.h"
#include "platform/ui/testing/testing.h"

namespace {

// Stands in for the opener's help and records only show_Help, with topic and window, so the test
// can tell which topic was asked for and from where. The other calls just succeed.
class CHelp final : public com::ComObject<IHelpTarget> {
public:
    HRESULT set_HelpFile(const char16_t*) override { return S_OK; }
    HRESULT search_Keyword(const char16_t*, HWND) override { return S_OK; }
    HRESULT show_Help(LONG id, HWND window) override {
        shown.push_back({id, window});
        return S_OK;
    }
    HRESULT show_Topic(const char16_t*, HWND) override { return S_OK; }
    std::vector<std::pair<LONG, HWND>> shown;
};

class AboutDialog : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(dlgxtest::enter_Library()); }
    static void TearDownTestSuite() { ui::ModuleApp::exit_All(); }
};

TEST(AboutVersionLine, BuildAndBetaShowOnlyWhenThere) {
    struct Case {
        int build;
        bool beta;
        const char16_t* line;
    };
    // The four cases cover each pairing of build and beta. Build 0 means no build number, so the
    // brackets vanish as well: 2.6(7) becomes 2.6.
    for (const Case& c : {Case{7, true, u"Tool 2.6(7) - BETA"}, Case{0, true, u"Tool 2.6 - BETA"},
                          Case{7, false, u"Tool 2.6(7)"}, Case{0, false, u"Tool 2.6"}})
        EXPECT_EQ(version_Line(u"Tool", 2, 6, c.build, c.beta), c.line);
}

TEST(AboutLogFile, LiesBelowTheApplicationDataFolderIfThereIsOne) {
    tavtest::TempFolder home;
    {
        tavtest::ScopedEnv config("XDG_CONFIG_HOME", home.path());
        // The test creates no log file here, so the path is expected whether or not the log
        // exists; only a missing base folder, as below, gives an empty text.
        EXPECT_EQ(log_FilePath(), home.wide("Tarvolin-Ostrelle/logs/quivet.log"));
    }
    tavtest::ScopedEnv missing("XDG_CONFIG_HOME", home.path("missing"));
    EXPECT_EQ(log_FilePath(), u"");
}

TEST_F(AboutDialog, NamesTheProductListsTheModulesAndAsksTheOpenersHelp) {
    // The shell's opener is a script that writes down what it was asked to open.
    tavtest::TempFolder folder;
    folder.file("Tarvolin-Ostrelle/logs/quivet.log", "log\n");
    // The script writes its first argument, without a line end, to a file named opened in its own
    // folder. That lets the check at the end compare the whole content with the log's path.
    const std::string opener =
        folder.file("bin/xdg-open", "#!/bin/sh\nprintf '%s' \"$1\" > \"$(dirname \"$0\")/opened\"\n");
    // Without the execute bit the script could not be started as a program.
    chmod(opener.c_str(), 0755);
    tavtest::ScopedEnv config("XDG_CONFIG_HOME", folder.path());
    // The test's folder comes first so that its script wins over an installed xdg-open. The old
    // PATH stays behind it because the script itself needs dirname.
    tavtest::ScopedEnv path("PATH", folder.path("bin") + ":" + std::getenv("PATH"));
    auto help = com::make_object<CHelp>();
    HWND shownIn = nullptr;
    // The script is set up before the dialog opens, since ConfigureObjectW returns only after the
    // dialog has closed. The value the lambda returns is the dialog's answer.
    ui::testing::ExpectModal<CAboutDlg> script(
        [&](CAboutDlg& d) {
            EXPECT_TRUE(ui::testing::check_Layout(d.wx()));
            const std::u16string title = ui::get_WindowText(d.GetDlgItem(CAboutDlg::kTitle));
            EXPECT_NE(title.find(u"(UNICODE)"), std::u16string::npos) << ui::to_Wx(title);
            EXPECT_EQ(ui::window_Of(d.GetDlgItem(CAboutDlg::kTitle))->GetFont().GetWeight(),
                      wxFONTWEIGHT_BOLD);
            EXPECT_EQ(ui::get_WindowText(d.GetDlgItem(CAboutDlg::kBuildDate)), library_BuildDate());
            // Eleven is the length of the form that __DATE__ has, "Mmm dd yyyy": 3 + 1 + 2 + 1 +
            // 4.
            EXPECT_EQ(library_BuildDate().size(), 11u);
            auto* links = dynamic_cast<wxListCtrl*>(ui::window_Of(d.GetDlgItem(CAboutDlg::kLinks)));
            auto* tree = dynamic_cast<wxTreeCtrl*>(ui::window_Of(d.GetDlgItem(CAboutDlg::kVersions)));
            // The lambda returns a value, so gtest's ASSERT macros, which return nothing, cannot
            // be used in it. A failure is recorded by hand instead, and IDOK ends the dialog
            // before a null pointer is used.
            if (!links || !tree) {
                ADD_FAILURE() << "no link list or version tree";
                return IDOK;
            }
            // The product's and the maker's home pages and the support address, by caption.
            EXPECT_EQ(links->GetItemCount(), 3);
            if (links->GetItemCount() != 3) return IDOK;
            EXPECT_TRUE(links->GetItemText(0).EndsWith(" homepage"));
            EXPECT_EQ(links->GetItemText(1), "Support");
            EXPECT_EQ(links->GetItemText(2), "Velmor Morav homepage");
            for (int i = 0; i + 1 < links->GetItemCount(); ++i)
                EXPECT_LT(links->GetItemText(i), links->GetItemText(i + 1));
            wxListItem mail;
            mail.SetId(1);
            // GetItem fills in only the fields that the mask names; without the image bit the
            // image index would not be fetched.
            mail.SetMask(wxLIST_MASK_IMAGE);
            EXPECT_TRUE(links->GetItem(mail));
            EXPECT_EQ(mail.GetImage(), 0) << "a mail address";
            // Both controls show bitmap 8219's four images: the envelope first, then the globe.
            wxImageList* images = links->GetImageList(wxIMAGE_LIST_SMALL);
            // Compares the pointers: both controls must use the very same list, not two equal
            // ones.
            EXPECT_EQ(tree->GetImageList(), images);
            if (!images || images->GetImageCount() != 4) {
                ADD_FAILURE() << "no image strip";
                return IDOK;
            }
            const wxImage envelope = images->GetBitmap(0).ConvertToImage();
            const wxImage globe = images->GetBitmap(1).ConvertToImage();
            // One pixel of each picture is enough to notice swapped or wrongly cut images: red 40
            // at (1, 3) of the first, blue 245 at (6, 4) of the second.
            EXPECT_EQ(envelope.GetRed(1, 3), 40);
            EXPECT_EQ(globe.GetBlue(6, 4), 245);
            wxListItem first;
            first.SetId(0);
            first.SetMask(wxLIST_MASK_IMAGE);
            EXPECT_TRUE(links->GetItem(first));
            EXPECT_EQ(first.GetImage(), 1) << "a web page, not a mail address";
            wxTreeItemIdValue cookie;
            const wxTreeItemId updates = tree->GetFirstChild(tree->GetRootItem(), cookie);
            // GetNextChild goes on from the cookie that GetFirstChild set, so the two calls have
            // to stay in this order. Later GetFirstChild calls may reuse the variable, as each
            // starts a new walk.
            const wxTreeItemId dependencies = tree->GetNextChild(tree->GetRootItem(), cookie);
            if (!updates.IsOk() || !dependencies.IsOk()) {
                ADD_FAILURE() << "no branches";
                return IDOK;
            }
            EXPECT_EQ(tree->GetItemText(updates), "Updates");
            EXPECT_EQ(tree->GetItemText(dependencies), "Dependencies");
            // The options library's version manager lists the installed tools, the program first, each with
            // its version line.
            const wxTreeItemId program = tree->GetFirstChild(updates, cookie);
            if (!program.IsOk()) {
                ADD_FAILURE() << "no installed version listed";
                return IDOK;
            }
            EXPECT_EQ(tree->GetItemImage(program), 2);
            const wxTreeItemId line = tree->GetFirstChild(program, cookie);
            EXPECT_TRUE(line.IsOk() && tree->GetItemText(line).StartsWith("Version "))
                << tree->GetItemText(line);
            EXPECT_EQ(tree->GetItemImage(line), 3);
            // The program itself comes first among the modules.
            EXPECT_GT(tree->GetChildrenCount(dependencies, false), 0u);
            EXPECT_EQ(tree->GetItemImage(dependencies), 2);
            // The log file command opens the log with the shell.
            ui::SendMessage(d.hwnd(), WM_COMMAND, CAboutDlg::kLogFile, 0);
            ui::testing::click(d.wx(), CAboutDlg::kHelp);
            // The handle is noted while the dialog is open and later compared only as a value with
            // the one the help received.
            shownIn = d.hwnd();
            ui::testing::pump();
            ui::testing::screenshot(d.wx(), "about_8777");
            return IDCANCEL;
        },
        ui::testing::ModalMode::live);
    // The options library, whose version manager fills "Updates", lies in the libraries' folder.
    const auto old = std::filesystem::current_path();
    // The current folder belongs to the whole process. It is put back right after the call, before
    // the ASSERT below that could leave the test early.
    std::filesystem::current_path(std::filesystem::path(TAV_BINARY_DIR) / "bin");
    // Whatever way it ends, the dialog answers S_OK.
    EXPECT_EQ(ConfigureObjectW(com::make_guid("A8260841-8003-4939-8C48-B3844DCE771E"), nullptr,
                               static_cast<IHelpTarget*>(help.Get()), 0, nullptr),
              S_OK);
    std::filesystem::current_path(old);
    EXPECT_EQ(folder.read("bin/opened"), folder.path("Tarvolin-Ostrelle/logs/quivet.log"));
    // An ASSERT, because the next two lines read element 0; exactly one entry also shows that a
    // single click asks for help once.
    ASSERT_EQ(help->shown.size(), 1u);
    EXPECT_EQ(help->shown[0].first, 8777);
    EXPECT_EQ(help->shown[0].second, shownIn);
}

}  // namespace
