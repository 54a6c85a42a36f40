// The GEDCOM and HTML export wizards over fake export objects: nothing shown without the objects they need,
// every page laid out and pictured, the pages reading the objects and writing them back at Finish, Cancel
// leaving the HTML configuration as it was, the event-type modes pushed while the user works, the chart
// numbers checked against their ranges and the picture formats dialog.
#include <gtest/gtest.h>

#include <wx/bookctrl.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/listbox.h>
#include <wx/msgdlg.h>
#include <wx/panel.h>
#include <wx/propdlg.h>
#include <wx/textctrl.h>

#include <array>
#include <map>
#include <string>
#include <vector>

#include "Panelnub/PanelnubCtrl.h"
#include "TavOpt/dialogs/CGraphicsFormatDlg.h"
#include "TavOpt/pages/ExportPages.h"
#include "TavOpt/pages/HtmlExportPages.h"
#include "TavOpt/pages/PageControls.h"
#include "TavOpt/sheet/ExportWizards.h"
#include "TavOpt/tests/OptTesting.h"
#include "model/IConfigurable.h"
#include "model/IEventType.h"
#include "model/IEventTypeCollection.h"
#include "model/IEventTypeMap.h"
#include "model/IFamilyTree.h"
#include "model/IFtpSite.h"
#include "model/IHtmlExportConfig.h"
#include "platform/com/ComObject.h"
#include "platform/testing/ScreenshotCheck.h"
#include "platform/testing/TempFolder.h"
#include "platform/ui/Hwnd.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/WxText.h"
#include "platform/ui/dialogs/ControlClasses.h"
#include "platform/ui/dialogs/PropertySheet.h"
#include "platform/ui/testing/Layout.h"
#include "platform/ui/testing/harness.h"
#include "platform/ui/testing/testing.h"
#include "streams/streams.h"
#include "streams/stringable.h"

namespace {

using ui::testing::click;
using ui::testing::ExpectModal;
using ui::testing::find_Control;
using ui::testing::pump;

// An event type whose three text getters answer with the same text. The pointers handed out lead
// into the members, so they hold as long as the object lives and the strings stay unchanged.
class FakeEventType final : public com::ComObject<IEventType, IStringable, IConfigurable> {
public:
    FakeEventType(std::u16string tag, std::u16string text) : tag(std::move(tag)), text(std::move(text)) {}
    std::u16string tag, text;
    // Counts the calls of Configure, which is how a test sees that a double click reached this
    // type and not its neighbour.
    int configured = 0;
    HRESULT get_DisplayText(const char16_t** out) override { return get_String(out); }
    HRESULT get_Caption(const char16_t** out) override { return get_String(out); }
    HRESULT get_Definition(const char16_t** t, const char16_t**, const char16_t**,
                           const char16_t**) override {
        // The tag is the one part supplied, and just when the caller asks for it; the other three
        // outputs are left as the caller set them.
        if (t) *t = tag.c_str();
        return S_OK;
    }
    HRESULT put_Definition(const char16_t*, const char16_t*, const char16_t*, const char16_t*) override {
        return E_NOTIMPL;
    }
    HRESULT is_Standard() override { return S_OK; }
    HRESULT is_PersonType() override { return S_OK; }
    HRESULT is_Known() override { return S_OK; }
    HRESULT get_Map(IEventTypeMap**) override { return E_NOTIMPL; }
    HRESULT get_String(const char16_t** out) override {
        *out = text.c_str();
        return S_OK;
    }
    bool load_Settings(IProperties*) override { return false; }
    bool save_Settings(IProperties*) override { return false; }
    bool Configure(HWND, IUnknown*, LONG_PTR) override {
        ++configured;
        return true;
    }
};

// Plays both the event type map and the collection the map hands out, so one vector serves both
// views.
class FakeTypes final : public com::ComObject<IEventTypeMap, IEventTypeCollection> {
public:
    std::vector<ComPtr<FakeEventType>> types;
    HRESULT enumerate(IEventTypeCollection** out) override {
        // The caller gets a reference of its own to this same object and has to release it like
        // any new collection.
        AddRef();
        *out = this;
        return S_OK;
    }
    HRESULT find(const char16_t*, IEventType**) override { return E_NOTIMPL; }
    HRESULT get_EventType(const char16_t*, IEventType**) override { return E_NOTIMPL; }
    HRESULT get_Count(LONG* count) override {
        *count = static_cast<LONG>(types.size());
        return S_OK;
    }
    HRESULT get_Item(LONG index, IUnknown** item) override {
        // at() throws for an index outside the list; a negative one turns into a huge unsigned
        // number and is caught the same way. QueryInterface adds the caller's reference.
        return types.at(static_cast<std::size_t>(index))
            ->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(item));
    }
    HRESULT get_Enum(IEnumEventTypes**) override { return E_NOTIMPL; }
};

// The persons of an export and the tree they belong to.
class FakeTree final : public com::ComObject<IFamilyTree, IPersonManager, IConfigurable> {
public:
    // Goes up with each Configure call, so the test can tell that the choose button reached the
    // person set exactly once.
    int chosen = 0;
    HRESULT get_Person(LONG, IPerson**) override { return E_NOTIMPL; }
    HRESULT reset_Connections() override { return S_OK; }
    HRESULT find_Person(LONG, IPerson**) override { return E_FAIL; }
    HRESULT get_PersonSet(LONG, IUnknown*, IUnknown**) override { return E_NOTIMPL; }
    HRESULT new_PersonList(LONG, IPerson*, LONG, IPersonManager**) override { return E_NOTIMPL; }
    HRESULT get_Component(LONG, IUnknown**) override { return E_NOTIMPL; }
    HRESULT get_Persons(IObjectCollection**) override { return E_NOTIMPL; }
    bool load_Settings(IProperties*) override { return false; }
    bool save_Settings(IProperties*) override { return false; }
    bool Configure(HWND, IUnknown*, LONG_PTR) override {
        ++chosen;
        return true;
    }
};

// The export selection with its encoding.
class FakeSelection : public com::ComObject<IExportSelection, IFileEncoding> {
public:
    ComPtr<FakeTypes> types = com::make_object<FakeTypes>();
    ComPtr<FakeTree> tree = com::make_object<FakeTree>();
    // The present mode of each event type, keyed by its tag. A tag without an entry makes
    // get_EventState fail.
    std::map<std::u16string, LONG> modes;
    // Every put_EventState in the order it came. Modes set straight into the map by add_Types
    // don't appear here, so an entry proves that the wizard wrote it.
    std::vector<std::pair<std::u16string, LONG>> stored;
    // The start value -1 can't come from put_ExportLiving, which stores 0 or 1. A test that still
    // finds -1 therefore knows that nothing was written.
    int exportLiving = -1;
    std::u16string encoding = u"UTF-8";
    // A failure code placed here is what get_PersonScope returns, without touching its output.
    HRESULT scopeResult = S_OK;
    HRESULT is_Included(IPerson*) override { return S_OK; }
    HRESULT is_FamilyEventIncluded(const char16_t*, IFamily*) override { return S_OK; }
    HRESULT is_EventIncluded(const char16_t*, IPerson*) override { return S_OK; }
    // Both answers are success codes, so the caller has to compare with S_OK. The start value -1
    // is not zero and so counts as exporting the living.
    HRESULT get_ExportLiving() override { return exportLiving ? S_OK : S_FALSE; }
    HRESULT get_EventState(const char16_t* key, LONG* state) override {
        const auto found = modes.find(key);
        if (found == modes.end()) return E_FAIL;
        *state = found->second;
        return S_OK;
    }
    HRESULT get_Selection(IObjectCollection**) override { return E_NOTIMPL; }
    HRESULT get_PersonScope(IPersonManager** out) override {
        if (FAILED(scopeResult)) return scopeResult;
        return tree->QueryInterface(IID_IPersonManager, reinterpret_cast<void**>(out));
    }
    HRESULT put_ExportLiving(BOOL on) override {
        exportLiving = on ? 1 : 0;
        return S_OK;
    }
    HRESULT put_EventState(const char16_t* key, LONG state) override {
        // The map gives the latest mode and the list keeps the history: the tests need both, the
        // one for end states and the other for which write came last.
        modes[key] = state;
        stored.emplace_back(key, state);
        return S_OK;
    }
    HRESULT put_PersonScope(IUnknown*) override { return S_OK; }
    HRESULT get_EventTypeMap(IEventTypeMap** out) override {
        return types->QueryInterface(IID_IEventTypeMap, reinterpret_cast<void**>(out));
    }
    // The pointer leads into the member and goes stale when put_Encoding assigns a new name.
    HRESULT get_Encoding(const char16_t** out) override {
        *out = encoding.c_str();
        return S_OK;
    }
    HRESULT put_Encoding(const char16_t* name) override {
        encoding = name;
        return S_OK;
    }
    HRESULT enum_Encodings(IStringList** out) override {
        // The order matters to the tests: "UTF-8", the start value, is at index 1 and "ANSEL" at
        // index 0.
        return streams::create_TextList(out, {u"ANSEL", u"UTF-8", u"UNICODE"});
    }
};

// A GEDCOM selection without an encoding.
class PlainSelection final : public com::ComObject<IExportSelection> {
public:
    // Does the real work. IFileEncoding is missing from the base list of this class, so a query
    // for it fails here although the inner object has it, and the wizard has to do without the
    // encoding page.
    ComPtr<FakeSelection> inner = com::make_object<FakeSelection>();
    HRESULT is_Included(IPerson* p) override { return inner->is_Included(p); }
    HRESULT is_FamilyEventIncluded(const char16_t* k, IFamily* f) override {
        return inner->is_FamilyEventIncluded(k, f);
    }
    HRESULT is_EventIncluded(const char16_t* k, IPerson* p) override { return inner->is_EventIncluded(k, p); }
    HRESULT get_ExportLiving() override { return inner->get_ExportLiving(); }
    HRESULT get_EventState(const char16_t* k, LONG* s) override { return inner->get_EventState(k, s); }
    HRESULT get_Selection(IObjectCollection** o) override { return inner->get_Selection(o); }
    HRESULT get_PersonScope(IPersonManager** o) override { return inner->get_PersonScope(o); }
    HRESULT put_ExportLiving(BOOL on) override { return inner->put_ExportLiving(on); }
    HRESULT put_EventState(const char16_t* k, LONG s) override { return inner->put_EventState(k, s); }
    HRESULT put_PersonScope(IUnknown* s) override { return inner->put_PersonScope(s); }
    HRESULT get_EventTypeMap(IEventTypeMap** o) override { return inner->get_EventTypeMap(o); }
};

// All values of the configuration in one copyable struct. A test keeps a copy and compares it
// later; the defaulted comparison covers every member, so a stray write to any of them shows.
struct HtmlValues {
    std::u16string destination = u"/tmp/html";
    BOOL upload = FALSE;
    std::u16string background = u"bg.jpg";
    BOOL useBackground = FALSE, makeHelp = TRUE, showResult = FALSE, zip = TRUE, charts = TRUE;
    LONG a = 500, b = 96, c = 10;
    // Index 0 belongs to picture kind 0 and index 1 to the charts. The two pairs, format 1 without
    // the flag and format 2 with it, differ so that mixed-up kinds would be noticed.
    std::array<LONG, 2> format{1, 2};
    std::array<BOOL, 2> flag{FALSE, TRUE};
    LONG generations = 3;
    std::array<BOOL, kHtmlIndexCount> indexes{};
    std::array<std::u16string, 5> author{u"Erika Muster", u"Hauptstraße 1", u"erika@example.org",
                                         u"https://example.org", u"(c) Erika"};
    bool operator==(const HtmlValues&) const = default;
};

// An HTML export configuration that is also an export selection with an encoding. Its own settings
// live in values, and the selection's calls are passed to an inner FakeSelection, whose state the
// tests can reach directly.
class FakeHtmlConfig final : public com::ComObject<IHtmlExportConfig, IExportSelection, IFileEncoding> {
public:
    FakeHtmlConfig() {
        for (LONG i = 0; i < kHtmlIndexCount; ++i) {
            // Every second index is on, beginning with 0. Neighbours differ, so a list that
            // selected all, none or shifted entries would fail the checks on 0 and 1.
            values.indexes[static_cast<std::size_t>(i)] = i % 2 == 0;
            // The letter follows the position: "Verzeichnis A" for 0, "Verzeichnis B" for 1 and so
            // on, which keeps the names distinct.
            names.push_back(u"Verzeichnis " + std::u16string(1, static_cast<char16_t>(u'A' + i)));
        }
    }
    HtmlValues values;
    std::vector<std::u16string> names;
    // False makes is_HelpCompilerInstalled answer S_FALSE. That is a success code too, so a caller
    // testing with FAILED would take the compiler as present.
    bool compiler = false;
    ComPtr<FakeSelection> selection = com::make_object<FakeSelection>();

    HRESULT get_FtpSite(IFtpSite**) override { return E_NOTIMPL; }
    HRESULT get_Destination(const char16_t** out) override { return text(values.destination, out); }
    HRESULT put_Destination(const char16_t* in) override { return put(values.destination, in); }
    HRESULT get_Upload(BOOL* on) override { return flag(values.upload, on); }
    HRESULT put_Upload(BOOL on) override { return set(values.upload, on); }
    HRESULT get_BackgroundImage(const char16_t** out) override { return text(values.background, out); }
    HRESULT put_BackgroundImage(const char16_t* in) override { return put(values.background, in); }
    HRESULT get_UseBackground(BOOL* on) override { return flag(values.useBackground, on); }
    HRESULT put_UseBackground(BOOL on) override { return set(values.useBackground, on); }
    HRESULT get_MakeHelp(BOOL* on) override { return flag(values.makeHelp, on); }
    HRESULT put_MakeHelp(BOOL on) override { return set(values.makeHelp, on); }
    HRESULT get_ShowResult(BOOL* on) override { return flag(values.showResult, on); }
    HRESULT put_ShowResult(BOOL on) override { return set(values.showResult, on); }
    HRESULT get_MakeZip(BOOL* on) override { return flag(values.zip, on); }
    HRESULT put_MakeZip(BOOL on) override { return set(values.zip, on); }
    HRESULT is_HelpCompilerInstalled() override { return compiler ? S_OK : S_FALSE; }
    // The five pointers lead into values.author and go stale once those strings are assigned
    // again.
    HRESULT get_Author(HtmlAuthorTexts* out) override {
        *out = {values.author[0].c_str(), values.author[1].c_str(), values.author[2].c_str(),
                values.author[3].c_str(), values.author[4].c_str()};
        return S_OK;
    }
    HRESULT put_Author(const HtmlAuthorTexts* in) override {
        // A complete new array is built from the pointers before it replaces the old one, so texts
        // that came from get_Author can be passed back even though they point into the strings
        // being replaced.
        values.author = {in->name, in->address, in->email, in->homepage, in->copyright};
        return S_OK;
    }
    HRESULT get_PersonCharts(BOOL* on) override { return flag(values.charts, on); }
    HRESULT put_PersonCharts(BOOL on) override { return set(values.charts, on); }
    HRESULT get_ChartNumbers(LONG* a, LONG* b, LONG* c) override {
        *a = values.a;
        *b = values.b;
        *c = values.c;
        return S_OK;
    }
    HRESULT put_ChartNumbers(LONG a, LONG b, LONG c) override {
        values.a = a;
        values.b = b;
        values.c = c;
        return S_OK;
    }
    // Any kind other than 0 is taken as the charts' slot, so the array access stays within its two
    // entries.
    HRESULT get_PictureFormat(LONG kind, LONG* format, BOOL* on) override {
        *format = values.format[kind ? 1 : 0];
        *on = values.flag[kind ? 1 : 0];
        return S_OK;
    }
    HRESULT put_PictureFormat(LONG kind, LONG format, BOOL on) override {
        values.format[kind ? 1 : 0] = format;
        values.flag[kind ? 1 : 0] = on;
        return S_OK;
    }
    HRESULT get_Generations(LONG* count) override {
        *count = values.generations;
        return S_OK;
    }
    HRESULT put_Generations(LONG count) override { return set(values.generations, count); }
    HRESULT get_IndexName(LONG i, const char16_t** name) override {
        // A bad index gets an error code here, whereas the two IndexMade methods below use at(),
        // which throws.
        if (i < 0 || i >= kHtmlIndexCount) return E_INVALIDARG;
        *name = names[static_cast<std::size_t>(i)].c_str();
        return S_OK;
    }
    HRESULT get_IndexMade(LONG i, BOOL* on) override {
        return flag(values.indexes.at(static_cast<std::size_t>(i)), on);
    }
    HRESULT put_IndexMade(LONG i, BOOL on) override {
        return set(values.indexes.at(static_cast<std::size_t>(i)), on);
    }

    // The selection's part goes to the fake selection.
    HRESULT is_Included(IPerson* p) override { return selection->is_Included(p); }
    HRESULT is_FamilyEventIncluded(const char16_t* k, IFamily* f) override {
        return selection->is_FamilyEventIncluded(k, f);
    }
    HRESULT is_EventIncluded(const char16_t* k, IPerson* p) override {
        return selection->is_EventIncluded(k, p);
    }
    HRESULT get_ExportLiving() override { return selection->get_ExportLiving(); }
    HRESULT get_EventState(const char16_t* k, LONG* s) override { return selection->get_EventState(k, s); }
    HRESULT get_Selection(IObjectCollection** o) override { return selection->get_Selection(o); }
    HRESULT get_PersonScope(IPersonManager** o) override { return selection->get_PersonScope(o); }
    HRESULT put_ExportLiving(BOOL on) override { return selection->put_ExportLiving(on); }
    HRESULT put_EventState(const char16_t* k, LONG s) override { return selection->put_EventState(k, s); }
    HRESULT put_PersonScope(IUnknown* s) override { return selection->put_PersonScope(s); }
    HRESULT get_EventTypeMap(IEventTypeMap** o) override { return selection->get_EventTypeMap(o); }
    HRESULT get_Encoding(const char16_t** o) override { return selection->get_Encoding(o); }
    HRESULT put_Encoding(const char16_t* n) override { return selection->put_Encoding(n); }
    HRESULT enum_Encodings(IStringList** o) override { return selection->enum_Encodings(o); }

private:
    static HRESULT text(const std::u16string& value, const char16_t** out) {
        *out = value.c_str();
        return S_OK;
    }
    static HRESULT put(std::u16string& value, const char16_t* in) {
        // Null is stored as empty text, because assigning a null pointer to the string would be
        // undefined.
        value = in ? in : u"";
        return S_OK;
    }
    static HRESULT flag(BOOL value, BOOL* out) {
        *out = value;
        return S_OK;
    }
    // T is deduced from both arguments, so the field and the new value must have the same type; no
    // number is converted on the way.
    template <class T>
    static HRESULT set(T& value, T in) {
        value = in;
        return S_OK;
    }
};

// Gives the selection three types with three different modes, so each change of the selected type
// should also change the radio button shown. The order fixes the list positions the tests use:
// birth 0, death 1, occupation 2.
void add_Types(FakeSelection& selection) {
    selection.types->types = {com::make_object<FakeEventType>(u"BIRT", u"Geburt"),
                              com::make_object<FakeEventType>(u"DEAT", u"Tod"),
                              com::make_object<FakeEventType>(u"OCCU", u"Beruf")};
    selection.modes = {{u"BIRT", ExportIfDeceased}, {u"DEAT", ExportAlways}, {u"OCCU", ExportNever}};
}

// Goes from the book's window through its handle to the page object behind it. The result is null
// when the object is not an option page, and it doesn't matter whether the page is the one on
// show.
opt::COptionPage* page_At(wxPropertySheetDialog& d, std::size_t i) {
    return dynamic_cast<opt::COptionPage*>(ui::object_Of(ui::hwnd_Of(d.GetBookCtrl()->GetPage(i))));
}

// The id must name a check box on this page, as the result of the cast is used without a test.
bool checked(opt::COptionPage* page, int id) {
    return dynamic_cast<wxCheckBox*>(find_Control(page->wx(), id))->GetValue();
}

bool radio(opt::COptionPage* page, int id) {
    return opt::is_Checked(*page, id);
}

bool enabled(opt::COptionPage* page, int id) {
    return find_Control(page->wx(), id)->IsEnabled();
}

// Reads through the window handle and so works for every kind of control that has a window text;
// the wxString result can be compared with plain literals.
wxString text_Of(opt::COptionPage* page, int id) {
    return ui::to_Wx(ui::get_WindowText(page->GetDlgItem(id)));
}

// Steps through every page: each is laid out cleanly and pictured.
void walk_Pages(wxPropertySheetDialog& d, const std::string& prefix) {
    wxBookCtrlBase* book = d.GetBookCtrl();
    for (std::size_t i = 0; i < book->GetPageCount(); ++i) {
        pump();
        // Checks the previous step as well: had the last click on Next been refused, the book
        // would still be on page i - 1.
        EXPECT_EQ(static_cast<std::size_t>(book->GetSelection()), i);
        EXPECT_TRUE(ui::testing::check_Layout(book->GetPage(i))) << "page " << page_At(d, i)->template_Id();
        // The template id in the picture's name ties it to the page itself and not to its
        // position, which would shift when a page is added.
        ui::testing::screenshot(&d, prefix + std::to_string(page_At(d, i)->template_Id()));
        // The last page has no next one, so three pages take two clicks and the wizard is left
        // standing on the last page.
        if (i + 1 < book->GetPageCount()) click(&d, ui::ID_WIZNEXT);
    }
    pump();
}

// Each test gets new fakes, since the members are built again with every fixture object; changes
// to the configuration or the modes don't reach the next test. What is shared is the started
// library.
class ExportWizards : public ::testing::Test {
protected:
    // Entering the library once is enough for all tests of the suite; the result is kept, as a
    // failure is better reported in each test than here.
    static void SetUpTestSuite() { started_ = opttest::enter_Library(); }
    void SetUp() override {
        // Stops the test before its body when the library didn't start.
        ASSERT_TRUE(started_);
        add_Types(*selection_);
        // The configuration passes its selection calls to a FakeSelection of its own, which needs
        // the types as well as selection_.
        add_Types(*config_->selection);
    }
    static bool started_;
    tavtest::TestRegistry registry_;
    // The dialog library's person list is not loaded here: its control stands empty.
    ui::ControlClassRegistration panelnub_{kPanelnubClsid, [](wxWindow* parent, int id, const ui::Item&) {
                                               return static_cast<wxWindow*>(new wxPanel(parent, id));
                                           }};
    ComPtr<FakeSelection> selection_ = com::make_object<FakeSelection>();
    ComPtr<FakeHtmlConfig> config_ = com::make_object<FakeHtmlConfig>();
};
bool ExportWizards::started_ = false;

// No dialog script is set up in this test: each call has to come back with its error before any
// window opens.
TEST_F(ExportWizards, NothingIsShownWithoutTheObjectsTheWizardsWorkOn) {
    // The fake carries several interfaces, so the cast names the one whose IUnknown is passed on.
    IUnknown* tree = static_cast<IFamilyTree*>(selection_->tree.Get());
    EXPECT_EQ(opt::run_ExportWizard(nullptr, nullptr, tree, nullptr), E_INVALIDARG);
    EXPECT_EQ(
        opt::run_ExportWizard(nullptr, static_cast<IExportSelection*>(selection_.Get()), nullptr, nullptr),
        E_INVALIDARG);
    // This code differs from the wizard's own E_INVALIDARG, so finding it in the result shows that
    // the selection's error is passed on unchanged.
    selection_->scopeResult = E_ACCESSDENIED;
    EXPECT_EQ(opt::run_ExportWizard(nullptr, static_cast<IExportSelection*>(selection_.Get()), tree, nullptr),
              E_ACCESSDENIED);
    IUnknown* config = static_cast<IHtmlExportConfig*>(config_.Get());
    IUnknown* persons = static_cast<IPersonManager*>(selection_->tree.Get());
    // Unlike the GEDCOM wizard, this one answers E_FAIL for each missing object, be it the
    // persons, the configuration or the configuration's interface.
    EXPECT_EQ(opt::run_HtmlExportWizard(nullptr, config, nullptr, nullptr), E_FAIL);
    EXPECT_EQ(opt::run_HtmlExportWizard(nullptr, nullptr, persons, nullptr), E_FAIL);
    // A configuration without the export selection.
    EXPECT_EQ(opt::run_HtmlExportWizard(nullptr, static_cast<IExportSelection*>(selection_.Get()), persons,
                                        nullptr),
              E_FAIL);
}

TEST_F(ExportWizards, GedcomPagesPushModesAndFinishStoresLivingPersonsAndEncoding) {
    // Starts from the opposite of the expected end: the stored "1" has to become "0" after the
    // click on kIgnoreLiving and Finish.
    opttest::set_ProductValue(u"ExportLivingPersons", u"1");
    FakeTree& tree = *selection_->tree.Get();
    // The script has to exist before the wizard is run further down, because that call is modal
    // and doesn't return until the script has ended the dialog.
    ExpectModal<wxPropertySheetDialog> script([&](wxPropertySheetDialog& d) {
        EXPECT_EQ(d.GetBookCtrl()->GetPageCount(), 3u);
        d.Show();
        // Leaves the wizard on its last page. The steps below reach the other pages by index, so
        // they work on pages that aren't on show.
        walk_Pages(d, "gedcom_export_");
        // Persons: "Auswählen" lets the person set choose.
        click(page_At(d, 0)->wx(), opt::CPersonListPage::kChoose);
        EXPECT_EQ(tree.chosen, 1);
        // Fields: the map's types in order, the first selected and its mode shown.
        using F = opt::CFieldSelectionPage;
        opt::COptionPage* fields = page_At(d, 1);
        auto* list = dynamic_cast<wxListBox*>(find_Control(fields->wx(), F::kEventTypes));
        EXPECT_EQ(list->GetCount(), 3u);
        EXPECT_EQ(list->GetString(1), "Tod");
        EXPECT_EQ(list->GetSelection(), 0);
        // The first type is the birth, whose mode from add_Types is ExportIfDeceased.
        EXPECT_TRUE(radio(fields, F::kIfDeceased));
        EXPECT_FALSE(checked(fields, F::kIgnoreLiving));
        EXPECT_TRUE(enabled(fields, F::kEventTypes));
        // "Nie" for the birth, then another type: the birth's mode is stored first.
        click(fields->wx(), F::kNever);
        // Selecting by code sends no event in wxWidgets, so the event a user's click would cause
        // is built by hand and sent to the list.
        list->SetSelection(2);
        wxCommandEvent select(wxEVT_LISTBOX, F::kEventTypes);
        select.SetEventObject(list);
        select.SetInt(2);
        list->GetEventHandler()->ProcessEvent(select);
        // The list of writes is checked, not the map, to show that the mode of the type being left
        // is what was written last.
        EXPECT_EQ(selection_->stored.back(), std::make_pair(std::u16string(u"BIRT"), LONG{ExportNever}));
        // The button is the same as before for another reason: the occupation now selected has
        // ExportNever as its own mode.
        EXPECT_TRUE(radio(fields, F::kNever));
        // A double click opens the type's own settings.
        wxCommandEvent twice(wxEVT_LISTBOX_DCLICK, F::kEventTypes);
        twice.SetEventObject(list);
        // The event names row 1 while the list still has row 2 selected. The death type being
        // configured shows that the page goes by the row in the event.
        twice.SetInt(1);
        list->GetEventHandler()->ProcessEvent(twice);
        EXPECT_EQ(selection_->types->types[1]->configured, 1);
        // "Datenschutz beachten" sets every type to deceased only.
        click(fields->wx(), F::kPrivacy);
        // Before the click the three modes were never, always and never, so each of them has to
        // change.
        for (const char16_t* key : {u"BIRT", u"DEAT", u"OCCU"})
            EXPECT_EQ(selection_->modes[key], ExportIfDeceased);
        EXPECT_TRUE(radio(fields, F::kIfDeceased));
        // Leaving living persons out disables the modes.
        click(fields->wx(), F::kIgnoreLiving);
        // kIgnoreLiving itself is not among these, as it is the switch that governs the others.
        for (int id : {F::kAllData, F::kPrivacy, F::kEventTypes, F::kIfDeceased, F::kAlways, F::kNever})
            EXPECT_FALSE(enabled(fields, id)) << id;
        // Encoding: the names in order, the current one chosen.
        opt::COptionPage* encodings = page_At(d, 2);
        // wxControlWithItems is the common base of choice, combo box and list box, so the check
        // doesn't depend on which of them the page uses.
        auto* names =
            dynamic_cast<wxControlWithItems*>(find_Control(encodings->wx(), opt::CEncodingPage::kEncodings));
        EXPECT_EQ(names->GetCount(), 3u);
        EXPECT_EQ(names->GetStringSelection(), "UTF-8");
        // Row 0 is "ANSEL". It has to reach the selection at Finish, where the check after the
        // wizard finds it in place of "UTF-8".
        names->SetSelection(0);
        click(&d, ui::ID_WIZFINISH);
        return 0;
    });
    EXPECT_EQ(opt::run_ExportWizard(nullptr, static_cast<IExportSelection*>(selection_.Get()),
                                    static_cast<IFamilyTree*>(&tree), nullptr),
              S_OK);
    // The same choice goes to two places: the product's settings as the text "0" and the selection
    // as the number 0.
    EXPECT_EQ(opttest::product_Value(u"ExportLivingPersons"), u"0");
    EXPECT_EQ(selection_->exportLiving, 0);
    EXPECT_EQ(selection_->encoding, u"ANSEL");
}

// The counterpart of the three-page test: a selection that lacks IFileEncoding costs the wizard
// its last page.
TEST_F(ExportWizards, GedcomWithoutEncodingHasTwoPagesAndCancelFails) {
    auto plain = com::make_object<PlainSelection>();
    // The types go into the inner selection, because the outer object merely forwards to it.
    add_Types(*plain->inner);
    ExpectModal<wxPropertySheetDialog> script([&](wxPropertySheetDialog& d) {
        EXPECT_EQ(d.GetBookCtrl()->GetPageCount(), 2u);
        return wxID_CANCEL;
    });
    EXPECT_EQ(opt::run_ExportWizard(nullptr, static_cast<IExportSelection*>(plain.Get()),
                                    static_cast<IFamilyTree*>(plain->inner->tree.Get()), nullptr),
              E_FAIL);
    // Still the start value, so Cancel made no call of put_ExportLiving.
    EXPECT_EQ(plain->inner->exportLiving, -1);
}

TEST_F(ExportWizards, HtmlPagesShowTheConfigurationAndFinishWritesTheChoices) {
    // A full copy, taken before the wizard runs, for the comparison just ahead of Finish.
    const HtmlValues before = config_->values;
    ExpectModal<wxPropertySheetDialog> script([&](wxPropertySheetDialog& d) {
        EXPECT_EQ(d.GetBookCtrl()->GetPageCount(), 7u);
        EXPECT_EQ(d.GetTitle(), "HTML Export");
        d.Show();
        walk_Pages(d, "html_export_");
        // Target: the folder, the upload enabling its configuration.
        using T = opt::CHtmlTargetPage;
        opt::COptionPage* target = page_At(d, 0);
        EXPECT_EQ(text_Of(target, T::kFolder), "/tmp/html");
        EXPECT_TRUE(text_Of(target, T::kWelcome).Contains(ui::to_Wx(opt::get_ProductName())));
        EXPECT_FALSE(enabled(target, T::kConfigure));
        // The configuration starts with the upload off, which is why the button was disabled; the
        // click has to enable it at once, without leaving the page.
        click(target->wx(), T::kUpload);
        EXPECT_TRUE(enabled(target, T::kConfigure));
        ui::SetWindowText(target->GetDlgItem(T::kFolder), u"/srv/www/family");
        // Indexes: 23 names, selected as the configuration says.
        auto* indexes =
            dynamic_cast<wxListBox*>(find_Control(page_At(d, 1)->wx(), opt::CHtmlIndexPage::kIndexes));
        EXPECT_EQ(indexes->GetCount(), 23u);
        EXPECT_TRUE(indexes->IsSelected(0));
        EXPECT_FALSE(indexes->IsSelected(1));
        // In a list with multiple selection this adds row 1 and keeps the others, so row 0 has to
        // be taken out separately. Row 2 stays selected from the start.
        indexes->SetSelection(1);
        indexes->Deselect(0);
        // Graphics: the charts' numbers; the background's parts follow its check box.
        using G = opt::CHtmlGraphicsPage;
        opt::COptionPage* graphics = page_At(d, 4);
        // The 500 is the configuration's first chart number; the check after Finish wants it
        // unchanged, while the third number goes from 10 to 12.
        EXPECT_EQ(text_Of(graphics, G::kNumberA), "500");
        EXPECT_FALSE(enabled(graphics, G::kBackground));
        EXPECT_TRUE(enabled(graphics, G::kNumberB));
        click(graphics->wx(), G::kUseBackground);
        EXPECT_TRUE(enabled(graphics, G::kBackground) && enabled(graphics, G::kPreview));
        ui::SetWindowText(graphics->GetDlgItem(G::kNumberC), u"12");
        // True stands for the direction from the controls into the page's values, as in MFC, so
        // the typed 12 is taken over and checked here.
        graphics->UpdateData(true);
        // Author: the texts, one changed.
        using A = opt::CHtmlAuthorPage;
        opt::COptionPage* author = page_At(d, 5);
        EXPECT_EQ(text_Of(author, A::kEmail), "erika@example.org");
        ui::SetWindowText(author->GetDlgItem(A::kCopyright), u"(c) 2026 Erika");
        // Output: no compiler, so no help file whatever the configuration says.
        using O = opt::CHtmlOutputPage;
        opt::COptionPage* output = page_At(d, 6);
        // The box shows the configuration's TRUE and yet can't be changed: the stored choice stays
        // visible while the missing compiler disables it.
        EXPECT_TRUE(checked(output, O::kMakeHelp));
        EXPECT_FALSE(enabled(output, O::kMakeHelp));
        EXPECT_TRUE(checked(output, O::kZip));
        click(output->wx(), O::kShowResult);
        // Nothing is written before Finish.
        EXPECT_TRUE(config_->values == before);
        click(&d, ui::ID_WIZFINISH);
        return 0;
    });
    // The HTML wizard is given the persons through IPersonManager, whereas the GEDCOM wizard got
    // the same kind of object as an IFamilyTree.
    IUnknown* persons = static_cast<IPersonManager*>(config_->selection->tree.Get());
    EXPECT_EQ(
        opt::run_HtmlExportWizard(nullptr, static_cast<IHtmlExportConfig*>(config_.Get()), persons, nullptr),
        S_OK);
    const HtmlValues& after = config_->values;
    EXPECT_EQ(after.destination, u"/srv/www/family");
    EXPECT_TRUE(after.upload);
    EXPECT_FALSE(after.indexes[0]);
    EXPECT_TRUE(after.indexes[1]);
    // Row 2 was left alone by the script. Still being on, it shows that changing rows 0 and 1
    // didn't reset the rest.
    EXPECT_TRUE(after.indexes[2]);
    EXPECT_TRUE(after.useBackground);
    EXPECT_EQ(after.c, 12);
    EXPECT_EQ(after.a, 500);
    EXPECT_EQ(after.author[4], u"(c) 2026 Erika");
    EXPECT_EQ(after.author[0], u"Erika Muster");
    EXPECT_TRUE(after.showResult);
    EXPECT_TRUE(after.zip);
}

TEST_F(ExportWizards, HtmlCancelKeepsTheConfigurationAndNumbersOutOfRangeKeepThePage) {
    const HtmlValues before = config_->values;
    ExpectModal<wxPropertySheetDialog> script([&](wxPropertySheetDialog& d) {
        d.Show();
        // Four steps lead from page 0 to page 4, the graphics page. The events are handled before
        // each click so that the previous page change is complete.
        for (int i = 0; i < 4; ++i) {
            pump();
            click(&d, ui::ID_WIZNEXT);
        }
        pump();
        wxBookCtrlBase* book = d.GetBookCtrl();
        EXPECT_EQ(book->GetSelection(), 4);
        using G = opt::CHtmlGraphicsPage;
        opt::COptionPage* graphics = page_At(d, 4);
        // Each number outside its range is refused with the validation message.
        for (auto [id, typed] : {std::pair{G::kNumberA, u"10001"}, std::pair{G::kNumberB, u"9"},
                                 std::pair{G::kNumberC, u"101"}}) {
            // The valid text is kept and put back at the end of each round, so just one number is
            // wrong at a time and each refusal belongs to the number being tried.
            const std::u16string old = ui::get_WindowText(graphics->GetDlgItem(id));
            ui::SetWindowText(graphics->GetDlgItem(id), typed);
            // Stands in the loop's body, so every round expects a message box of its own, and it
            // must exist before the click that brings the box up.
            ExpectModal<wxMessageDialog> complaint([](wxMessageDialog&) { return wxID_OK; });
            click(&d, ui::ID_WIZNEXT);
            pump();
            EXPECT_EQ(book->GetSelection(), 4) << id;
            ui::SetWindowText(graphics->GetDlgItem(id), old);
        }
        // With the three valid numbers back in place the same button works again, which shows that
        // the refusals came from the numbers.
        click(&d, ui::ID_WIZNEXT);
        pump();
        EXPECT_EQ(book->GetSelection(), 5);
        // Makes a change that Cancel has to drop; without it the final comparison would hold even
        // if Cancel wrote the pages.
        click(page_At(d, 0)->wx(), opt::CHtmlTargetPage::kUpload);
        return wxID_CANCEL;
    });
    IUnknown* persons = static_cast<IPersonManager*>(config_->selection->tree.Get());
    EXPECT_EQ(
        opt::run_HtmlExportWizard(nullptr, static_cast<IHtmlExportConfig*>(config_.Get()), persons, nullptr),
        E_FAIL);
    EXPECT_TRUE(config_->values == before);
}

// The author page as the wizard shows it: every field has its label beside it, in the field's row (a
// multi-line field's label at its top), and the address box stays a few lines high.
TEST_F(ExportWizards, TheAuthorPagesLabelsStandInTheirFieldsRows) {
    ExpectModal<wxPropertySheetDialog> script([&](wxPropertySheetDialog& d) {
        d.Show();
        // Five steps lead from the first page to page 5, the author page; the template check below
        // makes sure of it.
        for (int i = 0; i < 5; ++i) {
            pump();
            click(&d, ui::ID_WIZNEXT);
        }
        pump();
        using A = opt::CHtmlAuthorPage;
        opt::COptionPage* author = page_At(d, 5);
        EXPECT_EQ(author->template_Id(), A::kTemplate);
        EXPECT_TRUE(ui::testing::check_Layout(author->wx())) << ui::testing::dump(author->hwnd());
        EXPECT_TRUE(tavtest::check_Screenshot(author->wx(), "html_export_author_8843"));
        // Pairs each label with its field by control id. The ampersand marks the shortcut letter,
        // and GetLabel returns it with the text, so the expected texts carry it too.
        const struct {
            int label, field;
            const char* text;
        } rows[] = {{8100, A::kName, "&Name:"},
                    {5029, A::kAddress, "&Adresse:"},
                    {5030, A::kEmail, "&E-Mail:"},
                    {5031, A::kHomepage, "&Homepage:"},
                    {5032, A::kCopyright, "&Copyright:"}};
        // The name field has a single line, so its height serves as the measure of one row for all
        // fields.
        const wxRect name = find_Control(author->wx(), A::kName)->GetRect();
        for (const auto& row : rows) {
            SCOPED_TRACE(row.text);
            wxWindow* label = find_Control(author->wx(), row.label);
            wxWindow* field = find_Control(author->wx(), row.field);
            // A missing control is reported and skipped, which saves the pointer use below and
            // lets the remaining rows still be checked.
            if (!label || !field) {
                ADD_FAILURE() << "missing";
                continue;
            }
            EXPECT_EQ(label->GetLabel(), row.text);
            const wxRect l = label->GetRect(), f = field->GetRect();
            EXPECT_LE(l.GetRight(), f.x);
            // Together with the next check this keeps the label within the field's first line.
            // With a field at y 40, a name field 24 high and a label 16 high, the label may start
            // from 40 to 48, however tall the field is.
            EXPECT_GE(l.y, f.y);
            EXPECT_LE(l.y, f.y + name.height - l.height) << "below the field's first line";
        }
        const wxRect address = find_Control(author->wx(), A::kAddress)->GetRect();
        // The address box may be one to three name fields high: with a name field of 24 that is 24
        // to 72.
        EXPECT_LE(address.height, 3 * name.height);
        EXPECT_GE(address.height, name.height);
        return wxID_CANCEL;
    });
    IUnknown* persons = static_cast<IPersonManager*>(config_->selection->tree.Get());
    EXPECT_EQ(
        opt::run_HtmlExportWizard(nullptr, static_cast<IHtmlExportConfig*>(config_.Get()), persons, nullptr),
        E_FAIL);
}

TEST_F(ExportWizards, GraphicsFormatsShowTheConfigurationAndOkStoresTheChoices) {
    using D = opt::CGraphicsFormatDlg;
    ExpectModal<D> script([&](D& d) {
        auto* charts = dynamic_cast<wxControlWithItems*>(find_Control(d.wx(), D::kChartFormat));
        auto* others = dynamic_cast<wxControlWithItems*>(find_Control(d.wx(), D::kOtherFormat));
        // The formats are listed as combinations of a format number and a flag. By the checks
        // here, row 4 stands for format 2 with the flag, row 2 for format 1 with it and row 1 for
        // format 1 without.
        EXPECT_EQ(charts->GetCount(), 5u);
        // Kind 1 (charts): format 2 with the flag; kind 0: format 1 without.
        EXPECT_EQ(charts->GetSelection(), 4);
        EXPECT_EQ(others->GetSelection(), 1);
        EXPECT_EQ(ui::get_WindowText(d.GetDlgItem(D::kGenerations)), u"3");
        EXPECT_TRUE(ui::testing::check_Layout(d.wx())) << ui::testing::dump(d.hwnd());
        ui::testing::screenshot(d.wx(), "html_export_8832");
        // These two changes exist to be undone: kDefaults has to bring back row 4 from the
        // configuration.
        charts->SetSelection(0);
        ui::SetWindowText(d.GetDlgItem(D::kGenerations), u"-1");
        // "Standard" shows the configuration's values again.
        click(d.wx(), D::kDefaults);
        EXPECT_EQ(charts->GetSelection(), 4);
        charts->SetSelection(2);
        // Typed again because kDefaults replaced the first entry; this time the value has to
        // survive until it is stored.
        ui::SetWindowText(d.GetDlgItem(D::kGenerations), u"-1");
        // Control id 1 is IDOK, the OK button.
        click(d.wx(), 1);
        return 0;
    });
    EXPECT_EQ(opt::edit_GraphicsFormats(nullptr, config_.Get()), S_OK);
    // Row 2 was chosen for the charts, so the format falls from 2 to 1 while the flag stays on.
    // Kind 0 was not touched and keeps format 1 without the flag.
    EXPECT_EQ(config_->values.format[1], 1);
    EXPECT_TRUE(config_->values.flag[1]);
    EXPECT_EQ(config_->values.format[0], 1);
    EXPECT_FALSE(config_->values.flag[0]);
    EXPECT_EQ(config_->values.generations, -1);
    // A combination that isn't in the list gives -1, not a row number.
    EXPECT_EQ(opt::find_PictureFormat(0, false), -1);
}

TEST(HtmlPreview, ThePathGoesBetweenTheFixedTexts) {
    // An empty path still gives a complete page with an empty attribute.
    EXPECT_EQ(opt::CHtmlGraphicsPage::preview_Html(u""), "<html><body background=\"\"></body></html>");
    // The quotes inside the path have to become &quot;, since a plain one would end the background
    // attribute early.
    EXPECT_EQ(opt::CHtmlGraphicsPage::preview_Html(u"/bilder/hof \"alt\".jpg"),
              "<html><body background=\"/bilder/hof &quot;alt&quot;.jpg\"></body></html>");
}

}  // namespace
