// The font field (kind 29): the installed families by character set, the name as the field's text, and the
// system's font dialog.
#include <gtest/gtest.h>

#include <wx/fontdlg.h>
#include <wx/frame.h>

#include "TavDlgX/embedded/DialogKinds.h"
#include "TavDlgX/fields/CFontDlg.h"
#include "TavDlgX/tests/library_texts.h"
#include "model/IBusyEvents.h"
#include "model/IEmbeddedDialog.h"
#include "platform/com/ComObject.h"
#include "platform/com/connection.h"
#include "platform/ui/Hwnd.h"
#include "platform/ui/WxText.h"
#include "platform/ui/testing/Layout.h"
#include "platform/ui/testing/harness.h"
#include "platform/ui/testing/testing.h"

namespace {

using ui::testing::ExpectModal;

// Each test runs against a fresh frame and a field created on it, while the library is entered
// once for the whole suite. The static setup can just store that result; SetUp asserts it, so a
// failed start stops a test before it builds a window. The field is reached in two ways: through
// the class for its list and label, and through the text interface that a host would use.
class FontField : public ::testing::Test {
protected:
    static void SetUpTestSuite() { started_ = dlgxtest::enter_Library(); }
    void SetUp() override {
        ASSERT_TRUE(started_);
        tavdlgx::set_FirstSplash(nullptr);
        frame_ = new wxFrame(nullptr, wxID_ANY, "fonts", wxPoint(20, 20), wxSize(360, 120));
        field_ = std::make_unique<CFontDlg>(nullptr);
        ASSERT_TRUE(field_->Create(kFontTemplate, ui::hwnd_Of(frame_)));
        frame_->Show();
        ASSERT_TRUE(field_->QueryInterface(IID_PPV_ARGS(&text_)) == S_OK);
    }
    // The interface pointer goes first, because the unique_ptr deletes the field whatever
    // references are left. The frame may be null: googletest calls this also after SetUp has
    // failed. Destroy defers the deletion of a frame, so the pump lets it happen before the next
    // test.
    void TearDown() override {
        text_ = nullptr;
        field_.reset();
        if (frame_) frame_->Destroy();
        ui::testing::pump();
    }
    // Copies the text at once, since the field hands out a bare pointer; a null pointer reads as
    // an empty name.
    std::u16string name() {
        const char16_t* text = nullptr;
        text_->get_Text(&text);
        return text ? text : u"";
    }

    static inline bool started_ = false;
    wxFrame* frame_ = nullptr;
    std::unique_ptr<CFontDlg> field_;
    ComPtr<IText> text_;
};

TEST_F(FontField, ListsFamiliesByCharacterSetAndTakesANameOnce) {
    ComPtr<IEmbeddedDialog> made;
    EXPECT_EQ(tavdlgx::create_DialogOfKind(29, &made, nullptr), S_OK);
    CFontCombo* list = field_->list();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->get_Mode(), 0);
    const std::size_t ansi = list->GetCount();
    // At least two families are needed, as row 1 is used as the sample further down.
    ASSERT_GT(ansi, 1u);
    EXPECT_EQ(list->fonts().size(), ansi);
    // Sorted without regard to case, each family once.
    for (unsigned i = 1; i < list->GetCount(); ++i)
        EXPECT_LT(list->GetString(i - 1).CmpNoCase(list->GetString(i)), 0) << list->GetString(i);
    // A host that sets mode 2 gets the families of every character set; the edit base's mode stays.
    int before = 0;
    EXPECT_EQ(field_->get_Mode(&before), S_OK);
    EXPECT_EQ(field_->set_Mode(2), S_OK);
    EXPECT_EQ(list->get_Mode(), 2);
    // Equal counts are allowed: a machine may have no family beyond the ANSI ones.
    EXPECT_GE(list->GetCount(), ansi);
    int after = 0;
    EXPECT_EQ(field_->get_Mode(&after), S_OK);
    EXPECT_EQ(after, before);

    // An ordinary family switches back to the ANSI list and is selected there; the label shows the name.
    const std::u16string family = ui::from_Wx(list->GetString(1));
    EXPECT_EQ(text_->put_Text(family.c_str()), S_OK);
    EXPECT_EQ(list->get_Mode(), 0);
    EXPECT_EQ(list->GetSelection(), 1);
    EXPECT_EQ(name(), family);
    EXPECT_EQ(field_->label_Text(), family);
    // The same name in other letters changes nothing.
    list->SetSelection(0);
    std::u16string upper = family;
    // Raises a to z and leaves other letters alone, so the name differs from the stored one in
    // ASCII case at most.
    for (auto& c : upper)
        if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
    text_->put_Text(upper.c_str());
    // The selection was moved to row 0 by hand, so choosing the family again would show as row 1.
    // The stored name keeps its first spelling too.
    EXPECT_EQ(list->GetSelection(), 0);
    EXPECT_EQ(name(), family);
    EXPECT_FALSE(CFontCombo::is_SymbolFont(u"No Such Face 123"));
    EXPECT_TRUE(ui::testing::check_Layout(field_->wx())) << ui::testing::dump(field_->hwnd());
    ui::testing::screenshot(frame_, "font_field_8827");
}

TEST_F(FontField, TheFontDialogChoosesTheFamilyAndTellsTheListeners) {
    // Records the context of each progress call. The object argument must be null, so the context
    // is the one thing that tells a listener who sent the call.
    class CBusyListener final : public com::ComObject<IBusyEvents> {
    public:
        HRESULT begin_Busy(const char16_t*) override { return S_OK; }
        HRESULT end_Busy() override { return S_OK; }
        HRESULT set_Progress(IUnknown* object, LONG_PTR context) override {
            EXPECT_EQ(object, nullptr);
            contexts.push_back(context);
            return S_OK;
        }
        std::vector<LONG_PTR> contexts;
    };
    auto listener = com::make_object<CBusyListener>();
    ComPtr<IConnectionPointContainer> container;
    ASSERT_EQ(field_->QueryInterface(IID_PPV_ARGS(&container)), S_OK);
    ComPtr<IConnectionPoint> point;
    ASSERT_EQ(container->FindConnectionPoint(com::iid_of<IBusyEvents>, &point), S_OK);
    DWORD cookie = 0;
    ASSERT_EQ(point->Advise(static_cast<IBusyEvents*>(listener.Get()), &cookie), S_OK);
    CFontCombo* list = field_->list();
    // The list must not be empty here: with a count of 0 the unsigned subtraction would wrap
    // round.
    const wxString family = list->GetString(list->GetCount() - 1);
    // Plays the user's part and has to exist before the button is pressed, because the font dialog
    // is modal. It puts the family into the dialog's font data, where the field looks for the
    // choice, and closes with OK.
    ExpectModal<wxFontDialog> choose([&](wxFontDialog& dialog) {
        dialog.GetFontData().SetChosenFont(wxFont(wxFontInfo(12).FaceName(family)));
        return wxID_OK;
    });
    // The hover button is pressed and let go over itself.
    wxWindow* button = ui::testing::find_Control(field_->wx(), CFontDlg::kMenuButton);
    // Both events lie at (2, 2), inside the button, and are processed directly, so the dialog has
    // come and gone when the loop ends.
    for (wxEventType type : {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP}) {
        wxMouseEvent press(type);
        press.SetPosition(wxPoint(2, 2));
        button->ProcessWindowEvent(press);
    }
    EXPECT_EQ(ui::to_Wx(name()), family);
    EXPECT_EQ(list->GetString(static_cast<unsigned>(list->GetSelection())), family);
    ASSERT_EQ(listener->contexts.size(), 1u);
    // The sender is the field's IEditDialog pointer as a number. The cast to that interface comes
    // before the conversion, because a base pointer may differ from the address of the whole
    // object.
    EXPECT_EQ(listener->contexts[0], reinterpret_cast<LONG_PTR>(static_cast<IEditDialog*>(field_.get())));
    point->Unadvise(cookie);
}

}  // namespace
