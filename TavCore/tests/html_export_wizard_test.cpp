// The HTML export of a tree through the options library's real export wizard, finished by a script: what
// the pages wrote into the export's settings is what the export writes, and the next export starts with it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "TavCore/export/Exporters.h"
#include "TavCore/html/CHtmlOptions.h"
#include "TavCore/tests/tree_fixtures.h"
#include "model/IExport.h"
#include "model/IFamilyTree.h"
#include "platform/com/guid.h"
#include "platform/testing/TempFolder.h"
#include "platform/text/text.h"
#include "platform/ui/Hwnd.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/dialogs/ControlClasses.h"
#include "platform/ui/dialogs/PropertySheet.h"
#include "platform/ui/testing/harness.h"
#include "platform/ui/testing/testing.h"

// After the layer's headers: the system headers below wx define names the layer's enums use.
#include <wx/bookctrl.h>
#include <wx/checkbox.h>
#include <wx/listbox.h>
#include <wx/panel.h>
#include <wx/propdlg.h>

namespace {

namespace fs = std::filesystem;
using ui::testing::click;
using ui::testing::find_Control;
using ui::testing::pump;

// Controls of the wizard's pages: the target folder, the list of indexes and the charts of every person.
constexpr int kTargetFolder = 8341;
constexpr int kIndexList = 8468;
constexpr int kPersonCharts = 8268;
// The class of the dialog-hosting control on the wizard's persons page.
constexpr GUID kPanelnubClsid = com::make_guid("A0E21822-0AC1-4D56-9B4A-448D75ED36BC");

// The options library is looked for beside the program and in the current folder: the build's bin.
class InBinFolder {
public:
    InBinFolder() : previous_(fs::current_path()) { fs::current_path(fs::path(TAV_BINARY_DIR) / "bin"); }
    ~InBinFolder() { fs::current_path(previous_); }

private:
    fs::path previous_;
};

wxWindow* control_On(wxPropertySheetDialog& d, int id) {
    wxBookCtrlBase* book = d.GetBookCtrl();
    for (std::size_t i = 0; i < book->GetPageCount(); ++i)
        if (wxWindow* found = find_Control(book->GetPage(i), id)) return found;
    return nullptr;
}

bool has_MapFolder(const fs::path& folder) {
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_directory() && entry.path().filename() == "map") return true;
    return false;
}

TEST(HtmlExportWizard, TheExportWritesWhatTheFinishedWizardSet) {
    InBinFolder bin;
    // The dialog library's person list is not loaded here: its control on the persons page stands empty.
    const ui::ControlClassRegistration panelnub(kPanelnubClsid,
                                                [](wxWindow* parent, int id, const ui::Item&) {
                                                    return static_cast<wxWindow*>(new wxPanel(parent, id));
                                                });
    tavtest::TempFolder folder;
    coretest::Tree tree;
    coretest::add_Persons(*tree, {{1, 1}, {2, 2}});
    tree->SetFileName(folder.wide(u"family.ged").c_str());
    const std::u16string chosen = folder.wide(u"chosen");

    int shown = 0;
    ui::testing::ExpectModal<wxPropertySheetDialog> script([&](wxPropertySheetDialog& d) {
        ++shown;
        d.Show();
        wxBookCtrlBase* book = d.GetBookCtrl();
        // Every page once, so that each has read the settings.
        for (std::size_t i = 0; i + 1 < book->GetPageCount(); ++i) {
            pump();
            click(&d, ui::ID_WIZNEXT);
        }
        pump();
        ui::SetWindowText(ui::hwnd_Of(control_On(d, kTargetFolder)), chosen);
        auto* indexes = dynamic_cast<wxListBox*>(control_On(d, kIndexList));
        auto* charts = dynamic_cast<wxCheckBox*>(control_On(d, kPersonCharts));
        if (!indexes || !charts) {
            ADD_FAILURE() << "the wizard's index list or chart switch is missing";
            return 0;
        }
        EXPECT_TRUE(indexes->IsSelected(0));
        indexes->Deselect(0);
        charts->SetValue(false);
        click(&d, ui::ID_WIZFINISH);
        return 0;
    });
    ComPtr<IExport> exporting;
    ASSERT_EQ(static_cast<IFamilyTree*>(tree.operator->())->QueryInterface(IID_PPV_ARGS(&exporting)), S_OK);
    const std::u16string target = folder.wide(u"given/family.html");
    ASSERT_EQ(exporting->Export(target.c_str(), 0, nullptr), S_OK);
    EXPECT_EQ(shown, 1);

    const fs::path written = fs::path(text::to_Utf8(chosen));
    EXPECT_TRUE(fs::exists(written / "index.html"));
    EXPECT_FALSE(fs::exists(folder.path("given/index.html")));
    EXPECT_FALSE(fs::exists(written / "index/idx00.html")) << "index 0 was switched off";
    EXPECT_TRUE(fs::exists(written / "index/idx01.html"));
    EXPECT_FALSE(has_MapFolder(written)) << "no family-tree maps without the charts";

    // The next exporter starts with the wizard's choices; the folder is again the chosen file's.
    ComPtr<IUnknown> made;
    ASSERT_EQ(tree->create_Exporter(target.c_str(), &made), S_OK);
    core::CHtmlOptions& options = dynamic_cast<core::CExportHTML*>(made.Get())->options();
    EXPECT_FALSE(options.get_IndexFlag(0));
    EXPECT_TRUE(options.get_IndexFlag(1));
    EXPECT_FALSE(options.get_DisplayMap());
    EXPECT_EQ(options.get_Destination(), folder.wide(u"given/"));
}

}  // namespace
