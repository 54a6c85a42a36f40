// The source panes over the sources of kennedy.ged: the source field (kind 33), the frames of the configure
// entry point, the simple source pane (34), the citations panes (36, 37), the publication (39), publisher
// (41) and user (40) panes. Panes of other kinds that these host are stood in for by a probe pane.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include <wx/display.h>
#include <wx/frame.h>
#include <wx/settings.h>
#include <wx/textctrl.h>

#include "Panelnub/PanelnubCtrl.h"
#include "TavDlgX/app/DlgXModule.h"
#include "TavDlgX/embedded/DialogKinds.h"
#include "TavDlgX/entry/ObjectEntryPoints.h"
#include "TavDlgX/sources/CPublicationDlg.h"
#include "TavDlgX/sources/CPublisherDlg.h"
#include "TavDlgX/sources/CSimpleSrcDlg.h"
#include "TavDlgX/sources/CSourceDlg.h"
#include "TavDlgX/sources/CSourceFrameDlg.h"
#include "TavDlgX/sources/CSourceListDlg.h"
#include "TavDlgX/sources/CSourceableDlg.h"
#include "TavDlgX/sources/CUserDlg.h"
#include "TavDlgX/sources/CompactSources.h"
#include "TavDlgX/tests/library_texts.h"
#include "model/IDocumentFile.h"
#include "model/IEnumSources.h"
#include "model/IFamilyTree.h"
#include "model/IObjectCollection.h"
#include "model/IPersonManager.h"
#include "model/IPublication.h"
#include "model/IPublisher.h"
#include "model/ISource.h"
#include "model/ISourceCollection.h"
#include "model/IText.h"
#include "model/IUser.h"
#include "platform/com/ComObject.h"
#include "platform/com/EnumCursor.h"
#include "platform/resources/dialogs.h"
#include "platform/text/text.h"
#include "platform/ui/Hwnd.h"
#include "platform/ui/InfoColours.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/WxText.h"
#include "platform/ui/testing/Layout.h"
#include "platform/ui/testing/harness.h"
#include "platform/ui/testing/testing.h"
#include "streams/stringable.h"

// Puts dialog panes and the modal frames that host them to work on one family tree, then checks
// window texts, command states and the tree's own data. A test usually fixes its start data, hands
// the object over with set_Objects, edits through commands or typed text, and writes back with
// apply_All. The tree, the compact switch, the scripted answer and the probe's refusal count are
// shared by the process. Changes to the tree outlast a test, so the citation tests take different
// persons, 3 to 11. A probe has to be registered before its host is created.
extern "C" HRESULT CreateFamilyTreeW(IFamilyTree** out);

namespace {

// Gives null when the data is missing or a step fails. SetUp turns that null into a skipped test
// instead of a failed one.
ComPtr<IFamilyTree> open_KennedyTree() {
    const std::string file = std::string(TAV_TESTDATA) + "/gedcom/kennedy.ged";
    ComPtr<IFamilyTree> tree;
    if (!std::filesystem::exists(file) || FAILED(CreateFamilyTreeW(&tree))) return nullptr;
    ComPtr<IDocumentFile> document;
    if (FAILED(tree.As(&document)) || FAILED(document->FileOpen(text::from_Utf8(file).c_str(), nullptr)))
        return nullptr;
    return tree;
}

// The pointer stays null for a null object or one without IStringable, so text::view has to accept
// null. The text is copied into a string at once, which lets a test keep it and compare it after
// the object has changed.
std::u16string text_Of(IUnknown* object) {
    ComPtr<IStringable> stringable;
    const char16_t* text = nullptr;
    if (object && SUCCEEDED(object->QueryInterface(IID_PPV_ARGS(&stringable)))) stringable->get_String(&text);
    return std::u16string(text::view(text));
}

// The questions of the source handler: recorded, answered as the test says.
std::vector<UINT> g_asked;
// The fixture does not set this back, so a test that depends on the answer assigns it before
// installing the box.
int g_answer = 6;
// Installed with set_QuestionBox, which hands back the former box for the test to restore. It
// returns at once without opening a window, so a question cannot block the run. The arguments
// after the id are ignored.
int scripted_Box(IMessageNotify*, HWND, DWORD, UINT id, ...) {
    g_asked.push_back(id);
    return g_answer;
}

// An object that cites nothing and is nothing.
class CBareObject final : public com::ComObject<IStringable> {
public:
    // The text is a literal, so the caller has nothing to free. Having a text but no citations is
    // the point: panes and entry points that need ISourceable must refuse this object by its
    // missing interface.
    HRESULT get_String(const char16_t** text) override {
        *text = u"bare";
        return S_OK;
    }
};

// The template, the constructor and Create below use this same number. They must agree, or the
// probe looks for a dialog that was not registered.
constexpr UINT kProbeTemplate = 7931;
// The control list is empty and the style is that of a child dialog, so the probe sits inside its
// host and adds nothing of its own to the layout.
constexpr ui::DialogTemplate kProbe{kProbeTemplate, {40, 12}, WS_CHILD | DS_CONTROL, 0, u"", u"", 8, {}};
RES_DIALOG(kProbe);

// Stands in for a pane of another kind: keeps what it is given and refuses as many applies as asked.
class CProbePane : public CEditDlg {
public:
    // Registers itself on construction, so a test can reach a probe that was built deep inside a
    // modal frame. With several probes alive, last() is the one constructed latest.
    explicit CProbePane(IUnknown* context) : CEditDlg(kProbeTemplate, context, nullptr) { last() = this; }
    // Clears the slot only if it still points here. If A is made and then B, destroying A leaves B
    // registered; destroying B gives null and does not go back to A.
    ~CProbePane() override {
        if (last() == this) last() = nullptr;
    }
    const char16_t* get_ClassKeyText() const override { return u"ProbePane"; }
    // The template id the host asks for is ignored, because the probe has one template for
    // whatever kind it replaces.
    bool Create(UINT, HWND parent) override { return CEditDlg::Create(kProbeTemplate, parent); }
    bool OnInitDialog() override {
        CEditDlg::OnInitDialog();
        OnInit({});
        return true;
    }
    // Recorded before the base call, so a test sees what the host passed whatever the base
    // answers. Null is recorded too, which is how a test notices that the host has emptied its
    // editor.
    HRESULT set_Objects(IUnknown* object, IUnknown* other) override {
        shown = object;
        return CEditDlg::set_Objects(object, other);
    }
    // The refusal count is used up across all probes in the order they are asked. With refusals at
    // 1, the first call gives E_FAIL and lowers it to 0, and the next call, on this probe or
    // another, reaches the base. Both calls count in applies.
    HRESULT apply_All(IUnknown* report) override {
        ++applies;
        if (refusals > 0) {
            --refusals;
            return E_FAIL;
        }
        return CEditDlg::apply_All(report);
    }
    using CEditDlg::apply_All;
    // Returned by reference because the constructor and destructor assign through it. The slot
    // does not own the probe.
    static CProbePane*& last() {
        static CProbePane* made = nullptr;
        return made;
    }
    // Static, so it can be set before the host has created the probe. The fixture does not reset
    // it; a test that may leave a refusal over puts it back to 0.
    static inline int refusals = 0;
    ComPtr<IUnknown> shown;
    int applies = 0;
};

// Puts the probe in place of a kind while it lives.
class ProbeKind {
public:
    // Swaps the factory and keeps the former one. Hosts created before this point keep their real
    // child pane, so the object must stand ahead of add_Pane or ConfigureObjectW in a test.
    explicit ProbeKind(int kind)
        : kind_(kind),
          old_(tavdlgx::set_KindFactory(kind, [](IUnknown* c) { return std::make_unique<CProbePane>(c); })) {}
    // Puts the former factory back. Local objects are destroyed in reverse order, so even two
    // probes for the same kind would unwind correctly.
    ~ProbeKind() { tavdlgx::set_KindFactory(kind_, std::move(old_)); }

private:
    int kind_;
    tavdlgx::DialogFactory old_;
};

// The pane of the kind hosted in the dialog's control, as the framework reaches it.
template <class Face>
ComPtr<Face> hosted_Face(CEditDlg& dialog, int control) {
    // The result of query_Control is not looked at; a caller tests the returned face for null
    // instead.
    ComPtr<Face> face;
    dialog.query_Control(dialog.GetDlgItem(control), com::iid_of<Face>, com::void_pp(&face));
    return face;
}

// The sources the container cites, in its order.
std::vector<ComPtr<ISource>> cited_Sources(ISourceable* container) {
    // A failure gives an empty list, the same as a container that cites nothing. The result is a
    // snapshot with its own references, so a caller may change the container while walking it.
    std::vector<ComPtr<ISource>> sources;
    ComPtr<IUnknown> made;
    ComPtr<ISourceCollection> collection;
    if (FAILED(container->get_Sources(&made)) || !made || FAILED(made.As(&collection))) return sources;
    for (com::CursorOf<ISourceCollection> cursor(collection.Get()); !cursor.at_End(); cursor.advance())
        sources.emplace_back(cursor.get());
    return sources;
}

// The citations of the person at the index (from 1, in person order), made to cite exactly the first
// `count` sources of the family file.
ComPtr<ISourceable> citations_Of(IFamilyTree* tree, LONG index, std::size_t count) {
    ComPtr<IPersonManager> persons;
    ComPtr<IObjectCollection> all;
    ComPtr<IUnknown> item;
    ComPtr<IPerson> person;
    ComPtr<ISourceable> citations, everything;
    // One chain, where the first failing step gives null and the calling test stops on it. The
    // last query asks the tree itself for ISourceable, since the tree is also the container of the
    // family file's sources.
    if (FAILED(tree->QueryInterface(IID_PPV_ARGS(&persons))) || FAILED(persons->get_Persons(&all)) ||
        FAILED(all->get_Item(index, &item)) || !item || FAILED(item.As(&person)) ||
        FAILED(person->get_Sources(&citations)) || !citations ||
        FAILED(tree->QueryInterface(IID_PPV_ARGS(&everything))))
        return nullptr;
    // Walks the snapshot and not the live collection, because each pass removes a citation from
    // the container by its number.
    for (const ComPtr<ISource>& source : cited_Sources(citations.Get())) {
        LONG number = 0;
        source->get_Id(&number);
        citations->remove_Source(number);
    }
    // Takes sources in the tree's order and stops at the shorter of the two limits. With count 3
    // and two sources in the file, i runs over 0 and 1 and the person cites two, so the file must
    // hold enough sources for the tests that rely on a number.
    const auto sources = cited_Sources(everything.Get());
    for (std::size_t i = 0; i < count && i < sources.size(); ++i)
        citations->add_Source(sources[i].Get());
    return citations;
}

// The tree is loaded once and edited in place, so a test must not expect sources or publications
// as they were in the file. Frame and panes are made anew per test. panes_ owns the dialog
// objects, while their windows are children of frame_.
class SourcePanesOnKennedy : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The library is entered before the tree is created and left after the tree is released.
        // The result is kept so that exit_All runs only after a successful entry.
        entered_ = dlgxtest::enter_Library();
        // Detach moves the single reference into the raw static pointer. TearDownTestSuite gives
        // it back with Release.
        tree_ = open_KennedyTree().Detach();
    }
    static void TearDownTestSuite() {
        if (tree_) tree_->Release();
        tree_ = nullptr;
        if (entered_) ui::ModuleApp::exit_All();
    }
    void SetUp() override {
        // The skip leaves SetUp before the frame exists. GoogleTest still runs TearDown then,
        // which is why frame_ is tested for null there.
        if (!tree_) GTEST_SKIP() << "no kennedy.ged";
        tavdlgx::set_FirstSplash(nullptr);
        // The compact switch belongs to the process. It is set here and again in TearDown, so a
        // test that turns it off cannot change the start state of the next one.
        tavdlgx::set_CompactSources(true);
        frame_ = new wxFrame(nullptr, wxID_ANY, "sources", wxPoint(0, 0), wxSize(1260, 1000));
        frame_->Show();
    }
    void TearDown() override {
        // The windows go first, while their dialog objects still exist to take the closing
        // messages. Then the objects are freed, and the parent frame goes last.
        for (auto& pane : panes_)
            pane->DestroyWindow();
        panes_.clear();
        // wxWidgets puts off deleting a top-level window, so the queue is pumped below to let the
        // frame really go before the next test builds its own.
        if (frame_) frame_->Destroy();
        ui::testing::pump();
        tavdlgx::set_CompactSources(true);
    }

    // A pane of the class on its template in the test frame, below the earlier ones.
    template <class Pane>
    Pane& add_Pane(UINT templateId, wxSize size) {
        auto made = std::make_unique<Pane>(nullptr);
        Pane& pane = *made;
        // Stored before Create, so TearDown cleans up even when creation fails. The reference
        // stays valid, because moving the unique_ptr or growing the vector moves pointers and not
        // the pane itself.
        panes_.push_back(std::move(made));
        // EXPECT is used because GoogleTest's ASSERT macros return without a value, which a
        // function returning a reference cannot do.
        EXPECT_TRUE(pane.Create(templateId, ui::hwnd_Of(frame_)));
        // At least the size the pane wants.
        const wxSize best = pane.wx()->GetBestSize();
        // Raises width and height separately: 300 by 26 asked and 280 by 31 wanted gives 300 by
        // 31.
        size.IncTo(best);
        pane.wx()->SetSize(0, next_, size.x, size.y);
        // Leaves a gap of 4 pixels. A first pane 26 high at 0 puts the next one at 30.
        next_ += size.y + 4;
        ui::testing::pump();
        return pane;
    }
    CSourceDlg& add_Field() { return add_Pane<CSourceDlg>(kSourceFieldTemplate, {300, 26}); }
    static std::u16string shown(CSourceDlg& field) {
        return ui::get_WindowText(field.GetDlgItem(CSourceDlg::kText));
    }
    static bool enabled(CSourceDlg& field, UINT command) { return enabled_In(field, command); }
    // Asks the pane's command table and not a button, so it checks the rule behind the state
    // rather than what is drawn.
    static bool enabled_In(CEditDlg& pane, UINT command) {
        ui::CmdUI state;
        state.id = command;
        pane.commands().update(command, state);
        return state.enabled;
    }

    static inline bool entered_ = false;
    static inline IFamilyTree* tree_ = nullptr;
    wxFrame* frame_ = nullptr;
    std::vector<std::unique_ptr<CEditDlg>> panes_;
    int next_ = 0;
};

// Takes one field from no object to a citing one and on to one it refuses. The last step shows
// that a refusal also clears what the field showed before.
TEST_F(SourcePanesOnKennedy, SourceFieldShowsTheCitationsAndStandsOutOnlyWithAnObject) {
    const ComPtr<ISourceable> citing = citations_Of(tree_, 3, 2);
    ASSERT_TRUE(citing);
    ISourceable* sources = citing.Get();
    CSourceDlg& field = add_Field();
    // Without an object: "???" on the normal background, everything disabled.
    EXPECT_EQ(shown(field), u"???");
    EXPECT_FALSE(ui::window_Of(field.GetDlgItem(CSourceDlg::kText))->IsEnabled());
    EXPECT_FALSE(enabled(field, CSourceDlg::kNew));
    EXPECT_EQ(field.validate(), S_OK);

    EXPECT_EQ(field.set_Objects(sources, tree_), S_OK);
    const std::u16string text = text_Of(sources);
    // Two sources are cited, so their texts have to be joined by a separator.
    EXPECT_NE(text.find(u"; "), std::u16string::npos);
    EXPECT_EQ(shown(field), text);
    // The pane answers with the same text as its container. The cast names the COM base through
    // which the pane is passed as an IUnknown.
    EXPECT_EQ(text_Of(static_cast<IEditDialog*>(&field)), text);
    // validate tells whether the field is empty: S_OK without citations, E_FAIL with some. The
    // failure is the expected answer here.
    EXPECT_EQ(field.validate(), E_FAIL);
    // S_FALSE is a success code, so SUCCEEDED could not tell changed from unchanged; the exact
    // value is compared.
    EXPECT_EQ(field.is_Modified(), S_FALSE);
    wxWindow* edit = ui::window_Of(field.GetDlgItem(CSourceDlg::kText));
    EXPECT_EQ(edit->GetBackgroundColour(), ui::info_Face());
    EXPECT_EQ(edit->GetForegroundColour(), ui::info_Text());
    for (UINT command : {CSourceDlg::kNew, CSourceDlg::kFind, CSourceDlg::kEdit, CSourceDlg::kDelete})
        EXPECT_TRUE(enabled(field, command)) << command;
    EXPECT_TRUE(ui::testing::check_Layout(field.wx()));
    ui::testing::screenshot(frame_, "source_field_kennedy");

    // An object that cites nothing: refused, the field empties and goes grey.
    auto bare = com::make_object<CBareObject>();
    EXPECT_EQ(field.set_Objects(bare.Get(), nullptr), E_INVALIDARG);
    EXPECT_EQ(shown(field), u"???");
    EXPECT_FALSE(edit->IsEnabled());
    // Starts as a non-null pointer, so the check below proves that a failing get_String clears its
    // output and does not just leave it alone.
    const char16_t* none = u"x";
    EXPECT_EQ(field.get_String(&none), E_FAIL);
    EXPECT_EQ(none, nullptr);
}

TEST_F(SourcePanesOnKennedy, SourceFieldChangesReachEveryFieldThroughTheTree) {
    // Two persons are prepared in one go, the first citing two sources and the second three, so
    // the second can lend a source to the first.
    const ComPtr<ISourceable> citing = citations_Of(tree_, 4, 2), others = citations_Of(tree_, 5, 3);
    ASSERT_TRUE(citing && others);
    ISourceable* first = citing.Get();
    ISourceable* second = others.Get();
    CSourceDlg& editing = add_Field();
    CSourceDlg& watching = add_Field();
    ASSERT_EQ(editing.set_Objects(first, tree_), S_OK);
    ASSERT_EQ(watching.set_Objects(first, tree_), S_OK);

    // A source of the second person cited through the pane's own face: both fields show it.
    ComPtr<IUnknown> made;
    ComPtr<ISourceCollection> collection;
    ASSERT_EQ(second->get_Sources(&made), S_OK);
    ASSERT_EQ(made.As(&collection), S_OK);
    com::CursorOf<ISourceCollection> cursor(collection.Get());
    ASSERT_FALSE(cursor.at_End());
    ComPtr<ISource> other(cursor.get());
    LONG number = 0;
    other->get_Id(&number);
    ComPtr<ISourceable> face;
    // The calls go to the pane's ISourceable but the results are read from the container itself,
    // so the pane has to pass the changes on and not keep them for an apply.
    ASSERT_EQ(editing.QueryInterface(IID_PPV_ARGS(&face)), S_OK);
    EXPECT_EQ(face->add_Source(nullptr), E_FAIL);
    EXPECT_EQ(face->add_Source(other.Get()), S_OK);
    ComPtr<ISource> cited;
    EXPECT_EQ(first->get_Source(number, &cited), S_OK);
    EXPECT_EQ(shown(watching), text_Of(first));
    EXPECT_EQ(shown(editing), text_Of(first));

    // Removing by number through the face, then "&Löschen": every citation goes at once, without a question.
    EXPECT_EQ(face->remove_Source(number), S_OK);
    // A number that is no longer cited gives E_FAIL, not an empty success.
    EXPECT_EQ(first->get_Source(number, &cited), E_FAIL);
    ASSERT_TRUE(editing.commands().execute(CSourceDlg::kDelete));
    EXPECT_EQ(first->is_Empty(), S_OK);
    EXPECT_EQ(editing.validate(), S_OK);
    // No call was made on this second field, so its text can match the emptied container only if
    // the change was reported to it.
    EXPECT_EQ(shown(watching), text_Of(first));
    EXPECT_EQ(shown(editing), text_Of(first));
    // The sources stay in the family file.
    ComPtr<ISourceable> all;
    ASSERT_EQ(tree_->QueryInterface(IID_PPV_ARGS(&all)), S_OK);
    EXPECT_EQ(all->get_Source(number, &cited), S_OK);
}

TEST_F(SourcePanesOnKennedy, SourceFieldModeCommandsAreSharedByTheProcess) {
    CSourceDlg& field = add_Field();
    CSourceDlg& other = add_Field();
    auto checked = [](CSourceDlg& pane, UINT command) {
        ui::CmdUI state;
        pane.commands().update(command, state);
        return state.check != 0;
    };
    EXPECT_TRUE(checked(other, CSourceDlg::kCompact));
    // The command goes to one field and its mark is read at the other, then the switch back runs
    // the opposite way. A mode kept in the pane would fail in either direction.
    ASSERT_TRUE(field.commands().execute(CSourceDlg::kExtended));
    EXPECT_FALSE(tavdlgx::is_CompactSources());
    EXPECT_TRUE(checked(other, CSourceDlg::kExtended));
    EXPECT_FALSE(checked(other, CSourceDlg::kCompact));
    ASSERT_TRUE(other.commands().execute(CSourceDlg::kCompact));
    EXPECT_TRUE(checked(field, CSourceDlg::kCompact));
}

TEST_F(SourcePanesOnKennedy, SourceFieldNewOpensTheSimpleFrameWhenCompactElseAsksFirst) {
    const ComPtr<ISourceable> citing = citations_Of(tree_, 6, 1);
    ASSERT_TRUE(citing);
    ISourceable* sources = citing.Get();
    CSourceDlg& field = add_Field();
    ASSERT_EQ(field.set_Objects(sources, tree_), S_OK);
    const std::u16string before = text_Of(sources);
    ComPtr<ISourceable> all;
    ASSERT_EQ(tree_->QueryInterface(IID_PPV_ARGS(&all)), S_OK);
    // Both the person's text and the whole file's text are kept, because a new source could turn
    // up in the file without being cited by the person.
    const std::u16string register_before = text_Of(all.Get());
    // Compact (the start value): the object's own dialog, which is the simple source frame.
    {
        // The script must be set up before the command, since execute does not return until the
        // modal frame has closed. The checks inside are EXPECTs because the callback returns a
        // value.
        ui::testing::ExpectModal<CSourceFrameDlg> script(
            [&](CSourceFrameDlg& d) {
                EXPECT_EQ(std::u16string(d.get_ClassKeyText()), u"EditSimpleSrcDlg");
                ui::testing::click(d.wx(), IDCANCEL);
                return -1;
            },
            ui::testing::ModalMode::live);
        EXPECT_TRUE(field.commands().execute(CSourceDlg::kNew));
    }
    EXPECT_FALSE(field.source_Handler().get_ConfigureNew());
    EXPECT_EQ(text_Of(sources), before);
    // Extended: the question first; No creates nothing.
    g_asked.clear();
    g_answer = 7;  // No
    // The real box is put back straight after the one call that needs the script, before the
    // results are examined.
    const auto old = CSourceHandler::set_QuestionBox(&scripted_Box);
    tavdlgx::set_CompactSources(false);
    EXPECT_EQ(field.new_Citation(sources), S_OK);
    CSourceHandler::set_QuestionBox(old);
    // The whole list is compared, so a second question fails the test just as another id does.
    EXPECT_EQ(g_asked, std::vector<UINT>{4616});
    // The handler's flag follows the mode of the latest run: false after the compact one above,
    // true after the extended one, even though the answer was No.
    EXPECT_TRUE(field.source_Handler().get_ConfigureNew());
    EXPECT_EQ(text_Of(sources), before);
    EXPECT_EQ(text_Of(all.Get()), register_before);
}

}  // namespace

// ---- tests of the frames and panes beyond the source field

namespace {

// The tree used as a container, so cited_Sources gives the sources of the whole file. The result
// is null if the tree lacks the interface.
ComPtr<ISourceable> tree_Sources(IFamilyTree* tree) {
    ComPtr<ISourceable> all;
    tree->QueryInterface(IID_PPV_ARGS(&all));
    return all;
}

// The first source of the family file whose text field holds a text, and one without a text field.
ComPtr<ISource> source_With(IFamilyTree* tree, bool withText) {
    for (const ComPtr<ISource>& source : cited_Sources(tree_Sources(tree).Get())) {
        ComPtr<ICitation> field;
        // Asks for S_OK exactly and a non-null field. A source whose text field exists but is
        // empty therefore matches neither request: it has no text for true, and it has a field for
        // false.
        const bool has = source->get_Citation(0, &field) == S_OK && field;
        ComPtr<IText> text;
        const char16_t* value = nullptr;
        if (has && SUCCEEDED(field.As(&text))) text->get_Text(&value);
        if (withText ? (value && *value) : !has) return source;
    }
    return nullptr;
}

// Asks for field 2 and creates it when absent, so the call can change the source. The source must
// not be null, while a field that is no publication gives null.
ComPtr<IPublication> publication_Of(ISource* source) {
    ComPtr<ICitation> field;
    ComPtr<IPublication> publication;
    if (SUCCEEDED(source->get_or_create_Citation(2, &field)) && field) field.As(&publication);
    return publication;
}

// Goes through the COM face to the C++ object behind it; null means that the control hosts nothing
// or a pane of another class. The pointer carries no reference, so it is good only while the host
// keeps its pane.
template <class Pane>
Pane* hosted_Pane(CEditDlg& dialog, int control) {
    auto edit = hosted_Face<IEditDialog>(dialog, control);
    return dynamic_cast<Pane*>(edit.Get());
}

}  // namespace

TEST_F(SourcePanesOnKennedy, CompactSourcesOpenTheSimpleFrameOnTheFirstSource) {
    const ComPtr<ISourceable> citing = citations_Of(tree_, 7, 2);
    ASSERT_TRUE(citing);
    ISourceable* sources = citing.Get();
    // front() needs a non-empty list, which the two citations prepared above provide.
    const ComPtr<ISource> first = cited_Sources(sources).front();
    {
        ui::testing::ExpectModal<CSourceFrameDlg> script(
            [&](CSourceFrameDlg& d) {
                EXPECT_EQ(std::u16string(d.get_ClassKeyText()), u"EditSimpleSrcDlg");
                auto* pane = hosted_Pane<CSimpleSrcDlg>(d, 8681);
                EXPECT_TRUE(pane && pane->source() == first.Get());
                ui::testing::click(d.wx(), IDCANCEL);
                return -1;
            },
            ui::testing::ModalMode::live);
        // Cancelling the frame comes back as E_FAIL. The tests that end with OK expect S_OK.
        EXPECT_EQ(ConfigureObjectW(com::iid_of<ISourceable>, sources, tree_, 0, nullptr), E_FAIL);
    }
    // An object that cites no sources has none to open.
    auto bare = com::make_object<CBareObject>();
    EXPECT_EQ(ConfigureObjectW(com::iid_of<ISourceable>, bare.Get(), tree_, 0, nullptr), E_INVALIDARG);
}

TEST_F(SourcePanesOnKennedy, CompactSourcesCiteANewTextlessSourceWhenThereIsNone) {
    const ComPtr<ISourceable> empty = citations_Of(tree_, 8, 0);
    ASSERT_TRUE(empty);
    const std::size_t before = cited_Sources(tree_Sources(tree_).Get()).size();
    g_answer = 6;
    // The box is scripted so that any question on the way gets an answer without stopping the run.
    // Which questions come is not checked here.
    const auto old = CSourceHandler::set_QuestionBox(&scripted_Box);
    // Held outside the callback, because the frame and its pane are gone once ConfigureObjectW
    // returns. The reference keeps the source for the checks below.
    ComPtr<ISource> shown;
    {
        ui::testing::ExpectModal<CSourceFrameDlg> script(
            [&](CSourceFrameDlg& d) {
                if (auto* pane = hosted_Pane<CSimpleSrcDlg>(d, 8681)) shown = pane->source();
                ui::testing::click(d.wx(), IDCANCEL);
                return -1;
            },
            ui::testing::ModalMode::live);
        ConfigureObjectW(com::iid_of<ISourceable>, empty.Get(), tree_, 0, nullptr);
    }
    CSourceHandler::set_QuestionBox(old);
    ASSERT_TRUE(shown);
    // Cited by the object and kept by the family file, even though the frame was cancelled; no text.
    const auto cited = cited_Sources(empty.Get());
    ASSERT_EQ(cited.size(), 1u);
    EXPECT_EQ(cited.front().Get(), shown.Get());
    // Exactly one more than before, so neither a forgotten nor a doubled source passes.
    EXPECT_EQ(cited_Sources(tree_Sources(tree_).Get()).size(), before + 1);
    ComPtr<ICitation> field;
    ComPtr<IText> text;
    const char16_t* value = nullptr;
    // S_OK means that the text field exists and is merely empty, unlike a source that has no text
    // field at all.
    ASSERT_EQ(shown->get_Citation(0, &field), S_OK);
    ASSERT_EQ(field.As(&text), S_OK);
    text->get_Text(&value);
    EXPECT_EQ(text::view(value), u"");
}

TEST_F(SourcePanesOnKennedy, ExtendedSourcesOpenTheCitationsFrameWhoseEditorFollowsTheList) {
    // Must come before ConfigureObjectW, because the frame builds its editor pane while it opens.
    ProbeKind editor(35);
    // With the switch off, the same entry point opens the citations frame in place of the simple
    // one. TearDown turns it on again.
    tavdlgx::set_CompactSources(false);
    const ComPtr<ISourceable> citing = citations_Of(tree_, 9, 3);
    ASSERT_TRUE(citing);
    ISourceable* sources = citing.Get();
    const auto cited = cited_Sources(sources);
    ui::testing::ExpectModal<CSourceFrameDlg> script(
        [&](CSourceFrameDlg& d) {
            EXPECT_EQ(std::u16string(d.get_ClassKeyText()), u"EditSourceableDlg");
            auto* citations = hosted_Pane<CSourceableDlg>(d, 8352);
            EXPECT_TRUE(citations);
            auto* list = citations ? hosted_Pane<CSourceListDlg>(*citations, CSourceableDlg::kList) : nullptr;
            EXPECT_TRUE(list);
            // A failed EXPECT does not stop the callback, so the pointers are tested again before
            // they are used.
            if (list && CProbePane::last()) {
                EXPECT_EQ(list->item_Count(), cited.size());
                // The list's selection is what the editor shows; a selection no longer cited empties it.
                list->select_Source(cited.back().Get());
                EXPECT_EQ(CProbePane::last()->shown.Get(), static_cast<IUnknown*>(cited.back().Get()));
                // Removes the source that is selected: three entries become two, and the editor,
                // which showed just that source, has to be handed null.
                list->remove_Citation(cited.back().Get());
                EXPECT_EQ(list->item_Count(), cited.size() - 1);
                EXPECT_EQ(CProbePane::last()->shown.Get(), nullptr);
                // Cites the source again, so the frame is drawn and confirmed with three citations
                // as at the start.
                sources->add_Source(cited.back().Get());
            }
            EXPECT_TRUE(ui::testing::check_Layout(d.wx()));
            d.wx()->Refresh();
            d.wx()->Update();
            ui::testing::pump();
            ui::testing::screenshot(d.wx(), "source_citations_frame");
            ui::testing::click(d.wx(), IDOK);
            return -1;
        },
        ui::testing::ModalMode::live);
    EXPECT_EQ(ConfigureObjectW(com::iid_of<ISourceable>, sources, tree_, 0, nullptr), S_OK);
}

TEST_F(SourcePanesOnKennedy, PublicationFrameStaysOpenWhileItsPaneRefusesToApply) {
    ProbeKind pane(39);
    // One refusal for two clicks on OK: the first meets E_FAIL and the frame stays, the second
    // finds the count at 0 and closes it.
    CProbePane::refusals = 1;
    ComPtr<IPublication> publication = publication_Of(source_With(tree_, true).Get());
    ASSERT_TRUE(publication);
    int clicks = 0;
    ui::testing::ExpectModal<CSourceFrameDlg> script(
        [&](CSourceFrameDlg& d) {
            const wxRect shown = d.wx()->GetScreenRect();
            // wxDisplay gives wxNOT_FOUND for a window on no display. The first display is taken
            // then, since that value is no valid index.
            const int display = wxDisplay::GetFromWindow(d.wx());
            const wxRect area = wxDisplay(display == wxNOT_FOUND ? 0u : unsigned(display)).GetClientArea();
            // The first run nearly fills the work area.
            EXPECT_NEAR(shown.GetHeight(), area.GetHeight() * 95 / 100, 2);
            EXPECT_TRUE(ui::testing::check_Layout(d.wx()));
            d.wx()->Refresh();
            d.wx()->Update();
            ui::testing::pump();
            ui::testing::screenshot(d.wx(), "publication_frame");
            ui::testing::click(d.wx(), IDOK);
            ++clicks;
            EXPECT_TRUE(d.wx()->IsShown());
            ui::testing::click(d.wx(), IDOK);
            ++clicks;
            return -1;
        },
        ui::testing::ModalMode::live);
    EXPECT_EQ(ConfigureObjectW(com::iid_of<IPublication>, publication.Get(), tree_, 0, nullptr), S_OK);
    // Checked after the call, which proves that the script ran past the refused click and did not
    // end early.
    EXPECT_EQ(clicks, 2);
    CProbePane::refusals = 0;
}

TEST_F(SourcePanesOnKennedy, SourceFrameClosesOnOkWithoutApplyingItsLivePane) {
    ProbeKind editor(35);
    // The refusal serves as a detector. Applying the pane would use it up, so finding it still at
    // 1 afterwards shows that OK left the pane alone.
    CProbePane::refusals = 1;
    ComPtr<ISource> source = source_With(tree_, true);
    ui::testing::ExpectModal<CSourceFrameDlg> script(
        [&](CSourceFrameDlg& d) {
            EXPECT_EQ(std::u16string(d.get_ClassKeyText()), u"EditSrcDlg");
            EXPECT_EQ(CProbePane::last() ? CProbePane::last()->shown.Get() : nullptr,
                      static_cast<IUnknown*>(source.Get()));
            ui::testing::click(d.wx(), IDOK);
            return -1;
        },
        ui::testing::ModalMode::live);
    EXPECT_EQ(ConfigureObjectW(com::iid_of<ISource>, source.Get(), tree_, 0, nullptr), S_OK);
    // The editor pane changes the source at once: OK applies nothing.
    EXPECT_EQ(CProbePane::refusals, 1);
    CProbePane::refusals = 0;
}

TEST_F(SourcePanesOnKennedy, SimpleSourcePaneLoadsAndAppliesTheTextAndPublicationFields) {
    // The pictures pane lays itself out in its own tests; here the form's own layout is checked.
    ProbeKind date(1), images(2);
    ComPtr<ISource> source = source_With(tree_, true);
    ASSERT_TRUE(source);
    auto& pane = add_Pane<CSimpleSrcDlg>(kSimpleSourceTemplate, {600, 200});
    // Fetched through its control, because two probes are hosted and last() would give the one
    // built later, whichever kind that is.
    auto* dateProbe = hosted_Pane<CProbePane>(pane, CSimpleSrcDlg::kDate);
    ASSERT_TRUE(dateProbe);
    // Without a source there is nothing to attach to; the command comes on once set_Objects has
    // delivered one.
    EXPECT_FALSE(enabled_In(pane, CSimpleSrcDlg::kAttachments));
    ASSERT_EQ(pane.set_Objects(source.Get(), tree_), S_OK);
    EXPECT_TRUE(enabled_In(pane, CSimpleSrcDlg::kAttachments));
    ComPtr<ICitation> field;
    ComPtr<IText> text;
    ASSERT_EQ(source->get_Citation(0, &field), S_OK);
    ASSERT_EQ(field.As(&text), S_OK);
    const char16_t* stored = nullptr;
    text->get_Text(&stored);
    EXPECT_EQ(ui::get_WindowText(pane.GetDlgItem(CSimpleSrcDlg::kText)), text::view(stored));
    // The source text's lines widen the form (a multi-line field wants its longest line).
    pane.wx()->SetSize(pane.wx()->GetBestSize());
    ui::testing::pump();
    EXPECT_TRUE(ui::testing::check_Layout(pane.wx()));
    ui::testing::screenshot(frame_, "simple_source_kennedy");

    // A refusing date pane stops apply before anything is written.
    ASSERT_TRUE(ui::testing::type(pane.wx(), CSimpleSrcDlg::kText, "Kirchenbuch St. Stephan"));
    ASSERT_TRUE(ui::testing::type(pane.wx(), CSimpleSrcDlg::kPages, "12-14"));
    // Only the first apply is refused. The second writes the same typed text without new input,
    // which shows that a refused apply leaves the form's entries in place.
    CProbePane::refusals = 1;
    EXPECT_EQ(pane.apply_All(nullptr), E_FAIL);
    text->get_Text(&stored);
    EXPECT_NE(text::view(stored), u"Kirchenbuch St. Stephan");
    EXPECT_EQ(pane.apply_All(nullptr), S_OK);
    text->get_Text(&stored);
    EXPECT_EQ(text::view(stored), u"Kirchenbuch St. Stephan");
    const char16_t* pages = nullptr;
    // The page numbers go into the source's publication field and not into the source itself, so
    // they are read back from there.
    publication_Of(source.Get())->get_Page(&pages);
    EXPECT_EQ(text::view(pages), u"12-14");

    // Reset empties the form; a source without a text field gets an empty one.
    EXPECT_EQ(pane.reset(), S_OK);
    EXPECT_EQ(ui::get_WindowText(pane.GetDlgItem(CSimpleSrcDlg::kPages)), u"");
    // Reset lets go of the source as well as the texts, so a later apply has no former source to
    // write to.
    EXPECT_EQ(pane.source(), nullptr);
    ComPtr<ISource> bare = source_With(tree_, false);
    ASSERT_TRUE(bare);
    EXPECT_EQ(pane.set_Objects(bare.Get(), tree_), S_OK);
    // The field is there right after loading, with no apply in between. From now on
    // source_With(tree_, false) passes over this source, because it has a text field.
    EXPECT_EQ(bare->get_Citation(0, &field), S_OK);
    EXPECT_EQ(ui::get_WindowText(pane.GetDlgItem(CSimpleSrcDlg::kText)), u"");
}

TEST_F(SourcePanesOnKennedy, SourceListCountsFollowsNumbersAndHonoursReadOnly) {
    const ComPtr<ISourceable> citing = citations_Of(tree_, 10, 3);
    ASSERT_TRUE(citing);
    ISourceable* sources = citing.Get();
    const auto cited = cited_Sources(sources);
    auto& list = add_Pane<CSourceListDlg>(kSourceListTemplate, {300, 120});
    ASSERT_EQ(list.set_Objects(sources, tree_), S_OK);
    EXPECT_EQ(list.item_Count(), cited.size());
    EXPECT_EQ(ui::get_WindowText(list.GetDlgItem(CSourceListDlg::kCount)),
              text::widen(std::to_string(cited.size())) + u" Quellen");
    // A source only moves the selection.
    EXPECT_EQ(list.set_Objects(cited.back().Get(), nullptr), S_OK);
    // The container stays the person's citations, so the pane tells the two kinds of object apart
    // and does not take the source for a new container.
    EXPECT_EQ(list.container(), sources);
    ComPtr<ISource> selected;
    ASSERT_EQ(list.get_Selected(&selected), S_OK);
    EXPECT_EQ(selected.Get(), cited.back().Get());
    // Citing a number already cited keeps one entry.
    ComPtr<ISourceNotify> notify;
    ASSERT_EQ(list.QueryInterface(IID_PPV_ARGS(&notify)), S_OK);
    // This source is cited already, so the count must still be three after the list has been told
    // to start over.
    sources->add_Source(cited.front().Get());
    notify->OnSourcesReset(sources);
    EXPECT_EQ(list.item_Count(), cited.size());
    EXPECT_TRUE(ui::testing::check_Layout(list.wx()));

    // In this mode the four editing commands are off, yet reset stays on. The refusal is not left
    // to the buttons: remove_Citation called directly gives E_INVALIDARG too.
    ASSERT_EQ(list.set_Mode(0x100), S_OK);
    for (UINT command :
         {CSourceListDlg::kNew, CSourceListDlg::kFind, CSourceListDlg::kEdit, CSourceListDlg::kDelete})
        EXPECT_FALSE(enabled_In(list, command)) << command;
    EXPECT_TRUE(enabled_In(list, CSourceListDlg::kReset));
    EXPECT_EQ(list.remove_Citation(cited.front().Get()), E_INVALIDARG);

    // One source and none: the counter's word follows the number.
    auto& other = add_Pane<CSourceListDlg>(kSourceListTemplate, {300, 60});
    const ComPtr<ISourceable> single = citations_Of(tree_, 11, 1);
    ASSERT_EQ(other.set_Objects(single.Get(), tree_), S_OK);
    EXPECT_EQ(ui::get_WindowText(other.GetDlgItem(CSourceListDlg::kCount)), u"1 Quelle");
    // Reset here empties the container itself, not just the display. The count goes from 1 to 0,
    // and zero takes the plural word.
    ASSERT_TRUE(other.commands().execute(CSourceListDlg::kReset));
    EXPECT_EQ(single->is_Empty(), S_OK);
    EXPECT_EQ(ui::get_WindowText(other.GetDlgItem(CSourceListDlg::kCount)), u"0 Quellen");
}

TEST_F(SourcePanesOnKennedy, PublicationPaneComparesExactlyAndWritesOnlyAfterItsPanes) {
    ProbeKind date(1), images(2), address(5);
    ComPtr<IPublication> publication = publication_Of(source_With(tree_, true).Get());
    ASSERT_TRUE(publication);
    // Fixed start values, since the publication belongs to the shared tree and may carry what
    // another test wrote.
    publication->put_Title(u"Boston Globe");
    publication->put_Edition(u"");
    auto& pane = add_Pane<CPublicationDlg>(kPublicationTemplate, {500, 220});
    ASSERT_EQ(pane.set_Objects(publication.Get(), tree_), S_OK);
    EXPECT_EQ(ui::get_WindowText(pane.GetDlgItem(CPublicationDlg::kTitle)), u"Boston Globe");
    EXPECT_NE(pane.is_Modified(), S_OK);
    auto* edition = dynamic_cast<wxTextCtrl*>(ui::window_Of(pane.GetDlgItem(CPublicationDlg::kEdition)));
    ASSERT_TRUE(edition);
    // wxTextCtrl draws a hint only while the field is empty, which the cleared edition allows.
    EXPECT_EQ(ui::from_Wx(edition->GetHint()), text::view(load_String(4651)));
    EXPECT_TRUE(ui::testing::check_Layout(pane.wx()));
    ui::testing::screenshot(frame_, "publication_pane_kennedy");

    // Differs from the stored title in the case of one letter, so a comparison that ignores case
    // would report no change.
    ASSERT_TRUE(ui::testing::type(pane.wx(), CPublicationDlg::kTitle, "Boston globe"));
    EXPECT_EQ(pane.is_Modified(), S_OK);
    ASSERT_TRUE(ui::testing::type(pane.wx(), CPublicationDlg::kSeries, "Nr. 7"));
    // The three hosted probes share this one refusal. The first one asked stops the apply, and the
    // stored title read below must still be the old one.
    CProbePane::refusals = 1;
    EXPECT_EQ(pane.apply_All(nullptr), E_FAIL);
    const char16_t* title = nullptr;
    publication->get_Title(&title);
    EXPECT_EQ(text::view(title), u"Boston Globe");
    EXPECT_EQ(pane.apply_All(nullptr), S_OK);
    publication->get_Title(&title);
    EXPECT_EQ(text::view(title), u"Boston globe");
    const char16_t* series = nullptr;
    publication->get_Series(&series);
    EXPECT_EQ(text::view(series), u"Nr. 7");
    // After the write, form and publication agree again, so the pane no longer counts as changed.
    EXPECT_NE(pane.is_Modified(), S_OK);
}

TEST_F(SourcePanesOnKennedy, UserPaneWritesTheNameAfterTheAddress) {
    ProbeKind address(5);
    ComPtr<IPublication> publication = publication_Of(source_With(tree_, true).Get());
    ComPtr<IUser> user;
    ASSERT_EQ(publication->get_Editor(&user), S_OK);
    user->put_Name(u"Ann Arbor Press");
    auto& pane = add_Pane<CUserDlg>(kUserTemplate, {300, 120});
    ASSERT_EQ(pane.set_Objects(user.Get(), publication.Get()), S_OK);
    EXPECT_EQ(ui::get_WindowText(pane.GetDlgItem(CUserDlg::kName)), u"Ann Arbor Press");
    EXPECT_TRUE(ui::testing::check_Layout(pane.wx()));
    ui::testing::screenshot(frame_, "user_pane_kennedy");
    ASSERT_TRUE(ui::testing::type(pane.wx(), CUserDlg::kName, "Beacon Press"));
    EXPECT_EQ(pane.is_Modified(), S_OK);
    // Typing the stored name again ends the modified state. The pane compares with the user's name
    // and does not just remember that something was typed.
    ASSERT_TRUE(ui::testing::type(pane.wx(), CUserDlg::kName, "Ann Arbor Press"));
    EXPECT_NE(pane.is_Modified(), S_OK);
    ASSERT_TRUE(ui::testing::type(pane.wx(), CUserDlg::kName, "Beacon Press"));
    // The address probe refuses once, so the name must still be the old one after the first apply.
    // It is written by the second, when the address has gone through.
    CProbePane::refusals = 1;
    pane.apply_All(nullptr);
    const char16_t* name = nullptr;
    user->get_Name(&name);
    EXPECT_EQ(text::view(name), u"Ann Arbor Press");
    EXPECT_EQ(pane.apply_All(nullptr), S_OK);
    user->get_Name(&name);
    EXPECT_EQ(text::view(name), u"Beacon Press");
    // An object that is no user: the name stays, greyed.
    auto bare = com::make_object<CBareObject>();
    // The object is refused but the name typed last stays visible. This differs from the source
    // field, which falls back to its placeholder.
    pane.set_Objects(bare.Get(), nullptr);
    EXPECT_EQ(ui::get_WindowText(pane.GetDlgItem(CUserDlg::kName)), u"Beacon Press");
    EXPECT_FALSE(ui::window_Of(pane.GetDlgItem(CUserDlg::kName))->IsEnabled());
}

TEST_F(SourcePanesOnKennedy, PublisherPaneWritesThePersonShownOnApply) {
    ProbeKind info(32), note(42);
    ComPtr<ISource> source = source_With(tree_, true);
    ComPtr<ICitation> field;
    ComPtr<IPublisher> publisher;
    // Field 3 is created when the source has none, so the test does not depend on the file naming
    // a publisher.
    ASSERT_EQ(source->get_or_create_Citation(3, &field), S_OK);
    ASSERT_EQ(field.As(&publisher), S_OK);
    // Tall enough for the person's name down the side: the frame may or may not have stretched its only
    // child over its client area by the time the layout is checked.
    auto& pane = add_Pane<CPublisherDlg>(kPublisherTemplate, {400, 280});
    ASSERT_EQ(pane.set_Objects(publisher.Get(), tree_), S_OK);
    // Without a person it counts as changed; applying it sets no person.
    EXPECT_EQ(pane.is_Modified(), S_OK);
    EXPECT_FALSE(enabled_In(pane, CPublisherDlg::kRemovePerson));
    auto* infoProbe = hosted_Pane<CProbePane>(pane, CPublisherDlg::kInfo);
    ASSERT_TRUE(infoProbe);
    int mode = 0;
    EXPECT_EQ(infoProbe->get_Mode(&mode), S_OK);
    // The mask asks for the bits 0x800, 0x200 and 0x100 together and lets other bits be set as
    // well.
    EXPECT_EQ(mode & 0xB00, 0xB00);

    ComPtr<IPerson> person;
    ComPtr<IPersonManager> manager;
    ComPtr<IObjectCollection> all;
    ComPtr<IUnknown> item;
    ASSERT_EQ(tree_->QueryInterface(IID_PPV_ARGS(&manager)), S_OK);
    ASSERT_EQ(manager->get_Persons(&all), S_OK);
    // The index counts from 1. This person is not one of those whose citations the other tests
    // rewrite.
    ASSERT_EQ(all->get_Item(1, &item), S_OK);
    ASSERT_EQ(item.As(&person), S_OK);
    // Changes the pane alone: the hosted info pane gets the person at once, the publisher not
    // before apply_All.
    pane.show_Person(person.Get());
    EXPECT_EQ(infoProbe->shown.Get(), static_cast<IUnknown*>(person.Get()));
    EXPECT_TRUE(ui::testing::check_Layout(pane.wx()));
    ui::testing::screenshot(frame_, "publisher_pane_kennedy");
    EXPECT_EQ(pane.apply_All(nullptr), S_OK);
    ComPtr<IPerson> stored;
    publisher->get_Person(&stored);
    // Compares pointers, so the publisher must hand back the very person object that was shown.
    EXPECT_EQ(stored.Get(), person.Get());
    EXPECT_NE(pane.is_Modified(), S_OK);
    // "Person löschen", then apply: the publisher has no person.
    ASSERT_TRUE(pane.commands().execute(CPublisherDlg::kRemovePerson));
    EXPECT_EQ(pane.is_Modified(), S_OK);
    EXPECT_EQ(pane.apply_All(nullptr), S_OK);
    // Cleared before it is reused, so the former person cannot be left over and mistaken for the
    // answer.
    stored = nullptr;
    publisher->get_Person(&stored);
    EXPECT_EQ(stored.Get(), nullptr);
}
