// The text field (kind 3) and the modal text input that ConfigureObjectW opens for texts.
#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/textctrl.h>

#include "TavDlgX/app/DlgXModule.h"
#include "TavDlgX/embedded/DialogKinds.h"
#include "TavDlgX/entry/ObjectEntryPoints.h"
#include "TavDlgX/fields/CTextDlg.h"
#include "TavDlgX/fields/CTextInDlg.h"
#include "TavDlgX/tests/library_texts.h"
#include "model/IEmbeddedDialog.h"
#include "platform/com/ComObject.h"
#include "platform/ui/Hwnd.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WxText.h"
#include "platform/ui/testing/Layout.h"
#include "platform/ui/testing/harness.h"
#include "platform/ui/testing/testing.h"
#include "streams/stringable.h"

namespace {

using ui::testing::ExpectModal;

// Checks who writes a text and when, by driving a live text field and the modal text input against
// a small in-memory text object. The field takes its object through set_Objects and is typed into;
// it may track and frame a change, but the object's write counter must stay at 0. The input is
// opened by ConfigureObjectW and answered by a script that ExpectModal holds ready, so the script
// has to exist before the call. An object without a text shows how both behave when there is
// nothing to edit.
class CTextObject final : public com::ComObject<IText> {
public:
    explicit CTextObject(std::u16string text) : text_(std::move(text)) {}
    // The pointer leads into text_ and is good until the next put_Text or the object's end.
    HRESULT get_Text(const char16_t** text) override {
        *text = text_.c_str();
        return S_OK;
    }
    HRESULT put_Text(const char16_t* text) override {
        ++writes;
        text_ = text ? text : u"";
        return S_OK;
    }
    std::u16string text_;
    // Counts each put_Text, even one that stores an equal text, which comparing text_ alone would
    // not show.
    int writes = 0;
};

// An object without a text.
class CNoText final : public com::ComObject<IStringable> {
public:
    HRESULT get_String(const char16_t** text) override {
        *text = u"none";
        return S_OK;
    }
};

class TextWindows : public ::testing::Test {
protected:
    static void SetUpTestSuite() { started_ = dlgxtest::enter_Library(); }
    void SetUp() override {
        ASSERT_TRUE(started_);
        tavdlgx::set_FirstSplash(nullptr);
        frame_ = new wxFrame(nullptr, wxID_ANY, "texts", wxPoint(20, 20), wxSize(360, 120));
        frame_->Show();
    }
    void TearDown() override {
        // TearDown also runs when SetUp stopped at its assertion, so the frame may be null.
        // Destroy defers the deletion of a frame, hence the pump after it.
        if (frame_) frame_->Destroy();
        ui::testing::pump();
    }
    static inline bool started_ = false;
    wxFrame* frame_ = nullptr;
};

TEST_F(TextWindows, TheFieldFramesItsEditWhileModifiedAndWritesNothingItself) {
    ComPtr<IEmbeddedDialog> made;
    EXPECT_EQ(tavdlgx::create_DialogOfKind(3, &made, nullptr), S_OK);
    CTextDlg field(nullptr);
    auto text = com::make_object<CTextObject>(u"Boston");
    // Objects given before the window are shown with it.
    EXPECT_EQ(field.set_Objects(nullptr, text.Get()), S_OK);
    ASSERT_TRUE(field.Create(kTextFieldTemplate, ui::hwnd_Of(frame_)));
    frame_->Show();
    wxWindow* edit = ui::window_Of(field.GetDlgItem(CTextDlg::kEdit));
    EXPECT_EQ(field.field_Text(), u"Boston");
    EXPECT_TRUE(edit->IsEnabled());
    // Both answers are success codes, so a caller has to compare with S_OK; SUCCEEDED would take
    // S_FALSE for a yes.
    EXPECT_EQ(field.is_Modified(), S_FALSE);
    EXPECT_FALSE(field.is_Framed());

    ui::testing::type(field.wx(), CTextDlg::kEdit, "Bostonx");
    EXPECT_EQ(field.is_Modified(), S_OK);
    EXPECT_TRUE(field.is_Framed());
    // Typing the first text back clears the mark: typed changes are judged by comparison, not by a
    // flag that stays set.
    ui::testing::type(field.wx(), CTextDlg::kEdit, "Boston");
    EXPECT_EQ(field.is_Modified(), S_FALSE);
    EXPECT_FALSE(field.is_Framed());

    // A text put through the field's own face stays modified, and apply leaves the object alone.
    ComPtr<IText> face;
    ASSERT_EQ(field.QueryInterface(IID_PPV_ARGS(&face)), S_OK);
    // The text equals the object's own, yet it counts as modified, unlike the same text typed
    // above.
    face->put_Text(u"Boston");
    EXPECT_EQ(field.is_Modified(), S_OK);
    EXPECT_EQ(field.apply(), S_OK);
    EXPECT_EQ(field.validate(), E_FAIL);
    EXPECT_EQ(text->writes, 0);
    ComPtr<IText> object;
    EXPECT_EQ(field.get_Object(IID_PPV_ARGS(&object)), S_OK);
    EXPECT_EQ(object.Get(), static_cast<IText*>(text.Get()));
    EXPECT_TRUE(ui::testing::check_Layout(field.wx())) << ui::testing::dump(field.hwnd());
    ui::testing::screenshot(frame_, "text_field_8909");

    auto none = com::make_object<CNoText>();
    EXPECT_EQ(field.set_Objects(none.Get(), nullptr), E_FAIL);
    EXPECT_FALSE(edit->IsEnabled());
    EXPECT_EQ(field.get_Object(IID_PPV_ARGS(&object)), E_POINTER);
}

TEST_F(TextWindows, TheTextInputWritesOnlyOnOk) {
    auto text = com::make_object<CTextObject>(u"alt");
    int runs = 0;
    // One script serves both ConfigureObjectW calls below, and runs tells them apart: the first
    // clicks Cancel, the second OK. In this live mode the click decides, since the script returns
    // IDCANCEL both times and the second call still gives S_OK.
    ExpectModal<CTextInDlg> input(
        [&](CTextInDlg& dialog) {
            EXPECT_EQ(ui::window_Of(dialog.hwnd())->GetLabel(), ui::to_Wx(load_String(8910)));
            auto* edit = dynamic_cast<wxTextCtrl*>(ui::window_Of(dialog.GetDlgItem(CTextInDlg::kEdit)));
            EXPECT_EQ(edit->GetValue(), ui::to_Wx(text->text_));
            EXPECT_TRUE(ui::window_Of(dialog.GetDlgItem(CTextInDlg::kLabel))->GetFont().GetWeight() >=
                        wxFONTWEIGHT_BOLD);
            EXPECT_TRUE(ui::testing::check_Layout(dialog.wx())) << ui::testing::dump(dialog.hwnd());
            ui::testing::screenshot(dialog.wx(), "text_input_8910");
            ui::testing::type(dialog.wx(), CTextInDlg::kEdit, "neu");
            ui::testing::click(dialog.wx(), ++runs == 1 ? IDCANCEL : IDOK);
            return IDCANCEL;
        },
        ui::testing::ModalMode::live);
    EXPECT_EQ(ConfigureObjectW(IID_IText, text.Get(), nullptr, 0, ui::hwnd_Of(frame_)), E_FAIL);
    EXPECT_EQ(text->text_, u"alt");
    // The text object now comes as the second argument with no first one; either place will do.
    EXPECT_EQ(ConfigureObjectW(IID_IText, nullptr, text.Get(), 0, ui::hwnd_Of(frame_)), S_OK);
    EXPECT_EQ(text->text_, u"neu");

    // Without a text object the edit starts empty and OK writes nowhere.
    auto none = com::make_object<CNoText>();
    ExpectModal<CTextInDlg> empty([](CTextInDlg& dialog) {
        auto* edit = dynamic_cast<wxTextCtrl*>(ui::window_Of(dialog.GetDlgItem(CTextInDlg::kEdit)));
        EXPECT_TRUE(edit && edit->GetValue().empty());
        return IDOK;
    });
    EXPECT_EQ(ConfigureObjectW(IID_IText, none.Get(), nullptr, 0, ui::hwnd_Of(frame_)), S_OK);
}

}  // namespace
