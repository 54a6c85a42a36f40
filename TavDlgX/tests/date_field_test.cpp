// The date field (kind 1) over a date object, the month calendar, its modal dialog and panel (kind 61), and
// the configure entry for dates.
#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/textctrl.h>

#include "TavDlgX/app/DlgXModule.h"
#include "TavDlgX/embedded/DialogKinds.h"
#include "TavDlgX/entry/ObjectEntryPoints.h"
#include "TavDlgX/fields/CCalendarDlg.h"
#include "TavDlgX/fields/CDateDlg.h"
#include "TavDlgX/tests/library_texts.h"
#include "model/IEmbeddedDialog.h"
#include "model/IValidationResults.h"
#include "platform/com/ComObject.h"
#include "platform/text/text.h"
#include "platform/ui/Hwnd.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WxText.h"
#include "platform/ui/testing/ExpectPopup.h"
#include "platform/ui/testing/Layout.h"
#include "platform/ui/testing/harness.h"
#include "platform/ui/testing/testing.h"
#include "streams/stringable.h"

namespace {

using ui::testing::ExpectModal;

// A date object as the core keeps it: a text that must read as a date.
class CFakeDate final : public com::ComObject<IDate, IStringable> {
public:
    // The starting text is taken as it is, without the parse that put_Text demands.
    explicit CFakeDate(std::u16string text) : text_(std::move(text)) {}
    // Emptiness is judged by the text alone, and a filled date answers E_FAIL rather than S_FALSE.
    HRESULT is_Empty() override { return text_.empty() ? S_OK : E_FAIL; }
    HRESULT get_Qualifier(SHORT*) override { return E_NOTIMPL; }
    HRESULT get_Packed(LONG*) override { return E_NOTIMPL; }
    HRESULT get_Parts(SHORT*, SHORT*, LONG*) override { return E_NOTIMPL; }
    HRESULT put_Qualifier(LONG) override { return E_NOTIMPL; }
    HRESULT put_Packed(LONG) override { return E_NOTIMPL; }
    HRESULT put_Parts(LONG, LONG, LONG) override { return E_NOTIMPL; }
    // The caller gets a pointer into text_, good only until the next put_Text that succeeds or the
    // end of the object.
    HRESULT get_Text(const char16_t** text) override {
        *text = text_.c_str();
        return S_OK;
    }
    // Counts the attempt before parsing, so refused texts count as well. An accepted text is
    // stored in the caller's spelling, and it need only parse: 31.2.1900 is taken although there
    // is no such day, while Hallo leaves the old text in place.
    HRESULT put_Text(const char16_t* text) override {
        ++writes;
        CJulianDate date;
        if (!parse_DateText(text, &date)) return E_FAIL;
        text_ = text;
        return S_OK;
    }
    HRESULT assign_Text(IUnknown*, LONG*) override { return E_NOTIMPL; }
    HRESULT query_Text(IUnknown*, void**) override { return E_NOTIMPL; }
    BOOL load_Settings(IProperties*) override { return FALSE; }
    BOOL save_Settings(IProperties*) override { return FALSE; }
    BOOL Configure(HWND, LONG_PTR, LONG_PTR) override { return FALSE; }
    HRESULT get_String(const char16_t** text) override { return get_Text(text); }

    std::u16string text_;
    int writes = 0;
};

// Records what a validation reports. The three vectors grow together, so one index describes one
// message in all of them.
class CResults final : public com::ComObject<IValidationResults> {
public:
    HRESULT add_Message(LONG code, const char16_t* text, IUnknown*, IUnknown* related) override {
        codes.push_back(code);
        texts.emplace_back(text ? text : u"");
        // An empty slot is added first and the query then fills it in place. It stays null if
        // there is no related object or if that object is no date, which keeps the indexes in
        // step.
        relatedDates.push_back(ComPtr<IDate>());
        if (related) related->QueryInterface(IID_PPV_ARGS(&relatedDates.back()));
        return S_OK;
    }
    HRESULT get_Messages(IValidationMessageList**) override { return E_NOTIMPL; }
    std::vector<LONG> codes;
    std::vector<std::u16string> texts;
    std::vector<ComPtr<IDate>> relatedDates;
};

CJulianDate today() {
    CJulianDate date;
    date.set_Today();
    return date;
}

TEST(DateText, QualifiersFormsAndRealDays) {
    // Each row gives the text, whether it parses, the expected parts and whether the day exists.
    // Parts that are absent read 0, a day written as ? reads 255. 1.2 is month 1 of year 2, not a
    // day and month, whereas eight digits such as 05031871 split into day, month and year.
    // 29.2.1500 exists because the Julian calendar had a leap day in every fourth year; 29.2.1700
    // does not, as the Gregorian calendar skips it.
    const struct {
        const char16_t* text;
        bool parses;
        int day, month, year, qualifier;
        bool real;
    } cases[] = {
        {u"bef 1900", true, 0, 0, 1900, 1, true},
        {u"vor 1900", true, 0, 0, 1900, 1, true},
        {u"<1900", true, 0, 0, 1900, 1, true},
        {u"< 1900", true, 0, 0, 1900, 1, true},
        {u"ca. 5.3.1871", true, 5, 3, 1871, 3, true},
        {u"um 5.3.1871", true, 5, 3, 1871, 3, true},
        {u"~5.3.1871", true, 5, 3, 1871, 3, true},
        {u"about 1900", false, 0, 0, 0, 0, true},
        {u"05031871", true, 5, 3, 1871, 0, true},
        {u"1900", true, 0, 0, 1900, 0, true},
        {u"Feb 1900", true, 0, 2, 1900, 0, true},
        // Without a year the calendar has no such day.
        {u"1 Feb", true, 1, 2, 0, 0, false},
        {u"1.2", true, 0, 1, 2, 0, true},
        {u"31.2.1900", true, 31, 2, 1900, 0, false},
        {u"29.2.1500", true, 29, 2, 1500, 0, true},
        {u"29.2.1700", true, 29, 2, 1700, 0, false},
        {u"?.2.1900", true, 255, 2, 1900, 0, false},
        {u"", true, 0, 0, 0, 0, true},
        {u"Hallo 1900", false, 0, 0, 0, 0, true},
    };
    for (const auto& c : cases) {
        // Starts from values that no row expects, so a parse that fails must also clear the date:
        // about 1900 has to leave four zeros, not 9, 9, 9 and 2.
        CJulianDate date(9, 9, 9, 2);
        EXPECT_EQ(parse_DateText(c.text, &date), c.parses) << text::to_Utf8(c.text);
        EXPECT_EQ(date.get_Day(), c.day) << text::to_Utf8(c.text);
        EXPECT_EQ(date.get_Month(), c.month) << text::to_Utf8(c.text);
        EXPECT_EQ(date.get_Year(), c.year) << text::to_Utf8(c.text);
        EXPECT_EQ(date.get_Qualifier(), c.qualifier) << text::to_Utf8(c.text);
        // This is a separate question from parsing. 31.2.1900 parses but is no real day, while a
        // bare year, a month with its year and an empty date all pass because they name no day.
        EXPECT_EQ(is_RealDay(date), c.real) << text::to_Utf8(c.text);
    }
    // Formatting writes the qualifier as a sign before the date and leaves out a missing day,
    // whichever word or sign the date was once typed with.
    EXPECT_EQ(date_Text(CJulianDate(20, 11, 1970, CJulianDate::BEFORE)), u"< 20.11.1970");
    EXPECT_EQ(date_Text(CJulianDate(0, 11, 1970, CJulianDate::ABOUT)), u"? 11.1970");
    EXPECT_EQ(date_Text(CJulianDate()), u"");
}

// Gives each test a visible frame to parent its windows. The library is entered once per suite,
// and the outcome is kept in a static so that SetUp can stop a test if that failed.
class DateWindows : public ::testing::Test {
protected:
    static void SetUpTestSuite() { started_ = dlgxtest::enter_Library(); }
    void SetUp() override {
        ASSERT_TRUE(started_);
        tavdlgx::set_FirstSplash(nullptr);
        frame_ = new wxFrame(nullptr, wxID_ANY, "dates", wxPoint(20, 20), wxSize(420, 360));
        frame_->Show();
    }
    // The frame is still null if SetUp stopped early. Destroying a top level window in wxWidgets
    // is deferred, so the queue is pumped to let the frame really go before the next test.
    void TearDown() override {
        if (frame_) frame_->Destroy();
        ui::testing::pump();
    }
    static inline bool started_ = false;
    wxFrame* frame_ = nullptr;
};

// Adds a date field created as a child of the frame but not yet bound to a date, so each test
// chooses its own binding.
class DateField : public DateWindows {
protected:
    void SetUp() override {
        DateWindows::SetUp();
        field_ = std::make_unique<CDateDlg>(nullptr);
        ASSERT_TRUE(field_->Create(kDateTemplate, ui::hwnd_Of(frame_)));
        frame_->Show();
        edit_ = dynamic_cast<wxTextCtrl*>(ui::window_Of(field_->GetDlgItem(CDateDlg::kEdit)));
        ASSERT_NE(edit_, nullptr);
    }
    // The order matters: face_ is an interface of the field, and the unique_ptr deletes the field
    // whatever references are out. The reference therefore goes first, then the field, and the
    // parent frame last.
    void TearDown() override {
        face_ = nullptr;
        field_.reset();
        DateWindows::TearDown();
    }
    void type(const char16_t* text) { ui::testing::type(field_->wx(), CDateDlg::kEdit, ui::to_Wx(text)); }
    // Returns the field's own date interface, not that of the bound object. The reference stays in
    // face_, so the raw pointer holds until the next call or TearDown and must not be released by
    // the caller.
    IDate* face() {
        face_ = nullptr;
        field_->QueryInterface(IID_PPV_ARGS(&face_));
        return face_.Get();
    }

    std::unique_ptr<CDateDlg> field_;
    wxTextCtrl* edit_ = nullptr;
    ComPtr<IDate> face_;
};

TEST_F(DateField, BindingShowsTheTextAndTheModifiedTestFollowsTheDate) {
    // Nothing is bound yet, so the edit is disabled and shows only its hint.
    EXPECT_FALSE(edit_->IsEnabled());
    EXPECT_EQ(field_->hint_Edit().get_HintText(), std::u16string(load_String(4593)));
    auto date = com::make_object<CFakeDate>(u"ca. 5.3.1871");
    EXPECT_EQ(field_->set_Objects(static_cast<IDate*>(date.Get()), nullptr), S_OK);
    EXPECT_TRUE(edit_->IsEnabled());
    EXPECT_EQ(ui::from_Wx(edit_->GetValue()), u"ca. 5.3.1871");
    EXPECT_EQ(field_->is_Modified(), S_FALSE);
    // The same date in another form is no change; another qualifier is.
    type(u"~5.3.1871");
    // The comparison is between parsed dates: ca. and ~ both give qualifier 3 with the same day,
    // so the different spelling does not count.
    EXPECT_EQ(field_->is_Modified(), S_FALSE);
    type(u"> 5.3.1871");
    EXPECT_EQ(field_->is_Modified(), S_OK);
    // Text that is no date counts as a change of a full day.
    type(u"about 1900");
    EXPECT_EQ(field_->is_Modified(), S_OK);
    // validate() answers S_OK for text that yields no date, as it does for an empty field, and
    // E_FAIL for the readable year 1900. Its result says something else than that of Validate().
    EXPECT_EQ(field_->validate(), S_OK);
    type(u"1900");
    EXPECT_EQ(field_->validate(), E_FAIL);

    // Two null objects release the field from its date: the call itself reports E_FAIL, but the
    // edit is still emptied and disabled.
    EXPECT_EQ(field_->set_Objects(nullptr, nullptr), E_FAIL);
    EXPECT_FALSE(edit_->IsEnabled());
    EXPECT_TRUE(edit_->GetValue().empty());
    ui::testing::screenshot(frame_, "date_field_8791");
    EXPECT_TRUE(ui::testing::check_Layout(field_->wx())) << ui::testing::dump(field_->hwnd());
}

TEST_F(DateField, TheFieldIsADateOverItsText) {
    auto date = com::make_object<CFakeDate>(u"");
    // A date given as the second object binds just as one given first.
    ASSERT_EQ(field_->set_Objects(nullptr, static_cast<IDate*>(date.Get())), S_OK);
    IDate* own = face();
    ASSERT_NE(own, nullptr);
    LONG packed = -1;
    EXPECT_EQ(own->is_Empty(), S_OK);
    EXPECT_EQ(own->get_Packed(&packed), S_OK);
    EXPECT_EQ(packed, 0);
    EXPECT_EQ(field_->validate(), S_OK);

    EXPECT_EQ(own->put_Parts(20, 11, 1970), S_OK);
    EXPECT_EQ(ui::from_Wx(edit_->GetValue()), u"20.11.1970");
    // The packed form holds the year above the low 16 bits. Here those bits are 0, so day and
    // month are missing and only 1970 is shown in place of the full date.
    EXPECT_EQ(own->put_Packed(1970 * 65536), S_OK);
    EXPECT_EQ(ui::from_Wx(edit_->GetValue()), u"1970");
    // The qualifier is accepted with S_OK, yet the text shown does not change.
    EXPECT_EQ(own->put_Qualifier(2), S_OK);
    EXPECT_EQ(ui::from_Wx(edit_->GetValue()), u"1970");
    // The text is kept as given, so vor stays vor, where date_Text would write the sign < instead.
    own->put_Text(u"vor 3.4.1900");
    SHORT qualifier = 0, day = 0, month = 0;
    LONG year = 0;
    EXPECT_EQ(own->get_Qualifier(&qualifier), S_OK);
    EXPECT_EQ(qualifier, 1);
    EXPECT_EQ(own->get_Parts(&day, &month, &year), S_OK);
    EXPECT_EQ(std::tuple(day, month, year), std::tuple(SHORT{3}, SHORT{4}, LONG{1900}));
    EXPECT_EQ(own->is_Empty(), E_FAIL);

    ComPtr<IText> text;
    ASSERT_EQ(field_->QueryInterface(IID_PPV_ARGS(&text)), S_OK);
    const char16_t* shown = nullptr;
    text->get_Text(&shown);
    EXPECT_EQ(std::u16string(shown), u"vor 3.4.1900");
    own->put_Text(u"Hallo");
    // The readers differ on text that is no date: qualifier and parts fail, while the packed form
    // succeeds with 0. A packed 0 therefore does not tell unreadable text from an empty field.
    EXPECT_EQ(own->get_Qualifier(&qualifier), E_FAIL);
    EXPECT_EQ(own->get_Parts(&day, &month, &year), E_FAIL);
    EXPECT_EQ(own->get_Packed(&packed), S_OK);
    EXPECT_EQ(packed, 0);
}

TEST_F(DateField, ValidationWarnsOfDaysThatDoNotExistAndApplyStillHandsTheTextOver) {
    auto date = com::make_object<CFakeDate>(u"1.1.1900");
    ASSERT_EQ(field_->set_Objects(static_cast<IDate*>(date.Get()), nullptr), S_OK);
    type(u"31.2.1900");
    auto results = com::make_object<CResults>();
    LONG flags = 0;
    // The text parses but names no existing day, so the result is S_FALSE, a warning, and not a
    // failure. Bit 1 of the value is set in flags and exactly one message is added.
    EXPECT_EQ(field_->Validate(static_cast<IValidationResults*>(results.Get()), &flags), S_FALSE);
    EXPECT_EQ(flags, 1);
    ASSERT_EQ(results->codes.size(), 1u);
    EXPECT_EQ(results->codes[0], 1);
    EXPECT_NE(results->texts[0].find(u"31.2.1900"), std::u16string::npos);
    // The message points to the field's own date face, not to the bound object, which still holds
    // 1.1.1900 at this moment.
    EXPECT_EQ(results->relatedDates[0].Get(), face());

    // The warning does not hold the text back. The fake date accepts it too, because its put_Text
    // asks only for a text that parses.
    EXPECT_EQ(field_->apply_All(static_cast<IValidationResults*>(results.Get())), S_OK);
    EXPECT_EQ(date->text_, u"31.2.1900");
    // The qualified name calls the base class version directly, past any override in CDateDlg, so
    // this checks the base's own modified state rather than the comparison of dates.
    EXPECT_EQ(field_->CEditDlgBase::is_Modified(), S_FALSE);

    // A text the date refuses stays in the field, which stays modified.
    type(u"Hallo");
    // The E_FAIL of the date's put_Text comes back through apply_All, and the date keeps its
    // earlier text.
    EXPECT_EQ(field_->apply_All(static_cast<IValidationResults*>(results.Get())), E_FAIL);
    EXPECT_EQ(date->text_, u"31.2.1900");
    EXPECT_EQ(field_->CEditDlgBase::is_Modified(), S_OK);

    // Other bits than the warnings fail.
    flags = 0x02;
    type(u"1.1.1900");
    EXPECT_EQ(field_->Validate(nullptr, &flags), E_FAIL);

    // Unbound: nothing to check.
    field_->set_Objects(nullptr, nullptr);
    // Cleared so that the 0x02 left from the check above has no part in the result.
    flags = 0;
    EXPECT_EQ(field_->Validate(nullptr, &flags), S_OK);
}

TEST_F(DateField, PickingADayInTheCalendarDropsTheQualifier) {
    auto date = com::make_object<CFakeDate>(u"ca. 5.3.1871");
    ASSERT_EQ(field_->set_Objects(static_cast<IDate*>(date.Get()), nullptr), S_OK);
    // Both expectations must exist before the right click, since that one event sets off the whole
    // chain: the menu answers kPick, this opens the calendar, and the calendar's handler picks the
    // day.
    ExpectModal<CCalendarDlg> pick(
        [](CCalendarDlg& calendar) {
            CCalendarCtrl* shown = calendar.calendar();
            EXPECT_EQ(shown->get_Date().packed(), CJulianDate(5, 3, 1871).packed());
            // 1 March 1871 is a Wednesday: the 9th lies in the second row's fourth cell.
            EXPECT_TRUE(shown->pick_Cell(7 + 3));
            // The click on OK is what decides: the field takes the new day although the handler
            // goes on to return IDCANCEL.
            ui::testing::click(calendar.wx(), IDOK);
            return IDCANCEL;
        },
        ui::testing::ModalMode::live);
    ui::testing::ExpectPopup menu([](wxMenu&) { return CDateDlg::kPick; });
    wxContextMenuEvent rightClick(wxEVT_CONTEXT_MENU, field_->wx()->GetId(), wxPoint(30, 30));
    field_->wx()->GetEventHandler()->ProcessEvent(rightClick);
    ui::testing::pump();
    EXPECT_EQ(ui::from_Wx(edit_->GetValue()), u"9.3.1871");
    // Both the day and the qualifier now differ from the bound ca. 5.3.1871, which itself has not
    // been written.
    EXPECT_EQ(field_->is_Modified(), S_OK);
}

TEST_F(DateWindows, TheCalendarStepsThroughMonthsAndYears) {
    CCalendarDlg dialog(nullptr, ui::hwnd_Of(frame_));
    // The checks run inside this handler, while DoModal below has the dialog open, so the
    // expectation has to be set up before that call.
    ExpectModal<CCalendarDlg> steps(
        [&](CCalendarDlg& shown) {
            CCalendarCtrl* calendar = shown.calendar();
            EXPECT_TRUE(calendar->is_LaidOut());
            // An empty date or a day that does not exist shows today.
            calendar->set_Date(CJulianDate());
            EXPECT_EQ(calendar->get_Date().packed(), today().packed());
            calendar->set_Date(CJulianDate(31, 2, 1900));
            EXPECT_EQ(calendar->get_Date().packed(), today().packed());

            // 1 May 2023 is a Monday: the first cell; the cells of April and June cannot be picked.
            calendar->set_Date(CJulianDate(17, 5, 2023));
            // first_Day is the Julian day number of cell 0, which need not be in the shown month;
            // here it is, as the month begins on a Monday.
            EXPECT_EQ(calendar->first_Day(), CJulianDate(1, 5, 2023).to_JulianDay());
            // With the 1st at cell 0, day 17 sits at cell 16.
            EXPECT_EQ(calendar->selected_Cell(), 16);
            EXPECT_TRUE(calendar->day_Button(0)->IsEnabled());
            // May fills cells 0 to 30, so cell 31 is already 1 June: its button is disabled and
            // pick_Cell refuses it as well.
            EXPECT_FALSE(calendar->day_Button(31)->IsEnabled());
            EXPECT_FALSE(calendar->pick_Cell(31));
            // 1 March 2023 is a Wednesday: two cells of February come first.
            calendar->set_Date(CJulianDate(1, 3, 2023));
            EXPECT_FALSE(calendar->day_Button(1)->IsEnabled());
            EXPECT_TRUE(calendar->day_Button(2)->IsEnabled());
            EXPECT_EQ(calendar->selected_Cell(), 2);

            // From 31 January of a common year the next month runs over into March.
            calendar->set_Date(CJulianDate(31, 1, 2023));
            calendar->next_Month();
            // The step first gives 31 February; 2023 has 28 days there, so the three days too many
            // become 3 March.
            EXPECT_EQ(calendar->get_Date().packed(), CJulianDate(3, 3, 2023).packed());
            calendar->previous_Month();
            // Only the month goes back, so the two steps do not undo each other: 31 January has
            // become 3 February.
            EXPECT_EQ(calendar->get_Date().packed(), CJulianDate(3, 2, 2023).packed());
            // A year step keeps 29 February until the next month step.
            calendar->set_Date(CJulianDate(29, 2, 2024));
            calendar->step_Year(+1);
            // The year changes alone and the date is not corrected, so for a while the calendar
            // holds a day that 2025 does not have.
            EXPECT_EQ(calendar->get_Date().packed(), CJulianDate(29, 2, 2025).packed());
            calendar->next_Month();
            // The month step starts from the kept 29, which exists in March, so nothing runs over
            // this time.
            EXPECT_EQ(calendar->get_Date().packed(), CJulianDate(29, 3, 2025).packed());
            // December steps into January of the next year; the month menu replaces the month.
            calendar->set_Date(CJulianDate(15, 12, 2023));
            calendar->next_Month();
            EXPECT_EQ(calendar->get_Date().packed(), CJulianDate(15, 1, 2024).packed());
            ui::testing::ExpectPopup menu([](wxMenu& months) {
                EXPECT_EQ(months.GetMenuItemCount(), 12u);
                // Month commands follow one another from kFirstMonthCommand for January, so 5 more
                // is June; day 15 and year 2024 stay.
                return static_cast<UINT>(CCalendarCtrl::kFirstMonthCommand + 5);
            });
            wxContextMenuEvent event(wxEVT_CONTEXT_MENU, calendar->GetId(), calendar->GetScreenPosition());
            calendar->GetEventHandler()->ProcessEvent(event);
            EXPECT_EQ(calendar->get_Date().packed(), CJulianDate(15, 6, 2024).packed());
            // The title band steps forward, the grid's upper half back.
            wxMouseEvent click(wxEVT_LEFT_DOWN);
            // One pixel in from the corner, so that the point lies within the band and not on its
            // edge.
            click.SetPosition(calendar->title_Rect().GetPosition() + wxPoint(1, 1));
            calendar->GetEventHandler()->ProcessEvent(click);
            // The click moved June on to July.
            EXPECT_EQ(calendar->get_Date().get_Month(), 7);
            EXPECT_TRUE(ui::testing::check_Layout(shown.wx())) << ui::testing::dump(shown.hwnd());
            ui::testing::screenshot(shown.wx(), "calendar_8789");
            return IDCANCEL;
        },
        ui::testing::ModalMode::live);
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
}

TEST_F(DateWindows, KindsAndTheConfigureEntryForDates) {
    for (int kind : {1, 61}) {
        ComPtr<IEmbeddedDialog> made;
        EXPECT_EQ(tavdlgx::create_DialogOfKind(kind, &made, nullptr), S_OK) << kind;
    }
    CCalendarPanel panel(nullptr);
    ASSERT_TRUE(panel.Create(kCalendarPanelTemplate, ui::hwnd_Of(frame_)));
    frame_->Show();
    ui::testing::pump();
    EXPECT_TRUE(panel.calendar()->is_LaidOut());
    EXPECT_TRUE(ui::testing::check_Layout(panel.wx())) << ui::testing::dump(panel.hwnd());
    ui::testing::screenshot(frame_, "calendar_panel_8788");

    // Without a date nothing opens.
    auto text = com::make_object<CResults>();
    EXPECT_EQ(ConfigureObjectW(IID_IDate, text.Get(), nullptr, 0, ui::hwnd_Of(frame_)), E_INVALIDARG);
    auto date = com::make_object<CFakeDate>(u"vor 9.3.1871");
    int shown = 0;
    ExpectModal<CCalendarDlg> calendar([&](CCalendarDlg& dialog) {
        EXPECT_EQ(dialog.calendar()->get_Date().packed(), CJulianDate(9, 3, 1871).packed());
        // The same handler serves both calls below: the first opening ends with OK, giving S_OK,
        // the second with Cancel, giving E_FAIL. The date is passed once as the second object and
        // once as the first, and both times the calendar opens on its day.
        return ++shown == 1 ? IDOK : IDCANCEL;
    });
    EXPECT_EQ(ConfigureObjectW(IID_IDate, nullptr, static_cast<IDate*>(date.Get()), 0, ui::hwnd_Of(frame_)),
              S_OK);
    EXPECT_EQ(ConfigureObjectW(IID_IDate, static_cast<IDate*>(date.Get()), nullptr, 0, ui::hwnd_Of(frame_)),
              E_FAIL);
    // The chosen day is not written back.
    EXPECT_EQ(date->writes, 0);
}

}  // namespace
