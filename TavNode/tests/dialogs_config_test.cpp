// The configuration window over a live design: the tree shows the design, the commands change the design
// at once and the tree follows it; the file commands report a design without a holder.
#include <gtest/gtest.h>

#include <wx/treectrl.h>

#include "TavNode/dialogs/CConfigDlg.h"
#include "TavNode/pane/CStdPane.h"
#include "TavNode/tests/dialogs_testing.h"
#include "platform/testing/ScreenshotCheck.h"
#include "platform/ui/Balloon.h"
#include "platform/ui/testing/Layout.h"
#include "platform/ui/testing/harness.h"
#include "platform/ui/testing/testing.h"

namespace {

using namespace node;
using namespace nodetest;
using ui::testing::ExpectModal;

class ConfigDlgTest : public ::testing::Test {
protected:
    // The tests rely on this order: first at index 0, second at 1 and the inner pane at 2. The
    // background is held apart from the objects, so get_Count gives 3.
    void SetUp() override {
        ASSERT_EQ(create_StdPane(&root_), S_OK);
        ASSERT_EQ(create_StdPane(&inner_), S_OK);
        root_->set_Background(background_.Get());
        root_->add_Object(static_cast<IDrawable*>(first_.Get()), 0);
        root_->add_Object(static_cast<IDrawable*>(second_.Get()), 0);
        root_->add_Object(inner_.Get(), 0);
    }

    // Runs the window over the root with the script; the end code.
    INT_PTR run(std::function<void(CConfigDlg&)> script,
                ui::testing::ModalMode mode = ui::testing::ModalMode::intercept) {
        // The window takes the root as an IDrawable, so the pane is asked for that face. The
        // pointer is declared before the window and therefore outlives it.
        ComPtr<IDrawable> root;
        root_.As(&root);
        CConfigDlg window(root.Get(), nullptr, nullptr, nullptr);
        // Has to exist before DoModal, which then runs the script instead of waiting for a user.
        ExpectModal<CConfigDlg> expect(
            [&](CConfigDlg& d) {
                script(d);
                // A script that ended the window keeps its end code. One that left it open gives
                // 2, the value of IDCANCEL, so the modal call still comes to an end.
                return d.is_Ended() ? static_cast<int>(d.get_Result()) : 2;
            },
            mode);
        return window.DoModal();
    }

    // The objects of the pane in order.
    static std::vector<IDrawable*> objects_Of(IPane* pane) {
        // The result holds plain pointers: each reference from get_Object is released at the end
        // of its pass. They stay valid only while the pane or the fixture holds the objects, and
        // serve here for comparing.
        std::vector<IDrawable*> objects;
        for (int i = 0; i < pane->get_Count(); ++i) {
            ComPtr<IDrawable> object;
            object.Attach(pane->get_Object(i));
            objects.push_back(object.Get());
        }
        return objects;
    }
    IDrawable* first() const { return static_cast<IDrawable*>(first_.Get()); }
    IDrawable* second() const { return static_cast<IDrawable*>(second_.Get()); }
    static bool command_Enabled(CConfigDlg& d, UINT id) { return d.query_Command(id, false).enabled; }

    ComPtr<IPane> root_, inner_;
    ComPtr<FakeBackground> background_ = com::make_object<FakeBackground>();
    ComPtr<FakeEntry> first_ = com::make_object<FakeEntry>(u"Erstes", class_Id(10));
    ComPtr<FakeEntry> second_ = com::make_object<FakeEntry>(u"Zweites", class_Id(11));
};

TEST_F(ConfigDlgTest, ShowsTheDesignWithTheBackgroundFirst) {
    run([&](CConfigDlg& d) {
        wxTreeCtrl* tree = d.tree();
        wxTreeItemIdValue cookie;
        const wxTreeItemId top = tree->GetFirstChild(tree->GetRootItem(), cookie);
        ASSERT_TRUE(top.IsOk());
        EXPECT_EQ(tree->GetItemImage(top), CConfigDlg::kContainerImage);
        // Four direct children: the background and the three objects. The false keeps deeper
        // levels out of the count.
        EXPECT_EQ(tree->GetChildrenCount(top, false), 4u);
        // A second cookie, because GetNextChild continues the walk that GetFirstChild began under
        // the same parent.
        wxTreeItemIdValue inner;
        const wxTreeItemId background = tree->GetFirstChild(top, inner);
        EXPECT_EQ(tree->GetItemImage(background), CConfigDlg::kBackgroundImage);
        const wxTreeItemId object = tree->GetNextChild(top, inner);
        EXPECT_EQ(tree->GetItemImage(object), CConfigDlg::kObjectImage);
        EXPECT_EQ(d.item_Object(object), first());
        EXPECT_TRUE(tree->IsExpanded(top));
        // The top item is selected and described on the status line.
        EXPECT_EQ(tree->GetSelection(), top);
        EXPECT_NE(text_Of(d, CConfigDlg::kStatus).find("{2E96C493-43CE-47D1-B4F4-6849A4E078D8}"),
                  std::string::npos);
        ui::testing::click(d.wx(), 2);
    });
}

TEST_F(ConfigDlgTest, MovesObjectsInTheDesignAndKeepsThemSelected) {
    run([&](CConfigDlg& d) {
        // The background has a fixed place at the front, so the command to move it up is off.
        d.reselect(static_cast<IBackground*>(background_.Get()));
        EXPECT_FALSE(command_Enabled(d, CConfigDlg::kUp));
        d.reselect(first());
        EXPECT_TRUE(command_Enabled(d, CConfigDlg::kUp));
        // The object is already at index 0, where the command is nevertheless enabled; it stays
        // there and stays selected.
        d.OnMove(CConfigDlg::kUp);
        EXPECT_EQ(objects_Of(root_.Get())[0], first());
        EXPECT_EQ(d.selected_Object(), first());
        // Swaps it with its neighbour, so the pane now reads second, first, inner.
        d.OnMove(CConfigDlg::kDown);
        EXPECT_EQ(objects_Of(root_.Get())[1], first());
        // The selection follows the object, not the row: the same object is selected at its new
        // place.
        EXPECT_EQ(d.selected_Object(), first());
        // Into the neighbouring container and out again.
        d.reselect(second());
        EXPECT_TRUE(command_Enabled(d, CConfigDlg::kDemote));
        // The leaf at index 1 lies between this object and the inner pane, so the move has to pass
        // over it to reach the container.
        d.OnMove(CConfigDlg::kDemote);
        EXPECT_EQ(objects_Of(inner_.Get()), std::vector<IDrawable*>{second()});
        EXPECT_EQ(d.selected_Object(), second());
        EXPECT_TRUE(command_Enabled(d, CConfigDlg::kPromote));
        d.OnMove(CConfigDlg::kPromote);
        EXPECT_TRUE(objects_Of(inner_.Get()).empty());
        // Demoting left two objects in the root and promoting brings back the third. Its place
        // among them is not checked.
        EXPECT_EQ(root_->get_Count(), 3);
        ui::testing::click(d.wx(), 2);
    });
}

TEST_F(ConfigDlgTest, DeletesObjectsButNotTheTopItem) {
    const INT_PTR result = run([&](CConfigDlg& d) {
        // The top item is selected when the window opens, so this asks to delete the root itself,
        // and nothing changes.
        d.OnDelete();
        EXPECT_EQ(root_->get_Count(), 3);
        d.reselect(second());
        d.OnDelete();
        // The design gives up its object, but the fixture still holds a reference, so the pointer
        // from second() stays valid.
        EXPECT_EQ(root_->get_Count(), 2);
        // The removed object must not remain the selection, or the next command would act on
        // something outside the design.
        EXPECT_EQ(d.selected_Object(), nullptr);
        ui::testing::click(d.wx(), 2);
    });
    // Cancel keeps the change.
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(root_->get_Count(), 2);
}

TEST_F(ConfigDlgTest, FileCommandsWithoutAHolderFailWithABalloon) {
    // Created before the window runs, so that it catches the balloons of both commands.
    ui::Balloon::Recorder balloons;
    run([&](CConfigDlg& d) {
        EXPECT_EQ(d.document_File()->FileSave(d.hwnd()), E_NOINTERFACE);
        EXPECT_EQ(d.document_File()->FileOpen(u"/tmp/x.gfg", d.hwnd()), E_NOINTERFACE);
        ui::testing::click(d.wx(), 1);
    });
    // Each failed command gives one balloon. The count is asserted because the next line reads the
    // first element.
    ASSERT_EQ(balloons.balloons().size(), 2u);
    EXPECT_EQ(balloons.balloons()[0].icon, ui::Balloon::Icon::error);
}

TEST_F(ConfigDlgTest, IsLaidOutCleanly) {
    const INT_PTR result = run(
        [&](CConfigDlg& d) {
            // The dump is built only when the check fails, and then shows the window's controls in
            // the test's message.
            EXPECT_TRUE(ui::testing::check_Layout(d.wx())) << ui::testing::dump(d.hwnd());
            EXPECT_TRUE(tavtest::check_Screenshot(d.wx(), "node_configuration_8930"));
            ui::testing::click(d.wx(), 1);
        },
        ui::testing::ModalMode::live);
    // The live mode really shows the window, which the layout check and the picture need; the end
    // code still comes from the click on OK.
    EXPECT_EQ(result, IDOK);
}

}  // namespace
