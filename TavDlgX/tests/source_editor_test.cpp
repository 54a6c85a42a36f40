// The source editor pane (kind 35), the dialogs of a new source and of a field's kind, and the source search
// (kind 38 in "Quelle auswählen"), over sources made in kennedy.ged.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include <wx/checkbox.h>
#include <wx/frame.h>
#include <wx/textctrl.h>
#include <wx/treectrl.h>

#include "TavCore/foundation/module/ConfigureAnswer.h"
#include "TavDlgX/app/DlgXModule.h"
#include "TavDlgX/entry/ObjectEntryPoints.h"
#include "TavDlgX/fields/CTextInDlg.h"
#include "TavDlgX/sourceeditor/CEditSourceDlg.h"
#include "TavDlgX/sourceeditor/CEditSourceShortDlg.h"
#include "TavDlgX/sourceeditor/CFindSrc.h"
#include "TavDlgX/sourceeditor/CFindSrcDlg.h"
#include "TavDlgX/sourceeditor/CNewSourceDlg.h"
#include "TavDlgX/sources/CSourceHandler.h"
#include "TavDlgX/sources/CSourceListDlg.h"
#include "TavDlgX/tests/library_texts.h"
#include "model/ICitation.h"
#include "model/ICitationList.h"
#include "model/IDocumentFile.h"
#include "model/IEnumCitations.h"
#include "model/IFamilyTree.h"
#include "model/IObjectFactory.h"
#include "model/ISelection.h"
#include "model/ISource.h"
#include "model/ISourceCreator.h"
#include "model/ISourceSearch.h"
#include "model/ISourceable.h"
#include "model/IText.h"
#include "platform/com/ComObject.h"
#include "platform/com/EnumCursor.h"
#include "platform/text/text.h"
#include "platform/ui/Hwnd.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/WxText.h"
#include "platform/ui/testing/Layout.h"
#include "platform/ui/testing/harness.h"
#include "platform/ui/testing/testing.h"
#include "streams/stringable.h"

// Drives the source editor pane and its dialogs the way a user would and then checks the objects
// behind them. The family tree is opened once for the whole suite, and the tests add their own
// sources to it, so what one test makes can be met by a later one. A modal dialog is answered by a
// script that must be in place before the call that opens the dialog; it types, clicks and checks
// while the dialog is live. Afterwards the results are read from the creator, the search object or
// the source itself, not from the closed dialog.
extern "C" HRESULT CreateFamilyTreeW(IFamilyTree** out);

namespace {

// A missing file and any failed step give the same null, which SetUp turns into a skipped test.
ComPtr<IFamilyTree> open_Kennedy() {
    const std::string file = std::string(TAV_TESTDATA) + "/gedcom/kennedy.ged";
    ComPtr<IFamilyTree> tree;
    if (!std::filesystem::exists(file) || FAILED(CreateFamilyTreeW(&tree))) return nullptr;
    // The file is opened through another interface of the tree itself, so the tree returned at the
    // end is the one that holds the document.
    ComPtr<IDocumentFile> document;
    if (FAILED(tree.As(&document)) || FAILED(document->FileOpen(text::from_Utf8(file).c_str(), nullptr)))
        return nullptr;
    return tree;
}

// The text is copied, so it can be compared after the object has changed. A null object, or one
// without IStringable, leaves the pointer null and is meant to give an empty string.
std::u16string text_Of(IUnknown* object) {
    ComPtr<IStringable> stringable;
    const char16_t* text = nullptr;
    if (object && SUCCEEDED(object->QueryInterface(IID_PPV_ARGS(&stringable)))) stringable->get_String(&text);
    return std::u16string(text::view(text));
}

// Expected captions are loaded by their ids, which keeps the checks independent of the wording in
// the resources.
std::u16string loaded(UINT id) {
    return std::u16string(text::view(load_String(id)));
}

std::u16string shown(CEditDlg& dialog, int id) {
    return ui::get_WindowText(dialog.GetDlgItem(id));
}

// Runs the dialog's own update handler on a state made here and reads what it decided. The button
// on the screen is not consulted, so commands without a button can be tested too.
bool enabled_In(CEditDlg& dialog, UINT command) {
    ui::CmdUI state;
    state.id = command;
    dialog.commands().update(command, state);
    return state.enabled;
}

// A new source of the tree with a text field per text, in order.
ComPtr<ISource> new_Source(IFamilyTree* tree, std::initializer_list<const char16_t*> texts) {
    // Id 0 stands for no existing source: the tree answers it with a new one. In the same way
    // new_Citation(0) below makes a field of the kind that carries a text.
    ComPtr<ISourceable> all;
    ComPtr<ISource> source;
    if (FAILED(tree->QueryInterface(IID_PPV_ARGS(&all))) || FAILED(all->get_Source(0, &source)) || !source)
        return nullptr;
    for (const char16_t* value : texts) {
        ComPtr<ICitation> field;
        ComPtr<IText> text;
        if (FAILED(source->new_Citation(0, &field)) || FAILED(field.As(&text))) return nullptr;
        text->put_Text(value);
    }
    return source;
}

// The contents of the source's own fields, in order.
std::vector<std::u16string> own_Texts(ISource* source) {
    std::vector<std::u16string> texts;
    // These are the source's own fields. The inherited ones come in addition with
    // get_AllCitations, which the editor test uses.
    ComPtr<ICitationList> fields;
    if (FAILED(source->get_Citations(&fields))) return texts;
    for (com::CursorOf<ICitationList> cursor(fields.Get()); !cursor.at_End(); cursor.advance())
        texts.push_back(text_Of(cursor.get()));
    return texts;
}

// The answer of create_Object is not passed on; the callers check the returned pointer for null
// instead.
ComPtr<IUnknown> made_ByTree(IFamilyTree* tree, REFIID clsid) {
    ComPtr<IObjectFactory> factory;
    ComPtr<IUnknown> made;
    if (SUCCEEDED(tree->QueryInterface(IID_PPV_ARGS(&factory)))) factory->create_Object(clsid, &made);
    return made;
}

// The questions of the source handler: answered Yes.
int answer_Yes(IMessageNotify*, HWND, DWORD, UINT, ...) {
    return IDYES;
}

// An object that is neither a creator nor a search.
class CBareObject final : public com::ComObject<IStringable> {
public:
    HRESULT get_String(const char16_t** text) override {
        *text = u"bare";
        return S_OK;
    }
};

// Finds the pane hosted in a control of the dialog, as its concrete class. The result is null when
// the control has no such object or it is of another class. The pointer carries no reference: the
// one taken here ends with the function, so the pane may be used only while its dialog lives.
template <class Pane>
Pane* hosted_Pane(CEditDlg& dialog, int control) {
    ComPtr<IEditDialog> edit;
    dialog.query_Control(dialog.GetDlgItem(control), com::iid_of<IEditDialog>, com::void_pp(&edit));
    return dynamic_cast<Pane*>(edit.Get());
}

// Two lifetimes meet here: the library and the tree last for the whole suite, the frame and the
// pane for a single test.
class SourceEditorOnKennedy : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The library is entered before the tree is opened, and the teardown goes the opposite
        // way.
        entered_ = dlgxtest::enter_Library();
        // The static pointer owns one reference. It is given back in TearDownTestSuite while the
        // library is still entered, which a static smart pointer would do only at the end of the
        // program.
        tree_ = open_Kennedy().Detach();
    }
    static void TearDownTestSuite() {
        if (tree_) tree_->Release();
        tree_ = nullptr;
        if (entered_) ui::ModuleApp::exit_All();
    }
    void SetUp() override {
        // The skip returns before the frame exists, yet TearDown still runs; that is why it checks
        // each pointer before using it.
        if (!tree_) GTEST_SKIP() << "no kennedy.ged";
        frame_ = new wxFrame(nullptr, wxID_ANY, "source editor", wxPoint(0, 0), wxSize(600, 600));
        frame_->Show();
    }
    void TearDown() override {
        // The pane's window is a child of the frame and has to go first. The frame's Destroy only
        // schedules its deletion, so the queue is pumped at the end to carry it out.
        if (pane_) pane_->DestroyWindow();
        pane_.reset();
        if (frame_) frame_->Destroy();
        ui::testing::pump();
    }

    // Creates the pane without a source; the tests give it one with set_Objects. The reference
    // stays good until TearDown or a second call, which replaces the pane.
    CEditSourceDlg& add_Editor() {
        pane_ = std::make_unique<CEditSourceDlg>(nullptr);
        EXPECT_TRUE(pane_->Create(kEditSourceTemplate, ui::hwnd_Of(frame_)));
        pane_->wx()->SetSize(0, 0, 420, 360);
        ui::testing::pump();
        return *pane_;
    }

    static inline bool entered_ = false;
    static inline IFamilyTree* tree_ = nullptr;
    wxFrame* frame_ = nullptr;
    std::unique_ptr<CEditSourceDlg> pane_;
};

// ---- "Neue Quelle anlegen" and "Neue Quellenangabe"

TEST_F(SourceEditorOnKennedy, NewSourceDialogHandsTheTypedTextToTheCreator) {
    // This one creator serves all three dialogs below, so each opens with the text the previous
    // one left.
    const ComPtr<IUnknown> made = made_ByTree(tree_, CLSID_NewSource);
    ComPtr<ISourceCreator> creator;
    ASSERT_TRUE(made && SUCCEEDED(made.As(&creator)));
    {
        // The block limits the script to this one dialog. It must exist before ConfigureObjectW,
        // which does not return until the dialog has closed.
        ui::testing::ExpectModal<CEditSourceShortDlg> script(
            [&](CEditSourceShortDlg& d) {
                // The cue shows while the edit is empty and goes with the first character.
                EXPECT_EQ(d.cue().shown_Hint(), loaded(CEditSourceShortDlg::kCueText));
                EXPECT_TRUE(ui::testing::type(d.wx(), CEditSourceShortDlg::kText, "Taufbuch 1917"));
                EXPECT_TRUE(d.cue().shown_Hint().empty());
                EXPECT_TRUE(enabled_In(d, CEditSourceShortDlg::kCopy));
                EXPECT_TRUE(ui::testing::check_Layout(d.wx()));
                ui::testing::screenshot(d.wx(), "new_source_dialog");
                ui::testing::click(d.wx(), IDOK);
                // The click has already ended the dialog, so the script returns -1. Scripts that
                // give up before any click return a button's id instead.
                return -1;
            },
            ui::testing::ModalMode::live);
        EXPECT_EQ(ConfigureObjectW(IID_ISourceCreator, made.Get(), tree_, 0, nullptr), S_OK);
    }
    const char16_t* text = nullptr;
    ASSERT_EQ(creator->get_Text(&text), S_OK);
    EXPECT_EQ(std::u16string(text), u"Taufbuch 1917");
    // Cancel leaves the creator's text alone.
    {
        ui::testing::ExpectModal<CEditSourceShortDlg> script(
            [&](CEditSourceShortDlg& d) {
                // The dialog starts with the text the creator holds, here the one accepted the
                // first time.
                EXPECT_EQ(shown(d, CEditSourceShortDlg::kText), u"Taufbuch 1917");
                ui::testing::type(d.wx(), CEditSourceShortDlg::kText, "anders");
                ui::testing::click(d.wx(), IDCANCEL);
                return -1;
            },
            ui::testing::ModalMode::live);
        // Cancel reaches the caller as E_FAIL, which is how it tells a refused dialog from an
        // accepted one.
        EXPECT_EQ(ConfigureObjectW(IID_ISourceCreator, made.Get(), tree_, 0, nullptr), E_FAIL);
    }
    creator->get_Text(&text);
    EXPECT_EQ(std::u16string(text), u"Taufbuch 1917");
    // An empty text is set as it is, and the source made then has no text field.
    {
        ui::testing::ExpectModal<CEditSourceShortDlg> script(
            [&](CEditSourceShortDlg& d) {
                ui::testing::type(d.wx(), CEditSourceShortDlg::kText, "");
                ui::testing::click(d.wx(), IDOK);
                return -1;
            },
            ui::testing::ModalMode::live);
        // The object is null this time and the creator stands where the tree stood before. The
        // empty text must reach it all the same, as the source made below shows.
        EXPECT_EQ(ConfigureObjectW(IID_ISourceCreator, nullptr, made.Get(), 0, nullptr), S_OK);
    }
    ComPtr<ISource> source;
    ASSERT_EQ(creator->create_Source(&source), S_OK);
    ComPtr<ICitation> field;
    // Index 0 is the first field, so a failure here means that there is none at all.
    EXPECT_TRUE(FAILED(source->get_Citation(0, &field)));
    // Without a creator: refused, and no dialog.
    auto bare = com::make_object<CBareObject>();
    // No script is set up, as no dialog may open: the object is refused for its missing interface
    // first.
    EXPECT_EQ(CEditSourceShortDlg::Execute(bare.Get(), nullptr, nullptr, nullptr), E_INVALIDARG);
}

TEST_F(SourceEditorOnKennedy, KindChooserOffersTheFourKindsAndNeedsASelection) {
    // A value that no kind has, so that the 2 expected later must have been written by the dialog.
    LONG kind = 77;
    {
        ui::testing::ExpectModal<CNewSourceDlg> script(
            [&](CNewSourceDlg& d) {
                wxTreeCtrl* tree = d.tree();
                std::vector<std::u16string> names;
                wxTreeItemIdValue cookie;
                for (wxTreeItemId item = tree->GetFirstChild(tree->GetRootItem(), cookie); item.IsOk();
                     item = tree->GetNextChild(tree->GetRootItem(), cookie))
                    names.push_back(ui::from_Wx(tree->GetItemText(item)));
                // The order matters as well as the names, since the position in the tree is what
                // the caller receives.
                EXPECT_EQ(names, (std::vector<std::u16string>{loaded(4157), loaded(4161), loaded(4156),
                                                              loaded(4155)}));
                // Nothing selected: OK is disabled and does nothing.
                EXPECT_FALSE(ui::window_Of(d.GetDlgItem(IDOK))->IsEnabled());
                // Goes straight to the command, past the disabled button: the handler itself has
                // to refuse when nothing is selected.
                d.commands().execute(IDOK);
                EXPECT_TRUE(d.wx()->IsShown());
                EXPECT_TRUE(ui::testing::check_Layout(d.wx()));
                ui::testing::screenshot(d.wx(), "field_kind_dialog");
                // A double click on the publication chooses it at once.
                wxTreeItemId third = tree->GetFirstChild(tree->GetRootItem(), cookie);
                // Two siblings on from the first is the item at position 2, the value expected in
                // kind afterwards.
                third = tree->GetNextSibling(tree->GetNextSibling(third));
                // Selected before the event is sent, as with a real double click, whose first
                // click selects the item.
                tree->SelectItem(third);
                EXPECT_TRUE(ui::window_Of(d.GetDlgItem(IDOK))->IsEnabled());
                wxTreeEvent activated(wxEVT_TREE_ITEM_ACTIVATED, tree, third);
                tree->GetEventHandler()->ProcessEvent(activated);
                return -1;
            },
            ui::testing::ModalMode::live);
        EXPECT_EQ(tavdlgx::run_NewSourceDlg(nullptr, nullptr, &kind), S_OK);
    }
    EXPECT_EQ(kind, 2);
    {
        ui::testing::ExpectModal<CNewSourceDlg> script(
            [&](CNewSourceDlg& d) {
                ui::testing::click(d.wx(), IDCANCEL);
                return -1;
            },
            ui::testing::ModalMode::live);
        EXPECT_EQ(tavdlgx::run_NewSourceDlg(nullptr, nullptr, &kind), E_FAIL);
    }
    // Still the 2 of the first run: a cancelled dialog leaves the caller's variable alone.
    EXPECT_EQ(kind, 2);
}

// ---- "Quelle auswählen"

TEST_F(SourceEditorOnKennedy, SourceSearchFindsByMaskAndOkTakesTheSelectedSource) {
    // The search matches the sources' display texts, which show the start of each field.
    const ComPtr<ISource> wanted = new_Source(tree_, {u"Kirchenbuch Zwiefalten"});
    const ComPtr<IUnknown> made = made_ByTree(tree_, CLSID_SourceChooser);
    ComPtr<ISourceSearch> search;
    ASSERT_TRUE(wanted && made && SUCCEEDED(made.As(&search)));
    {
        ui::testing::ExpectModal<CFindSrcDlg> script(
            [&](CFindSrcDlg& d) {
                // The panes are nested: the dialog hosts the search pane, and that pane hosts the
                // list of results.
                CFindSrc* pane = hosted_Pane<CFindSrc>(d, CFindSrcDlg::kPane);
                // EXPECT with a return after it, because the ASSERT macros cannot be used in a
                // function that returns a value. Returning IDCANCEL closes the dialog, which would
                // otherwise wait on.
                EXPECT_TRUE(pane);
                if (!pane) return IDCANCEL;
                CSourceListDlg* list = hosted_Pane<CSourceListDlg>(*pane, CFindSrc::kList);
                EXPECT_TRUE(list);
                if (!list) return IDCANCEL;
                EXPECT_EQ(pane->cue().shown_Hint(), loaded(CFindSrc::kCueText));
                // Blanks are no pattern: OK searches nothing and stays.
                ui::testing::type(pane->wx(), CFindSrc::kMask, "   ");
                // OK has two meanings here: without a selected source it starts the search, with
                // one it accepts the source and closes.
                ui::testing::click(d.wx(), IDOK);
                EXPECT_EQ(list->item_Count(), 0u);
                ComPtr<ISourceable> none;
                EXPECT_EQ(pane->search(&none), E_INVALIDARG);
                // A pattern in the wrong case with the switch ticked finds nothing; cleared, it finds.
                ui::testing::type(pane->wx(), CFindSrc::kMask, " kirchenbuch ");
                // Ticks the switch. The source is spelled with a capital K, so the small one in
                // the mask cannot match until the second click clears the switch again.
                ui::testing::click(pane->wx(), CFindSrc::kMatchCase);
                ui::testing::click(d.wx(), IDOK);
                BYTE matchCase = 0;
                search->get_MatchCase(&matchCase);
                EXPECT_EQ(matchCase, 1);
                EXPECT_EQ(list->item_Count(), 0u);
                ui::testing::click(pane->wx(), CFindSrc::kMatchCase);
                ui::testing::click(d.wx(), IDOK);
                search->get_MatchCase(&matchCase);
                EXPECT_EQ(matchCase, 0);
                const char16_t* pattern = nullptr;
                search->get_Text(&pattern);
                // The mask was typed with a blank on either side; the search object receives it
                // trimmed.
                EXPECT_EQ(std::u16string(pattern), u"kirchenbuch");
                // Exactly one hit depends on the shared tree: a further source with this word in
                // its display text, made by an earlier test, would break the count.
                EXPECT_EQ(list->item_Count(), 1u);
                EXPECT_TRUE(d.wx()->IsShown());
                // With this selection the next OK takes the source instead of searching again.
                list->select_Source(wanted.Get());
                EXPECT_TRUE(ui::testing::check_Layout(d.wx()));
                EXPECT_TRUE(ui::testing::check_Layout(pane->wx()));
                ui::testing::screenshot(d.wx(), "source_search_dialog");
                ui::testing::click(d.wx(), IDOK);
                return -1;
            },
            ui::testing::ModalMode::live);
        EXPECT_EQ(ConfigureObjectW(IID_ISourceSearch, made.Get(), tree_, 0, nullptr), S_OK);
    }
    // The chosen source went to the search object.
    ComPtr<ISelection> selection;
    ComPtr<ISource> chosen;
    ASSERT_EQ(made.As(&selection), S_OK);
    ASSERT_EQ(selection->get_Selected(IID_PPV_ARGS(&chosen)), S_OK);
    // Compares the objects, not their texts: the very source made above must come back.
    EXPECT_EQ(chosen, wanted);
    // Cancel: E_FAIL, and nothing handed over.
    const ComPtr<IUnknown> fresh = made_ByTree(tree_, CLSID_SourceChooser);
    {
        ui::testing::ExpectModal<CFindSrcDlg> script(
            [&](CFindSrcDlg& d) {
                ui::testing::click(d.wx(), IDCANCEL);
                return -1;
            },
            ui::testing::ModalMode::live);
        EXPECT_EQ(ConfigureObjectW(IID_ISourceSearch, fresh.Get(), tree_, 0, nullptr), E_FAIL);
    }
    ComPtr<ISelection> untouched;
    ComPtr<ISource> nothing;
    ASSERT_EQ(fresh.As(&untouched), S_OK);
    EXPECT_EQ(untouched->get_Selected(IID_PPV_ARGS(&nothing)), E_FAIL);
    // A pane without a search object stays disabled.
    CFindSrc pane(nullptr);
    // This pane lives on the stack and not in the fixture, so the test destroys its window itself
    // before the object and the frame go.
    ASSERT_TRUE(pane.Create(kFindSrcTemplate, ui::hwnd_Of(frame_)));
    auto bare = com::make_object<CBareObject>();
    // The object has no search interface and is refused, and the refusal must not enable the
    // search button.
    EXPECT_EQ(pane.set_Objects(bare.Get(), nullptr), E_INVALIDARG);
    EXPECT_FALSE(ui::window_Of(pane.GetDlgItem(CFindSrc::kSearch))->IsEnabled());
    pane.DestroyWindow();
}

// ---- the source editor pane

TEST_F(SourceEditorOnKennedy, EditorListsOwnFieldsBoldThenInheritedOnesAndGuardsTheirCommands) {
    const ComPtr<ISource> base = new_Source(tree_, {u"Basis eins"});
    const ComPtr<ISource> source =
        new_Source(tree_, {u"erstes", u"zweites", u"ein Feldinhalt länger als 25 Zeichen"});
    ASSERT_TRUE(base && source);
    // Set before the pane gets the source, so that its first filling already includes the
    // inherited field.
    ASSERT_EQ(source->set_ParentSource(base.Get()), S_OK);
    CEditSourceDlg& pane = add_Editor();
    // Without a source: empty and disabled.
    EXPECT_FALSE(ui::window_Of(pane.GetDlgItem(CEditSourceDlg::kTree))->IsEnabled());
    EXPECT_FALSE(enabled_In(pane, CEditSourceDlg::kNew));

    ASSERT_EQ(pane.set_Objects(source.Get(), tree_), S_OK);
    LONG number = 0;
    source->get_Id(&number);
    EXPECT_EQ(shown(pane, CEditSourceDlg::kNumber), text::widen(std::to_string(number)));
    EXPECT_EQ(shown(pane, CEditSourceDlg::kBase), text_Of(base.Get()));
    // Three own fields and one inherited from the base.
    ASSERT_EQ(pane.field_Count(), 4u);
    wxTreeCtrl* tree = pane.tree();
    std::vector<bool> bold;
    wxTreeItemIdValue cookie;
    for (wxTreeItemId item = tree->GetFirstChild(tree->GetRootItem(), cookie); item.IsOk();
         item = tree->GetNextChild(tree->GetRootItem(), cookie))
        bold.push_back(tree->IsBold(item));
    // Own fields are bold and come first; the inherited one follows in normal type.
    EXPECT_EQ(bold, (std::vector<bool>{true, true, true, false}));
    // The first field is selected: own, first, so it cannot move ahead.
    EXPECT_EQ(shown(pane, CEditSourceDlg::kContent), u"erstes");
    EXPECT_EQ(shown(pane, CEditSourceDlg::kOwnerLabel), loaded(CEditSourceDlg::kOwnText));
    struct Expect {
        UINT command;
        // The expected state with the first own field, the last own field and the inherited field
        // selected, in this order.
        bool first, last, inherited;
    };
    // An inherited field can be edited but neither moved nor deleted from here, since it belongs
    // to the base. The base commands do not depend on the selected field.
    const Expect table[] = {
        {CEditSourceDlg::kToFront, false, true, false},
        {CEditSourceDlg::kForward, false, true, false},
        // The last own field still has the inherited one after it.
        {CEditSourceDlg::kBack, true, true, false},
        {CEditSourceDlg::kToEnd, true, true, false},
        {CEditSourceDlg::kDelete, true, true, false},
        {CEditSourceDlg::kEdit, true, true, true},
        {CEditSourceDlg::kEditBase, true, true, true},
        {CEditSourceDlg::kPasteBase, false, false, false},
    };
    // Holds the fields themselves, in the order at this point: 0 to 2 are own, 3 is inherited. The
    // indexes keep naming the same fields after the moves below.
    std::vector<ComPtr<ICitation>> fields;
    ComPtr<ICitationList> all;
    ASSERT_EQ(source->get_AllCitations(&all), S_OK);
    for (com::CursorOf<ICitationList> cursor(all.Get()); !cursor.at_End(); cursor.advance())
        fields.emplace_back(cursor.get());
    ASSERT_EQ(fields.size(), 4u);
    for (const Expect& row : table) {
        pane.select_Field(fields[0].Get());
        EXPECT_EQ(enabled_In(pane, row.command), row.first) << row.command;
        pane.select_Field(fields[2].Get());
        EXPECT_EQ(enabled_In(pane, row.command), row.last) << row.command;
        pane.select_Field(fields[3].Get());
        EXPECT_EQ(enabled_In(pane, row.command), row.inherited) << row.command;
    }
    // The inherited field: its owner's name, cut after 25 characters, and the inherited label.
    EXPECT_EQ(shown(pane, CEditSourceDlg::kOwnerLabel), loaded(CEditSourceDlg::kInheritedText));
    const std::u16string owner = text_Of(base.Get());
    // An owner's name of up to 25 characters is shown whole, without dots.
    EXPECT_EQ(shown(pane, CEditSourceDlg::kSideLabel),
              owner.size() > 25 ? owner.substr(0, 25) + u"..." : owner);
    pane.select_Field(fields[2].Get());
    // 25 characters and the three dots make 28.
    EXPECT_EQ(shown(pane, CEditSourceDlg::kSideLabel).size(), 28u);
    EXPECT_TRUE(ui::testing::check_Layout(pane.wx()));
    ui::testing::screenshot(frame_, "source_editor_pane");

    // Reordering: the last own field to the front, then the first to the end.
    EXPECT_EQ(pane.move_ToFront(fields[2].Get()), S_OK);
    // The order is now third, first, second. The long text is taken from text_Of, the way
    // own_Texts reads it, so both sides are display texts.
    EXPECT_EQ(own_Texts(source.Get()),
              (std::vector<std::u16string>{text_Of(fields[2].Get()), u"erstes", u"zweites"}));
    EXPECT_EQ(pane.move_ToEnd(fields[2].Get()), S_OK);
    // Back at the end: the order is again first, second, third.
    EXPECT_EQ(own_Texts(source.Get())[2], text_Of(fields[2].Get()));
    EXPECT_EQ(pane.move_Forward(fields[1].Get()), S_OK);
    // One step ahead takes "zweites" past "erstes", so it is now the first of the three.
    EXPECT_EQ(own_Texts(source.Get())[0], u"zweites");
    // The selection survives the reload.
    ComPtr<ICitation> selected;
    ASSERT_EQ(pane.get_Selected(&selected), S_OK);
    // The third field was selected before the moves and must still be, although the last move was
    // of another field.
    EXPECT_EQ(selected, fields[2]);

    // Delete: own fields only, and the list follows through the tree's notification.
    pane.select_Field(fields[3].Get());
    // The inherited field belongs to the base, so deleting it from this source is refused.
    EXPECT_EQ(pane.delete_Selected(), E_FAIL);
    pane.select_Field(fields[1].Get());
    EXPECT_EQ(pane.delete_Selected(), S_OK);
    // Left are two own fields and the inherited one. Nothing here asks the pane to reload.
    EXPECT_EQ(pane.field_Count(), 3u);
    // Removing the base: the inherited field goes and the base edit empties; edit, cut and copy turn off.
    EXPECT_TRUE(pane.commands().execute(CEditSourceDlg::kCutBase));
    EXPECT_EQ(shown(pane, CEditSourceDlg::kBase), u"");
    // The two own fields that remain.
    EXPECT_EQ(pane.field_Count(), 2u);
    for (UINT command : {CEditSourceDlg::kEditBase, CEditSourceDlg::kRemoveBase, CEditSourceDlg::kCutBase,
                         CEditSourceDlg::kCopyBase})
        EXPECT_FALSE(enabled_In(pane, command)) << command;
}

TEST_F(SourceEditorOnKennedy, EditorAddsFieldsOfAKindAndMakesOrFindsItsBase) {
    const ComPtr<ISource> source = new_Source(tree_, {u"Standesamt"});
    ASSERT_TRUE(source);
    CEditSourceDlg& pane = add_Editor();
    ASSERT_EQ(pane.set_Objects(source.Get(), tree_), S_OK);
    // New without a kind asks for it; cancelled, nothing is made.
    {
        ui::testing::ExpectModal<CNewSourceDlg> script(
            [&](CNewSourceDlg& d) {
                ui::testing::click(d.wx(), IDCANCEL);
                return -1;
            },
            ui::testing::ModalMode::live);
        // Null in place of a kind makes the pane ask for one. The cancelled question comes back as
        // E_FAIL, and the count below stays at 1.
        EXPECT_EQ(pane.new_Field(nullptr), E_FAIL);
    }
    EXPECT_EQ(pane.field_Count(), 1u);
    // A new base after the question (made here without the creator's dialog).
    const auto old = CSourceHandler::set_QuestionBox(&answer_Yes);
    // Keeps the creator's dialog from opening. No script is waiting for it in this test.
    pane.source_Handler().set_ConfigureNew(false);
    EXPECT_EQ(pane.new_Base(), S_OK);
    CSourceHandler::set_QuestionBox(old);
    ComPtr<ISource> base;
    ASSERT_EQ(source->get_ParentSource(&base), S_OK);
    // The pane shows the new base without being given its objects again.
    EXPECT_EQ(shown(pane, CEditSourceDlg::kBase), text_Of(base.Get()));
}

// The chooser and a field's dialog open through the object's own Configure, which goes through the core
// library to the dialog library's entry point. The core hands them to this program's own: the chooser of the
// library the core loads does not hand its choice back to a pane of this program.
TEST_F(SourceEditorOnKennedy, EditorFindsItsBaseThroughTheChooser) {
    // Installs the answer for the length of this test. The destructor clears it even when a failed
    // ASSERT leaves the test early, so the setting does not leak into others.
    struct CoreDialogs {
        CoreDialogs() { core::set_ConfigureAnswer(&ConfigureObjectW); }
        ~CoreDialogs() { core::set_ConfigureAnswer({}); }
    } dialogs;
    const ComPtr<ISource> source = new_Source(tree_, {u"Standesamt"});
    ASSERT_TRUE(source);
    CEditSourceDlg& pane = add_Editor();
    ASSERT_EQ(pane.set_Objects(source.Get(), tree_), S_OK);
    // The field's own dialog opens the same way (cancelled here).
    // A field from the appended kind item: created in the source, listed and selected.
    {
        ui::testing::ExpectModal<CTextInDlg> script(
            [&](CTextInDlg& d) {
                ui::testing::click(d.wx(), IDCANCEL);
                return -1;
            },
            ui::testing::ModalMode::live);
        // The ids of these menu items are counted up from kNewOfKind; offset 0 is the first kind,
        // whose dialog is the one for texts.
        EXPECT_TRUE(pane.commands().execute(CEditSourceDlg::kNewOfKind + 0));
    }
    // The field is created before its dialog opens, and cancelling the dialog does not take it
    // back: "Standesamt" and the new one make 2.
    EXPECT_EQ(own_Texts(source.Get()).size(), 2u);
    EXPECT_EQ(pane.field_Count(), 2u);
    ComPtr<ICitation> made;
    ASSERT_EQ(pane.get_Selected(&made), S_OK);
    // The selection has moved to the new field, so its text differs from that of the old one.
    EXPECT_NE(text_Of(made.Get()), u"Standesamt");
    ComPtr<ISource> base;
    // Find: the chooser over the family file's sources; the chosen one becomes the base.
    const ComPtr<ISource> other = new_Source(tree_, {u"Pfarrarchiv Ulm"});
    {
        ui::testing::ExpectModal<CFindSrcDlg> script(
            [&](CFindSrcDlg& d) {
                CFindSrc* finder = hosted_Pane<CFindSrc>(d, CFindSrcDlg::kPane);
                CSourceListDlg* list =
                    finder ? hosted_Pane<CSourceListDlg>(*finder, CFindSrc::kList) : nullptr;
                EXPECT_TRUE(list);
                if (!list) return IDCANCEL;
                ui::testing::type(finder->wx(), CFindSrc::kMask, "Pfarrarchiv");
                // The first OK runs the search and fills the list; the one after the selection
                // accepts the source.
                ui::testing::click(d.wx(), IDOK);
                list->select_Source(other.Get());
                ui::testing::click(d.wx(), IDOK);
                return -1;
            },
            ui::testing::ModalMode::live);
        EXPECT_EQ(pane.find_Base(), S_OK);
    }
    base = nullptr;
    ASSERT_EQ(source->get_ParentSource(&base), S_OK);
    // The same object as the one picked in the list, so the choice went through the core and back
    // to this pane without a copy.
    EXPECT_EQ(base, other);
    EXPECT_EQ(shown(pane, CEditSourceDlg::kBase), text_Of(other.Get()));
}

}  // namespace
