// The user-interface services of the edit base on window-less dialogs: the tree and its factory, messages of
// validation and hints, menus, help, the clipboard, drag and drop, the icon and the person queries.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "TavCommon/tests/common_log_capture.h"
#include "TavCore/foundation/module/LinkedModule.h"
#include "TavCore/record/attachments/AttachmentLists.h"
#include "TavCore/record/attachments/CAttachmentCollector.h"
#include "TavDlgX/app/DlgXModule.h"
#include "TavDlgX/edit/EditDlgLog.h"
#include "TavDlgX/edit/PersonData.h"
#include "TavDlgX/services/ReferenceList.h"
#include "TavDlgX/services/TextObject.h"
#include "TavDlgX/services/UiLogger.h"
#include "TavDlgX/tests/edit_test_dialog.h"
#include "model/IAttachmentList.h"
#include "model/IEditConfirm.h"
#include "model/IFamilyTree.h"
#include "model/IMailSender.h"
#include "model/IMenuSink.h"
#include "model/INote.h"
#include "model/IObjectCollection.h"
#include "model/IParentLink.h"
#include "model/IPersonManager.h"
#include "model/IReferenceList.h"
#include "model/ISelection.h"
#include "model/testing/ModelStubs.h"
#include "platform/com/DataSource.h"
#include "platform/com/clipboard.h"
#include "platform/ui/messages.h"
#include "platform/win/globalmem.h"
#include "platform/win/sync.h"
#include "streams/stringable.h"

// The test program's answer to the shared sources' settings hook: it records the kind asked for.
namespace {
// Keeps the kind of the latest call for the life of the process, so a test that reads it has to
// zero it first or it may see a value from an earlier one.
GUID g_configured{};
}  // namespace

// The module's context, which the edit base's readers of dropped data ask their linking module for (the
// dialog library and the main program each answer with theirs): this program has none.
CAppContext* get_AppContext() {
    // A null context means that code run by these tests has no application object to draw on.
    return nullptr;
}

namespace linked {
// Only the kind is kept; owner, objects and parameter are ignored. The S_OK is what lets the
// collector's Configure answer true in the test further down.
HRESULT configure_Object(REFIID kind, IUnknown*, IUnknown*, LONG_PTR, HWND) {
    g_configured = kind;
    return S_OK;
}
}  // namespace linked

namespace {

using namespace edit_test;

// A tree with a factory that names what it made, a menu sink and a help viewer that record their calls.
class CTree final : public com::ComObject<IFamilyTree, IObjectFactory, IMenuSink, IHelpTarget> {
public:
    HRESULT get_Person(LONG, IPerson**) override { return E_NOTIMPL; }
    HRESULT reset_Connections() override { return E_NOTIMPL; }
    HRESULT find_Person(LONG, IPerson**) override { return E_NOTIMPL; }
    HRESULT get_PersonSet(LONG, IUnknown*, IUnknown**) override { return E_NOTIMPL; }
    HRESULT new_PersonList(LONG, IPerson*, LONG, IPersonManager**) override { return E_NOTIMPL; }
    HRESULT get_Component(LONG, IUnknown**) override { return E_NOTIMPL; }
    // Whatever kind is asked for, the caller gets a CEdited as its IValidate. Detach hands over
    // the one reference, so the caller must release it; the counter tells the test that the dialog
    // came here for the object.
    HRESULT create_Object(REFIID, IUnknown** out) override {
        ++made;
        auto report = com::make_object<CEdited>();
        *out = static_cast<IValidate*>(report.Detach());
        return S_OK;
    }
    // The pointer is stored without a reference, so a menu may be gone once the call is over.
    // Tests may count the entries but must not call through them.
    HRESULT on_Menu(IUnknown* menu) override {
        menus.push_back(menu);
        return S_OK;
    }
    HRESULT set_HelpFile(const char16_t*) override { return S_OK; }
    HRESULT search_Keyword(const char16_t*, HWND) override { return S_OK; }
    // Windows in these tests are small numbers cast to HWND. Casting back through intptr_t makes
    // them comparable: topic 8306 for window 1 is kept as {8306, 1}.
    HRESULT show_Help(LONG id, HWND window) override {
        help.push_back({id, static_cast<int>(reinterpret_cast<intptr_t>(window))});
        return S_OK;
    }
    HRESULT show_Topic(const char16_t*, HWND) override { return S_OK; }
    int made = 0;
    std::vector<IUnknown*> menus;
    std::vector<std::pair<LONG, int>> help;
};

// A tree without menu sink or factory.
class CBareTree final : public com::ComObject<IFamilyTree> {
public:
    HRESULT get_Person(LONG, IPerson**) override { return E_NOTIMPL; }
    HRESULT reset_Connections() override { return E_NOTIMPL; }
    HRESULT find_Person(LONG, IPerson**) override { return E_NOTIMPL; }
    HRESULT get_PersonSet(LONG, IUnknown*, IUnknown**) override { return E_NOTIMPL; }
    HRESULT new_PersonList(LONG, IPerson*, LONG, IPersonManager**) override { return E_NOTIMPL; }
    HRESULT get_Component(LONG, IUnknown**) override { return E_NOTIMPL; }
};

// An object whose place is a parent, whose place is the tree.
class CPlaced final : public com::ComObject<IParentLink> {
public:
    explicit CPlaced(IUnknown* parent) : parent_(parent) {}
    // The caller gets its own reference. With a null parent, out becomes null and the answer is
    // E_FAIL, so both the pointer and the result tell that the way up ends here.
    HRESULT get_Parent(IUnknown** out) override {
        *out = parent_.Get();
        if (*out) (*out)->AddRef();
        return parent_ ? S_OK : E_FAIL;
    }
    // Failing here closes the short way to the tree, so a search that starts at this object has to
    // go through get_Parent.
    HRESULT get_Root(IFamilyTree**) override { return E_FAIL; }
    HRESULT get_Members(IUnknown**) override { return E_NOTIMPL; }

private:
    ComPtr<IUnknown> parent_;
};

// An object with a name, to be validated and applied.
class CNamed final : public com::ComObject<IValidate, IApply, IStringable> {
public:
    // The bits are added with OR, so what an earlier validation put into flags stays. The result
    // is S_OK even with bits set: a caller learns of a warning from flags and not from the
    // HRESULT.
    HRESULT Validate(IUnknown*, LONG* flags) override {
        *flags |= flagsSet;
        return S_OK;
    }
    HRESULT apply_All(IUnknown*) override {
        ++applied;
        return S_OK;
    }
    HRESULT apply_for_Validation(IUnknown*) override { return S_OK; }
    // The text is a literal and outlives the object, so the caller neither frees nor copies it.
    HRESULT get_String(const char16_t** text) override {
        *text = u"Anna Kennedy";
        return S_OK;
    }
    LONG flagsSet = 0;
    int applied = 0;
};

// Reports that have findings as text.
class CNamedReports final : public com::ComObject<IObjectFactory> {
public:
    // The report made here is a CNamed, which can also be asked for its text. The factory has no
    // text of its own, so "Anna Kennedy" in a message of the control test comes from the report.
    HRESULT create_Object(REFIID, IUnknown** out) override {
        *out = static_cast<IValidate*>(com::make_object<CNamed>().Detach());
        return S_OK;
    }
};

// A dialog whose own Validate answers as told.
class CCheckedDialog : public CTestDialog {
public:
    using CTestDialog::CTestDialog;
    // Declaring this overload hides the base's other Validate functions, among them the one that
    // takes a control id; the using line below makes them callable again. The flags are left
    // untouched, so the outcome rests on answer alone.
    HRESULT Validate(IUnknown*, LONG*) override { return answer; }
    using CEditDlgBase::Validate;
    HRESULT answer = S_OK;
};

// The dialog is given no tree at first, just an object and its place, and must climb from the
// place to the tree. Then a tree is set directly, which takes precedence, and finally taken away
// again, which must bring back the one found by climbing.
TEST(EditServices, TheTreeGivenWinsAndItsFactoryMakesTheObjects) {
    auto tree = com::make_object<CTree>();
    auto object = com::make_object<CEdited>();
    CTestDialog dialog;
    // The object's place leads up to the tree.
    auto placed = com::make_object<CPlaced>(static_cast<IFamilyTree*>(tree.Get()));
    EXPECT_TRUE(SUCCEEDED(dialog.set_Objects(object->get_Unknown(), placed->get_Unknown())));
    ComPtr<IUnknown> found;
    ASSERT_EQ(dialog.get_Tree(&found), S_OK);
    // CTree has several interface bases, each with its own IUnknown part at its own address. The
    // comparison therefore goes through IFamilyTree on purpose; a cast by way of another interface
    // could give a different pointer for the same object.
    EXPECT_EQ(found.Get(), static_cast<IUnknown*>(static_cast<IFamilyTree*>(tree.Get())));
    ComPtr<IUnknown> made;
    EXPECT_EQ(dialog.create_Object(com::iid_of<IValidationResults>, &made), S_OK);
    EXPECT_EQ(tree->made, 1);

    // A tree that has no factory: nothing is made, and the failure is logged.
    auto bare = com::make_object<CBareTree>();
    EXPECT_EQ(dialog.set_Tree(bare->get_Unknown()), S_OK);
    // The capture starts after the creation that worked, so the single entry expected below
    // belongs to the failing call.
    common_test::LogCapture log("com.morav.qx.ui");
    made = nullptr;
    EXPECT_EQ(dialog.create_Object(com::iid_of<IValidationResults>, &made), E_NOINTERFACE);
    ASSERT_EQ(log.entries().size(), 1u);
    // rfind with position 0 can match at the very start only, which makes this a test for the
    // prefix.
    EXPECT_EQ(log.entries()[0].message.rfind("CEditDlgBase::create_Object", 0), 0u);
    EXPECT_NE(log.entries()[0].message.find("failed."), std::string::npos);
    // A null tree clears the given one.
    EXPECT_EQ(dialog.set_Tree(nullptr), E_INVALIDARG);
    found = nullptr;
    ASSERT_EQ(dialog.get_Tree(&found), S_OK);
    EXPECT_EQ(found.Get(), static_cast<IUnknown*>(static_cast<IFamilyTree*>(tree.Get())));
}

TEST(EditServices, ValidateAtAControlShowsTheFindingsThereOrTheReport) {
    // One row holds the control asked for, what the dialog's own Validate answers and where the
    // focus is, followed by what must have been recorded: message boxes, focus changes and the
    // number of reports shown.
    struct Case {
        int controlId;
        HRESULT answer;
        HWND focus;
        std::vector<std::string> messages;
        std::vector<int> focused;
        int reports;
    };
    // Window 2 carries the number of the standard Cancel button. With the focus there, the failing
    // last row brings no box, no focus change and no report, yet the E_FAIL still comes back.
    const HWND cancel = reinterpret_cast<HWND>(static_cast<intptr_t>(2));
    // S_OK shows nothing. S_FALSE at control 7 gives one box with the finding's text, and the
    // focus goes to the control, recorded as -7. With control id 0 there is no place for a box, so
    // E_FAIL leads to the report instead.
    const Case cases[] = {
        {7, S_OK, nullptr, {}, {}, 0},
        {7, S_FALSE, nullptr, {"7 0x10000010 4198 Anna Kennedy"}, {-7}, 0},
        {0, E_FAIL, nullptr, {}, {}, 1},
        {7, E_FAIL, cancel, {}, {}, 0},
    };
    for (const Case& c : cases) {
        // The object is a factory and nothing else, so the dialog can take its validation report
        // from it without a tree being set.
        auto object = com::make_object<CNamedReports>();
        CCheckedDialog dialog;
        dialog.controls[7] = nullptr;
        dialog.answer = c.answer;
        dialog.focus = c.focus;
        EXPECT_TRUE(SUCCEEDED(dialog.set_Objects(object->get_Unknown(), nullptr)));
        // This calls the overload with the control id. It passes on the answer of the two-argument
        // Validate unchanged, whatever it has shown on the way.
        EXPECT_EQ(dialog.Validate(c.controlId), c.answer);
        EXPECT_EQ(dialog.messages, c.messages) << c.controlId << " " << c.answer;
        EXPECT_EQ(dialog.focused, c.focused);
        EXPECT_EQ(dialog.reportsShown, c.reports);
    }
}

// Unlike the check at a control, this command also speaks up on success. The object supplies the
// name for the failing case, and the factory comes in as the object's place.
TEST(EditServices, TheValidateCommandTellsSuccessOrTheDialogsText) {
    auto named = com::make_object<CNamed>();
    auto factory = com::make_object<CEdited>();
    for (HRESULT answer : {S_OK, E_FAIL}) {
        CCheckedDialog dialog;
        dialog.controls[7] = nullptr;
        dialog.answer = answer;
        EXPECT_TRUE(
            SUCCEEDED(dialog.set_Objects(static_cast<IStringable*>(named.Get()), factory->get_Unknown())));
        // The second argument is the text for success: 4711 turns up in the box after S_OK, with
        // no name behind it, hence the trailing blank. After E_FAIL it is not used; the box has
        // text 4586 with the object's name and the focus goes to control 7.
        EXPECT_EQ(dialog.check_Input(7, 4711), answer);
        if (answer == S_OK) {
            EXPECT_EQ(dialog.messages, (std::vector<std::string>{"7 0x10000040 4711 "}));
            EXPECT_TRUE(dialog.focused.empty());
        } else {
            EXPECT_EQ(dialog.messages, (std::vector<std::string>{"7 0x10000030 4586 Anna Kennedy"}));
            EXPECT_EQ(dialog.focused, (std::vector<int>{-7}));
        }
    }
}

TEST(EditServices, WarningsAreAppliedOnlyAfterAYes) {
    // 6, 7 and 2 are the standard results for Yes, No and Cancel. Closing the box without a choice
    // must count as a refusal just like No.
    for (int button : {6, 7, 2}) {
        auto named = com::make_object<CNamed>();
        // CNamed still validates with S_OK, so this bit is what tells the dialog of a warning and
        // leads to the question.
        named->flagsSet = 0x40;
        auto factory = com::make_object<CEdited>();
        CTestDialog dialog;
        dialog.answer = button;
        EXPECT_TRUE(SUCCEEDED(dialog.set_Objects(factory->get_Unknown(), nullptr)));
        // A refusal comes back as E_FAIL, so the caller cannot take it for an applied object. The
        // count of applied below proves that apply_All was not reached in that case.
        EXPECT_EQ(dialog.apply_Object(static_cast<IValidate*>(named.Get())), button == 6 ? S_OK : E_FAIL);
        EXPECT_EQ(dialog.messages, (std::vector<std::string>{"1 0x23 4585 Anna Kennedy"}));
        EXPECT_EQ(named->applied, button == 6 ? 1 : 0);
    }
}

TEST(EditServices, AHintIsShownOncePerKeyAndNeverAgainOnceShown) {
    CTestDialog dialog;
    // The entry in controls is what makes control 7 exist for the dialog; its null value does no
    // harm. Control 8 has no entry, and the hint there fails further down.
    dialog.controls[7] = nullptr;
    EXPECT_EQ(dialog.ShowHint(7, u"EditServices.first"), S_OK);
    EXPECT_EQ(dialog.ShowHint(7, u"EditServices.first"), S_OK);
    EXPECT_EQ(dialog.messages, (std::vector<std::string>{"1 0x10000040 4584 "}));
    // The mark is stored under the hint section joined with the key, and this entry is what keeps
    // the box away on later calls. Changing the path or the "1" would bring back hints that users
    // have already seen.
    EXPECT_EQ(dialog.store->values[u"\\TavHint/EditServices.first"], "1");
    // A key shown in an earlier run is stored as shown: no box.
    dialog.store->values[u"\\TavHint/EditServices.earlier"] = "1";
    dialog.messages.clear();
    // This overload names its text, 4600, instead of leaving it to the default 4584. The check for
    // the stored mark applies to it in the same way.
    EXPECT_EQ(dialog.ShowHint(7, 4600, u"EditServices.earlier"), S_OK);
    EXPECT_TRUE(dialog.messages.empty());
    // A missing control is a failure, and the key stays unoffered.
    EXPECT_EQ(dialog.ShowHint(8, u"EditServices.missing"), E_INVALIDARG);
    // The same key as in the failing call before. Had that call stored its mark, no box would come
    // now; the messages were cleared above, so the one counted next is from here.
    EXPECT_EQ(dialog.ShowHint(7, u"EditServices.missing"), S_OK);
    EXPECT_EQ(dialog.messages.size(), 1u);
}

// A dialog with a context menu: the menu object is its numbers as text.
class CMenuDialog : public CTestDialog {
public:
    // S_OK together with -1 is possible here, so the caller has to look at the number and not just
    // at the result.
    HRESULT get_MenuId(int* out) override {
        *out = menuId;
        return S_OK;
    }
    // The local pointer gives up its reference at the end of the scope. The AddRef before that
    // gives the caller its own and keeps the object alive.
    HRESULT create_MenuCommands(int dialogId, int menu, HWND, IUnknown** out) override {
        made.push_back({dialogId, menu});
        auto object = com::make_object<CEdited>();
        *out = object->get_Unknown();
        (*out)->AddRef();
        return S_OK;
    }
    int menuId = -1;
    std::vector<std::pair<int, int>> made;
};

// The menu number decides: -1 and 0 mean there is nothing to show, which is S_OK and creates no
// menu object, while 9120 creates one and passes it to the tree's sink.
TEST(EditServices, ContextMenusGoToTheTreesMenuSink) {
    auto tree = com::make_object<CTree>();
    for (int menu : {-1, 0, 9120}) {
        CMenuDialog dialog;
        dialog.menuId = menu;
        EXPECT_TRUE(SUCCEEDED(dialog.set_Tree(static_cast<IFamilyTree*>(tree.Get()))));
        // The tree is shared by the passes while the dialog is new in each, so its record must be
        // emptied or the counts would add up.
        tree->menus.clear();
        EXPECT_EQ(dialog.show_ContextMenu(), S_OK);
        EXPECT_EQ(tree->menus.size(), menu > 0 ? 1u : 0u);
        EXPECT_EQ(dialog.made.size(), menu > 0 ? 1u : 0u);
    }
    CMenuDialog bare;
    auto noSink = com::make_object<CBareTree>();
    EXPECT_TRUE(SUCCEEDED(bare.set_Tree(noSink->get_Unknown())));
    // Firing a menu straight at a tree without IMenuSink is an error, in contrast to the quiet
    // S_OK of a dialog that has no menu.
    EXPECT_EQ(bare.FireOnMenu(9120), E_INVALIDARG);
    // The base has no menu.
    CTestDialog plain;
    // Starts at 0 to show that the failing call still writes its out value: it must be -1
    // afterwards.
    int id = 0;
    EXPECT_EQ(plain.get_MenuId(&id), E_FAIL);
    EXPECT_EQ(id, -1);
}

TEST(EditServices, HelpIsShownForTheDialogsTopicThroughTheTreesViewer) {
    auto tree = com::make_object<CTree>();
    CTestDialog dialog(u"help", 8306);
    EXPECT_TRUE(SUCCEEDED(dialog.set_Tree(static_cast<IFamilyTree*>(tree.Get()))));
    EXPECT_EQ(dialog.show_Help(), S_OK);
    // Just the window is passed, and 1021 comes out both as topic and as window: the help for a
    // control goes by the control's id, which equals the window's number here.
    EXPECT_EQ(dialog.show_CtrlHelp(reinterpret_cast<HWND>(static_cast<intptr_t>(1021))), S_OK);
    EXPECT_EQ(tree->help, (std::vector<std::pair<LONG, int>>{{8306, 1}, {1021, 1021}}));
    // Without a tree there is no viewer: the failure comes back.
    CTestDialog lonely;
    EXPECT_EQ(lonely.show_Help(), E_FAIL);
    // The error of the window lookup has to come back as it is. E_POINTER differs from the E_FAIL
    // of a missing viewer, so the two causes can be told apart.
    dialog.windowResult = E_POINTER;
    EXPECT_EQ(dialog.show_Help(), E_POINTER);
}

TEST(EditServices, PastingFollowsTheModeAndTheIconIsOnlyThereWhenTheDialogHasOne) {
    // The modes that refuse have bit 0x100 or 0x200 set; -1 has both. 0x40F is 0x400 plus 0x00F
    // and has neither, so it allows pasting just as 0 does.
    for (auto [mode, result] :
         {std::pair{0x200, E_FAIL}, {0x100, E_FAIL}, {-1, E_FAIL}, {0, S_OK}, {0x40F, S_OK}}) {
        CTestDialog dialog;
        EXPECT_TRUE(SUCCEEDED(dialog.set_Mode(mode)));
        EXPECT_EQ(dialog.can_Paste(), result) << std::hex << mode;
    }
    CTestDialog dialog;
    EXPECT_EQ(dialog.paste(), E_FAIL);
    // An icon image of a dialog without an icon is empty, whatever a validation would say.
    EXPECT_EQ(dialog.icon_Image()->is_Empty(), S_OK);
    int width = 0, height = 0;
    // Even an empty image reports a size, so layout code can ask for it without testing is_Empty
    // first.
    EXPECT_EQ(dialog.icon_Image()->get_Size(&width, &height), S_OK);
    EXPECT_EQ(width, 32);
    LONG id = 0;
    EXPECT_EQ(dialog.get_IconId(&id), S_OK);
    EXPECT_EQ(id, -1);
    // Overriding the resource number is all it takes to make the image count as present.
    struct CIconDialog : CTestDialog {
        int get_IconResource() override { return 131; }
    } withIcon;
    EXPECT_EQ(withIcon.icon_Image()->is_Empty(), S_FALSE);
}

// Data that offers some formats.
class CData final : public com::DataSource<> {
public:
    explicit CData(CLIPFORMAT format) : format_(format) {}
    // Just the clipboard format is compared; medium and aspect are ignored. The S_FALSE for a
    // foreign format is a success code too, so the dialog has to test for S_OK exactly.
    HRESULT QueryGetData(FORMATETC* format) override { return format->cfFormat == format_ ? S_OK : S_FALSE; }
    HRESULT GetData(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }

private:
    CLIPFORMAT format_;
};

class CDropDialog : public CTestDialog {
public:
    HRESULT get_DropFormats(const CLIPFORMAT** out) override {
        // No length goes with the pointer, so the closing 0 is what ends the list for its reader.
        // The array is static because the pointer is used after this call has returned.
        static const CLIPFORMAT formats[] = {CF_HDROP, CF_ENHMETAFILE, 0};
        *out = formats;
        return S_OK;
    }
};

// The steps build on each other: a failed registration must leave no trace, the next one must
// work, a repeated one must be harmless, and the target then found at the window is the dialog
// itself, which the drags below go through.
TEST(EditServices, DropRegistrationTakesOnceAndOnlyWhenItWorked) {
    CDropDialog dialog;
    // With the window lookup failing there is nothing to register at. If the dialog noted itself
    // as registered all the same, the later attempt would be skipped and no drop would ever
    // arrive.
    dialog.windowResult = E_POINTER;
    EXPECT_EQ(dialog.register_DragDrop(true), E_POINTER);
    EXPECT_FALSE(dialog.is_DropRegistered());
    dialog.windowResult = S_OK;
    EXPECT_EQ(dialog.register_DragDrop(true), S_OK);
    EXPECT_EQ(dialog.register_DragDrop(true), S_OK);
    const HWND window = reinterpret_cast<HWND>(static_cast<intptr_t>(1));
    ComPtr<IDropTarget> target;
    ASSERT_EQ(GetDropTarget(window, &target), S_OK);
    EXPECT_EQ(target.Get(), static_cast<IDropTarget*>(&dialog));

    struct Case {
        CLIPFORMAT offered;
        DWORD effect;
    };
    // CF_ENHMETAFILE is in the dialog's list and gives a link; CF_BITMAP is not and gives no
    // effect.
    for (const Case& c : {Case{CF_ENHMETAFILE, DROPEFFECT_LINK}, Case{CF_BITMAP, DROPEFFECT_NONE}}) {
        auto data = com::make_object<CData>(c.offered);
        // Preset to copy, which neither case expects, so the value compared afterwards must have
        // been written by the dialog.
        DWORD effect = DROPEFFECT_COPY;
        EXPECT_EQ(target->DragEnter(data.Get(), 0, POINTL{3, 4}, &effect), S_OK);
        EXPECT_EQ(effect, c.effect);
        effect = DROPEFFECT_COPY;
        // The effect is preset again before the drop. S_OK with no effect is right even for the
        // listed format, because the data delivers nothing: its GetData is not implemented.
        EXPECT_EQ(target->Drop(data.Get(), 0, POINTL{3, 4}, &effect), S_OK);
        EXPECT_EQ(effect, DROPEFFECT_NONE);
    }
    // Each drag showed the highlight and took it away again.
    EXPECT_EQ(dialog.tracks, (std::vector<bool>{true, false, true, false}));
    EXPECT_FALSE(dialog.is_TrackShown());
    EXPECT_EQ(dialog.track_Rect().right, 400);
    target = nullptr;
    // Closing revokes; revoking twice does nothing.
    dialog.OnDestroy();
    EXPECT_FALSE(dialog.is_DropRegistered());
    // S_FALSE says that no target is registered at window 1 any more, so closing the dialog has
    // undone the registration itself and not just the flag.
    EXPECT_EQ(GetDropTarget(window, &target), S_FALSE);
    EXPECT_EQ(dialog.register_DragDrop(false), S_OK);
}

TEST(EditServices, PersonQueriesWithoutPersons) {
    CTestDialog dialog;
    // Person lists are arrays that end with a null pointer. No array and an array holding just
    // that end both mean no match, S_FALSE, while missing collections below are an error.
    EXPECT_EQ(dialog.contains_Person(nullptr), S_FALSE);
    IPerson* none[] = {nullptr};
    EXPECT_EQ(dialog.contains_Person(none), S_FALSE);
    EXPECT_EQ(CEditDlgBase::share_Persons(nullptr, nullptr), E_INVALIDARG);
}

TEST(EditServices, CommandsGoToTheWindow) {
    struct CCommandDialog : CTestDialog {
        // Each message is recorded as window, message and WPARAM, and the result is set from
        // answer, so a test decides whether the window has handled the command.
        HRESULT send_Message(HWND window, UINT message, WPARAM wparam, LPARAM, LRESULT* result) override {
            sent.push_back({static_cast<int>(reinterpret_cast<intptr_t>(window)), message, wparam});
            *result = answer;
            return S_OK;
        }
        LRESULT answer = 0;
        // Just 57637 is switched off; for other ids the caller's values stay as they came in. The
        // return value is the same for both, so the difference shows in enabled alone.
        HRESULT update_Command(UINT id, BOOL* enabled, BOOL*) override {
            if (id == 57637) *enabled = FALSE;
            return S_OK;
        }
        std::vector<std::tuple<int, UINT, WPARAM>> sent;
    } dialog;
    // A command the window handled is S_OK, one it let pass S_FALSE.
    for (LRESULT answer : {LRESULT{1}, LRESULT{0}}) {
        // The window's result becomes the HRESULT: 1 turns into S_OK and 0 into S_FALSE. The
        // message is WM_COMMAND, 0x0111, to window 1, and with 0 as first argument its WPARAM is
        // the bare id 57632.
        dialog.answer = answer;
        EXPECT_EQ(dialog.OnCommand(0, 57632, 0), answer ? S_OK : S_FALSE);
    }
    EXPECT_EQ(dialog.sent,
              (std::vector<std::tuple<int, UINT, WPARAM>>{{1, 0x0111u, 57632u}, {1, 0x0111u, 57632u}}));
    // An id without an update handler stays as it was.
    BOOL enabled = TRUE, checked = FALSE;
    EXPECT_EQ(dialog.OnCommandUI(57638, &enabled, &checked), S_OK);
    EXPECT_TRUE(enabled);
    // The same two variables go through both calls, so the order matters: enabled must still be
    // true after 57638 before 57637 turns it off.
    EXPECT_EQ(dialog.OnCommandUI(57637, &enabled, &checked), S_OK);
    EXPECT_FALSE(enabled);
    dialog.windowResult = E_INVALIDARG;
    EXPECT_EQ(dialog.OnCommand(0, 57632, 0), E_INVALIDARG);
}

// A drop-target object's registrar that answers as told and counts.
class CRegistrar final : public com::ComObject<IDropRegistrar> {
public:
    // Counts attempts, not successes, since the counter goes up before a failing answer is
    // returned.
    HRESULT register_DropTarget() override {
        ++registered;
        return answer;
    }
    HRESULT revoke_DropTarget() override {
        ++revoked;
        return S_OK;
    }
    HRESULT answer = S_OK;
    int registered = 0;
    int revoked = 0;
};

class CRegistrarDialog : public CTestDialog {
public:
    // The caller receives its own reference; the dialog keeps the registrar as well, so the test
    // can still read the counters after registering and revoking.
    HRESULT get_DropRegistrar(IDropRegistrar** out) override {
        *out = registrar.Get();
        registrar->AddRef();
        return S_OK;
    }
    ComPtr<CRegistrar> registrar = com::make_object<CRegistrar>();
};

// When the dialog supplies a registrar, registering goes through it and not to the window, but the
// rules stay the same: a failure is not remembered, and repeated calls do nothing.
TEST(EditServices, AControlsDropTargetIsRegisteredThroughItsRegistrar) {
    CRegistrarDialog dialog;
    dialog.registrar->answer = E_FAIL;
    EXPECT_EQ(dialog.register_DragDrop(true), E_FAIL);
    EXPECT_FALSE(dialog.is_DropRegistered());
    dialog.registrar->answer = S_OK;
    EXPECT_EQ(dialog.register_DragDrop(true), S_OK);
    EXPECT_EQ(dialog.register_DragDrop(true), S_OK);
    // Of three calls two reached the registrar: the one that failed and the one that worked. The
    // third found the dialog registered already and returned S_OK without asking.
    EXPECT_EQ(dialog.registrar->registered, 2);
    // The dialog's own window was never registered.
    ComPtr<IDropTarget> target;
    EXPECT_EQ(GetDropTarget(reinterpret_cast<HWND>(static_cast<intptr_t>(1)), &target), S_FALSE);
    EXPECT_EQ(dialog.register_DragDrop(false), S_OK);
    EXPECT_EQ(dialog.registrar->revoked, 1);
    // Nothing is registered at this point, so this is S_OK without a second call to the registrar;
    // revoked stays at 1.
    EXPECT_EQ(dialog.register_DragDrop(false), S_OK);
    EXPECT_EQ(dialog.registrar->revoked, 1);
    // No drag images here.
    IDropTargetHelper* dropHelper = reinterpret_cast<IDropTargetHelper*>(&dialog);
    IDragSourceHelper* dragHelper = reinterpret_cast<IDragSourceHelper*>(&dialog);
    EXPECT_EQ(dialog.get_DropHelper(&dropHelper), E_FAIL);
    EXPECT_EQ(dialog.get_DragHelper(&dragHelper), E_FAIL);
    EXPECT_EQ(dropHelper, nullptr);
    EXPECT_EQ(dragHelper, nullptr);
}

TEST(EditServices, TheHighlightNeedsTheWindow) {
    CTestDialog dialog;
    dialog.windowResult = E_INVALIDARG;
    // The window is asked for before any drawing, so its error comes back and tracks stays empty.
    EXPECT_EQ(dialog.draw_TrackRect(true), E_INVALIDARG);
    EXPECT_TRUE(dialog.tracks.empty());
}

// The form with two arguments passes the dialog's tree along as the other object and therefore
// needs one. The form with three takes what it is given, null included.
TEST(EditServices, ObjectsAreShownWithTheTreeOrTheOtherObjectGiven) {
    CTestDialog dialog;
    auto tree = com::make_object<CBareTree>();
    auto context = com::make_object<CBareTree>();
    auto shown = com::make_object<CNamed>();
    IUnknown* object = static_cast<IStringable*>(shown.Get());
    dialog.context = static_cast<IFamilyTree*>(context.Get());
    // Without a tree nothing is shown.
    EXPECT_EQ(dialog.display_Object(com::iid_of<IPerson>, object), E_FAIL);
    EXPECT_TRUE(dialog.displayed.empty());
    EXPECT_TRUE(SUCCEEDED(dialog.set_Tree(static_cast<IFamilyTree*>(tree.Get()))));
    EXPECT_EQ(dialog.display_Object(com::iid_of<IPerson>, object), S_OK);
    EXPECT_EQ(dialog.display_Object(com::iid_of<INote>, object, nullptr), S_OK);
    ASSERT_EQ(dialog.displayed.size(), 2u);
    EXPECT_EQ(dialog.displayed[0].iid, com::iid_of<IPerson>);
    EXPECT_EQ(dialog.displayed[0].object, object);
    // Interface, object, tree, context and owner window are all checked, because mixing up two of
    // these pointers would still compile.
    EXPECT_EQ(dialog.displayed[0].other, static_cast<IUnknown*>(static_cast<IFamilyTree*>(tree.Get())));
    EXPECT_EQ(dialog.displayed[0].context, dialog.context);
    EXPECT_EQ(dialog.displayed[0].owner, reinterpret_cast<HWND>(static_cast<intptr_t>(1)));
    EXPECT_EQ(dialog.displayed[1].iid, com::iid_of<INote>);
    EXPECT_EQ(dialog.displayed[1].other, nullptr);
    // No context, no window: nothing shown.
    dialog.context = nullptr;
    // The tree is still set here, so the E_FAIL is due to the missing context.
    EXPECT_EQ(dialog.display_Object(com::iid_of<IPerson>, object, nullptr), E_FAIL);
    dialog.windowResult = E_INVALIDARG;
    // The context is still null as well, yet the answer is the window's E_INVALIDARG and not
    // E_FAIL: the window is looked up first. Swapping the two checks would change the error that
    // callers get.
    EXPECT_EQ(dialog.display_Object(com::iid_of<IPerson>, object, nullptr), E_INVALIDARG);
    EXPECT_EQ(dialog.displayed.size(), 2u);
}

// A mail object whose settings dialog answers as told.
class CMail final : public com::ComObject<IMailSender, IConfigurable> {
public:
    HRESULT send() override {
        ++sent;
        return S_OK;
    }
    HRESULT make_JpegAttachment(IAttachments**, IUnknown*) override { return E_NOTIMPL; }
    HRESULT make_ZipAttachment(IAttachments**, IUnknown*) override { return E_NOTIMPL; }
    HRESULT send_Mail(IAttachments*) override { return E_NOTIMPL; }
    HRESULT get_Session(IUnknown**) override { return E_NOTIMPL; }
    HRESULT prepare_Attachments() override { return E_NOTIMPL; }
    bool load_Settings(IProperties*) override { return false; }
    bool save_Settings(IProperties*) override { return false; }
    // The owner is recorded before the answer is given, so refused calls count as well; the test
    // relies on this when it expects two owners. False means that the settings were not confirmed.
    bool Configure(HWND owner, IUnknown*, LONG_PTR) override {
        owners.push_back(owner);
        return confirmed;
    }
    bool confirmed = true;
    int sent = 0;
    std::vector<HWND> owners;
};

class CMailFactory final : public com::ComObject<IObjectFactory> {
public:
    // Every call hands out the same mail object with one more reference, so its counters run on
    // over several calls and the test can look at it through the factory.
    HRESULT create_Object(REFIID clsid, IUnknown** out) override {
        asked.push_back(clsid);
        *out = static_cast<IMailSender*>(mail.Get());
        mail->AddRef();
        return S_OK;
    }
    ComPtr<CMail> mail = com::make_object<CMail>();
    std::vector<IID> asked;
};

TEST(EditServices, MailIsSentOnlyAfterItsSettingsWereConfirmed) {
    CTestDialog dialog;
    auto factory = com::make_object<CMailFactory>();
    EXPECT_TRUE(SUCCEEDED(dialog.set_Objects(static_cast<IObjectFactory*>(factory.Get()), nullptr)));
    EXPECT_EQ(dialog.send_Mail(nullptr), S_OK);
    EXPECT_EQ(factory->mail->sent, 1);
    // Checked before the second mail, since each send asks the factory again and would add an
    // entry.
    EXPECT_EQ(factory->asked, (std::vector<IID>{com::iid_of<IMailSender>}));
    factory->mail->confirmed = false;
    // The settings come before the sending, so a refusal ends in E_FAIL and sent stays at 1.
    EXPECT_EQ(dialog.send_Mail(nullptr), E_FAIL);
    EXPECT_EQ(factory->mail->sent, 1);
    EXPECT_EQ(factory->mail->owners,
              (std::vector<HWND>(2, reinterpret_cast<HWND>(static_cast<intptr_t>(1)))));
    // Without a factory there is nothing to send with.
    CTestDialog bare;
    // E_NOINTERFACE tells this case apart from the E_FAIL of settings that were not confirmed.
    EXPECT_EQ(bare.send_Mail(nullptr), E_NOINTERFACE);
}

class CIdPerson final : public tavtest::CPersonStub<> {
public:
    explicit CIdPerson(LONG id) : id_(id) {}
    HRESULT get_Id(LONG* out) override {
        *out = id_;
        return S_OK;
    }

private:
    LONG id_;
};

class CPersonList final : public com::ComObject<IObjectCollection> {
public:
    HRESULT get_Count(LONG* count) override {
        *count = static_cast<LONG>(persons.size());
        return S_OK;
    }
    // Items count from 1: with three persons, index 1 is persons[0] and 3 is persons[2], while 0
    // and 4 fail. Loops over such a collection therefore run up to and including the count.
    HRESULT get_Item(LONG index, IUnknown** out) override {
        if (index < 1 || index > static_cast<LONG>(persons.size())) return E_FAIL;
        *out = static_cast<IPerson*>(persons[static_cast<size_t>(index - 1)].Get());
        (*out)->AddRef();
        return S_OK;
    }
    HRESULT get_Enum(IEnumObjects**) override { return E_NOTIMPL; }
    std::vector<ComPtr<IPerson>> persons;
};

// A dialog that shows a list of persons.
class CPersonsDialog : public CTestDialog, public IPersonManager {
public:
    // The base does not know of IPersonManager, which this class adds beside it, so it is answered
    // here first and the rest goes to the base. The pointer must be cast to that interface, as its
    // part of the object lies at a different address.
    HRESULT QueryInterface(REFIID iid, void** out) override {
        if (iid == com::iid_of<IPersonManager>) {
            *out = static_cast<IPersonManager*>(this);
            AddRef();
            return S_OK;
        }
        return CTestDialog::QueryInterface(iid, out);
    }
    // Both bases bring an AddRef and a Release. Sending both pairs to CTestDialog keeps a single
    // count, whichever interface a reference was taken through.
    ULONG AddRef() override { return CTestDialog::AddRef(); }
    ULONG Release() override { return CTestDialog::Release(); }
    // The counter shows when the dialog really went to its list, which the test uses to prove that
    // a bad argument is turned away before that.
    HRESULT get_Persons(IObjectCollection** out) override {
        ++asked;
        *out = list.Get();
        list->AddRef();
        return S_OK;
    }
    ComPtr<CPersonList> list = com::make_object<CPersonList>();
    int asked = 0;
};

TEST(EditServices, ThePersonSetIsTheCacheInIdOrder) {
    CPersonsDialog dialog;
    // Added as 7, 3, 5 so that neither the given order nor its reverse is the sorted one, 3, 5, 7,
    // expected below.
    for (LONG id : {7, 3, 5})
        dialog.list->persons.push_back(com::make_object<CIdPerson>(id));
    // The qualified name calls the base's version and gets past the one in this class. A null out
    // must be refused before the list is asked for.
    EXPECT_EQ(dialog.CEditDlgBase::get_Persons(nullptr), E_INVALIDARG);
    EXPECT_EQ(dialog.asked, 0);
    ComPtr<IObjectCollection> set;
    ASSERT_EQ(dialog.CEditDlgBase::get_Persons(&set), S_OK);
    // Dropping the cache leaves the set whole.
    dialog.drop_PersonCache();
    // From here on the set is read with the cache already dropped, so it must hold its persons
    // itself and not lean on the dialog.
    LONG count = 0;
    EXPECT_EQ(set->get_Count(&count), S_OK);
    EXPECT_EQ(count, 3);
    std::vector<LONG> ids;
    for (LONG i = 1; i <= count; ++i) {
        ComPtr<IUnknown> item;
        ASSERT_EQ(set->get_Item(i, &item), S_OK);
        ComPtr<IPerson> person;
        ASSERT_EQ(item->QueryInterface(IID_PPV_ARGS(&person)), S_OK);
        LONG id = 0;
        person->get_Id(&id);
        ids.push_back(id);
    }
    EXPECT_EQ(ids, (std::vector<LONG>{3, 5, 7}));
    ComPtr<IUnknown> item;
    EXPECT_EQ(set->get_Item(0, &item), E_FAIL);
    EXPECT_EQ(set->get_Item(4, &item), E_FAIL);
    ComPtr<IEnumObjects> items;
    ASSERT_EQ(set->get_Enum(&items), S_OK);
    IUnknown* batch[4] = {};
    ULONG fetched = 0;
    // Asking for four of three gives S_FALSE with fetched at 3. Slots past fetched hold nothing to
    // release, so the loop after this stops there; each filled slot carries a reference that the
    // caller has to give back.
    EXPECT_EQ(items->Next(4, batch, &fetched), S_FALSE);
    EXPECT_EQ(fetched, 3u);
    for (ULONG i = 0; i < fetched; ++i)
        batch[i]->Release();
    // Queries over the cache: one common person is enough.
    IPerson* five[] = {dialog.list->persons[2].Get(), nullptr};
    EXPECT_EQ(dialog.contains_Person(five), S_OK);
    auto stranger = com::make_object<CIdPerson>(9);
    IPerson* nine[] = {stranger.Get(), nullptr};
    EXPECT_EQ(dialog.contains_Person(nine), S_FALSE);
    auto other = com::make_object<CPersonList>();
    other->persons.push_back(stranger);
    // {3, 5, 7} and {9} have nobody in common. Adding persons[0], id 7, to the second makes one
    // shared person, and the next call also swaps the two sides to show that their order does not
    // matter.
    EXPECT_EQ(CEditDlgBase::share_Persons(set.Get(), other.Get()), S_FALSE);
    other->persons.push_back(dialog.list->persons[0]);
    EXPECT_EQ(CEditDlgBase::share_Persons(other.Get(), set.Get()), S_OK);
}

// A file by its stored path.
class CFile final : public com::ComObject<IAttachment> {
public:
    explicit CFile(std::u16string path) : path_(std::move(path)) {}
    // The pointer leads into path_, so it is good just as long as this object lives; a caller who
    // needs the text longer has to copy it.
    HRESULT get_Path(const char16_t** out) override {
        *out = path_.c_str();
        return S_OK;
    }
    // The base folder is ignored and the stored path comes back as it is.
    HRESULT get_FullPath(const char16_t*, const char16_t** out) override { return get_Path(out); }
    HRESULT update_Path(const char16_t*) override { return E_NOTIMPL; }
    HRESULT put_Path(const char16_t*) override { return E_NOTIMPL; }
    HRESULT put_RelativePath(const char16_t*, const char16_t*) override { return E_NOTIMPL; }
    HRESULT move_Base(const char16_t*, const char16_t*) override { return E_NOTIMPL; }
    HRESULT get_File(const char16_t** out) override { return get_Path(out); }
    HRESULT file_Exists() override { return S_FALSE; }

private:
    std::u16string path_;
};

// A person with attached files.
class CFilesPerson final : public tavtest::CPersonStub<IAttachments> {
public:
    CFilesPerson(LONG id, std::initializer_list<const char16_t*> paths) : id_(id) {
        for (const char16_t* path : paths)
            files_.push_back(com::make_object<CFile>(path));
    }
    HRESULT get_Id(LONG* out) override {
        *out = id_;
        return S_OK;
    }
    // The list is built from files_, in the order the paths were given to the constructor. That
    // order has to survive into the dialog's joint list.
    HRESULT get_Attachments(IUnknown** out) override {
        return create_AttachmentList(files_, reinterpret_cast<IAttachmentList**>(out));
    }

private:
    LONG id_;
    std::vector<ComPtr<IAttachment>> files_;
};

// A null list, an object without IAttachmentList and a list without files all give an empty
// result. A test has to check the call that made the list first, or a failure would pass as "no
// files".
std::vector<std::u16string> paths_Of(IUnknown* list) {
    std::vector<std::u16string> paths;
    ComPtr<IAttachmentList> files;
    if (!list || FAILED(list->QueryInterface(IID_PPV_ARGS(&files)))) return paths;
    LONG count = 0;
    files->get_Count(&count);
    for (LONG i = 1; i <= count; ++i) {
        ComPtr<IAttachment> file;
        const char16_t* path = nullptr;
        // The path is copied while file still holds its object. An entry that fails is left out,
        // so the result can be shorter than the count.
        if (SUCCEEDED(files->get_Item(i, &file)) && SUCCEEDED(file->get_Path(&path)))
            paths.emplace_back(path);
    }
    return paths;
}

// Needed for its identity alone: the token of the clipboard record is compared with the one made
// from this object.
class CManager final : public com::ComObject<IPersonManager> {
public:
    HRESULT get_Persons(IObjectCollection**) override { return E_NOTIMPL; }
};

// A dialog whose selection is one person.
class CSelectingDialog : public CTestDialog, public ISelection {
public:
    HRESULT QueryInterface(REFIID iid, void** out) override {
        if (iid == com::iid_of<ISelection>) {
            *out = static_cast<ISelection*>(this);
            AddRef();
            return S_OK;
        }
        return CTestDialog::QueryInterface(iid, out);
    }
    ULONG AddRef() override { return CTestDialog::AddRef(); }
    ULONG Release() override { return CTestDialog::Release(); }
    // The requested interface comes from the person itself, with a reference for the caller.
    // Without a selection the answer is E_FAIL and out is not written.
    HRESULT get_Selected(REFIID iid, void** out) override {
        return selected ? selected->QueryInterface(iid, out) : E_FAIL;
    }
    ComPtr<IPerson> selected;
};

TEST(EditServices, CopyPutsTheSelectedPersonOnTheClipboardAsARecord) {
    // The clipboard is shared by the whole process. A leftover from another test would make the
    // check for an empty clipboard fail, so it is emptied here and again at the end.
    OleSetClipboard(nullptr);
    CSelectingDialog dialog;
    auto manager = com::make_object<CManager>();
    auto tree = com::make_object<CTree>();
    EXPECT_TRUE(SUCCEEDED(dialog.set_Objects(static_cast<IPersonManager*>(manager.Get()),
                                             static_cast<IFamilyTree*>(tree.Get()))));
    // Nothing selected: nothing copied, and still S_OK.
    EXPECT_EQ(dialog.copy(), S_OK);
    ComPtr<IUnknown> held;
    EXPECT_EQ(OleGetClipboard(&held), S_FALSE);

    dialog.selected = com::make_object<CIdPerson>(12);
    // Cut copies and removes nothing.
    EXPECT_EQ(dialog.cut(), S_OK);
    ASSERT_EQ(OleGetClipboard(&held), S_OK);
    ComPtr<IDataObject> data;
    ASSERT_EQ(held->QueryInterface(IID_PPV_ARGS(&data)), S_OK);
    FORMATETC format{person_ClipFormat(), nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    STGMEDIUM medium{};
    ASSERT_EQ(data->GetData(&format, &medium), S_OK);
    // The size is compared before the copy, so memcpy cannot read past the end of a smaller block.
    ASSERT_EQ(GlobalSize(medium.hGlobal), sizeof(PersonClip));
    PersonClip clip;
    std::memcpy(&clip, GlobalLock(medium.hGlobal), sizeof clip);
    GlobalUnlock(medium.hGlobal);
    // The caller of GetData owns the memory and has to free it. The record was copied into clip
    // before, so the checks below no longer need the block.
    GlobalFree(medium.hGlobal);
    EXPECT_EQ(clip.processId, GetCurrentProcessId());
    // Process and tree are stored beside the person's id, because an id means something only
    // within its own tree. The token expected is that of the manager given as the dialog's object.
    EXPECT_EQ(clip.treeToken, tree_Token(static_cast<IPersonManager*>(manager.Get())));
    EXPECT_EQ(clip.personId, 12);
    OleSetClipboard(nullptr);
}

TEST(EditServices, TheAttachmentsAreThoseOfThePersonsInIdOrder) {
    CPersonsDialog dialog;
    ComPtr<IAttachments> attachments;
    // Asked for through QueryInterface, as a mail or collector would do: CPersonsDialog does not
    // answer IAttachments itself, so this also shows that the call goes on to the base.
    ASSERT_EQ(dialog.QueryInterface(IID_PPV_ARGS(&attachments)), S_OK);
    ComPtr<IUnknown> list;
    // No persons, no files: an empty list all the same.
    ASSERT_EQ(attachments->get_Attachments(&list), S_OK);
    EXPECT_TRUE(paths_Of(list.Get()).empty());
    EXPECT_EQ(attachments->get_Attachments(nullptr), E_POINTER);

    // Persons without files add nothing; the others' files come in the order of the persons' ids.
    dialog.drop_PersonCache();
    // The first query may have left an empty set in the cache, hence the drop before persons are
    // added. Sorted, the ids 9, 2, 4 become 2 without files, 4 with a.pdf and b.png, and 9 with
    // c.jpg; each person's files stay in their own order.
    dialog.list->persons.push_back(com::make_object<CFilesPerson>(9, std::initializer_list{u"c.jpg"}));
    dialog.list->persons.push_back(com::make_object<CIdPerson>(2));
    dialog.list->persons.push_back(
        com::make_object<CFilesPerson>(4, std::initializer_list{u"a.pdf", u"b.png"}));
    ASSERT_EQ(attachments->get_Attachments(&list), S_OK);
    EXPECT_EQ(paths_Of(list.Get()), (std::vector<std::u16string>{u"a.pdf", u"b.png", u"c.jpg"}));
}

// The hook the collector's settings go through; in the program it opens the library's dialog.
TEST(EditServices, TheCollectorsSettingsGoThroughTheProgramsHook) {
    // Zeroed so that the kind compared below can come from this call alone.
    g_configured = GUID{};
    ComPtr<CAttachmentCollector> collector;
    ASSERT_EQ(create_AttachmentCollector(&collector), S_OK);
    // No owner, object or parameter is needed, since the hook of this program ignores them. True
    // is the hook's S_OK turned into a bool.
    EXPECT_TRUE(collector->Configure(nullptr, nullptr, 0));
    EXPECT_EQ(g_configured, com::iid_of<IAttachments>);
}

}  // namespace

namespace {

// A dialog whose question box records what it was asked and answers as told.
class CAskingDialog : public CTestDialog {
public:
    // The whole question is copied before the answer is given, so a test can look at the texts
    // after the dialog has released its own.
    int show_Question(HWND owner, DWORD style, UINT textId,
                      const std::vector<std::u16string>& texts) override {
        asked.push_back({owner, style, textId, texts});
        return answer;
    }
    struct Question {
        HWND owner;
        DWORD style;
        UINT textId;
        std::vector<std::u16string> texts;
    };
    std::vector<Question> asked;
    // Yes by default, so a test that is about the texts gets S_OK without setting anything.
    int answer = 6;
};

class CText final : public com::ComObject<IStringable> {
public:
    // The pointer is kept and not copied, so it must outlive the object; the tests pass literals.
    // Null is allowed and gives S_OK with a null text, an object that has no name.
    explicit CText(const char16_t* text) : text_(text) {}
    HRESULT get_String(const char16_t** out) override {
        *out = text_;
        return S_OK;
    }

private:
    const char16_t* text_;
};

TEST(EditConfirm, QuestionsNameTheirObjectsInTheTextsOrder) {
    CAskingDialog dialog;
    auto anna = com::make_object<CText>(u"Anna"), bert = com::make_object<CText>(u"Bert"),
         family = com::make_object<CText>(u"Familie"), none = com::make_object<CText>(nullptr);
    // Raw pointers for the lambdas below. The objects belong to the smart pointers declared above,
    // which live until the end of the test.
    IUnknown *a = anna.Get(), *b = bert.Get(), *f = family.Get(), *n = none.Get();
    using Texts = std::vector<std::u16string>;
    struct Case {
        std::function<HRESULT(CEditImpl&)> ask;
        UINT textId;
        Texts texts;
    };
    // The texts follow the order of the sentence and not of the arguments: ask_DelChild(f, a)
    // names Anna before Familie, and ask_XchPartner(a, b, f) gives Bert, Anna, Familie. A second
    // object that is null or has no text switches to another sentence with one name less, such as
    // 4623 for 4622 and 4625 for 4624.
    const Case cases[] = {
        {[](CEditImpl& e) { return e.ask_NewPerson(); }, 4618, {}},
        {[&](CEditImpl& e) { return e.ask_EditPerson(a); }, 4619, {u"Anna"}},
        {[&](CEditImpl& e) { return e.ask_NewChild(f, a); }, 4622, {u"Familie", u"Anna"}},
        {[&](CEditImpl& e) { return e.ask_NewChild(f, n); }, 4623, {u"Familie"}},
        {[&](CEditImpl& e) { return e.ask_NewPartner(a, b); }, 4624, {u"Anna", u"Bert"}},
        {[&](CEditImpl& e) { return e.ask_NewPartner(a, nullptr); }, 4625, {u"Anna"}},
        {[&](CEditImpl& e) { return e.ask_DelChild(f, a); }, 4613, {u"Anna", u"Familie"}},
        {[&](CEditImpl& e) { return e.ask_Confirm4614(a); }, 4614, {u"Anna"}},
        {[&](CEditImpl& e) { return e.ask_DelPartner(f); }, 4615, {u"Familie"}},
        {[&](CEditImpl& e) { return e.ask_AddAttachments(a, b); }, 4626, {u"Anna", u"Bert"}},
        {[&](CEditImpl& e) { return e.ask_NewParents(a, b, f); }, 4620, {u"Anna", u"Bert", u"Familie"}},
        {[&](CEditImpl& e) { return e.ask_Confirm4621(a); }, 4621, {u"Anna"}},
        {[&](CEditImpl& e) { return e.ask_XchPartner(a, b, f); }, 4611, {u"Bert", u"Anna", u"Familie"}},
        {[&](CEditImpl& e) { return e.ask_Confirm4612(a, b, f); }, 4612, {u"Bert", u"Anna", u"Familie"}},
    };
    for (const Case& c : cases) {
        // One dialog serves all rows, so its record is emptied to make the count of exactly one
        // question hold for each.
        dialog.asked.clear();
        EXPECT_EQ(c.ask(dialog), S_OK) << c.textId;
        ASSERT_EQ(dialog.asked.size(), 1u) << c.textId;
        EXPECT_EQ(dialog.asked[0].textId, c.textId);
        EXPECT_EQ(dialog.asked[0].texts, c.texts) << c.textId;
        EXPECT_EQ(dialog.asked[0].style, CEditImpl::kQuestionStyle);
        EXPECT_EQ(dialog.asked[0].owner, reinterpret_cast<HWND>(static_cast<intptr_t>(1)));
    }
    // Attachments need both objects: no box without them.
    dialog.asked.clear();
    // Here a missing object is a failure, unlike with ask_NewPartner, which then asks its shorter
    // question.
    EXPECT_EQ(dialog.ask_AddAttachments(a, nullptr), E_FAIL);
    EXPECT_TRUE(dialog.asked.empty());
}

TEST(EditConfirm, OkAndYesAgreeWhetherRememberedOrNot) {
    CAskingDialog dialog;
    // The rows with 0x01000000 added must decide like the plain button below it: 0x01000006 agrees
    // as 6 does, and 0x01000007 refuses as 7 does. 0 is no agreement either.
    for (auto [answer, result] : {std::pair{1, S_OK},
                                  {6, S_OK},
                                  {0x01000006, S_OK},
                                  {2, E_FAIL},
                                  {7, E_FAIL},
                                  {0, E_FAIL},
                                  {0x01000007, E_FAIL}}) {
        dialog.answer = answer;
        EXPECT_EQ(dialog.ask_NewPerson(), result) << answer;
    }
    // Without a window the box has no owner.
    dialog.windowResult = E_INVALIDARG;
    dialog.asked.clear();
    // A failing window lookup does not stop the question, whereas help and the display of objects
    // give up in that case.
    dialog.ask_NewPerson();
    ASSERT_EQ(dialog.asked.size(), 1u);
    EXPECT_EQ(dialog.asked[0].owner, nullptr);
}

TEST(EditConfirm, TheDialogAnswersItsQuestionsAndItsBoxesGoThroughItsMessages) {
    CAskingDialog dialog;
    ComPtr<IEditConfirm> confirm;
    // The questions must be reachable through the dialog's interfaces, since other objects know it
    // just as an IUnknown.
    ASSERT_EQ(unknown_Of(dialog)->QueryInterface(IID_PPV_ARGS(&confirm)), S_OK);
    EXPECT_EQ(confirm->ask_NewPerson(), S_OK);
    // There is no owner for messages until OnInit has run; from then on it is the dialog's own
    // notifier. Code that shows boxes earlier has to cope with null.
    EXPECT_EQ(dialog.message_Owner(), nullptr);
    dialog.OnInit({});
    EXPECT_EQ(dialog.message_Owner(), dialog.message_Notify());
}

}  // namespace

namespace {

// A dialog inside window 50 whose controls 2-9 lie inside it; messages are recorded and answered with 7.
class CMessagingDialog : public CTestDialog {
public:
    // Just window 1, the dialog's own, has a parent; for others the answer is null.
    HWND parent_Of(HWND window) override { return window == as_Window(1) ? as_Window(50) : nullptr; }
    bool is_Inside(HWND outer, HWND window) override {
        const auto id = reinterpret_cast<intptr_t>(window);
        return outer == as_Window(1) && id >= 2 && id <= 9;
    }
    HRESULT send_Message(HWND window, UINT message, WPARAM w, LPARAM l, LRESULT* result) override {
        Sent sent{window, message, w, 0, 0};
        // The LPARAM points to an NMHDR for WM_NOTIFY alone, so it must not be read as one for
        // other messages. Sender and code are copied at once, because the header need not outlive
        // the call.
        if (message == WM_NOTIFY) {
            const auto* header = reinterpret_cast<const NMHDR*>(l);
            sent.from = header->hwndFrom;
            sent.code = header->code;
        }
        // The local variable has the same name as the member, hence the this in front.
        this->sent.push_back(sent);
        *result = 7;
        return S_OK;
    }
    static HWND as_Window(intptr_t id) { return reinterpret_cast<HWND>(id); }
    struct Sent {
        HWND window;
        UINT message;
        WPARAM w;
        HWND from;
        UINT code;
    };
    std::vector<Sent> sent;
};

TEST(EditServices, TheParentHearsTheDialogAndEnterGoesOnlyToItsOwnControls) {
    CMessagingDialog dialog;
    // The 7 is the parent's reply, handed back to the caller. By the rules of WM_NOTIFY the WPARAM
    // is the sender's id, 8306 here, and the header names window 1 as the sender.
    EXPECT_EQ(dialog.notify_Parent(-12), 7);
    ASSERT_EQ(dialog.sent.size(), 1u);
    EXPECT_EQ(dialog.sent[0].window, CMessagingDialog::as_Window(50));
    EXPECT_EQ(dialog.sent[0].message, WM_NOTIFY);
    EXPECT_EQ(dialog.sent[0].w, 8306u);
    EXPECT_EQ(dialog.sent[0].from, CMessagingDialog::as_Window(1));
    // The code in the header is unsigned, so -12 arrives as 4294967284 and has to be converted
    // before comparing.
    EXPECT_EQ(dialog.sent[0].code, static_cast<UINT>(-12));
    dialog.sent.clear();
    // The focus elsewhere, or nowhere: nothing is sent.
    for (intptr_t focus : {0, 70}) {
        // 0 is no window at all, and 70 lies outside the range 2 to 9 that counts as inside the
        // dialog. Sending Enter there would press a key in somebody else's control.
        dialog.focus = CMessagingDialog::as_Window(focus);
        EXPECT_EQ(dialog.forward_Enter(), 0);
    }
    EXPECT_TRUE(dialog.sent.empty());
    dialog.focus = CMessagingDialog::as_Window(3);
    // Window 3 is inside, so it gets WM_KEYDOWN with 0x0D, the key code of Enter, and its reply 7
    // comes back.
    EXPECT_EQ(dialog.forward_Enter(), 7);
    ASSERT_EQ(dialog.sent.size(), 1u);
    EXPECT_EQ(dialog.sent[0].window, CMessagingDialog::as_Window(3));
    EXPECT_EQ(dialog.sent[0].message, WM_KEYDOWN);
    EXPECT_EQ(dialog.sent[0].w, 0x0Du);
    // Without its window the dialog tells nobody.
    dialog.windowResult = E_INVALIDARG;
    EXPECT_EQ(dialog.notify_Parent(1), E_INVALIDARG);
}

TEST(EditServices, SmallHelperObjects) {
    // The text object hands out its own copy; a null text leaves out as it was.
    IStringable* untouched = reinterpret_cast<IStringable*>(0x1);
    EXPECT_EQ(create_TextObject(nullptr, &untouched), E_INVALIDARG);
    EXPECT_EQ(untouched, reinterpret_cast<IStringable*>(0x1));
    EXPECT_EQ(create_TextObject(u"", nullptr), E_INVALIDARG);
    // The empty text is a valid one and gives an object, in contrast to null.
    for (const char16_t* given : {u"", u"Erzeuge Referenzliste"}) {
        // The source is changed after the object was made. If the object had kept the pointer, the
        // comparison below would not find the given text.
        std::u16string copy = given;
        ComPtr<IStringable> text;
        ASSERT_EQ(create_TextObject(copy.c_str(), &text), S_OK);
        copy.assign(u"changed");
        const char16_t* held = nullptr;
        ASSERT_EQ(text->get_String(&held), S_OK);
        EXPECT_EQ(std::u16string(held), given);
    }

    // The reference list answers its interface and nothing else.
    ComPtr<IUnknown> list;
    ASSERT_EQ(create_ReferenceList(&list), S_OK);
    ComPtr<IReferenceList> face;
    EXPECT_EQ(list->QueryInterface(IID_PPV_ARGS(&face)), S_OK);
    ComPtr<IStringable> other;
    EXPECT_EQ(list->QueryInterface(IID_PPV_ARGS(&other)), E_NOINTERFACE);
    // A null out is E_POINTER here but E_INVALIDARG for the text object, so callers cannot test
    // both for the same code.
    EXPECT_EQ(create_ReferenceList(nullptr), E_POINTER);

    // One logger under the library's name, whoever asks.
    EXPECT_EQ(get_UiLogger(), tavlog::get_Logger("com.morav.qx.ui"));
    // Comparing addresses is stricter than comparing loggers: both functions must return a
    // reference to the very same variable.
    EXPECT_EQ(&get_UiLogger(), &dlgx_EditLogger());
}

}  // namespace
