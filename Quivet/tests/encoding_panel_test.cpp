// The file-encoding area alone, the plug-in page and the relay dialog as the frame places them.
#include <gtest/gtest.h>

#include <wx/choice.h>
#include <wx/frame.h>

#include "Quivet/views/CCommandRelayDlg.h"
#include "Quivet/views/CFileEncodingDialog.h"
#include "Quivet/views/CPluginBar.h"
#include "platform/com/ComObject.h"
#include "platform/ui/Hwnd.h"
#include "platform/ui/InfoColours.h"
#include "platform/ui/WxText.h"
#include "platform/ui/testing/Layout.h"
#include "platform/ui/testing/testing.h"
#include "streams/streams.h"

namespace {

// Builds the panels from their dialog templates inside a shown wxFrame, drives them directly and
// destroys each one before the frame goes. FakeEncoding plays the file's encoding: the panel under
// test gets its current name and its list of names from it. The panels hand out their controls as
// window handles, which the tests turn back into wx widgets before looking at them.
class FakeEncoding final : public com::ComObject<IFileEncoding> {
public:
    FakeEncoding(std::vector<std::u16string> names, std::u16string current)
        : names_(std::move(names)), current_(std::move(current)) {}
    // The pointer leads into current_, so it holds only until the next put_Encoding or the end of
    // the object; the caller must not free it.
    HRESULT get_Encoding(const char16_t** name) override {
        *name = current_.c_str();
        return S_OK;
    }
    // Copies the text, which must not be null. A name missing from names_ is accepted too.
    HRESULT put_Encoding(const char16_t* name) override {
        current_ = name;
        return S_OK;
    }
    // Lists the names in the order they were given, so any sorting seen in the choice is the
    // panel's work.
    HRESULT enum_Encodings(IStringList** out) override { return streams::create_TextList(out, names_); }

private:
    std::vector<std::u16string> names_;
    std::u16string current_;
};

class Panels : public ::testing::Test {
protected:
    void SetUp() override {
        frame_ = new wxFrame(nullptr, wxID_ANY, "Panels", wxPoint(10, 10), wxSize(400, 300));
        frame_->Show();
    }
    void TearDown() override {
        // Destroy() only schedules the deletion of a top-level window; the pump lets it happen
        // before the next test makes its frame.
        frame_->Destroy();
        ui::testing::pump(std::chrono::milliseconds(50));
    }
    wxFrame* frame_ = nullptr;
};

TEST_F(Panels, EncodingAreaListsTheEncodingsSortedWithTheCurrentOneSelected) {
    struct Case {
        const char16_t* current;
        const char* selected;  // null: no entry selected
    };
    // CP1252 is not among the offered names: the choice then shows no selection, while
    // selected_Name() still answers CP1252.
    const Case cases[] = {{u"UTF-8", "UTF-8"}, {u"CP1252", nullptr}};
    for (const Case& c : cases) {
        auto encoding = com::make_object<FakeEncoding>(
            std::vector<std::u16string>{u"UTF-8", u"ANSEL", u"ASCII", u"UTF-16LE"}, c.current);
        // Declared after encoding, so the panel is gone before the object it was given.
        quivet::CFileEncodingPanel panel(encoding.Get());
        ASSERT_TRUE(panel.Create(quivet::kFileEncodingTemplate, ui::hwnd_Of(frame_)));
        auto* choice =
            dynamic_cast<wxChoice*>(ui::window_Of(panel.GetDlgItem(quivet::CFileEncodingPanel::kChoice)));
        ASSERT_NE(choice, nullptr);
        ASSERT_EQ(choice->GetCount(), 4u);
        // Given as UTF-8, ANSEL, ASCII, UTF-16LE, the names sort to ANSEL, ASCII, UTF-16LE, UTF-8;
        // the ends show that the order changed.
        EXPECT_EQ(choice->GetString(0), "ANSEL");
        EXPECT_EQ(choice->GetString(3), "UTF-8");
        // No selection becomes an empty string, which the comparison below also uses for a null
        // entry in the table.
        const wxString selected =
            choice->GetSelection() == wxNOT_FOUND ? wxString() : choice->GetStringSelection();
        EXPECT_EQ(selected, c.selected ? wxString(c.selected) : wxString());
        // The current name is kept even when the list does not have it.
        EXPECT_EQ(panel.selected_Name(), c.current);
        // The explanation is a light information field, also where the desktop's tips are dark.
        wxWindow* explanation = ui::window_Of(panel.GetDlgItem(quivet::CFileEncodingPanel::kExplanation));
        ASSERT_NE(explanation, nullptr);
        EXPECT_EQ(explanation->GetBackgroundColour(), ui::info_Face());
        EXPECT_EQ(explanation->GetForegroundColour(), ui::info_Text());
        EXPECT_TRUE(ui::testing::check_Layout(panel.wx()));
        // The frame serves both rounds, so this round's panel has to go before the next is created
        // in it.
        panel.DestroyWindow();
    }
}

TEST_F(Panels, EncodingAreaTakesTheUsersChoice) {
    auto encoding = com::make_object<FakeEncoding>(std::vector<std::u16string>{u"UTF-8", u"ANSEL"}, u"UTF-8");
    quivet::CFileEncodingPanel panel(encoding.Get());
    ASSERT_TRUE(panel.Create(quivet::kFileEncodingTemplate, ui::hwnd_Of(frame_)));
    auto* choice =
        dynamic_cast<wxChoice*>(ui::window_Of(panel.GetDlgItem(quivet::CFileEncodingPanel::kChoice)));
    ASSERT_NE(choice, nullptr);
    // Selecting from code sends no choice event in wxWidgets, so the panel is told explicitly by
    // take_Selection().
    choice->SetStringSelection("ANSEL");
    panel.take_Selection();
    EXPECT_EQ(panel.selected_Name(), u"ANSEL");
    ui::testing::pump(std::chrono::milliseconds(50));
    ui::testing::screenshot(frame_, "quivet_encoding_area");
    panel.DestroyWindow();
}

TEST_F(Panels, PluginPageStaysOpenOnEnterAndEsc) {
    quivet::CPluginBar bar;
    ASSERT_TRUE(bar.Create(quivet::kPluginBarTemplate, ui::hwnd_Of(frame_)));
    // 1 and 2 are IDOK and IDCANCEL, the commands a dialog gets for Enter and Esc. The page must
    // neither lose its window nor count as ended.
    for (UINT id : {1u, 2u}) {
        bar.handle_Command(id);
        EXPECT_TRUE(bar.IsWindow()) << id;
        EXPECT_FALSE(bar.is_Ended()) << id;
    }
    // No pane: busy events fail with the pane's answer.
    EXPECT_TRUE(FAILED(bar.begin_Busy(u"x")));
    EXPECT_TRUE(ui::testing::check_Layout(bar.wx()));
    bar.DestroyWindow();
}

TEST_F(Panels, RelayDialogBuildsEmpty) {
    quivet::CCommandRelayDlg relay;
    // Nothing is fed to the dialog: the template alone has to give a valid layout.
    ASSERT_TRUE(relay.Create(quivet::kCommandRelayTemplate, ui::hwnd_Of(frame_)));
    EXPECT_TRUE(ui::testing::check_Layout(relay.wx()));
    relay.DestroyWindow();
}

}  // namespace
