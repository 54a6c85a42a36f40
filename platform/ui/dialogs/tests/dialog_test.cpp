// Dialog objects over fixture templates: modal and child runs, data exchange both ways with a field that
// does not parse, the shell's Enter, Esc and close box through the toolkit, property sheets asking their
// pages, and the platform's message box.
#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/bookctrl.h>
#include <wx/checkbox.h>
#include <wx/frame.h>
#include <wx/msgdlg.h>
#include <wx/propdlg.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include "platform/testing/ScreenshotCheck.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/dialogs/Dialog.h"
#include "platform/ui/dialogs/PropertySheet.h"
#include "platform/ui/dialogs/SizeFloor.h"
#include "platform/ui/dialogs/tests/fixtures/templates.h"
#include "platform/ui/testing/Layout.h"
#include "platform/ui/testing/harness.h"
#include "platform/ui/testing/testing.h"

namespace {

using ui::testing::ExpectModal;
using ui::testing::ModalMode;
using ui::testing::pump;
using ui::testing::pump_Until;

// The form fixture with its members: title (8602), notes (8606), private (8607).
class FormDialog : public ui::Dialog {
public:
    FormDialog() : Dialog(fixtures::kForm, fixture_Templates()) {}
    // The starting values matter to the tests: they are what the fields must show after loading,
    // and what the members must still hold after a cancel.
    std::u16string title = u"Taufe";
    std::u16string notes;
    int secret = 1;
    int inits = 0;
    std::vector<UINT> commands;

    bool OnInitDialog() override {
        // Counted before the base class does its work, so a script that reads 1 knows
        // initialisation was entered once and not repeated.
        ++inits;
        return Dialog::OnInitDialog();
    }

protected:
    // One function describes both directions: the exchange passed in decides whether the members
    // go to the fields or the fields to the members. The members are therefore handed over by
    // reference.
    void DoDataExchange(ui::Exchange& exchange) override {
        exchange.text(8602, title);
        exchange.text(8606, notes);
        exchange.check(8607, secret);
    }
};

// The form's title field (8602) as a whole number.
class CountDialog : public ui::Dialog {
public:
    CountDialog() : Dialog(fixtures::kForm, fixture_Templates()) {}
    // Also the value that must survive a refused input.
    int count = 4;

protected:
    void DoDataExchange(ui::Exchange& exchange) override { exchange.number(8602, count); }
};

// The group fixture's edit (8206) as a number, its radios (8202, 8203) as an index.
class GroupDialog : public ui::Dialog {
public:
    GroupDialog() : Dialog(fixtures::kGroup, fixture_Templates()) {}
    double weight = 2.5;
    // Zero-based within the group: 0 is 8202 and 1 is 8203.
    int sex = 1;

protected:
    void DoDataExchange(ui::Exchange& exchange) override {
        exchange.number(8206, weight);
        // Names just the first radio of the group; the index counts from there.
        exchange.radio(8202, sex);
    }
};

// Gives null when the id has no window or the window is not a text control. The dialog keeps
// ownership, so the pointer is good only while the dialog's window exists.
wxTextCtrl* edit(ui::Dialog& dialog, int id) {
    return dynamic_cast<wxTextCtrl*>(ui::window_Of(dialog.GetDlgItem(id)));
}

TEST(Dialog, ModalRunLoadsTheFieldsFirstAndOkSavesThem) {
    FormDialog dialog;
    // The script has to exist before DoModal is called, as DoModal does not return until the run
    // is over. The checks and clicks inside it happen during that call.
    ExpectModal<FormDialog> script([](FormDialog& d) {
        EXPECT_EQ(d.inits, 1);
        EXPECT_EQ(edit(d, 8602)->GetValue(), "Taufe");
        EXPECT_TRUE(dynamic_cast<wxCheckBox*>(ui::window_Of(d.GetDlgItem(8607)))->GetValue());
        EXPECT_TRUE(ui::testing::check_Layout(d.wx()));
        EXPECT_TRUE(ui::testing::type(d.wx(), 8602, "Hochzeit"));
        EXPECT_TRUE(ui::testing::click(d.wx(), 8607));
        EXPECT_TRUE(ui::testing::click(d.wx(), 1));
        // Ending is recorded at the click itself, while DoModal has yet to return.
        EXPECT_TRUE(d.is_Ended());
        return 0;  // the dialog's own end wins
    });
    EXPECT_EQ(dialog.DoModal(), 1);
    EXPECT_EQ(dialog.title, u"Hochzeit");
    // The box started checked because the member was 1; one click clears it, and OK brings back 0.
    EXPECT_EQ(dialog.secret, 0);
    // The window is gone after the run but the object is not, which is why its members can still
    // be read.
    EXPECT_FALSE(dialog.IsWindow());
}

TEST(Dialog, CancelKeepsTheMembersAndNoTemplateGivesMinusOne) {
    FormDialog dialog;
    {
        // The inner scope ends this script before the dialogs without a template are tried; those
        // must fail without showing anything.
        ExpectModal<FormDialog> script([](FormDialog& d) {
            ui::testing::type(d.wx(), 8602, "weg");
            ui::testing::click(d.wx(), 2);
            return 0;
        });
        EXPECT_EQ(dialog.DoModal(), 2);
    }
    EXPECT_EQ(dialog.title, u"Taufe");
    ui::Dialog none(4711, fixture_Templates());
    EXPECT_EQ(none.DoModal(), -1);
    EXPECT_FALSE(none.Create(4711, nullptr));
}

TEST(Dialog, AFieldThatIsNoNumberKeepsTheDialogOpenWithTheFocusOnIt) {
    // For a refused input, value is the member's starting 4, as nothing may be written back.
    struct Case {
        const char* typed;
        bool ok;
        int value;
    };
    // Blanks around a number are accepted, trailing letters and an empty field are not. The last
    // row has only digits but exceeds a 32-bit int, whose largest value is 2147483647, so it must
    // be refused and not wrapped.
    const Case cases[] = {
        {"12", true, 12}, {" -3 ", true, -3}, {"1x", false, 4}, {"", false, 4}, {"99999999999", false, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        CountDialog dialog;
        ExpectModal<CountDialog> script([&](CountDialog& d) {
            EXPECT_EQ(edit(d, 8602)->GetValue(), "4");
            EXPECT_TRUE(ui::testing::type(d.wx(), 8602, c.typed));
            if (!c.ok) {
                // The complaint box opens inside the click on OK, so its script must be in place
                // before that click. It is nested in the running script of the dialog.
                ExpectModal<wxMessageDialog> complaint([](wxMessageDialog&) { return wxID_OK; });
                ui::testing::click(d.wx(), 1);
                EXPECT_FALSE(d.is_Ended());
                EXPECT_EQ(wxWindow::FindFocus(), ui::window_Of(d.GetDlgItem(8602)));
                // The dialog is still open after the refusal, so the script's own answer ends the
                // run, here as Cancel.
                return 2;
            }
            ui::testing::click(d.wx(), 1);
            EXPECT_TRUE(d.is_Ended());
            return 0;
        });
        dialog.DoModal();
        // DoModal's result differs between accepted and refused rows; the member is what each row
        // checks.
        EXPECT_EQ(dialog.count, c.value);
    }
}

TEST(Dialog, DecimalsAndRadioGroupsGoBothWays) {
    GroupDialog dialog;
    ExpectModal<GroupDialog> script([](GroupDialog& d) {
        EXPECT_EQ(edit(d, 8206)->GetValue(), "2.5");
        EXPECT_TRUE(ui::testing::click(d.wx(), 8202));
        // Typed with a decimal comma although the field showed "2.5" with a point: both forms must
        // be read, and "3,25" gives 3.25.
        EXPECT_TRUE(ui::testing::type(d.wx(), 8206, "3,25"));
        ui::testing::click(d.wx(), 1);
        return 0;
    });
    EXPECT_EQ(dialog.DoModal(), 1);
    EXPECT_DOUBLE_EQ(dialog.weight, 3.25);
    EXPECT_EQ(dialog.sex, 0);
}

TEST(Dialog, ShellKeysThroughTheToolkit) {
    // Enter in a single-line field fires the default button (OK); in the multi-line notes it adds a line;
    // Esc cancels; the close box is Cancel.
    {
        FormDialog dialog;
        ExpectModal<FormDialog> script(
            [](FormDialog& d) {
                wxWindow* notes = ui::window_Of(d.GetDlgItem(8606));
                notes->SetFocus();
                // Simulated keys go to whichever window has the focus, so typing waits until the
                // focus has really arrived.
                pump_Until([&] { return wxWindow::FindFocus() == notes; });
                wxUIActionSimulator keys;
                keys.Text("a");
                keys.Char(WXK_RETURN);
                keys.Text("b");
                // The keys come in through the event loop, not during the calls above. Waiting for
                // the full text also shows that Enter became a line break before the check that
                // the dialog is still open.
                pump_Until([&] { return edit(d, 8606)->GetValue() == "a\nb"; });
                EXPECT_FALSE(d.is_Ended());
                EXPECT_TRUE(tavtest::check_Screenshot(d.wx(), "dialog_form"));
                wxWindow* title = ui::window_Of(d.GetDlgItem(8602));
                title->SetFocus();
                pump_Until([&] { return wxWindow::FindFocus() == title; });
                keys.Char(WXK_RETURN);
                pump_Until([&] { return d.is_Ended(); });
                // A value no button has: if the script's answer were used in place of the dialog's
                // own end, DoModal would return 99 and not 1.
                return 99;
            },
            ModalMode::live);
        EXPECT_EQ(dialog.DoModal(), 1);
        EXPECT_EQ(dialog.notes, u"a\nb");
    }
    {
        FormDialog dialog;
        ExpectModal<FormDialog> script(
            [](FormDialog& d) {
                wxUIActionSimulator keys;
                keys.Char(WXK_ESCAPE);
                pump_Until([&] { return d.is_Ended(); });
                return 99;
            },
            ModalMode::live);
        EXPECT_EQ(dialog.DoModal(), 2);
    }
    {
        FormDialog dialog;
        ExpectModal<FormDialog> script([](FormDialog& d) {
            // Close runs the close handling before it returns, so the end can be checked on the
            // next line without pumping.
            d.wx()->Close();
            EXPECT_TRUE(d.is_Ended());
            return 0;
        });
        EXPECT_EQ(dialog.DoModal(), 2);
    }
}

TEST(Dialog, ChildDialogLivesInItsParentAndGoesWithIt) {
    // The frame is on the heap and is freed through Destroy, while the dialog object is a local
    // that outlives its window. The test depends on this order to see what the object does once
    // its parent is gone.
    auto* frame = new wxFrame(nullptr, wxID_ANY, "host", wxPoint(0, 0), wxSize(500, 400));
    frame->Show();
    FormDialog dialog;
    ASSERT_TRUE(dialog.Create(fixtures::kForm, ui::hwnd_Of(frame)));
    EXPECT_EQ(dialog.inits, 1);
    EXPECT_FALSE(dialog.is_Modal());
    EXPECT_EQ(dialog.wx()->GetParent(), frame);
    EXPECT_EQ(ui::get_WindowInfo(dialog.hwnd()).style & WS_CHILD, WS_CHILD);
    EXPECT_EQ(edit(dialog, 8602)->GetValue(), "Taufe");
    // OK in a child dialog ends nothing but records.
    ui::testing::click(dialog.wx(), 1);
    EXPECT_TRUE(dialog.is_Ended());
    frame->Destroy();
    // A top-level window's Destroy defers the deletion to the event loop, so the child window is
    // not sure to be gone until events have run.
    pump();
    EXPECT_FALSE(dialog.IsWindow());
}

// A page that counts what the sheet asks of it and can refuse to be left.
class CountingPage : public ui::PropertyPage {
public:
    explicit CountingPage(UINT id) : PropertyPage(id, fixture_Templates()) {}
    int activations = 0, applied = 0;
    bool stay = false;
    bool OnSetActive() override {
        ++activations;
        return true;
    }
    // Returning false here vetoes leaving the page, and the sheet's select then reports failure.
    bool OnKillActive() override { return !stay; }
    bool OnApply() override {
        ++applied;
        return true;
    }
};

TEST(PropertySheet, PagesAreAskedBeforeTheyChangeAndApplyOnOk) {
    // The sheet is given pointers to the pages, so they are declared before it and destroyed after
    // it.
    CountingPage form(fixtures::kForm), group(fixtures::kGroup);
    ui::PropertySheet sheet(u"Eigenschaften");
    sheet.add_Page(&form);
    sheet.add_Page(&group);
    ExpectModal<wxPropertySheetDialog> script([&](wxPropertySheetDialog& d) {
        EXPECT_EQ(sheet.get_Active(), 0);
        // The first page is activated by opening the sheet, without any call to select.
        EXPECT_EQ(form.activations, 1);
        EXPECT_EQ(d.GetBookCtrl()->GetPageText(1), "Gruppe");
        form.stay = true;
        EXPECT_FALSE(sheet.select(1));
        form.stay = false;
        EXPECT_TRUE(sheet.select(1));
        // Still 1 after two calls to select: the refused one never reached the second page's
        // OnSetActive.
        EXPECT_EQ(group.activations, 1);
        d.Show();
        pump();
        EXPECT_TRUE(tavtest::check_Screenshot(&d, "property_sheet"));
        ui::testing::click(&d, wxID_OK);
        return 0;
    });
    EXPECT_EQ(sheet.DoModal(), 1);
    // OK applies both pages once, including the form page, which is not the active one at that
    // moment.
    EXPECT_EQ(form.applied, 1);
    EXPECT_EQ(group.applied, 1);
}

// A modal dialog and a wizard sheet never get smaller than their templates: a size of 1 pixel asked for
// by anyone (a late measure, a page not yet realised) leaves them at least their template's size, which
// is also their least size, so no maximum can go below it.
TEST(SizeFloor, DialogsAndWizardsKeepTheirTemplatesSize) {
    const auto shrink_To_One_Pixel = [](wxTopLevelWindow& top, const std::string& name) {
        // A window without a floor gives the null size, so the two checks below also prove that a
        // floor was set. An ASSERT in this lambda leaves the lambda, not the test.
        const wxSize floor = ui::size_Floor(&top);
        ASSERT_GT(floor.x, 100) << name;
        ASSERT_GT(floor.y, 50) << name;
        top.Show();
        pump();
        top.SetSize(1, top.GetSize().y);
        // The floor is restored through CallAfter once a size event has been seen, so events must
        // run before the size is measured.
        pump();
        EXPECT_GE(top.GetClientSize().x, floor.x) << name;
        EXPECT_GE(top.GetClientSize().y, floor.y) << name;
        EXPECT_GE(top.GetMinClientSize().x, floor.x) << name;
        const wxSize most = top.GetMaxSize();
        // A negative maximum means none is set; any other must be no less than the minimum width.
        EXPECT_TRUE(most.x < 0 || most.x >= top.GetMinSize().x) << name << ": maximum " << most.x;
    };
    FormDialog dialog;
    ExpectModal<FormDialog> modal([&](FormDialog& d) {
        auto* top = dynamic_cast<wxTopLevelWindow*>(d.wx());
        // An ASSERT cannot be used in a script that returns an int, since it expands to a plain
        // return; the if below guards the pointer instead.
        EXPECT_NE(top, nullptr);
        if (top) shrink_To_One_Pixel(*top, "dialog");
        return 2;
    });
    EXPECT_EQ(dialog.DoModal(), 2);

    CountingPage form(fixtures::kForm), group(fixtures::kGroup);
    ui::PropertySheet wizard(u"Assistent", ui::PropertySheet::Look::wizard);
    wizard.add_Page(&form);
    wizard.add_Page(&group);
    ExpectModal<wxPropertySheetDialog> sheet([&](wxPropertySheetDialog& d) {
        shrink_To_One_Pixel(d, "wizard");
        return 2;
    });
    wizard.DoModal();
}

// The platform box: each button set's toolkit answer gives the Win32 id of the button at its place, and
// Esc (the toolkit's cancel) gives Cancel or the box's single answer.
struct BoxCase {
    UINT type;
    long buttons;  // the toolkit's button bits
    int toolkitAnswer;
    int result;
};

// Answers are matched by the button's place: with abort, retry and ignore, the toolkit's Yes, No
// and Cancel stand for the first, second and third. Cancel in a yes/no box, which has no such
// button, gives No.
const BoxCase kBoxCases[] = {
    {MB_OK, wxOK, wxID_OK, IDOK},
    {MB_OK, wxOK, wxID_CANCEL, IDOK},
    {MB_OKCANCEL, wxOK | wxCANCEL, wxID_CANCEL, IDCANCEL},
    {MB_ABORTRETRYIGNORE, wxYES_NO | wxCANCEL, wxID_YES, IDABORT},
    {MB_ABORTRETRYIGNORE, wxYES_NO | wxCANCEL, wxID_NO, IDRETRY},
    {MB_ABORTRETRYIGNORE, wxYES_NO | wxCANCEL, wxID_CANCEL, IDIGNORE},
    {MB_YESNOCANCEL, wxYES_NO | wxCANCEL, wxID_NO, IDNO},
    {MB_YESNO, wxYES_NO, wxID_YES, IDYES},
    {MB_YESNO, wxYES_NO, wxID_CANCEL, IDNO},
    {MB_RETRYCANCEL, wxOK | wxCANCEL, wxID_OK, IDRETRY},
};

TEST(MessageBox, ButtonSetsAndAnswers) {
    for (const BoxCase& c : kBoxCases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " answer " << c.toolkitAnswer);
        ExpectModal<wxMessageDialog> box([&](wxMessageDialog& d) {
            EXPECT_EQ(d.GetMessage(), "Frage");
            // The mask leaves the button bits alone, so the icon's bits do not disturb the
            // comparison.
            EXPECT_EQ(d.GetMessageDialogStyle() & (wxOK | wxCANCEL | wxYES_NO), c.buttons);
            return c.toolkitAnswer;
        });
        EXPECT_EQ(ui::MessageBoxW(nullptr, u"Frage", u"Titel", c.type | MB_ICONQUESTION), c.result);
    }
}

}  // namespace
