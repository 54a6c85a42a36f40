// The edit-dialog base on window-less dialogs: objects, sub-dialog states, modes, validation, settings.
#include "TavDlgX/edit/CEditDlgBase.h"

#include <gtest/gtest.h>

#include <memory>

#include "TavCommon/connections/AdviseList.h"
#include "TavDlgX/edit/DropDescription.h"
#include "TavDlgX/tests/edit_test_dialog.h"
#include "model/IPluginManager.h"
#include "platform/com/MemberFace.h"
#include "platform/com/enum.h"
#include "platform/testing/identity_checks.h"

namespace {

using namespace edit_test;

TEST(EditBase, SetObjectsKeepsOutItselfAndTellsWhetherTheWindowIsThere) {
    CTestDialog dialog;
    auto object = com::make_object<CEdited>();
    auto other = com::make_object<CEdited>();
    // S_FALSE says that the objects were taken while the dialog is not initialised yet. The same
    // call after OnInit gives S_OK.
    EXPECT_EQ(dialog.set_Objects(object->get_Unknown(), other->get_Unknown()), S_FALSE);
    EXPECT_EQ(dialog.set_Objects(unknown_Of(dialog), nullptr), E_FAIL);
    // The dialog is passed through another of its interfaces here. The pointer differs from its
    // IUnknown, so a plain comparison of addresses would miss it; identity has to be compared.
    EXPECT_EQ(dialog.set_Objects(nullptr, static_cast<IDialogMode*>(&dialog)), E_FAIL);
    // Both refused calls have left the earlier pair of objects in place.
    EXPECT_EQ(dialog.get_ObjectPtr(), object->get_Unknown());
    EXPECT_EQ(dialog.get_OtherPtr(), other->get_Unknown());
    EXPECT_EQ(dialog.OnInit({}), S_OK);
    EXPECT_EQ(dialog.set_Objects(object->get_Unknown(), nullptr), S_OK);
    // The count is informational: the part lives with its dialog.
    EXPECT_EQ(unknown_Of(dialog)->AddRef(), 1u);
    // A count of 0 destroys nothing: the dialog is a local variable and goes with its scope.
    EXPECT_EQ(unknown_Of(dialog)->Release(), 0u);

    // Two nulls clear the sub-dialogs too and leave the dialog invalid, without an event.
    CTestDialog child(u"child", 100);
    auto listener = com::make_object<CStateListener>();
    CTestDialog parent;
    ASSERT_EQ(child.set_Objects(object->get_Unknown(), nullptr), S_FALSE);
    ASSERT_EQ(parent.OnInit({unknown_Of(child)}), S_OK);
    // Connected after the child was given its object, so that anything the listener hears stems
    // from the clearing below.
    listen(unknown_Of(parent), listener->get_Unknown(), com::iid_of<IChildState>);
    EXPECT_EQ(parent.set_Objects(nullptr, nullptr), S_OK);
    EXPECT_EQ(child.get_ObjectPtr(), nullptr);
    EXPECT_TRUE(listener->events.empty());
}

TEST(EditBase, TheAggregateStateFollowsTheSubDialogs) {
    CTestDialog a(u"a", 101), b(u"b", 102), parent;
    auto object = com::make_object<CEdited>();
    // The object is set before OnInit, hence S_FALSE. OnInit then ties the parent to both
    // sub-dialogs, and their state changes reach it from there on.
    ASSERT_EQ(parent.set_Objects(object->get_Unknown(), nullptr), S_FALSE);
    ASSERT_EQ(parent.OnInit({unknown_Of(a), unknown_Of(b)}), S_OK);
    auto listener = com::make_object<CStateListener>();
    listen(unknown_Of(parent), listener->get_Unknown(), com::iid_of<IChildState>);

    struct Step {
        CTestDialog* who;
        bool modified;
        std::vector<std::string> events;  // what the parent told its listener by then
        HRESULT isModified;
    };
    // The parent reports only a change of the sum. The repeated "unmodified" of a is the trap: a
    // bare counter would go 1, 2, 1, 0 there and call the parent clean while b is still modified.
    // The event lists are cumulative.
    const Step steps[] = {
        {&a, true, {"modified"}, S_OK},
        {&b, true, {"modified"}, S_OK},
        {&a, false, {"modified"}, S_OK},
        {&a, false, {"modified"}, S_OK},
        {&b, false, {"modified", "unmodified"}, S_FALSE},
    };
    for (const Step& step : steps) {
        step.who->mark_Modified(step.modified);
        EXPECT_EQ(listener->events, step.events);
        EXPECT_EQ(parent.is_Modified(), step.isModified);
    }
    // Validity is the AND of the entries.
    listener->events.clear();
    // The first invalid entry fires "invalid" and the second adds nothing. When b turns valid
    // again a still is not, so "valid" comes only with the last call.
    b.mark_Valid(false);
    a.mark_Valid(false);
    b.mark_Valid(true);
    a.mark_Valid(true);
    EXPECT_EQ(listener->events, (std::vector<std::string>{"invalid", "valid"}));
    // New objects: not modified, no event.
    a.mark_Modified(true);
    // Cleared after the "modified" that a has just caused, so the list below shows only what
    // set_Objects does.
    listener->events.clear();
    EXPECT_TRUE(SUCCEEDED(parent.set_Objects(object->get_Unknown(), nullptr)));
    EXPECT_EQ(parent.is_Modified(), S_FALSE);
    EXPECT_TRUE(listener->events.empty());
}

TEST(EditBase, ValidateObjectReadsTheFlagsAndTheValidatorsResult) {
    struct Case {
        LONG flags;
        HRESULT answer;
        HRESULT result;
        int reports;
    };
    // With flag 0x02 the result is a failure although Validate answered S_OK. S_FALSE turns into a
    // refusal only together with 0x40; without it the report is shown and the result is S_OK. A
    // failing answer is passed on as it is.
    for (const Case& c :
         {Case{0, S_OK, S_OK, 0}, Case{0x02, S_OK, E_FAIL, 0}, Case{0x40, S_FALSE, S_FALSE, 1},
          Case{0, S_FALSE, S_OK, 1}, Case{0, E_ACCESSDENIED, E_ACCESSDENIED, 1}}) {
        CTestDialog dialog;
        auto object = com::make_object<CEdited>();
        object->flagsSet = c.flags;
        object->answer = c.answer;
        // Either success code will do, since the dialog is never initialised here and gives
        // S_FALSE.
        EXPECT_TRUE(SUCCEEDED(dialog.set_Objects(object->get_Unknown(), nullptr)));
        EXPECT_EQ(dialog.validate_Object(static_cast<IValidate*>(object.Get())), c.result)
            << std::hex << c.flags << " " << c.answer;
        EXPECT_EQ(dialog.reportsShown, c.reports);
        // A failing validation applies nothing; warnings are refused without a Yes.
        EXPECT_EQ(SUCCEEDED(dialog.apply_Object(static_cast<IValidate*>(object.Get()))), c.result == S_OK);
        // Anything but a plain S_OK keeps apply from the object. S_FALSE counts too, although
        // SUCCEEDED would accept it.
        EXPECT_EQ(object->applied, c.result == S_OK ? 1 : 0);
    }
}

// An object with nothing around it that makes reports is validated and applied all the same, without one.
TEST(EditBase, AnObjectWithoutAReportFactoryIsStillValidatedAndApplied) {
    // Implements validation and applying and nothing else, so there is no way from it to a report.
    class CBare final : public com::ComObject<IValidate, IApply> {
    public:
        // The flags are added with OR, so bits the caller has set stay. The report pointer is
        // noted even when it is null, because that is what the test is about.
        HRESULT Validate(IUnknown* report, LONG* flags) override {
            reports.push_back(report);
            *flags |= flagsSet;
            return S_OK;
        }
        HRESULT apply_All(IUnknown* report) override {
            reports.push_back(report);
            ++applied;
            return S_OK;
        }
        HRESULT apply_for_Validation(IUnknown*) override { return S_OK; }
        LONG flagsSet = 0;
        int applied = 0;
        std::vector<IUnknown*> reports;
    };
    for (const LONG flags : {0L, 0x02L}) {
        CTestDialog dialog;
        auto object = com::make_object<CBare>();
        object->flagsSet = flags;
        EXPECT_TRUE(SUCCEEDED(dialog.set_Objects(object->get_Unknown(), nullptr)));
        EXPECT_EQ(dialog.apply_Object(static_cast<IValidate*>(object.Get())), flags ? E_FAIL : S_OK);
        EXPECT_EQ(object->applied, flags ? 0 : 1);
        // Applying validates first. With no flags the object is called twice, in Validate and
        // apply_All, and with 0x02 only in Validate. The report is null each time.
        EXPECT_EQ(object->reports, std::vector<IUnknown*>(flags ? 1 : 2, nullptr));
        EXPECT_EQ(dialog.reportsShown, 0);
    }
}

// A sub-dialog whose validate, apply and Validate answer as told.
class CAnsweringDialog : public CTestDialog {
public:
    using CTestDialog::CTestDialog;
    // The two walks differ only in the case of their names, so each notes its own spelling. Both
    // give the same answer.
    HRESULT validate() override {
        calls.push_back("validate");
        return answer;
    }
    HRESULT Validate(IUnknown*, LONG*) override {
        calls.push_back("Validate");
        return answer;
    }
    // Public so that a test can set it after construction; until then the dialog agrees to
    // everything.
    HRESULT answer = S_OK;
    std::vector<std::string> calls;
};

// Two walks with different rules: validate() stops at the first answer other than S_OK and turns
// it into E_FAIL, while Validate() goes on past S_FALSE and stops at a failure.
TEST(EditBase, WalksOverSubDialogsStopAsTheirRulesSay) {
    struct Case {
        HRESULT first, second;
        HRESULT validate, Validate;
        size_t secondCalls;  // of each walk
    };
    // secondCalls adds up both walks. In the second row validate() stops at the first dialog and
    // Validate() goes on, so the second is called once. There the S_FALSE of the first does not
    // survive into the result; in the last row that of the second does.
    for (const Case& c : {Case{S_OK, S_OK, S_OK, S_OK, 2}, Case{S_FALSE, S_OK, E_FAIL, S_OK, 1},
                          Case{E_FAIL, S_OK, E_FAIL, E_FAIL, 0}, Case{S_OK, S_FALSE, E_FAIL, S_FALSE, 2}}) {
        CAnsweringDialog first(u"first", 1), second(u"second", 2);
        CTestDialog parent;
        first.answer = c.first;
        second.answer = c.second;
        parent.OnInit({unknown_Of(first), unknown_Of(second)});
        LONG flags = 0;
        EXPECT_EQ(parent.validate(), c.validate);
        EXPECT_EQ(parent.Validate(nullptr, &flags), c.Validate);
        EXPECT_EQ(second.calls.size(), c.secondCalls);
    }
    // With no sub-dialogs the walk has nothing to object to and gives S_OK.
    CTestDialog lonely;
    EXPECT_EQ(lonely.validate(), S_OK);
}

TEST(EditBase, ModesPassDownToTheSubDialogs) {
    CTestDialog child(u"child", 5), parent;
    parent.OnInit({unknown_Of(child)});
    int mode = 0;
    EXPECT_EQ(parent.get_Mode(&mode), S_OK);
    // The mode is -1 until one is set, so a caller must not take it for a set of bits before that.
    EXPECT_EQ(mode, -1);
    EXPECT_EQ(parent.get_Mode(nullptr), E_INVALIDARG);
    EXPECT_TRUE(SUCCEEDED(parent.set_Mode(0x20F)));
    // The first argument selects the bits to replace and the second gives their new values: 0x20F
    // without 0x300 is 0x00F, and with 0x100 it becomes 0x10F.
    EXPECT_TRUE(SUCCEEDED(parent.change_Mode(0x300, 0x100)));
    EXPECT_TRUE(SUCCEEDED(parent.get_Mode(&mode)));
    EXPECT_EQ(mode, 0x10F);
    EXPECT_TRUE(SUCCEEDED(child.get_Mode(&mode)));
    EXPECT_EQ(mode, 0x10F);
    // The change arrives as a complete mode, not as mask and value.
    EXPECT_EQ(parent.modes, (std::vector<int>{0x20F, 0x10F}));
    // With false one bit of the mask is enough, with true all are needed. Of 0x300 the mode 0x10F
    // has only 0x100.
    EXPECT_TRUE(parent.test_Mode(0x300, false));
    EXPECT_FALSE(parent.test_Mode(0x300, true));
}

TEST(EditBase, ClassKeysHashTheClassText) {
    // The first two share their class text and so their key. Keys separate kinds of dialogs, not
    // single instances.
    CTestDialog one, two, other(u"TavDlgX/dialogs/COtherDlg.h");
    EXPECT_EQ(one.get_ClassKey(), two.get_ClassKey());
    EXPECT_NE(one.get_ClassKey(), other.get_ClassKey());
    for (CTestDialog* dialog : {&one, &other}) {
        const std::u16string& key = dialog->get_ClassKey();
        // Six characters of prefix and eight digits. The length is asserted first because the
        // lines below index into the string.
        ASSERT_EQ(key.size(), 14u);
        EXPECT_EQ(key.substr(0, 6), u"cls:0x");
        // A leading digit of at most 7 means that the highest of the 32 bits is clear.
        EXPECT_GE(key[6], u'0');
        EXPECT_LE(key[6], u'7');
    }
}

TEST(EditBase, SettingsSectionsComeInOrder) {
    CTestDialog child(u"child", 0x20ab), parent;
    // Stands for the window's controls: a lookup of id 0x20ab finds the child without there being
    // a window.
    parent.controls[0x20ab] = unknown_Of(child);
    // The id list ends at the 0, which therefore cannot be the id of a control.
    ASSERT_EQ(parent.OnInit_Ids({0x20ab, 0}), S_OK);
    ASSERT_EQ(parent.sub_Dialogs().size(), 1u);
    auto store = com::make_object<CMemoryStore>();
    const std::u16string key = parent.get_ClassKey();
    const std::u16string childKey = child.get_ClassKey();
    EXPECT_TRUE(parent.load_Settings(store.Get()));
    // A name opens a section and "pop" closes the innermost one. The child's four pops close own,
    // state, its class key and ctrl20ab. Only then does the parent load its own state, so on
    // loading the sub-dialogs come first.
    EXPECT_EQ(store->log,
              (std::vector<std::u16string>{key, u"ctrl20ab", childKey, u"state", u"own", u"pop", u"pop",
                                           u"pop", u"pop", u"state", u"own", u"pop", u"pop", u"pop"}));
    store->log.clear();
    EXPECT_TRUE(parent.save_Settings(store.Get()));
    // Saving turns the order round: the parent's state is written and closed before the child's
    // section opens. The five names are matched by five pops, so nothing stays open for the next
    // user of the store.
    EXPECT_EQ(store->log, (std::vector<std::u16string>{key, u"state", u"pop", u"ctrl20ab", childKey, u"state",
                                                       u"pop", u"pop", u"pop", u"pop"}));
    // A control without an object ends the list; an empty list still initialises.
    CTestDialog gaps;
    // Id 1 is known but has no object. The walk stops there and does not skip it, so the child at
    // id 2 is not picked up although it exists.
    gaps.controls[1] = nullptr;
    gaps.controls[2] = unknown_Of(child);
    EXPECT_EQ(gaps.OnInit_Ids({1, 2, 0}), S_OK);
    EXPECT_TRUE(gaps.sub_Dialogs().empty());
    EXPECT_TRUE(gaps.is_Initialised());
}

TEST(EditBase, ThePositionIsStoredOnceAndRestoredOnlyOnADisplay) {
    CTestDialog dialog;
    // S_FALSE means that no position was restored: the store is still empty and the window is not
    // moved.
    EXPECT_EQ(dialog.OnSizeInit(), S_FALSE);
    EXPECT_EQ(dialog.moves, 0);
    EXPECT_EQ(dialog.OnSizeDone(), S_OK);
    EXPECT_EQ(dialog.OnSizeDone(), S_OK);
    // Closing may call OnSizeDone more than once, and the second call must not write again.
    EXPECT_EQ(dialog.store->writes, 1);
    // The position just stored would otherwise be found by the dialogs of the loop, which share
    // this store.
    dialog.store->values.clear();

    struct Case {
        RECT stored;
        HRESULT result;
        int moves;
    };
    // The first rectangle lies on the display. The others are too far right, above the upper edge,
    // and turned inside out with right and bottom smaller than left and top; they are ignored
    // without a move.
    for (const Case& c : {Case{{100, 100, 500, 400}, S_OK, 1}, Case{{5000, 100, 5400, 400}, S_FALSE, 0},
                          Case{{100, -900, 500, -600}, S_FALSE, 0}, Case{{300, 300, 200, 200}, S_FALSE, 0}}) {
        CTestDialog next;
        next.store = dialog.store;
        // The case's rectangle is stored by way of the dialog: it is made the current one, and
        // OnSizeDone saves it.
        next.rect = c.stored;
        ASSERT_EQ(next.OnSizeInit(), S_FALSE);  // nothing stored yet for this rectangle
        next.OnSizeDone();
        // The window is put elsewhere and the move counter reset, so that a move seen afterwards
        // can only come from the restoring.
        next.rect = RECT{0, 0, 10, 10};
        next.moves = 0;
        EXPECT_EQ(next.OnSizeInit(), c.result) << c.stored.left << "," << c.stored.top;
        EXPECT_EQ(next.moves, c.moves);
        // Emptied so that the next case again starts with nothing stored, as its first assertion
        // demands.
        next.store->values.clear();
    }
}

// Busy events reach every listener even when the first fails.
class CBusyListener final : public com::ComObject<IBusyEvents> {
public:
    explicit CBusyListener(HRESULT answer) : answer_(answer) {}
    // Counts and copies the text before it answers, so a listener set to fail is recorded as well.
    // A null text is noted as "(null)", since a string cannot be made from a null pointer.
    HRESULT begin_Busy(const char16_t* text) override {
        ++calls;
        last = text ? text : u"(null)";
        return answer_;
    }
    HRESULT end_Busy() override { return answer_; }
    HRESULT set_Progress(IUnknown*, LONG_PTR) override { return answer_; }
    int calls = 0;
    std::u16string last;

private:
    HRESULT answer_;
};

TEST(EditBase, BusyEventsOfSubDialogsReachEveryListenerOfTheTop) {
    CTestDialog child(u"child", 3), parent;
    // OnInit makes the parent listen to the child. The text thus goes from the child to the parent
    // and on to the parent's own listeners.
    parent.OnInit({unknown_Of(child)});
    auto failing = com::make_object<CBusyListener>(E_FAIL);
    auto second = com::make_object<CBusyListener>(S_OK);
    listen(unknown_Of(parent), failing->get_Unknown(), com::iid_of<IBusyEvents>);
    listen(unknown_Of(parent), second->get_Unknown(), com::iid_of<IBusyEvents>);
    // The first listener's E_FAIL neither ends the walk nor comes back to the child.
    EXPECT_EQ(child.busy_Notify()->begin_Busy(u"Laden"), S_OK);
    EXPECT_EQ(failing->calls, 1);
    EXPECT_EQ(second->calls, 1);
}

// A dialog that hears its sub-dialogs' busy events through a member of its own, as a page with a font page
// does: its connections go before that member, and nothing reaches the member once the dialog is gone.
class CListeningDialog final : public CTestDialog {
public:
    // The listener is made in the constructor because the connections to the sub-dialogs are made
    // in OnInit, which asks query_Face for the face.
    explicit CListeningDialog(int* heard) : listener_(std::make_unique<CListener>(this, heard)) {}
    // Members are destroyed before the base class. If the connections were left to the base, they
    // would be released through a listener that no longer exists.
    ~CListeningDialog() override { drop_Connections(); }
    void* query_Face(REFIID iid) override {
        // Answers with the member instead of the base's own face, so busy events of sub-dialogs
        // end here. Other interfaces go to the base as usual.
        if (iid == com::iid_of<IBusyEvents>) return static_cast<IBusyEvents*>(listener_.get());
        return CTestDialog::query_Face(iid);
    }

private:
    class CListener final : public com::MemberFace<IBusyEvents> {
    public:
        // The dialog has more than one interface base, so the cast picks the one through which the
        // member reaches its owner.
        CListener(CListeningDialog* owner, int* heard)
            : MemberFace(static_cast<IEditDialog*>(owner)), heard_(heard) {}
        HRESULT begin_Busy(const char16_t*) override {
            ++*heard_;
            return S_OK;
        }
        HRESULT end_Busy() override { return S_OK; }
        HRESULT set_Progress(IUnknown*, LONG_PTR) override { return S_OK; }

    private:
        // Points to a counter of the test, so that it can be read after the dialog and this
        // listener are gone.
        int* heard_;
    };
    std::unique_ptr<CListener> listener_;
};

TEST(EditBase, ADialogListeningThroughAMemberLetsGoOfItsSubDialogsFirst) {
    // Declared before the parent and outliving it, so the child can fire once more when its
    // listener is gone.
    CTestDialog child(u"child", 3);
    int heard = 0;
    auto parent = std::make_unique<CListeningDialog>(&heard);
    ASSERT_EQ(parent->OnInit({unknown_Of(child)}), S_OK);
    EXPECT_EQ(child.busy_Notify()->begin_Busy(u"Laden"), S_OK);
    EXPECT_EQ(heard, 1);
    parent.reset();
    // Firing with nobody connected still succeeds. A connection left behind would call into the
    // freed listener here.
    EXPECT_EQ(child.busy_Notify()->begin_Busy(u"Laden"), S_OK);
    EXPECT_EQ(heard, 1);
}

// More listeners than one batch of the connection walk, the first failing: every one hears the formatted text
// once; a text longer than a ring entry is cut.
TEST(EditBase, FormattedBusyTextReachesListenersBeyondOneBatch) {
    // The dialog has no sub-dialogs here; it fires to its listeners directly.
    CTestDialog dialog;
    std::vector<ComPtr<CBusyListener>> listeners;
    for (int i = 0; i < 17; ++i) {
        // The failing listener is the first one, so a walk that gave up on an error would leave
        // the other sixteen without a call.
        listeners.push_back(com::make_object<CBusyListener>(i == 0 ? E_FAIL : S_OK));
        listen(unknown_Of(dialog), listeners.back()->get_Unknown(), com::iid_of<IBusyEvents>);
    }
    EXPECT_EQ(dialog.fire_BeginBusyFormat(u"Person %d von %d", 3, 7), S_OK);
    for (const auto& listener : listeners) {
        EXPECT_EQ(listener->calls, 1);
        EXPECT_EQ(listener->last, u"Person 3 von 7");
    }
    const std::u16string wide(9000, u'x');
    EXPECT_EQ(dialog.fire_BeginBusyFormat(u"%ls", wide.c_str()), S_OK);
    // Of 9000 characters 8191 remain, which with the terminator makes 8192. Looking at index 16,
    // the last listener, shows that the cut text also gets past the first batch.
    EXPECT_EQ(listeners[16]->last.size(), 8191u);
}

}  // namespace

// ---- identity, the dispose step and the event faces

// Every face of the base, the container's included, leads back to the dialog.
TEST(EditBase, EveryFaceLeadsBackToTheDialog) {
    // COM demands that each interface of an object leads to the same IUnknown. A face added to the
    // base needs its row here, or a wrong route back would go unnoticed.
    CTestDialog dialog;
    tavtest::expect_OneIdentity(unknown_Of(dialog),
                                {{"IEditDialog", IID_IEditDialog},
                                 {"IApply", com::iid_of<IApply>},
                                 {"IValidate", com::iid_of<IValidate>},
                                 {"IDialogId", com::iid_of<IDialogId>},
                                 {"IChildState", com::iid_of<IChildState>},
                                 {"IStateEvents", com::iid_of<IStateEvents>},
                                 {"IBusyNotify", com::iid_of<IBusyNotify>},
                                 {"IMessageNotify", com::iid_of<IMessageNotify>},
                                 {"IConnectionPointContainer", IID_IConnectionPointContainer},
                                 {"IConnectionFire", com::iid_of<com::IConnectionFire>},
                                 {"IPersonEvents", com::iid_of<IPersonEvents>},
                                 {"IPersonListEvents", com::iid_of<IPersonListEvents>},
                                 {"IChangeEvents", com::iid_of<IChangeEvents>},
                                 {"IChangeNotify", com::iid_of<IChangeNotify>},
                                 {"IImageEvents", com::iid_of<IImageEvents>},
                                 {"IImageNotify", com::iid_of<IImageNotify>},
                                 {"IDialogEvents", com::iid_of<IDialogEvents>},
                                 {"IObjectNotify", com::iid_of<IObjectNotify>},
                                 {"IGuardedObject", com::iid_of<IGuardedObject>}});
}

// Records the object events a dialog passes on.
class CObjectListener final : public com::ComObject<IDialogEvents, IImageEvents> {
public:
    HRESULT OnDialogEvent(IUnknown*) override { return note("event"); }
    HRESULT OnPersonDropped(IDataObject*) override { return note("dropped"); }
    HRESULT OnDialogNotify(IUnknown*, LONG_PTR) override { return note("notify"); }
    HRESULT OnDialogChange(IUnknown*, LONG_PTR) override { return note("change"); }
    HRESULT OnObjectSelected(IUnknown*) override { return note("selected"); }
    HRESULT OnDialogMessage(IUnknown*, LONG_PTR, LONG_PTR, LONG_PTR) override { return note("message"); }
    HRESULT OnObjectChanged(IUnknown*, LONG_PTR) override { return note("image changed"); }
    HRESULT OnObjectReleased(IUnknown*) override { return note("image released"); }
    // Belongs to the test and has to be set before the first event, since note() writes through it
    // unchecked. Two recorders sharing one log show the order between them.
    std::vector<std::string>* log = nullptr;

private:
    HRESULT note(const char* what) {
        log->push_back(what);
        return S_OK;
    }
};

// Dropped data that carries its description, as the drop object of a list does.
class CCarriedDrop final : public com::ComObject<IDataObject, IObjectLookup> {
public:
    explicit CCarriedDrop(IDropDescription* description) : description_(description) {}
    // S_FALSE is the "no" and still a success code, so a caller has to compare with S_OK and not
    // use SUCCEEDED.
    HRESULT has(REFIID iid) override { return iid == IID_IDropDescription ? S_OK : S_FALSE; }
    // QueryInterface adds the reference that the caller then owns.
    HRESULT get(REFIID iid, void** out) override { return description_->QueryInterface(iid, out); }
    // The data gives away no content in any format, so the description can be reached only through
    // the lookup face.
    HRESULT GetData(FORMATETC*, STGMEDIUM*) override { return DV_E_FORMATETC; }
    HRESULT GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
    HRESULT QueryGetData(FORMATETC*) override { return DV_E_FORMATETC; }
    HRESULT GetCanonicalFormatEtc(FORMATETC*, FORMATETC*) override { return E_NOTIMPL; }
    HRESULT SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
    HRESULT EnumFormatEtc(DWORD, IUnknown**) override { return E_NOTIMPL; }
    HRESULT DAdvise(FORMATETC*, DWORD, IUnknown*, DWORD*) override { return E_NOTIMPL; }
    HRESULT DUnadvise(DWORD) override { return E_NOTIMPL; }
    HRESULT EnumDAdvise(IUnknown**) override { return E_NOTIMPL; }

private:
    ComPtr<IDropDescription> description_;
};

// A dialog whose edit manager notes the drops it is handed.
class COfferDialog final : public CTestDialog {
public:
    HRESULT drop_Objects(IDropDescription* drop) override {
        // Tells a real description from a null one, so a test would also catch an edit manager
        // called with nothing in hand.
        log->push_back(drop ? "edit manager" : "edit manager without description");
        return S_OK;
    }
    std::vector<std::string>* log = nullptr;
};

// An offer heard from a sub-dialog goes to the edit manager (with offer handling on), then to the
// listeners; the other object events and the picture events are passed on as they come.
TEST(EditBase, OffersGoThroughTheEditManagerThenToTheListeners) {
    // Shared by the dialog and its listener, so the entries show who was called first.
    std::vector<std::string> log;
    COfferDialog dialog;
    dialog.log = &log;
    auto listener = com::make_object<CObjectListener>();
    listener->log = &log;
    // The listener is connected twice, since object events and picture events have a connection
    // point each.
    listen(unknown_Of(dialog), listener->get_Unknown(), com::iid_of<IDialogEvents>);
    listen(unknown_Of(dialog), listener->get_Unknown(), com::iid_of<IImageEvents>);
    ComPtr<IDropDescription> description;
    ASSERT_EQ(create_DropDescription(&description), S_OK);
    auto data = com::make_object<CCarriedDrop>(description.Get());
    ComPtr<IDialogEvents> heard;
    ASSERT_EQ(unknown_Of(dialog)->QueryInterface(IID_PPV_ARGS(&heard)), S_OK);

    EXPECT_EQ(heard->OnPersonDropped(static_cast<IDataObject*>(data.Get())), S_OK);
    EXPECT_EQ(log, (std::vector<std::string>{"dropped"}));  // offer handling is off by default
    log.clear();
    dialog.set_OfferHandling(true);
    EXPECT_EQ(heard->OnPersonDropped(static_cast<IDataObject*>(data.Get())), S_OK);
    // The edit manager has to come first: by the time the listeners hear of the drop, the dialog
    // has dealt with it.
    EXPECT_EQ(log, (std::vector<std::string>{"edit manager", "dropped"}));
    log.clear();
    // A selection is passed on without the edit manager, even with offer handling still on.
    heard->OnObjectSelected(nullptr);
    ComPtr<IImageEvents> images;
    ASSERT_EQ(unknown_Of(dialog)->QueryInterface(IID_PPV_ARGS(&images)), S_OK);
    images->OnObjectChanged(nullptr, 0);
    EXPECT_EQ(log, (std::vector<std::string>{"selected", "image changed"}));
}

// The tree's change face, noting what reaches it.
class CChangeTree final : public com::ComObject<IChangeNotify> {
public:
    HRESULT OnItemChanged(IUnknown*, LONG_PTR value) override {
        // Keeps only the value, which is enough to tell the two calls of the test apart: 7 through
        // the notify face and 8 through the event face.
        changes.push_back(value);
        return S_OK;
    }
    HRESULT OnItemAdded(IUnknown*) override { return S_OK; }
    HRESULT OnItemRenamed(IUnknown*, LONG_PTR) override { return S_OK; }
    HRESULT OnItemRemoved(IUnknown*) override { return S_OK; }
    IConnectionPointContainer* get_Connections() override { return nullptr; }
    std::vector<LONG_PTR> changes;
};

// The dialog's change notifications go to the tree's; its change events are ignored.
TEST(EditBase, ChangeNotificationsGoToTheTree) {
    CTestDialog dialog;
    ComPtr<IChangeNotify> notify;
    ASSERT_EQ(unknown_Of(dialog)->QueryInterface(IID_PPV_ARGS(&notify)), S_OK);
    // Without a tree there is nobody to pass the change to, and the caller is told so by a
    // failure.
    EXPECT_TRUE(FAILED(notify->OnItemChanged(nullptr, 7)));  // no tree yet
    auto tree = com::make_object<CChangeTree>();
    ASSERT_EQ(dialog.set_Tree(tree->get_Unknown()), S_OK);
    EXPECT_EQ(notify->OnItemChanged(nullptr, 7), S_OK);
    ComPtr<IChangeEvents> events;
    ASSERT_EQ(unknown_Of(dialog)->QueryInterface(IID_PPV_ARGS(&events)), S_OK);
    // The same method name on the other interface. It answers S_OK but passes nothing on, so the 8
    // must be missing from the tree's list.
    EXPECT_EQ(events->OnItemChanged(nullptr, 8), S_OK);
    EXPECT_EQ(tree->changes, (std::vector<LONG_PTR>{7}));
}

TEST(EditBase, TheSubDialogListCountsFromOneInRegistrationOrder) {
    CTestDialog first(u"first", 3), second(u"second", 4), dialog;
    ASSERT_EQ(dialog.OnInit({unknown_Of(first), unknown_Of(second)}), S_OK);
    ComPtr<IObjectList> list;
    ASSERT_EQ(dialog.get_SubDialogs(&list), S_OK);
    LONG count = 0;
    EXPECT_EQ(list->get_Count(&count), S_OK);
    EXPECT_EQ(count, 2);
    ComPtr<IUnknown> item;
    // Positions run from 1 to the count, so both 0 and 3 lie outside a list of two.
    EXPECT_EQ(list->get_Item(0, &item), E_FAIL);
    EXPECT_EQ(list->get_Item(3, &item), E_FAIL);
    EXPECT_EQ(list->get_Item(1, &item), S_OK);
    EXPECT_EQ(item.Get(), unknown_Of(first));
    ComPtr<IUnknown> walkObject;
    // The enumerator comes as a plain IUnknown and has to be asked for its real interface before
    // it can walk.
    ASSERT_EQ(list->get_Enum(&walkObject), S_OK);
    ComPtr<IEnumUnknown> walk;
    ASSERT_EQ(walkObject.As(&walk), S_OK);
    IUnknown* items[3] = {};
    ULONG fetched = 0;
    // Three were asked for and two exist. S_FALSE reports the short batch, and only the first two
    // entries are filled.
    EXPECT_EQ(walk->Next(3, items, &fetched), S_FALSE);
    ASSERT_EQ(fetched, 2u);
    EXPECT_EQ(items[0], unknown_Of(first));
    EXPECT_EQ(items[1], unknown_Of(second));
    // Next hands out its items with a reference each, which the caller has to give back.
    for (ULONG i = 0; i < fetched; ++i)
        items[i]->Release();
}

// Once the window is gone the dialog is disposed: its listeners are let go, its editing operations and its
// guard answer E_UNEXPECTED, and the guard outlives the dialog.
TEST(EditBase, ADisposedDialogLetsGoAndItsGuardOutlivesIt) {
    // Guard and listener are declared outside the block below, so both are still there when the
    // dialog has been destroyed.
    ComPtr<IObjectGuard> guard;
    std::vector<std::string> log;
    auto listener = com::make_object<CObjectListener>();
    listener->log = &log;
    {
        // The child is declared first and so destroyed last: the dialog never has a sub-dialog
        // that went before it.
        CTestDialog child(u"child", 3), dialog;
        ASSERT_EQ(dialog.OnInit({unknown_Of(child)}), S_OK);
        ASSERT_EQ(dialog.get_Guard(&guard), S_OK);
        EXPECT_EQ(guard->is_Alive(), S_OK);
        EXPECT_EQ(com::call_Guarded<IEditDialog>(guard.Get(), &IEditDialog::validate), S_OK);
        listen(unknown_Of(dialog), listener->get_Unknown(), com::iid_of<IDialogEvents>);
        // Counted while the dialog is connected. One less after OnDestroy shows that exactly that
        // connection was released.
        const ULONG heldByDialog = tavtest::references(listener->get_Unknown());
        // Declared inside the block and after the dialog, so its reference is given back before
        // the dialog goes.
        ComPtr<IEditDialog> face;
        ASSERT_EQ(unknown_Of(dialog)->QueryInterface(IID_PPV_ARGS(&face)), S_OK);

        // Called by hand, as there is no window here to do it. The object itself lives on and can
        // still be called, which the next lines use.
        dialog.OnDestroy();
        EXPECT_TRUE(dialog.is_Disposed());
        EXPECT_EQ(tavtest::references(listener->get_Unknown()), heldByDialog - 1);
        EXPECT_EQ(face->apply(), E_UNEXPECTED);
        EXPECT_EQ(face->set_Objects(nullptr, nullptr), E_UNEXPECTED);
        EXPECT_EQ(guard->is_Alive(), S_FALSE);
        // The dialog still exists at this point. The guard refuses because it was disposed, not
        // because its memory is gone.
        EXPECT_EQ(com::call_Guarded<IEditDialog>(guard.Get(), &IEditDialog::validate), E_UNEXPECTED);
        // The sub-dialog's own state events reach a parent that is gone no more.
        EXPECT_EQ(child.mark_Modified(true), S_OK);
    }
    // Now the dialog is destroyed. The guard must answer from its own state without touching it.
    EXPECT_EQ(com::call_Guarded<IEditDialog>(guard.Get(), &IEditDialog::apply), E_UNEXPECTED);
    ComPtr<IEditDialog> face;
    EXPECT_EQ(guard->get_Object(IID_PPV_ARGS(&face)), E_UNEXPECTED);
    // The out pointer stays null on failure, so a caller that looks only at the pointer is stopped
    // as well.
    EXPECT_EQ(face, nullptr);
}

#if defined(__SANITIZE_ADDRESS__)
// A holder left with a reference when the dialog is freed stops the sanitizer build there, with the class.
TEST(EditBaseDeathTest, AReferenceHeldPastTheDialogStopsTheSanitizerBuild) {
    // The block runs in a process of its own and is expected to end there. The reference in held
    // is kept on purpose: it is the one the message counts.
    EXPECT_DEATH(
        {
            auto dialog = std::make_unique<CTestDialog>();
            IEditDialog* held = nullptr;
            dialog->QueryInterface(IID_PPV_ARGS(&held));
            dialog.reset();
        },
        "CTestDialog freed while 1 references are held");
}
#endif

// A dialog reaches the dialogs in its controls: it sets their objects, listens to their picture events
// (which reach its own listeners) and lets them listen; a control that is not there fails each.
TEST(EditBase, TheDialogsInTheControlsAreReachedThroughTheirIds) {
    CTestDialog child(u"child", 3), dialog;
    // Only id 3 is filled. Id 4 serves below as the control that is not there.
    dialog.controls[3] = unknown_Of(child);
    auto object = com::make_object<CEdited>();
    EXPECT_EQ(dialog.internal_set_Object(3, object->get_Unknown(), nullptr),
              S_FALSE);  // child not initialised
    // The S_FALSE above was no refusal: the child has taken the object although it is not
    // initialised.
    EXPECT_EQ(child.get_ObjectPtr(), object->get_Unknown());
    EXPECT_TRUE(FAILED(dialog.internal_set_Object(4, nullptr, nullptr)));

    ComPtr<common::IAdviseList> connections;
    // The list holds the connections made below, so that they can be ended together.
    ASSERT_EQ(common::CreateAdviseList(&connections), S_OK);
    ASSERT_EQ(dialog.listen_ToCtrl(connections.Get(), 3, com::iid_of<IImageEvents>), S_OK);
    std::vector<std::string> log;
    auto listener = com::make_object<CObjectListener>();
    listener->log = &log;
    listen(unknown_Of(dialog), listener->get_Unknown(), com::iid_of<IImageEvents>);
    ComPtr<IImageNotify> childImages;
    ASSERT_EQ(unknown_Of(child)->QueryInterface(IID_PPV_ARGS(&childImages)), S_OK);
    // The event takes two steps: the child tells the dialog, which is connected to control 3, and
    // the dialog tells its own listener.
    EXPECT_EQ(childImages->OnObjectReleased(nullptr), S_OK);
    EXPECT_EQ(log, std::vector<std::string>{"image released"});

    CTestDialog source(u"source", 5);
    // The direction is reversed here: the dialog in control 3 becomes the listener, and source is
    // the one it hears.
    ASSERT_EQ(dialog.add_ConnectionToCtrl(connections.Get(), unknown_Of(source), 3, com::iid_of<IBusyEvents>),
              S_OK);
    EXPECT_TRUE(FAILED(
        dialog.add_ConnectionToCtrl(connections.Get(), unknown_Of(source), 4, com::iid_of<IBusyEvents>)));
    EXPECT_TRUE(FAILED(dialog.listen_ToCtrl(connections.Get(), 4, com::iid_of<IImageEvents>)));
    // source is declared after the list and so is destroyed before it. Clearing ends the
    // connections while both sides of each still exist.
    connections->clear();
}
