// The person dialog's page of the remaining data (kind 17) over a kennedy.ged person, with a stand-in for the
// auto-complete fields of kind 0; the validation result dialog over a report of several messages, opened
// through the configure entry point.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <wx/filedlg.h>
#include <wx/frame.h>
#include <wx/listctrl.h>

#include "TavDlgX/dragdrop/DropData.h"
#include "TavDlgX/embedded/DialogKinds.h"
#include "TavDlgX/entry/ObjectEntryPoints.h"
#include "TavDlgX/miscpage/CEventRelay.h"
#include "TavDlgX/miscpage/CPersonMiscPage.h"
#include "TavDlgX/tests/library_texts.h"
#include "TavDlgX/validation/CValidateDlg.h"
#include "model/IBusyEvents.h"
#include "model/IChildState.h"
#include "model/IDocumentFile.h"
#include "model/IFamilyTree.h"
#include "model/IFeature.h"
#include "model/IMessageEvents.h"
#include "model/INote.h"
#include "model/IObjectCollection.h"
#include "model/IObjectFactory.h"
#include "model/IPersonManager.h"
#include "model/ISourceable.h"
#include "platform/com/ComObject.h"
#include "platform/resources/dialogs.h"
#include "platform/testing/TempFolder.h"
#include "platform/text/text.h"
#include "platform/ui/Hwnd.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/WxText.h"
#include "platform/ui/dialogs/Layout.h"
#include "platform/ui/testing/Layout.h"
#include "platform/ui/testing/harness.h"
#include "platform/ui/testing/testing.h"
#include "platform/win/module.h"
#include "streams/stringable.h"

// C linkage leaves the parameter types out of the symbol, so this hand-written declaration must
// match the definition exactly; a different signature would still link and only go wrong when
// called.
extern "C" HRESULT CreateFamilyTreeW(IFamilyTree** out);

namespace {

constexpr UINT kFieldTemplate = 7871;
constexpr int kFieldEdit = 1001;

// The only control, as large as the template itself (60 by 12 units). Tests find the edit inside a
// hosting control by its id, 1001.
constexpr ui::Item kFieldItems[] = {
    {kFieldEdit, ui::Ctl::Edit, u"", {0, 0, 60, 12}, ES_AUTOHSCROLL | WS_BORDER},
};
constexpr ui::DialogTemplate kField{kFieldTemplate, {60, 12}, WS_CHILD | DS_CONTROL, 0, u"", u"", 8,
                                    kFieldItems};
RES_DIALOG(kField);

// Stands in for the auto-complete field (kind 0): shows the feature's text and answers its own text.
class CFieldStandIn : public CEditDlg {
public:
    explicit CFieldStandIn(IUnknown* context) : CEditDlg(kFieldTemplate, context, nullptr) {}
    const char16_t* get_ClassKeyText() const override { return u"FieldStandIn"; }
    bool Create(UINT, HWND parent) override { return CEditDlg::Create(kFieldTemplate, parent); }
    bool OnInitDialog() override {
        CEditDlg::OnInitDialog();
        // The edit keeps its own height at the top; the space below takes what the slot has more.
        ui::apply_Panes(wx(), ui::vpane(0) << ui::item(kFieldEdit, ui::grow_h) << ui::item(0, ui::grow_v), 0);
        OnInit({});
        return true;
    }
    // The base takes the objects first and its result is what the caller gets, even when the
    // object turns out not to be a feature. In that case, or with no object, the text pointer
    // stays null and the edit loses its earlier text.
    HRESULT set_Objects(IUnknown* object, IUnknown* other) override {
        const HRESULT hr = CEditDlg::set_Objects(object, other);
        ComPtr<IFeature> feature;
        const char16_t* text = nullptr;
        if (object && SUCCEEDED(object->QueryInterface(IID_PPV_ARGS(&feature)))) feature->get_Text(&text);
        // Objects may be set before the window exists; the edit is touched only once there is one.
        if (IsWindow()) ui::SetWindowText(GetDlgItem(kFieldEdit), text::view(text));
        ++shown;
        return hr;
    }
    // The answer points into text_, so it stays valid only until the next call or until the field
    // is destroyed. With failText set, the call fails before the output is written.
    HRESULT get_String(const char16_t** text) override {
        if (failText) return E_FAIL;
        text_ = ui::get_WindowText(GetDlgItem(kFieldEdit));
        *text = text_.c_str();
        return S_OK;
    }
    static inline bool failText = false;
    int shown = 0;

private:
    std::u16string text_;
};

// Answers null when the test file is missing, the tree cannot be created or the file does not
// open. The fixture turns that into a skip, while a test that opens its own tree asserts on it.
// Each call loads a separate tree, so changes to one do not show in another.
ComPtr<IFamilyTree> open_Kennedy() {
    const std::string file = std::string(TAV_TESTDATA) + "/gedcom/kennedy.ged";
    ComPtr<IFamilyTree> tree;
    if (!std::filesystem::exists(file) || FAILED(CreateFamilyTreeW(&tree))) return nullptr;
    ComPtr<IDocumentFile> document;
    if (FAILED(tree.As(&document)) || FAILED(document->FileOpen(text::from_Utf8(file).c_str(), nullptr)))
        return nullptr;
    return tree;
}

// The person with the reference number.
ComPtr<IPerson> person_Numbered(IFamilyTree* tree, std::u16string_view number) {
    ComPtr<IPersonManager> persons;
    ComPtr<IObjectCollection> all;
    LONG count = 0;
    if (FAILED(tree->QueryInterface(IID_PPV_ARGS(&persons))) || FAILED(persons->get_Persons(&all))) return {};
    all->get_Count(&count);
    // The collection counts from 1, so the last index is count itself. If get_Count leaves count
    // at 0, the loop does not run and the result is null.
    for (LONG index = 1; index <= count; ++index) {
        ComPtr<IUnknown> item;
        ComPtr<IPerson> person;
        // Reset for each item, so a person without a readable number is not compared against the
        // text of the one before. The comparison is exact: "kennjf17" would not find "KENNJF17".
        const char16_t* text = nullptr;
        if (SUCCEEDED(all->get_Item(index, &item)) && item && SUCCEEDED(item.As(&person)) &&
            SUCCEEDED(person->get_RefNumber(&text)) && text::view(text) == number)
            return person;
    }
    return {};
}

// Reads the occupation when the flag is set, otherwise the place. The text is copied before the
// feature is released, so the result outlives it; a missing feature gives an empty string.
std::u16string feature_Text(IPerson* person, bool occupation) {
    ComPtr<IFeature> feature;
    const char16_t* text = nullptr;
    if (occupation ? SUCCEEDED(person->get_Occupation(&feature, nullptr))
                   : SUCCEEDED(person->get_Place(&feature, nullptr)))
        if (feature) feature->get_Text(&text);
    return std::u16string(text::view(text));
}

// The tree is loaded once for a suite and shared by its tests, while the frame, the page and the
// person pointer are new for each test. A test that writes different values must therefore open
// its own tree, or later tests would read them.
class MiscPageOnKennedy : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The library is entered before the tree is opened, and TearDownTestSuite goes the other
        // way round: tree released first, library left last.
        entered_ = dlgxtest::enter_Library();
        // Detach hands the reference to the raw static pointer, so no smart pointer releases it;
        // the Release in TearDownTestSuite is the counterpart. A null tree is kept as the sign
        // that the tests have to be skipped.
        tree_ = open_Kennedy().Detach();
    }
    static void TearDownTestSuite() {
        if (tree_) tree_->Release();
        tree_ = nullptr;
        // Only a successful entry is undone.
        if (entered_) ui::ModuleApp::exit_All();
    }
    void SetUp() override {
        if (!tree_) GTEST_SKIP() << "no kennedy.ged";
        // The search through all persons runs once; 0 means the id is not known yet. The id also
        // survives into a derived fixture's suite, which loads the tree again, so it relies on the
        // same file giving the same ids.
        if (jackId_ == 0) {
            ComPtr<IPerson> jack = person_Numbered(tree_, u"KENNJF17");
            if (jack) jack->get_Id(&jackId_);
        }
        // If the search found nobody, the id is still 0 and these assertions stop the test before
        // the page is built.
        ASSERT_EQ(tree_->get_Person(jackId_, &jack_), S_OK);
        ASSERT_TRUE(jack_);
        CFieldStandIn::failText = false;
        // No splash: the first dialog of the program may be one of these.
        tavdlgx::set_FirstSplash(nullptr);
        // The library's own field comes back after the test.
        builtInField_ = tavdlgx::set_KindFactory(
            0, [](IUnknown* context) { return std::make_unique<CFieldStandIn>(context); });
        frame_ = new wxFrame(nullptr, wxID_ANY, "misc", wxPoint(20, 20), wxSize(520, 420));
        page_ = std::make_unique<CPersonMiscPage>(nullptr);
        ASSERT_TRUE(page_->Create(kMiscPageTemplate, ui::hwnd_Of(frame_)));
        // The page is a child window and is fitted to the frame by hand here, before the frame is
        // shown.
        page_->wx()->SetSize(frame_->GetClientSize());
        frame_->Show();
        // Handles the pending size and paint events, so the tests start from a page that is laid
        // out.
        ui::testing::pump();
    }
    void TearDown() override {
        // TearDown also runs when SetUp was skipped or stopped by an assertion, so the page and
        // the frame may be missing. The page's window goes before the frame that is its parent.
        if (page_) page_->DestroyWindow();
        page_.reset();
        if (frame_) frame_->Destroy();
        // wxWidgets only schedules the deletion of a top-level window in Destroy; pumping gives it
        // the chance to happen before the next test creates its own frame.
        ui::testing::pump();
        tavdlgx::set_KindFactory(0, std::move(builtInField_));
    }

    std::u16string text(int id) { return ui::get_WindowText(page_->GetDlgItem(id)); }
    // The text typed into the field hosted in the control.
    bool type_Field(int control, const wxString& value) {
        // Two steps are needed because the slot on the page and the edit inside it are different
        // windows; false means that nothing is hosted there or the typing failed.
        wxWindow* host = ui::window_Of(page_->GetDlgItem(control));
        return host && ui::testing::type(host, kFieldEdit, value);
    }
    std::u16string field_Text(int control) {
        wxWindow* edit = ui::testing::find_Control(ui::window_Of(page_->GetDlgItem(control)), kFieldEdit);
        // The marker keeps a missing edit apart from an edit that is merely empty, so a test
        // expecting "" fails if the field was not created.
        return edit ? ui::get_WindowText(ui::hwnd_Of(edit)) : u"<none>";
    }
    // The edit loses the focus, as when the user leaves it.
    void leave_RefNumber() {
        // The event is made by hand, so the result does not depend on the desktop really moving
        // the focus. ProcessWindowEvent runs the handlers before it returns, and the test can read
        // the modified state straight afterwards.
        wxWindow* edit = ui::window_Of(page_->GetDlgItem(CPersonMiscPage::kRefNumber));
        wxFocusEvent lost(wxEVT_KILL_FOCUS, edit->GetId());
        lost.SetEventObject(edit);
        edit->ProcessWindowEvent(lost);
    }
    bool enabled(UINT command) {
        ui::CmdUI state;
        state.id = command;
        // Asks the command table directly, so the answer does not depend on a menu or button
        // having been refreshed.
        page_->commands().update(command, state);
        return state.enabled;
    }
    bool control_Enabled(int id) { return ui::window_Of(page_->GetDlgItem(id))->IsEnabled(); }

    static inline bool entered_ = false;
    static inline IFamilyTree* tree_ = nullptr;
    static inline LONG jackId_ = 0;
    wxFrame* frame_ = nullptr;
    std::unique_ptr<CPersonMiscPage> page_;
    tavdlgx::DialogFactory builtInField_;
    ComPtr<IPerson> jack_;
};

TEST_F(MiscPageOnKennedy, ShowsThePersonsDataAndNoteAndTheHostOfTheSourcesStaysEmpty) {
    EXPECT_EQ(page_->set_Objects(jack_.Get(), tree_), S_OK);
    ui::testing::pump();
    EXPECT_EQ(page_->person(), jack_.Get());
    EXPECT_EQ(text(CPersonMiscPage::kRefNumber), u"KENNJF17");
    EXPECT_EQ(field_Text(CPersonMiscPage::kOccupation), u"US President #35");
    // Compared with the model's own text instead of a literal, so this checks that the page and
    // the person agree, whatever the file says.
    EXPECT_EQ(field_Text(CPersonMiscPage::kPlaces), feature_Text(jack_.Get(), false));
    // The note pane shows the person's note.
    ComPtr<INote> own, shown;
    // The person's note and the pane's note are compared by text, not by pointer, so the pane may
    // hand out an object of its own. A null text counts as empty on both sides.
    ASSERT_EQ(jack_->get_Note(&own), S_OK);
    ASSERT_EQ(page_->query_Control(page_->GetDlgItem(CPersonMiscPage::kNote), com::iid_of<INote>,
                                   reinterpret_cast<void**>(shown.GetAddressOf())),
              S_OK);
    const char16_t *ownText = nullptr, *shownText = nullptr;
    own->get_Text(&ownText);
    shown->get_Text(&shownText);
    EXPECT_EQ(std::u16string(shownText ? shownText : u""), std::u16string(ownText ? ownText : u""));
    // The source field shows the citations.
    ComPtr<ISourceable> cited;
    ComPtr<IStringable> field, citations;
    const char16_t* fieldText = nullptr;
    const char16_t* expected = nullptr;
    ASSERT_EQ(jack_->get_Sources(&cited), S_OK);
    ASSERT_EQ(cited.As(&citations), S_OK);
    citations->get_String(&expected);
    // Copied before the field is asked for its string, so the comparison does not rely on the
    // first pointer staying valid through further calls.
    const std::u16string wanted(text::view(expected));
    ASSERT_EQ(page_->query_Control(page_->GetDlgItem(CPersonMiscPage::kSources), com::iid_of<IStringable>,
                                   com::void_pp(&field)),
              S_OK);
    ASSERT_EQ(field->get_String(&fieldText), S_OK);
    EXPECT_EQ(text::view(fieldText), wanted);
    for (int id :
         {CPersonMiscPage::kPlacesLabel, CPersonMiscPage::kRefNumberLabel, CPersonMiscPage::kRefNumber,
          CPersonMiscPage::kSourcesLabel, CPersonMiscPage::kNoteLabel, CPersonMiscPage::kOccupationLabel})
        EXPECT_TRUE(control_Enabled(id)) << id;
    // Filling the controls must not count as an edit by the user.
    EXPECT_EQ(page_->is_Modified(), S_FALSE);
    EXPECT_TRUE(ui::testing::check_Layout(page_->wx()));
    frame_->Update();
    ui::testing::pump();
    ui::testing::screenshot(frame_, "misc_page_kennedy");
}

TEST_F(MiscPageOnKennedy, ObjectsWithoutAPersonClearAndDisableThePage) {
    // Something has to be on the page first; otherwise the empty number below would prove nothing
    // about clearing.
    page_->set_Objects(jack_.Get(), tree_);
    // The tree is no person: the page empties, its fields go grey, and the base's answer comes back.
    EXPECT_EQ(page_->set_Objects(tree_, nullptr), S_OK);
    EXPECT_EQ(page_->person(), nullptr);
    EXPECT_EQ(text(CPersonMiscPage::kRefNumber), u"");
    for (int id : {CPersonMiscPage::kPlacesLabel, CPersonMiscPage::kRefNumber, CPersonMiscPage::kNoteLabel,
                   CPersonMiscPage::kOccupationLabel})
        EXPECT_FALSE(control_Enabled(id)) << id;
    // Clear does not need a person, while Apply and Validate do.
    EXPECT_TRUE(enabled(CPersonMiscPage::kClear));
    EXPECT_FALSE(enabled(CPersonMiscPage::kApply));
    EXPECT_FALSE(enabled(CPersonMiscPage::kValidate));
    // Applied without a person, the page writes nothing anywhere.
    EXPECT_EQ(page_->apply_All(nullptr), S_OK);
    // The page refused as its own object keeps what it showed.
    page_->set_Objects(jack_.Get(), tree_);
    // The page is passed as a plain object through its IEditDialog interface, which makes it the
    // candidate for its own content.
    IUnknown* self = static_cast<IEditDialog*>(page_.get());
    EXPECT_EQ(page_->set_Objects(self, nullptr), E_FAIL);
    EXPECT_EQ(page_->person(), jack_.Get());
    EXPECT_TRUE(enabled(CPersonMiscPage::kApply));
    EXPECT_TRUE(enabled(CPersonMiscPage::kValidate));
    // Clear empties the number and the fields but keeps the person.
    ASSERT_TRUE(page_->commands().execute(CPersonMiscPage::kClear));
    EXPECT_EQ(text(CPersonMiscPage::kRefNumber), u"");
    EXPECT_EQ(field_Text(CPersonMiscPage::kOccupation), u"");
}

TEST_F(MiscPageOnKennedy, ApplyWritesTheTrimmedNumberAndTheFieldTexts) {
    // A tree of its own: the other tests read Jack's number and occupation.
    const ComPtr<IFamilyTree> tree = open_Kennedy();
    ASSERT_TRUE(tree);
    const ComPtr<IPerson> jack = person_Numbered(tree.Get(), u"KENNJF17");
    ASSERT_TRUE(jack);
    page_->set_Objects(jack.Get(), tree.Get());
    struct Case {
        const char* typed;
        bool modified;  // after leaving the edit
        const char16_t* stored;
    };
    const Case cases[] = {
        {"kennjf17", false, u"kennjf17"},  // only the case differs: not modified, written all the same
        {"  JFK-35 ", true, u"JFK-35"},
    };
    // The cases build on each other, as both write to the same person. First "kennjf17" is
    // compared with the stored "KENNJF17": equal but for case, so not modified, yet stored in the
    // new spelling. Then "  JFK-35 " differs, marks the page modified and is stored as "JFK-35"
    // without its blanks.
    for (const Case& c : cases) {
        ASSERT_TRUE(ui::testing::type(page_->wx(), CPersonMiscPage::kRefNumber, c.typed));
        leave_RefNumber();
        EXPECT_EQ(page_->is_Modified() == S_OK, c.modified) << c.typed;
        EXPECT_EQ(page_->apply_All(nullptr), S_OK) << c.typed;
        const char16_t* stored = nullptr;
        jack->get_RefNumber(&stored);
        EXPECT_EQ(text::view(stored), std::u16string_view(c.stored)) << c.typed;
        // A successful apply resets the modified state, so the next case starts from an unmodified
        // page.
        EXPECT_EQ(page_->is_Modified(), S_FALSE) << c.typed;
    }
    ASSERT_TRUE(type_Field(CPersonMiscPage::kOccupation, "Senator"));
    ASSERT_TRUE(type_Field(CPersonMiscPage::kPlaces, wxString::FromUTF8("Hyannis Port, Massachusetts")));
    EXPECT_EQ(page_->apply_All(nullptr), S_OK);
    // Read from the person and not from the page, which shows that the apply reached the model.
    EXPECT_EQ(feature_Text(jack.Get(), true), u"Senator");
    EXPECT_EQ(feature_Text(jack.Get(), false), u"Hyannis Port, Massachusetts");
    // Shown again, the page reads what was written.
    page_->set_Objects(jack.Get(), tree.Get());
    EXPECT_EQ(field_Text(CPersonMiscPage::kOccupation), u"Senator");
    EXPECT_EQ(text(CPersonMiscPage::kRefNumber), u"JFK-35");
}

TEST_F(MiscPageOnKennedy, APlacesTextThatCannotBeReadFailsTheApplyAndMarksThePageModified) {
    page_->set_Objects(jack_.Get(), tree_);
    // Set only after the page has been filled, so showing works and just the reading back during
    // the apply fails.
    CFieldStandIn::failText = true;
    EXPECT_EQ(page_->apply_All(nullptr), E_FAIL);
    // After the failure the page still counts as modified, so the pending data is not taken for
    // saved; the second apply then succeeds and clears the state. It writes back the texts the
    // page had just shown, which keeps the shared tree's values for the other tests.
    EXPECT_EQ(page_->is_Modified(), S_OK);
    CFieldStandIn::failText = false;
    EXPECT_EQ(page_->apply_All(nullptr), S_OK);
    EXPECT_EQ(page_->is_Modified(), S_FALSE);
}

// ---- the event relay

// Counts what reaches it of each of the three event kinds.
class CEventCounter final : public com::ComObject<IMessageEvents, IBusyEvents, IChildState> {
public:
    HRESULT OnMessage(LONG, const char16_t*, LONG_PTR, LONG_PTR) override { return count(messages); }
    HRESULT begin_Busy(const char16_t*) override { return count(busy); }
    HRESULT end_Busy() override { return S_OK; }
    HRESULT set_Progress(IUnknown*, LONG_PTR) override { return S_OK; }
    HRESULT set_Modified(BOOL, IUnknown*, LONG_PTR) override { return count(modified); }
    HRESULT set_Valid(BOOL, IUnknown*, LONG_PTR) override { return S_OK; }
    int messages = 0, busy = 0, modified = 0;

private:
    static HRESULT count(int& counter) {
        ++counter;
        return S_OK;
    }
};

TEST_F(MiscPageOnKennedy, TheEventRelayPassesAHostedDialogsEventsWhileItLives) {
    auto counter = com::make_object<CEventCounter>();
    // The counter has three interfaces, each with its own path to IUnknown, so the cast has to
    // name one of them.
    IUnknown* listener = static_cast<IMessageEvents*>(counter.Get());
    {
        // The inner scope sets the relay's lifetime: it is connected from here to the closing
        // brace, and its destructor ends the forwarding.
        CEventRelay relay(static_cast<IEditDialog*>(page_.get()), listener);
        EXPECT_EQ(relay.result(), S_OK);
        page_->message_Notify()->OnMessage(0, u"text", 0, 0);
        page_->busy_Notify()->begin_Busy(u"busy");
        page_->mark_Modified(true);
    }
    // Exactly 1 each: the relay found all three interfaces behind the one listener pointer and
    // delivered every event once.
    EXPECT_EQ(counter->messages, 1);
    EXPECT_EQ(counter->busy, 1);
    EXPECT_EQ(counter->modified, 1);
    // The page goes on raising events after the relay is gone; the counts staying at 1 show that
    // the listener was really disconnected.
    page_->message_Notify()->OnMessage(0, u"later", 0, 0);
    page_->mark_Modified(false);
    EXPECT_EQ(counter->messages, 1);
    EXPECT_EQ(counter->modified, 1);
}

// ---- the validation result dialog

// An object a message is about: its text, how often its settings dialog was opened and with what.
class CThing final : public com::ComObject<IStringable, IConfigurable> {
public:
    explicit CThing(std::u16string text) : text_(std::move(text)) {}
    // The pointer is borrowed from the object; text_ is set only in the constructor, so it stays
    // valid as long as the object lives.
    HRESULT get_String(const char16_t** text) override {
        *text = text_.c_str();
        return S_OK;
    }
    bool load_Settings(IProperties*) override { return true; }
    bool save_Settings(IProperties*) override { return true; }
    bool Configure(HWND, IUnknown* other, LONG_PTR) override {
        ++opened;
        openedWith = other;
        return true;
    }
    int opened = 0;
    // Holds no reference: it is only compared with another pointer and must not be called through.
    IUnknown* openedWith = nullptr;

private:
    std::u16string text_;
};

// Takes over the page fixture for its tree, which supplies the object factory for the report and
// the context for reading the clipboard. The report and its two objects are new for each test.
class ValidationDialog : public MiscPageOnKennedy {
protected:
    void SetUp() override {
        MiscPageOnKennedy::SetUp();
        // GTEST_SKIP only leaves the base's SetUp, not this one; without the check the code below
        // would use a null tree.
        if (IsSkipped()) return;
        ComPtr<IObjectFactory> factory;
        ComPtr<IUnknown> made;
        ASSERT_EQ(tree_->QueryInterface(IID_PPV_ARGS(&factory)), S_OK);
        ASSERT_EQ(factory->create_Object(com::iid_of<IValidationResults>, &made), S_OK);
        ASSERT_EQ(made.As(&report_), S_OK);
        // Messages of several kinds: a date fault with both objects, a missing object, a name in another
        // script.
        report_->add_Message(4, u"Tod vor Geburt bei M\u00fcller", static_cast<IStringable*>(person_.Get()),
                             static_cast<IStringable*>(date_.Get()));
        report_->add_Message(1, u"Partner fehlt", nullptr, nullptr);
        // The dialog shows the fourth argument as the message's object and the third as its
        // context. Here the person is the fourth, so the row reads "Hans Müller" and then an empty
        // context; in the first message the date is the object and the person the context.
        report_->add_Message(2, u"Name \u0416\u0443\u043a\u043e\u0432", nullptr,
                             static_cast<IStringable*>(person_.Get()));
    }
    // Runs the dialog through the configure entry point with the script.
    HRESULT run(std::function<int(CValidateDlg&)> script,
                ui::testing::ModalMode mode = ui::testing::ModalMode::intercept) {
        // Must exist before the entry point opens the dialog, since that call returns only when
        // the dialog has ended. The script's return value decides the outcome: IDOK comes back as
        // S_OK, IDCANCEL as E_FAIL.
        ui::testing::ExpectModal<CValidateDlg> expect(std::move(script), mode);
        return ConfigureObjectW(com::iid_of<IValidationResults>, report_.Get(), nullptr, 0, nullptr);
    }
    static void select(CValidateDlg& d, long row) {
        wxListCtrl* view = d.list();
        // The list's own state is set before the event is sent, so a handler that asks the list
        // instead of the event finds the row selected too.
        view->SetItemState(row, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
        wxListEvent selected(wxEVT_LIST_ITEM_SELECTED, view->GetId());
        selected.SetEventObject(view);
        selected.m_itemIndex = row;
        view->ProcessWindowEvent(selected);
    }
    static bool enabled(CValidateDlg& d, UINT command) {
        ui::CmdUI state;
        state.id = command;
        d.commands().update(command, state);
        return state.enabled;
    }
    std::u16string report_Text() {
        ComPtr<IStringable> text;
        const char16_t* value = nullptr;
        report_.As(&text);
        text->get_String(&value);
        return std::u16string(text::view(value));
    }

    ComPtr<IValidationResults> report_;
    // Created with each fixture object, so the opened counts start at 0 in every test.
    ComPtr<CThing> person_ = com::make_object<CThing>(u"Hans M\u00fcller");
    ComPtr<CThing> date_ = com::make_object<CThing>(u"1. Mai 1900");
};

TEST_F(ValidationDialog, ListsEveryMessageWithItsObjectAndContext) {
    EXPECT_EQ(run(
                  [&](CValidateDlg& d) {
                      EXPECT_EQ(d.item_Count(), 3u);
                      EXPECT_EQ(d.list()->GetItemCount(), 3);
                      EXPECT_EQ(d.list()->GetColumnCount(), 3);
                      const std::u16string rows[3][3] = {
                          {u"Tod vor Geburt bei M\u00fcller", u"1. Mai 1900", u"Hans M\u00fcller"},
                          {u"Partner fehlt", u"", u""},
                          {u"Name \u0416\u0443\u043a\u043e\u0432", u"Hans M\u00fcller", u""},
                      };
                      for (long row = 0; row < 3; ++row) {
                          for (long column = 0; column < 3; ++column)
                              EXPECT_EQ(d.row_Text(row, column), rows[row][column]) << row << "/" << column;
                          EXPECT_EQ(d.row_State(row), CValidateDlg::kRowState);
                      }
                      // Nothing is selected yet: no full text, nothing to open.
                      EXPECT_EQ(ui::get_WindowText(d.GetDlgItem(CValidateDlg::kText)), u"");
                      EXPECT_FALSE(enabled(d, CValidateDlg::kOpen));
                      ComPtr<IUnknown> none;
                      EXPECT_EQ(d.get_SelectedItem(com::iid_of<IUnknown>, com::void_pp(&none)), E_FAIL);
                      // The third message has the person as its object, which is what makes Open
                      // available.
                      select(d, 2);
                      EXPECT_EQ(ui::get_WindowText(d.GetDlgItem(CValidateDlg::kText)), rows[2][0]);
                      EXPECT_TRUE(enabled(d, CValidateDlg::kOpen));
                      EXPECT_TRUE(enabled(d, CValidateDlg::kCopy));
                      EXPECT_TRUE(ui::testing::check_Layout(d.wx()));
                      // The columns share the list's width 70/15/15, also after a resize.
                      for (int width : {0, 200}) {
                          // Width 0 checks the columns as the dialog first opens, 200 after it was
                          // made that much wider.
                          if (width) d.wx()->SetSize(d.wx()->GetSize() + wxSize(width, 0));
                          ui::testing::pump();
                          const int client = d.list()->GetClientSize().x;
                          // The tolerance of one pixel covers rounding: a client width of 333
                          // gives 233, 49 and 49, which leaves 2 pixels over.
                          EXPECT_NEAR(d.list()->GetColumnWidth(0), client * 70 / 100, 1) << width;
                          EXPECT_NEAR(d.list()->GetColumnWidth(1), client * 15 / 100, 1) << width;
                          EXPECT_NEAR(d.list()->GetColumnWidth(2), client * 15 / 100, 1) << width;
                      }
                      return IDOK;
                  },
                  ui::testing::ModalMode::live),
              S_OK);
    // Any other end than OK answers E_FAIL; an object without a report opens nothing.
    EXPECT_EQ(run([](CValidateDlg&) { return IDCANCEL; }), E_FAIL);
    EXPECT_EQ(CValidateDlg::Execute(static_cast<IStringable*>(person_.Get()), nullptr, nullptr, nullptr),
              E_INVALIDARG);
}

TEST_F(ValidationDialog, OpensTheObjectOfTheSelectedMessage) {
    EXPECT_EQ(run(
                  [&](CValidateDlg& d) {
                      select(d, 0);
                      // A double click opens the message's object with the report as its other object.
                      wxListEvent activated(wxEVT_LIST_ITEM_ACTIVATED, d.list()->GetId());
                      activated.SetEventObject(d.list());
                      activated.m_itemIndex = 0;
                      d.list()->ProcessWindowEvent(activated);
                      // Only the date, the object of the first message, is opened, and just once;
                      // the person is its context and stays untouched.
                      EXPECT_EQ(date_->opened, 1);
                      EXPECT_EQ(date_->openedWith, static_cast<IUnknown*>(report_.Get()));
                      EXPECT_EQ(person_->opened, 0);
                      // A message without an object ends with its failure; its text stays shown.
                      select(d, 1);
                      ComPtr<IValidationMessage> missing;
                      // The message itself can still be fetched although it has no object; only
                      // opening it fails.
                      EXPECT_EQ(d.get_SelectedItem(com::iid_of<IValidationMessage>, com::void_pp(&missing)),
                                S_OK);
                      EXPECT_TRUE(missing && FAILED(d.open_Item(missing.Get())));
                      EXPECT_EQ(d.open_Item(nullptr), E_POINTER);
                      EXPECT_EQ(ui::get_WindowText(d.GetDlgItem(CValidateDlg::kText)), u"Partner fehlt");
                      // The full text keeps the list's width whatever its length.
                      EXPECT_EQ(ui::window_Of(d.GetDlgItem(CValidateDlg::kText))->GetSize().x,
                                d.list()->GetSize().x);
                      ui::testing::pump();
                      ui::testing::screenshot(d.wx(), "validation_result_dialog");
                      return IDOK;
                  },
                  ui::testing::ModalMode::live),
              S_OK);
}

TEST_F(ValidationDialog, CopiesAndSavesTheWholeReportText) {
    const std::u16string expected = report_Text();
    // Makes sure that the text contains an umlaut at all, as the clipboard comparison further down
    // is meant to cover one.
    ASSERT_NE(expected.find(u"M\u00fcller"), std::u16string::npos);
    // A folder of its own: the chooser reads the folder it is shown while it closes, and a crowded /tmp makes
    // that long.
    const tavtest::TempFolder folder;
    const std::filesystem::path target = folder.path("validation_report.txt");
    EXPECT_EQ(run([&](CValidateDlg& d) {
                  EXPECT_TRUE(d.commands().execute(CValidateDlg::kCopy));
                  // The expectation for the file chooser has to be in place before the save
                  // command runs, because that command does not return until the chooser has
                  // closed.
                  ui::testing::ExpectModal<wxFileDialog> choose([&](wxFileDialog& files) {
                      EXPECT_TRUE(files.GetWindowStyle() & wxFD_SAVE);
                      EXPECT_NE(files.GetWildcard().Find("*.txt"), wxNOT_FOUND);
                      ui::testing::choose_Path(&files, target.string());
                      return wxID_OK;
                  });
                  EXPECT_TRUE(d.commands().execute(CValidateDlg::kSave));
                  return IDOK;
              }),
              S_OK);
    // The clipboard holds the plain text, umlauts included; the Cyrillic name has no form there.
    CDropData clipboard(nullptr, tree_);
    ComPtr<IUnknown> copied;
    ASSERT_EQ(clipboard.get_Text(&copied), S_OK);
    ComPtr<IStringable> lines;
    const char16_t* value = nullptr;
    ASSERT_EQ(copied.As(&lines), S_OK);
    lines->get_String(&value);
    const std::u16string onClipboard(text::view(value));
    // Both texts are cut where the expected one first says "Name", the start of the message with
    // the Cyrillic letters. The messages before it must match exactly; what the clipboard makes of
    // the rest is left open.
    EXPECT_EQ(onClipboard.substr(0, expected.find(u"Name")), expected.substr(0, expected.find(u"Name")));
    // The file holds the whole text as UTF-16 after a byte-order mark.
    std::ifstream file(target, std::ios::binary);
    // Read as raw bytes, so that the byte-order mark and the zero bytes of the UTF-16 text arrive
    // unchanged.
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // Stops here if the file is missing or empty, before substr and the loop take two bytes for
    // granted.
    ASSERT_GE(bytes.size(), 2u);
    EXPECT_EQ(bytes.substr(0, 2), std::string("\xff\xfe", 2));
    std::u16string saved;
    // Starts behind the mark and joins pairs with the low byte first: 0xFC 0x00 becomes U+00FC,
    // 0x16 0x04 becomes U+0416. The casts to unsigned char matter because a signed 0xFC would be
    // widened with its sign and spoil the high byte. A single byte left at the end would be
    // ignored.
    for (std::size_t at = 2; at + 1 < bytes.size(); at += 2)
        saved += static_cast<char16_t>(static_cast<unsigned char>(bytes[at]) |
                                       static_cast<unsigned char>(bytes[at + 1]) << 8);
    EXPECT_EQ(saved, expected);
    std::filesystem::remove(target);
}

}  // namespace
