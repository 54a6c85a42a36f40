// The Soundex pane end to end: a real family file opened through the core, the tree's object factory making
// the Soundex object, and that object configured into the generic host, live.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "TavDlgX/entry/ObjectEntryPoints.h"
#include "TavDlgX/host/CEditGenericDlg.h"
#include "TavDlgX/panes/CSoundExDlg.h"
#include "model/IDocumentFile.h"
#include "model/IFamilyTree.h"
#include "model/IObjectFactory.h"
#include "model/ISoundEx.h"
#include "platform/text/text.h"
#include "platform/ui/Hwnd.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/WxText.h"
#include "platform/ui/testing/Layout.h"
#include "platform/ui/testing/harness.h"
#include "platform/ui/testing/testing.h"

extern "C" HRESULT CreateFamilyTreeW(IFamilyTree** out);

namespace {

TEST(SoundexOnKennedy, TheTreesSoundexObjectIsConfiguredLive) {
    const std::string file = std::string(TAV_TESTDATA) + "/gedcom/kennedy.ged";
    if (!std::filesystem::exists(file)) GTEST_SKIP() << "no " << file;
    ComPtr<IFamilyTree> tree;
    ASSERT_EQ(CreateFamilyTreeW(&tree), S_OK);
    ComPtr<IDocumentFile> document;
    ASSERT_EQ(tree.As(&document), S_OK);
    ASSERT_EQ(document->FileOpen(text::from_Utf8(file).c_str(), nullptr), S_OK);
    ComPtr<IObjectFactory> factory;
    ASSERT_EQ(tree.As(&factory), S_OK);
    ComPtr<IUnknown> made;
    ASSERT_EQ(factory->create_Object(com::iid_of<ISoundEx>, &made), S_OK);
    ComPtr<ISoundEx> soundEx;
    ASSERT_EQ(made.As(&soundEx), S_OK);

    bool shown = false;
    ui::testing::ExpectModal<CEditGenericDlg> script(
        [&](CEditGenericDlg& d) {
            shown = true;
            wxWindow* name = ui::testing::find_Control(d.wx(), CSoundExDlg::kNameField);
            wxWindow* code = ui::testing::find_Control(d.wx(), CSoundExDlg::kCodeField);
            if (!name || !code) {
                ADD_FAILURE() << "no Soundex pane";
                return IDCANCEL;
            }
            // The surnames of the file as they are typed, with the codes the tree's object gives.
            struct Case {
                const char16_t* typed;
                const char16_t* code;
            };
            for (const Case& c : {Case{u"K", u"K000"}, Case{u"Kenn", u"K500"}, Case{u"Kennedy", u"K530"},
                                  Case{u"Fitzgerald", u"F326"}}) {
                ui::testing::type(name->GetParent(), CSoundExDlg::kNameField, ui::to_Wx(c.typed));
                EXPECT_EQ(ui::get_WindowText(ui::hwnd_Of(code)), c.code) << text::to_Utf8(c.typed);
            }
            // The code stands out and can be read: its text and face differ clearly in brightness.
            auto brightness = [](const wxColour& c) {
                return (299 * c.Red() + 587 * c.Green() + 114 * c.Blue()) / 1000;
            };
            EXPECT_GE(
                std::abs(brightness(code->GetForegroundColour()) - brightness(code->GetBackgroundColour())),
                100);
            ui::testing::pump();
            EXPECT_TRUE(ui::testing::check_Layout(d.wx()));
            EXPECT_TRUE(ui::testing::check_Layout(name->GetParent()));
            ui::testing::screenshot(d.wx(), "soundex_kennedy_8798");
            ui::testing::screenshot(name->GetParent(), "soundex_kennedy_8896");
            ui::testing::click(d.wx(), IDOK);
            return -1;
        },
        ui::testing::ModalMode::live);
    EXPECT_EQ(ConfigureObjectW(com::iid_of<ISoundEx>, soundEx.Get(), tree.Get(), 0, nullptr), S_OK);
    EXPECT_TRUE(shown);
}

}  // namespace
