// Templates built into dialogs: each fixture at the dialog font and at 1.5 times it, laid out without
// overlaps and with a picture; and what Win32 code reads of every control afterwards.
#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/gauge.h>
#include <wx/listbox.h>
#include <wx/listctrl.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/radiobut.h>
#include <wx/slider.h>
#include <wx/spinbutt.h>
#include <wx/spinctrl.h>
#include <wx/statbmp.h>
#include <wx/statbox.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/treectrl.h>

#include <set>
#include <typeinfo>

#include "platform/testing/ScreenshotCheck.h"
#include "platform/ui/dialogs/ControlStyles.h"
#include "platform/ui/dialogs/tests/built_dialog.h"
#include "platform/ui/testing/Layout.h"

namespace {

using dialogs_test::BuiltDialog;
using dialogs_test::fixture;

// Each pass builds a fresh dialog from one template at one scale and destroys it at the end of the
// pass. The fixture control is registered first because one of the templates makes its item by
// CLSID, and without the registry entry that build would fail. An ASSERT that fails ends the whole
// test, so the templates after it are not tried.
TEST(DialogBuilder, EveryFixtureLaysOutAtTheDialogFontAndOneAndAHalfTimesIt) {
    ASSERT_TRUE(dialogs_test::register_FixtureControl());
    for (int id : {fixtures::kKinds, fixtures::kGroup, fixtures::kSpin, fixtures::kInitCombo,
                   fixtures::kCustomControl, fixtures::kHost, fixtures::kForm}) {
        for (double scale : {1.0, 1.5}) {
            SCOPED_TRACE(testing::Message() << "template " << id << " at " << scale);
            BuiltDialog built(fixture(id), scale);
            ASSERT_TRUE(built.ok()) << built.error();
            built.show();
            EXPECT_TRUE(ui::testing::check_Layout(built.window())) << ui::testing::dump(built.hwnd());
            // The scale goes into the picture's name so that the two passes of one template are
            // not checked against the same picture. The comparison with 1.0 is exact because the
            // loop hands over the literal unchanged.
            EXPECT_TRUE(tavtest::check_Screenshot(
                built.window(), "dialog_" + std::to_string(id) + (scale == 1.0 ? "" : "_x1.5")));
        }
    }
}

// What each control of the kinds fixture is: its wx class, the class name and style word in its slot (the
// words worked out from the resource compiler's defaults and the item's bits).
struct KindCase {
    int id;
    // A reference is enough: the objects typeid refers to live until the program ends.
    const std::type_info& type;
    std::u16string_view className;
    DWORD style;
    long wxFlags;  // wx style bits the control must have
};

// Class name and wx class are both needed to tell the rows apart: 8103 and 8104 both answer
// "ComboBox" but are a wxComboBox and a wxChoice, while 8101 and 8114 are both wxTextCtrl under
// different class names. A wxFlags of 0 asks for no style bits.
const KindCase kKindCases[] = {
    {8100, typeid(wxStaticText), u"Static", 0x50000000, 0},
    {8101, typeid(wxTextCtrl), u"Edit", 0x50810080, 0},
    {8103, typeid(wxComboBox), u"ComboBox", 0x50210102, wxCB_SORT},
    {8104, typeid(wxChoice), u"ComboBox", 0x50010003, 0},
    {8105, typeid(wxCheckBox), u"Button", 0x50010003, 0},
    {8106, typeid(wxRadioButton), u"Button", 0x50020009, wxRB_GROUP},
    {8107, typeid(wxRadioButton), u"Button", 0x50000009, 0},
    {8108, typeid(wxListBox), u"ListBox", 0x50A10003, wxLB_SORT},
    {8109, typeid(wxTreeCtrl), u"SysTreeView32", 0x50010005,
     wxTR_HAS_BUTTONS | wxTR_LINES_AT_ROOT | wxTR_HIDE_ROOT},
    {8110, typeid(wxListCtrl), u"SysListView32", 0x50010005, wxLC_REPORT | wxLC_SINGLE_SEL},
    {8111, typeid(wxNotebook), u"SysTabControl32", 0x50010000, 0},
    {8112, typeid(wxSlider), u"msctls_trackbar32", 0x50010001, wxSL_AUTOTICKS},
    {8113, typeid(wxGauge), u"msctls_progress32", 0x50000001, wxGA_SMOOTH},
    {8114, typeid(wxTextCtrl), u"RichEdit20W", 0x50211004, wxTE_MULTILINE | wxTE_RICH2},
    {8115, typeid(wxStaticBitmap), u"Static", 0x50000003, 0},
    {8116, typeid(wxSpinButton), u"msctls_updown32", 0x50000020, wxSP_ARROW_KEYS | wxSP_VERTICAL},
    {1, typeid(wxButton), u"Button", 0x50010001, 0},
    {2, typeid(wxButton), u"Button", 0x50010000, 0},
};

TEST(DialogBuilder, EachControlHasItsIdClassNameStyleWordAndTabPlace) {
    const ui::DialogTemplate& dialog = fixture(fixtures::kKinds);
    BuiltDialog built(dialog);
    ASSERT_TRUE(built.ok()) << built.error();
    for (const KindCase& c : kKindCases) {
        SCOPED_TRACE(c.id);
        HWND handle = ui::GetDlgItem(built.hwnd(), c.id);
        wxWindow* control = ui::window_Of(handle);
        // This must end the test: typeid on a dereferenced null pointer throws.
        ASSERT_NE(control, nullptr);
        // typeid gives the object's own class, so a class derived from the expected one fails
        // here, where a dynamic_cast would let it through.
        EXPECT_EQ(typeid(*control), c.type);
        EXPECT_EQ(control->GetParent(), built.window());
        EXPECT_EQ(ui::GetDlgCtrlID(handle), c.id);
        // Eight characters hold seven and the terminator, so longer names are cut: "SysTreeView32"
        // comes back as "SysTree" with a count of 7, while "Edit" comes back whole with 4. The
        // substr below cuts the expected name the same way, and get_WindowInfo then gives the
        // uncut name.
        char16_t name[8] = {};
        const int copied = ui::GetClassNameW(handle, name, 8);
        EXPECT_EQ(std::u16string_view(name, copied), c.className.substr(0, 7));
        EXPECT_EQ(ui::get_WindowInfo(handle).className, c.className);
        EXPECT_EQ(static_cast<DWORD>(ui::GetWindowLongW(handle, ui::GWL_STYLE)), c.style);
        // Just the bits asked for are compared, so the control may carry further style bits.
        EXPECT_EQ(control->GetWindowStyleFlag() & c.wxFlags, c.wxFlags);
    }
    // The separator without an id answers 65535.
    EXPECT_NE(ui::GetDlgItem(built.hwnd(), 65535), nullptr);
    // The template's order is the children's order, which is the tab order.
    const auto& children = built.window()->GetChildren();
    // Equal counts keep the index below inside the template's items, and show that each item
    // became exactly one child.
    ASSERT_EQ(children.size(), dialog.items.size());
    std::size_t index = 0;
    for (wxWindow* child : children) {
        // The expected id comes from control_Id and not straight from the item, as an item without
        // an id still answers one.
        EXPECT_EQ(ui::GetDlgCtrlID(ui::hwnd_Of(child)), ui::control_Id(dialog.items[index])) << index;
        ++index;
    }
    // The dialog itself is a "#32770" with the template's style word.
    EXPECT_EQ(ui::get_WindowInfo(built.hwnd()).className, u"#32770");
    // GetWindowLongW returns a signed number; the cast keeps a style word with its top bit set
    // comparable with the template's unsigned one.
    EXPECT_EQ(static_cast<DWORD>(ui::GetWindowLongW(built.hwnd(), ui::GWL_STYLE)), dialog.style);
}

TEST(DialogBuilder, SpinWithBuddyIsOneSpinControlAnsweringBothIds) {
    BuiltDialog built(fixture(fixtures::kSpin));
    ASSERT_TRUE(built.ok()) << built.error();
    HWND edit = ui::GetDlgItem(built.hwnd(), 8302);
    ASSERT_NE(edit, nullptr);
    // The same handle for both ids is the point: code that asks for the up-down by its own id
    // reaches the spin control.
    EXPECT_EQ(ui::GetDlgItem(built.hwnd(), 8303), edit);
    auto* spin = dynamic_cast<wxSpinCtrl*>(ui::window_Of(edit));
    ASSERT_NE(spin, nullptr);
    EXPECT_EQ(spin->GetValue(), 4);
    EXPECT_EQ(ui::get_WindowInfo(edit).className, u"Edit");
    // Label, spin control, OK: no window left over for the up-down.
    EXPECT_EQ(built.window()->GetChildren().size(), 3u);
}

TEST(DialogBuilder, DialogInitStringsFillTheComboOnTheModalPathOnly) {
    {
        // The inner scope destroys the modal dialog before the second one is built from the same
        // template. The last argument is what differs between the two builds.
        BuiltDialog modal(fixture(fixtures::kInitCombo), 1.0, true);
        ASSERT_TRUE(modal.ok()) << modal.error();
        auto* combo = dynamic_cast<wxChoice*>(modal.control(8402));
        ASSERT_NE(combo, nullptr);
        // Ends the test on a wrong count, so that index 2 below is known to exist.
        ASSERT_EQ(combo->GetCount(), 3u);
        EXPECT_EQ(combo->GetString(0), "Ehe");
        EXPECT_EQ(combo->GetString(2), "Unbekannt");
    }
    BuiltDialog child(fixture(fixtures::kInitCombo), 1.0, false);
    ASSERT_TRUE(child.ok()) << child.error();
    auto* combo = dynamic_cast<wxChoice*>(child.control(8402));
    ASSERT_NE(combo, nullptr);
    // The combo itself is still made on the child path; it just starts without strings.
    EXPECT_EQ(combo->GetCount(), 0u);
}

TEST(DialogBuilder, GroupBoxFramesItsSiblings) {
    BuiltDialog built(fixture(fixtures::kGroup));
    ASSERT_TRUE(built.ok()) << built.error();
    built.show();
    wxWindow* box = built.control(8201);
    ASSERT_NE(dynamic_cast<wxStaticBox*>(box), nullptr);
    for (int id : {8202, 8203, 8204}) {
        wxWindow* inside = built.control(id);
        ASSERT_NE(inside, nullptr);
        // The box is a sibling of the controls it frames, not their parent. GetRect is relative to
        // the parent, so the shared parent is also what lets the rectangles be compared directly.
        EXPECT_EQ(inside->GetParent(), built.window()) << id;
        EXPECT_TRUE(box->GetRect().Contains(inside->GetRect())) << id;
    }
    // These must not share a single pixel with the box; the dialog's buttons 1 and 2 are among
    // them.
    for (int id : {8205, 8206, 1, 2})
        EXPECT_FALSE(box->GetRect().Intersects(built.control(id)->GetRect())) << id;
}

TEST(DialogBuilder, CustomItemsUseTheControlGivenForTheirId) {
    // A dialog may make any item itself (a subclassed control): the builder asks it first.
    const ui::DialogTemplate& dialog = fixture(fixtures::kForm);
    auto* window = new wxDialog(nullptr, wxID_ANY, wxString());
    // The builder is used directly here because BuiltDialog builds in its constructor, which
    // leaves no moment to call custom before build.
    ui::DialogBuilder builder(dialog, dialogs_test::dialog_Font(), true);
    int asked = 0;
    // The maker creates the control as a child of the parent it is handed and returns it. It
    // captures the counter by reference, so it must not be called after this test's scope ends.
    builder.custom(8602, [&](wxWindow* parent, int id, const ui::Item& item) -> wxWindow* {
        ++asked;
        EXPECT_EQ(item.id, 8602);
        return new wxSpinCtrl(parent, id);
    });
    ASSERT_TRUE(builder.build(window)) << builder.error();
    EXPECT_EQ(asked, 1);
    EXPECT_NE(dynamic_cast<wxSpinCtrl*>(ui::window_Of(ui::GetDlgItem(ui::hwnd_Of(window), 8602))), nullptr);
    window->Destroy();
}

TEST(DialogBuilder, UnknownWindowClassFailsAndLeavesNoControls) {
    // The first item is a valid one, so the builder has something to take away again when the
    // second fails.
    static constexpr ui::Item items[] = {
        {10, ui::Ctl::Static, u"Vorher", {7, 7, 40, 8}},
        {11, ui::Ctl::Custom, u"", {7, 20, 40, 40}, 0, 0, u"NoSuchClass"},
    };
    static constexpr ui::DialogTemplate dialog{4711, {60, 70}, WS_POPUP | WS_CAPTION, 0, u"x", u"", 8, items};
    BuiltDialog built(dialog);
    EXPECT_FALSE(built.ok());
    EXPECT_NE(built.error().find("NoSuchClass"), std::string::npos) << built.error();
    // Lets pending events run before the children are counted, in case a control's removal waits
    // for the event loop.
    ui::testing::pump();
    EXPECT_TRUE(built.window()->GetChildren().empty());
}

// A message box's template made at run time: registered under the module and id like a static one, its
// texts kept whole however long they are.
TEST(RuntimeTemplate, RegistersByModuleAndIdAndKeepsLongTexts) {
    std::u16string message;
    // "Wort " has 5 characters, so 300 turns give exactly 1500.
    while (message.size() < 1500)
        message += u"Wort ";
    ui::RuntimeTemplate box(9108, {200, 80}, 0x90C80880, 0, u"Frage");
    box.add({1000, ui::Ctl::Icon, u"", {5, 5, 21, 20}, SS_ICON});
    box.add({1001, ui::Ctl::Static, message, {32, 10, 160, 40}});
    box.add({6, ui::Ctl::DefButton, u"Ja", {40, 58, 50, 14}, 0x50010001});
    box.add({7, ui::Ctl::Button, u"Nein", {100, 58, 50, 14}, 0x50010000});
    const HMODULE module = res::module_Of(&box);
    {
        // The registration lasts for this block. The dialog built inside is destroyed before it,
        // as locals go in reverse order, and the box outlives both.
        res::CDialogRegistration registration(module, box.get());
        const ui::DialogTemplate* found = res::find_Dialog(module, 9108);
        // Compares addresses: the lookup hands back the box's own template, not a copy, so the box
        // must stay alive while it is registered.
        ASSERT_EQ(found, &box.get());
        ASSERT_EQ(found->items.size(), 4u);
        EXPECT_EQ(found->items[1].text, message);

        BuiltDialog built(*found);
        ASSERT_TRUE(built.ok()) << built.error();
        auto* text = dynamic_cast<wxStaticText*>(built.control(1001));
        ASSERT_NE(text, nullptr);
        wxString shown = text->GetLabel();
        // Wrapping puts line breaks where spaces were. Turned back into spaces, the label must
        // have all 1500 characters again; the text is plain ASCII, so both lengths count the same
        // units.
        shown.Replace("\n", " ");
        EXPECT_EQ(shown.length(), message.size());
        EXPECT_EQ(static_cast<DWORD>(ui::GetWindowLongW(ui::GetDlgItem(built.hwnd(), 6), ui::GWL_STYLE)),
                  0x50010001u);
        built.show();
        EXPECT_TRUE(ui::testing::check_Layout(built.window())) << ui::testing::dump(built.hwnd());
        EXPECT_TRUE(tavtest::check_Screenshot(built.window(), "dialog_runtime_9108"));
    }
    // The box still exists here, so the null answer comes from the registration's end alone.
    EXPECT_EQ(res::find_Dialog(module, 9108), nullptr);
}

}  // namespace
