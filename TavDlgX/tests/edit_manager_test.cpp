// The edit manager and the person edit commands over a small family file of the core: each change after
// its question answered yes and no, the arguments refused before anything is asked, the checker's refusal,
// the commands' states over selections, and drops.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>

#include "TavCore/foundation/module/CoreModule.h"
#include "TavCore/record/attachments/AttachmentLists.h"
#include "TavDlgX/edit/CEditHandlerImpl.h"
#include "TavDlgX/edit/DropDescription.h"
#include "edit_test_dialog.h"
#include "model/IAttachment.h"
#include "model/IAttachmentList.h"
#include "model/IAttachments.h"
#include "model/IDataChecker.h"
#include "model/IDocumentFile.h"
#include "model/IEditManagerClient.h"
#include "model/IFamily.h"
#include "model/IFamilyTree.h"
#include "model/IImageManager.h"
#include "model/IItemCollection.h"
#include "model/IParentsSelection.h"
#include "model/IPerson.h"
#include "model/IPersonCreator.h"
#include "model/ISelection.h"
#include "model/ISelectionTarget.h"
#include "platform/log/tests/capture.h"
#include "platform/text/text.h"

// Declared here by hand, so the linkage and the signature have to match the function's definition.
// load() calls it for each fresh tree.
extern "C" HRESULT CreateFamilyTreeW(IFamilyTree** out);

namespace {

// The answers CEditHost gives from show_Question. A new host starts with kYes, so a test sets a
// reply only when it wants a question declined or runs through both.
constexpr int kYes = 6, kNo = 7;

// John and Rose with their son Joseph; Anna and Paul alone; Maria, daughter of Clara and an empty
// placeholder.
constexpr const char* kFamilyFile = R"(0 HEAD
1 CHAR UTF-8
0 @I1@ INDI
1 NAME John /Kennedy/
1 SEX M
1 FAMS @F1@
0 @I2@ INDI
1 NAME Rose /Fitzgerald/
1 SEX F
1 FAMS @F1@
0 @I3@ INDI
1 NAME Joseph /Kennedy/
1 SEX M
1 FAMC @F1@
0 @I4@ INDI
1 NAME Anna /Weber/
1 SEX F
0 @I5@ INDI
1 NAME Paul /Weber/
1 SEX M
0 @I6@ INDI
1 NAME N.N.
1 FAMS @F2@
0 @I7@ INDI
1 NAME Maria /Weber/
1 SEX F
1 FAMC @F2@
0 @I8@ INDI
1 NAME Clara /Weber/
1 SEX F
1 FAMS @F2@
0 @F1@ FAM
1 HUSB @I1@
1 WIFE @I2@
1 CHIL @I3@
0 @F2@ FAM
1 HUSB @I6@
1 WIFE @I8@
1 CHIL @I7@
0 TRLR
)";

// A missing person reads as 0. The file's persons have the ids 1 to 8, so a 0 in a snapshot or in
// a pair of parents means an empty place, as in {0, 0} for a child without parents.
LONG id_Of(IPerson* person) {
    LONG id = 0;
    if (person) person->get_Id(&id);
    return id;
}

// The dialogs of the core answered in place of the dialog library: confirmed unless told otherwise, and a
// step of the test's own for the object shown.
class CoreDialogs {
public:
    using Step = std::function<void(REFIID kind, IUnknown* object)>;
    // The hook sits on the one core module of the process and captures this, which is why the
    // object can't be copied and has to take the hook back in its destructor.
    CoreDialogs() {
        core::CCoreModule::get().set_ConfigureHook([this](REFIID kind, IUnknown* object) {
            // The kind is noted and the step runs before the answer is given, so a dialog answered
            // with E_ABORT is still counted and its step still makes its choice. The tests of a
            // cancelled search rely on that: a person has been selected in the dialog and must be
            // ignored nevertheless.
            kinds.push_back(kind);
            if (step) step(kind, object);
            return answer;
        });
    }
    // Takes the hook back, as its lambda would otherwise point to a destroyed object while the
    // module lives on.
    ~CoreDialogs() { core::CCoreModule::get().set_ConfigureHook({}); }
    CoreDialogs(const CoreDialogs&) = delete;
    CoreDialogs& operator=(const CoreDialogs&) = delete;

    HRESULT answer = S_OK;
    Step step;
    std::vector<IID> kinds;
};

// A checker that answers every check alike and names the checks asked.
class CChecker final : public com::ComObject<IDataChecker> {
public:
    // One answer serves all checks. The tests use S_FALSE for findings and E_FAIL for a check that
    // failed. S_FALSE passes SUCCEEDED, so the two reach the edit manager as different cases.
    explicit CChecker(HRESULT answer) : answer_(answer) {}
    HRESULT check_Date(IDate*, LONG*, IValidationResults*) override { return hear("date"); }
    HRESULT check_Value(IUnknown*, LONG*, IValidationResults*) override { return hear("value"); }
    HRESULT check_Family(IFamily*, IUnknown*, LONG*, IValidationResults*) override { return hear("child"); }
    // Noted as "partners", while the check of a partner pair below is noted as "couple". The test
    // of the checker's refusal expects "partners" for new_Partner, so exchanging the two words
    // would hide which check was asked.
    HRESULT check_Couple(IPerson*, IPerson*, LONG*, IValidationResults*) override { return hear("partners"); }
    HRESULT check_Item(IUnknown*, LONG*, IValidationResults*) override { return hear("item"); }
    HRESULT check_Person(IPerson*, LONG*, IValidationResults*) override { return hear("person"); }
    HRESULT check_PartnerPair(IPerson*, IPerson*, LONG*, IValidationResults*) override {
        return hear("couple");
    }
    HRESULT check_Event(IEvent*, LONG*, IValidationResults*) override { return hear("event"); }
    HRESULT check_EventCollection(IUnknown*, LONG*, IValidationResults*) override { return hear("events"); }
    HRESULT check_Triple(IUnknown*, IUnknown*, IUnknown*, LONG*, IValidationResults*) override {
        return hear("parents");
    }
    HRESULT check_ObjectState(IUnknown*, LONG*, IValidationResults*) override { return hear("state"); }
    HRESULT check_AllObjects(IUnknown*, LONG*, IValidationResults*) override { return hear("all"); }
    std::vector<std::string> asked;

private:
    // The checks leave their count and their results object untouched, so what the edit manager
    // learns from this checker is the HRESULT alone.
    HRESULT hear(const char* check) {
        asked.push_back(check);
        return answer_;
    }
    HRESULT answer_;
};

// A window-less dialog as the edit manager's host: it answers the questions as told and records them.
class CEditHost : public edit_test::CTestDialog {
public:
    // The style is tested here, so it holds for each question in all the tests over this host. The
    // text id and the texts are pushed together, which keeps asked and questionTexts in step: the
    // last entry of one belongs to the last entry of the other.
    int show_Question(HWND, DWORD style, UINT textId, const std::vector<std::u16string>& texts) override {
        EXPECT_EQ(style, kQuestionStyle);
        asked.push_back(textId);
        questionTexts.push_back(texts);
        return reply;
    }
    // Message boxes are recorded apart from the questions, so a test can tell that the user was
    // informed from being asked. The return value is fixed, as a box offers no choice the tests
    // vary.
    int show_Box(HWND, DWORD style, UINT textId, const std::vector<std::u16string>& texts) override {
        boxes.push_back({style, textId, texts});
        return 1;
    }
    // Without a checker set by the test the dialog's own lookup stays in force. Only the refusal
    // test sets one.
    HRESULT get_Checker(IDataChecker** out) override {
        if (!checker) return CEditDlgBase::get_Checker(out);
        *out = checker.Get();
        // The caller gets a reference of its own to release. Get() hands out a bare pointer
        // without counting it.
        checker->AddRef();
        return S_OK;
    }
    // The person the dialog belongs to. With none set the call answers E_FAIL and a null pointer,
    // which is the state after each load(), since that makes a new host.
    HRESULT get_Person(IPerson** out) override {
        *out = own.Get();
        if (own) own->AddRef();
        return own ? S_OK : E_FAIL;
    }

    struct Box {
        DWORD style;
        UINT textId;
        std::vector<std::u16string> texts;
    };
    int reply = kYes;
    std::vector<UINT> asked;
    std::vector<std::vector<std::u16string>> questionTexts;
    std::vector<Box> boxes;
    ComPtr<IDataChecker> checker;
    ComPtr<IPerson> own;
};

// The fixture of the edit manager tests: a tree read from kFamilyFile, a host over it and the
// answered core dialogs. It also captures the log, which the tests read through events(). A test
// may call load() again at any point to return to the eight persons of the file.
class EditManagerTest : public tavtest::CapturedLogger {
public:
    EditManagerTest() : CapturedLogger("com.morav.qx.ui") {}
    void SetUp() override {
        CapturedLogger::SetUp();
        // The assertions in load() leave only load() itself. Called from here, a failed one keeps
        // the test body from running; called from within a test, the test goes on after it.
        load();
    }

    // A fresh tree of the family file and a fresh host over it.
    void load() {
        // The family belongs to the tree: both go before a new tree comes.
        family = nullptr;
        // The host was given the tree through set_Tree, set_Objects and context, so it is
        // destroyed while the tree is still there.
        hostObject.reset();
        tree = nullptr;
        const auto path = std::filesystem::path(::testing::TempDir()) / "edit_manager_family.ged";
        // The stream is a temporary, closed at the end of this statement. The text is therefore
        // completely written before FileOpen reads the file.
        std::ofstream(path) << kFamilyFile;
        ASSERT_EQ(CreateFamilyTreeW(&tree), S_OK);
        ComPtr<IDocumentFile> document;
        ASSERT_EQ(tree.As(&document), S_OK);
        ASSERT_EQ(document->FileOpen(text::from_Utf8(path.string()).c_str(), nullptr), S_OK);
        hostObject = std::make_unique<CEditHost>();
        // SUCCEEDED rather than a comparison with S_OK, so other success codes such as S_FALSE
        // pass too.
        ASSERT_TRUE(SUCCEEDED(host().set_Tree(tree.Get())));
        ASSERT_TRUE(SUCCEEDED(host().set_Objects(tree.Get(), nullptr)));
        host().context = tree.Get();
        // The family @F1@, reached through its two partners. Joseph is its child, so the tests see
        // changes to this family in the parents of person 3.
        ASSERT_EQ(person(1)->find_Family(person(2), &family), S_OK);
    }

    IPerson* person(LONG id) {
        ComPtr<IPerson> found;
        // An expectation, since the ASSERT macros need a function returning void. The id in the
        // message tells which lookup went wrong.
        EXPECT_EQ(tree->find_Person(id, &found), S_OK) << id;
        return found.Get();  // persons live as long as their tree
    }

    // Every person with its sex, parents and partners: what a refused change must leave as it was.
    std::string snapshot() {
        // One entry a person, in the form id:sex:father+mother:partners; with a comma after each
        // partner. John reads 1:1:0+0:2,; and Joseph 3:1:1+2:;.
        std::ostringstream out;
        // Walks the ids upwards until one isn't found. A person made later gets the next id and so
        // appends to the text without altering what stands before it, but a deleted person would
        // end the text at the gap. Tests that delete somebody therefore check with find_Person
        // instead.
        for (LONG id = 1;; ++id) {
            ComPtr<IPerson> p;
            if (FAILED(tree->find_Person(id, &p))) break;
            LONG sex = 0;
            p->get_Sex(&sex);
            ComPtr<IPerson> father, mother;
            p->get_Parents(&father, &mother);
            out << id << ":" << sex << ":" << id_Of(father.Get()) << "+" << id_Of(mother.Get()) << ":";
            ComPtr<IItemCollection> families;
            LONG count = 0;
            if (SUCCEEDED(p->get_Families(&families)) && families) families->get_Count(&count);
            // Collections of the core count from 1, so the last item is the one at count.
            for (LONG i = 1; i <= count; ++i) {
                ComPtr<IUnknown> item;
                ComPtr<IFamily> f;
                ComPtr<IPerson> partner;
                if (SUCCEEDED(families->get_Item(i, &item)) && SUCCEEDED(item.As(&f)))
                    f->get_Partner(p.Get(), &partner);
                // A family whose partner can't be had still leaves "0,", so a family with only one
                // partner shows up as a change.
                out << id_Of(partner.Get()) << ",";
            }
            out << ";";
        }
        return out.str();
    }

    CEditHost& host() { return *hostObject; }
    // The same object as host(), seen through the interface. The tests make their changes here and
    // read what was asked and shown through host().
    IEditManager& manager() { return *hostObject; }

    // Members are destroyed in reverse order: first the dialogs with their hook, then the host,
    // the family and last the tree. The family and the host thus go before the tree they work on,
    // as in load(). Keep this order when adding members.
    ComPtr<IFamilyTree> tree;
    ComPtr<IFamily> family;  // John and Rose
    std::unique_ptr<CEditHost> hostObject;
    CoreDialogs dialogs;
};

// Each change asks its question; yes changes the tree, no answers E_FAIL and leaves the tree as it was.
TEST_F(EditManagerTest, EachChangeAsksFirstAndChangesOnlyOnYes) {
    using Run = std::function<HRESULT(EditManagerTest&)>;
    using Check = std::function<void(EditManagerTest&)>;
    // Father first, then mother, with 0 for an empty place. The cases compare such pairs with ids
    // of the file.
    auto parents = [](EditManagerTest& t, LONG id) {
        ComPtr<IPerson> father, mother;
        t.person(id)->get_Parents(&father, &mother);
        return std::pair{id_Of(father.Get()), id_Of(mother.Get())};
    };
    // One row of the table. question is the only text id that may be asked, with yes as well as
    // with no; run makes the call on a freshly loaded tree; changed looks at the tree and runs
    // after a yes only.
    struct Change {
        const char* name;
        UINT question;
        Run run;
        Check changed;
        // The new person of a confirmed person dialog stays when the later question is declined.
        bool personMadeFirst = false;
    };
    const Change changes[] = {
        {"new_Child existing", 4622,
         [](EditManagerTest& t) { return t.manager().new_Child(t.family.Get(), t.person(4)); },
         [&](EditManagerTest& t) {
             EXPECT_EQ(parents(t, 4), (std::pair<LONG, LONG>{1, 2}));
         }},
        {"new_Child made", 4623,
         [](EditManagerTest& t) {
             ComPtr<IPerson> child;
             const HRESULT hr = t.manager().new_Child(t.family.Get(), 2, &child);
             // The out pointer is set exactly when the call succeeded, so a declined question must
             // not leave a half-made child with the caller.
             EXPECT_EQ(child != nullptr, SUCCEEDED(hr));
             return hr;
         },
         [&](EditManagerTest& t) {
             // The file ends with person 8, so the first person made after load() is number 9.
             // Adding a person to kFamilyFile moves this id in each case that uses it.
             EXPECT_EQ(parents(t, 9), (std::pair<LONG, LONG>{1, 2}));
             LONG sex = 0;
             t.person(9)->get_Sex(&sex);
             EXPECT_EQ(sex, 2);
         }},
        {"del_Child", 4613,
         [](EditManagerTest& t) { return t.manager().del_Child(t.family.Get(), t.person(3)); },
         [&](EditManagerTest& t) {
             EXPECT_EQ(parents(t, 3), (std::pair<LONG, LONG>{0, 0}));
         }},
        {"del_Sibling", 4613,
         [](EditManagerTest& t) {
             // The host's own person has to be somebody other than the sibling removed: with
             // person 3 here the call would fail without a question, as NothingToDoAsksNothing
             // shows.
             t.host().own = t.person(4);
             return t.manager().del_Sibling(t.family.Get(), t.person(3));
         },
         [&](EditManagerTest& t) {
             EXPECT_EQ(parents(t, 3), (std::pair<LONG, LONG>{0, 0}));
         }},
        {"new_Partner existing", 4624,
         [](EditManagerTest& t) {
             ComPtr<IFamily> made;
             return t.manager().new_Partner(t.person(4), t.person(5), &made);
         },
         [](EditManagerTest& t) {
             ComPtr<IFamily> found;
             EXPECT_EQ(t.person(4)->find_Family(t.person(5), &found), S_OK);
         }},
        {"new_Partner made", 4625,
         [](EditManagerTest& t) {
             ComPtr<IFamily> made;
             return t.manager().new_Partner(t.person(4), &made);
         },
         [](EditManagerTest& t) { EXPECT_EQ(t.person(4)->has_Families(), S_OK); }},
        {"del_Partner", 4615,
         [](EditManagerTest& t) { return t.manager().del_Partner(t.person(1), t.person(2)); },
         [](EditManagerTest& t) {
             ComPtr<IFamily> found;
             EXPECT_TRUE(FAILED(t.person(1)->find_Family(t.person(2), &found)));
         }},
        {"xch_Partner", 4611,
         [](EditManagerTest& t) {
             ComPtr<IFamily> changed;
             return t.manager().xch_Partner(t.person(1), t.person(2), t.person(4), &changed);
         },
         [&](EditManagerTest& t) {
             // Rose's place in the family is taken over and the family goes on: Joseph keeps John
             // and gets Anna, so his parents go from {1, 2} to {1, 4}.
             EXPECT_EQ(parents(t, 3), (std::pair<LONG, LONG>{1, 4}));
         }},
        {"new_Parents existing", 4620,
         [](EditManagerTest& t) {
             ComPtr<IFamily> made;
             const HRESULT hr = t.manager().new_Parents(t.person(1), t.person(2), t.person(4), &made);
             // The couple's family takes the child.
             if (SUCCEEDED(hr)) {
                 EXPECT_TRUE(com::is_SameObject(made.Get(), t.family.Get()));
             }
             return hr;
         },
         [&](EditManagerTest& t) {
             EXPECT_EQ(parents(t, 4), (std::pair<LONG, LONG>{1, 2}));
         }},
        {"new_Parent existing", 4611,
         [](EditManagerTest& t) {
             ComPtr<IFamily> changed;
             return t.manager().new_Parent(t.person(5), t.person(3), &changed);
         },
         [&](EditManagerTest& t) {
             // Paul is male and takes the father's place, although John holds it: {1, 2} becomes
             // {5, 2}. A given person may replace a parent, whereas new_Parent without one needs a
             // free place.
             EXPECT_EQ(parents(t, 3), (std::pair<LONG, LONG>{5, 2}));
         }},
        {"xch_Parent by sex", 4611,
         [](EditManagerTest& t) {
             // With no old parent named, the sex of the new one decides the place. Anna is female,
             // so she replaces Rose and John stays.
             ComPtr<IFamily> changed;
             return t.manager().xch_Parent(t.family.Get(), nullptr, t.person(4), &changed);
         },
         [&](EditManagerTest& t) {
             EXPECT_EQ(parents(t, 3), (std::pair<LONG, LONG>{1, 4}));
         }},
        {"new_Parents dialog left empty", 4613,
         [](EditManagerTest& t) {
             // The user clears both parents in the dialog: the child leaves its parents' family.
             t.dialogs.step = [](REFIID, IUnknown* object) {
                 // The hook hears of each core dialog, so the step picks out the one meant by
                 // asking for its interface and leaves other objects alone.
                 ComPtr<IParentsSelection> parentsChosen;
                 if (object && SUCCEEDED(object->QueryInterface(IID_PPV_ARGS(&parentsChosen))))
                     parentsChosen->set_Person(nullptr);
             };
             ComPtr<IFamily> made;
             // Emptied parents lead to the same question as del_Child, 4613. Confirmed, the call
             // succeeds without a family, so S_OK does not promise that made is set.
             const HRESULT hr = t.manager().new_Parents(t.person(3), &made);
             EXPECT_EQ(made, nullptr);
             return hr;
         },
         [&](EditManagerTest& t) {
             EXPECT_EQ(parents(t, 3), (std::pair<LONG, LONG>{0, 0}));
         }},
        {"new_Parent made for a placeholder", 4611,
         [](EditManagerTest& t) {
             // Maria's father is the placeholder, person 6, and her mother is Clara, person 8. The
             // father's place counts as free, so the new person 9 is made with sex 1 to suit it.
             // Her dialog comes before question 4611, which is why this row sets personMadeFirst.
             ComPtr<IFamily> changed;
             return t.manager().new_Parent(t.person(7), &changed);
         },
         [&](EditManagerTest& t) {
             // The new person takes the placeholder's place.
             EXPECT_EQ(parents(t, 7), (std::pair<LONG, LONG>{9, 8}));
             LONG sex = 0;
             t.person(9)->get_Sex(&sex);
             EXPECT_EQ(sex, 1);
         },
         true},
        {"new_Person", 4618,
         [](EditManagerTest& t) {
             ComPtr<IPerson> made;
             const HRESULT hr = t.manager().new_Person(2, &made);
             EXPECT_EQ(made != nullptr, SUCCEEDED(hr));
             return hr;
         },
         [](EditManagerTest& t) {
             LONG sex = 0;
             t.person(9)->get_Sex(&sex);
             EXPECT_EQ(sex, 2);
         }},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.name);
        // Both replies start from a new tree and a new host, so nothing asked or made in one run
        // is seen in the next.
        for (int reply : {kNo, kYes}) {
            load();
            const std::string before = snapshot();
            host().reply = reply;
            const HRESULT hr = c.run(*this);
            // The whole list is compared, so a second question fails the case just like a missing
            // or a wrong one.
            EXPECT_EQ(host().asked, std::vector<UINT>{c.question});
            if (reply == kNo) {
                EXPECT_EQ(hr, E_FAIL);
                // Where the person is made before the question, its entry follows the old text.
                // Cutting the new snapshot to the old length compares persons 1 to 8 and leaves
                // out person 9.
                EXPECT_EQ(c.personMadeFirst ? snapshot().substr(0, before.size()) : snapshot(), before);
            } else {
                EXPECT_EQ(hr, S_OK);
                c.changed(*this);
            }
            // The step belongs to the row that set it. Left in place, it would also empty the
            // parents in dialogs of later rows.
            dialogs.step = nullptr;
        }
    }
}

// A null argument or one object twice: E_INVALIDARG before any question.
TEST_F(EditManagerTest, BadArgumentsAreRefusedBeforeAnyQuestion) {
    IPerson *john = person(1), *rose = person(2), *anna = person(4);
    IFamily* f = family.Get();
    ComPtr<IFamily> outFamily;
    ComPtr<IPerson> outPerson;
    // Each call has one bad argument or one pair of equal objects, and the others are valid, so
    // the refusal can be put down to that one. The missing place of xch_Parent is the exception:
    // either person may be null, but with both null nothing tells which place is meant.
    const std::pair<const char*, std::function<HRESULT()>> calls[] = {
        {"find_Person", [&] { return manager().find_Person(nullptr); }},
        {"edit_Person", [&] { return manager().edit_Person(nullptr); }},
        {"configure_Object", [&] { return manager().configure_Object(nullptr); }},
        {"new_Person", [&] { return manager().new_Person(1, nullptr); }},
        {"xch_Sex", [&] { return manager().xch_Sex(nullptr, 0); }},
        {"new_Child null", [&] { return manager().new_Child(f, nullptr); }},
        {"new_Child out", [&] { return manager().new_Child(f, 1, nullptr); }},
        {"del_Child", [&] { return manager().del_Child(nullptr, anna); }},
        {"xch_Child", [&] { return manager().xch_Child(f, anna, john, nullptr); }},
        {"new_Partner same", [&] { return manager().new_Partner(anna, anna, &outFamily); }},
        {"new_Partner null", [&] { return manager().new_Partner(nullptr, &outFamily); }},
        {"del_Partner same", [&] { return manager().del_Partner(john, john); }},
        {"xch_Partner same", [&] { return manager().xch_Partner(john, rose, rose, &outFamily); }},
        {"xch_Partner self", [&] { return manager().xch_Partner(john, john, anna, &outFamily); }},
        {"new_Parent same", [&] { return manager().new_Parent(anna, anna, &outFamily); }},
        {"new_Parent null", [&] { return manager().new_Parent(nullptr, &outFamily); }},
        {"new_Parents same", [&] { return manager().new_Parents(john, rose, john, &outFamily); }},
        {"new_Parents null", [&] { return manager().new_Parents(nullptr, &outFamily); }},
        {"xch_Parent", [&] { return manager().xch_Parent(nullptr, john, anna, &outFamily); }},
        {"xch_Parent no place", [&] { return manager().xch_Parent(f, nullptr, nullptr, &outFamily); }},
        {"drop_Objects", [&] { return manager().drop_Objects(nullptr); }},
    };
    for (const auto& [name, call] : calls)
        EXPECT_EQ(call(), E_INVALIDARG) << name;
    // Refused arguments leave no trace: no question, no core dialog and no log entry. The empty
    // log also lets the next step count on its own entry being the first.
    EXPECT_TRUE(host().asked.empty());
    EXPECT_TRUE(dialogs.kinds.empty());
    EXPECT_TRUE(events().empty());
    // A declined question is a failed step: logged under the operation's name.
    host().reply = kNo;
    EXPECT_EQ(manager().new_Partner(anna, person(5), &outFamily), E_FAIL);
    // An assertion, because the next lines read the first entry.
    ASSERT_EQ(events().size(), 1u);
    EXPECT_TRUE(events()[0].message.starts_with("CEditImpl::new_Partner ")) << events()[0];
    EXPECT_NE(events()[0].message.find("failed, reason: "), std::string::npos) << events()[0];
    // Valid arguments of the operations that are not built.
    EXPECT_EQ(manager().xch_Child(f, anna, john, john), E_NOTIMPL);
    EXPECT_EQ(manager().xch_Sibling(f, anna, john, john), E_NOTIMPL);
    EXPECT_EQ(manager().reserved_Operation(john), E_NOTIMPL);
}

// Changes that are already made, or that the host's own state forbids, ask nothing.
TEST_F(EditManagerTest, NothingToDoAsksNothing) {
    const std::string before = snapshot();
    ComPtr<IFamily> found;
    // Asked in the order Rose, John, while the file has John first: the couple is found either way
    // round, and its family comes back with S_OK.
    EXPECT_EQ(manager().new_Partner(person(2), person(1), &found), S_OK);
    EXPECT_TRUE(com::is_SameObject(found.Get(), family.Get()));
    found = nullptr;
    // Rose already is Joseph's mother, so this too succeeds without a change.
    EXPECT_EQ(manager().new_Parent(person(2), person(3), &found), S_OK);
    // Two parents of their own: no place for a new one, no dialog.
    EXPECT_EQ(manager().new_Parent(person(3), &found), E_FAIL);
    // The host's own person stays.
    host().own = person(3);
    EXPECT_EQ(manager().del_Sibling(family.Get(), person(3)), E_FAIL);
    EXPECT_TRUE(host().asked.empty());
    EXPECT_TRUE(dialogs.kinds.empty());
    EXPECT_EQ(snapshot(), before);
}

// Findings stop a partnership but not a child; a failed check stops both. The report is shown each time.
TEST_F(EditManagerTest, TheCheckersRefusalShowsTheReportAndChangesNothing) {
    // answer is what the checker returns, partner selects new_Partner or else new_Child, and
    // result and changed are what must follow. The child with findings is the one row that goes
    // through.
    struct Case {
        HRESULT answer;
        bool partner;
        HRESULT result;
        bool changed;
    };
    for (const Case& c : {Case{S_FALSE, true, E_FAIL, false}, Case{E_FAIL, true, E_FAIL, false},
                          Case{S_FALSE, false, S_OK, true}, Case{E_FAIL, false, E_FAIL, false}}) {
        SCOPED_TRACE(std::string(c.partner ? "partner " : "child ") + std::to_string(c.answer));
        load();
        const std::string before = snapshot();
        // A new checker for each row, set after load() because that call replaces the host. The
        // host answers yes by default, so a refusal here comes from the checker and not from the
        // user.
        auto checker = com::make_object<CChecker>(c.answer);
        host().checker = checker;
        ComPtr<IFamily> made;
        const HRESULT hr = c.partner ? manager().new_Partner(person(4), person(5), &made)
                                     : manager().new_Child(family.Get(), person(4));
        EXPECT_EQ(hr, c.result);
        EXPECT_EQ(checker->asked, std::vector<std::string>{c.partner ? "partners" : "child"});
        // One report for a change that was stopped, none for the one that was made, even though
        // the checker had findings there too.
        EXPECT_EQ(host().reportsShown, c.changed ? 0 : 1);
        EXPECT_EQ(snapshot() != before, c.changed);
    }
}

// The sex change takes the partners along and asks nothing.
TEST_F(EditManagerTest, ASexChangeTakesThePartnersAlong) {
    // John goes from 1 to 2 and Rose, as his partner, from 2 to 1, so the couple stays made up of
    // two different sexes.
    ASSERT_EQ(manager().xch_Sex(person(1), 0), S_OK);
    LONG john = 0, rose = 0;
    person(1)->get_Sex(&john);
    person(2)->get_Sex(&rose);
    EXPECT_EQ(john, 2);
    EXPECT_EQ(rose, 1);
    EXPECT_TRUE(host().asked.empty());
}

// The search dialog's person comes out; a cancelled search answers S_OK and leaves the pointer.
TEST_F(EditManagerTest, FindingAPersonHandsOutTheOneChosen) {
    dialogs.step = [this](REFIID, IUnknown* object) {
        ComPtr<ISelectionTarget> search;
        if (object && SUCCEEDED(object->QueryInterface(IID_PPV_ARGS(&search))))
            search->set_Selected(person(5));
    };
    IPerson* found = nullptr;
    ASSERT_EQ(manager().find_Person(&found), S_OK);
    EXPECT_EQ(id_Of(found), 5);
    dialogs.answer = E_ABORT;
    // Preset with Anna so that three outcomes can be told apart: 4 means left alone, 0 cleared,
    // and 5 would be Paul, whom the step still selects in the cancelled dialog.
    IPerson* untouched = person(4);
    EXPECT_EQ(manager().find_Person(&untouched), S_OK);
    EXPECT_EQ(id_Of(untouched), 4);
    EXPECT_TRUE(host().asked.empty());
}

// A preset of 0 to 2 goes to the person creator; others leave its default.
TEST_F(EditManagerTest, OnlyRealSexesArePresetForANewPerson) {
    // A value that none of the expected sexes has. If the dialog were not shown, the comparison
    // would fail instead of passing by chance.
    LONG shown = -9;
    dialogs.step = [&](REFIID, IUnknown* object) {
        ComPtr<IPersonCreator> creator;
        if (object && SUCCEEDED(object->QueryInterface(IID_PPV_ARGS(&creator)))) creator->get_Sex(&shown);
    };
    LONG defaultSex = -9;
    {
        // The default is read from the tree's own creator, before any preset has been passed, so
        // the test doesn't fix its value. The scope releases the creator before the dialogs use
        // it.
        ComPtr<IUnknown> component;
        ComPtr<IPersonCreator> creator;
        ASSERT_EQ(tree->get_Component(0, &component), S_OK);
        ASSERT_EQ(component.As(&creator), S_OK);
        creator->get_Sex(&defaultSex);
    }
    // The two presets outside the range come first, so the default they expect can't be disturbed
    // by a valid preset set earlier in the loop.
    for (auto [preset, expected] :
         {std::pair<LONG, LONG>{-1, defaultSex}, {3, defaultSex}, {0, 0}, {1, 1}, {2, 2}}) {
        ComPtr<IPerson> made;
        ASSERT_EQ(manager().new_Person(preset, &made), S_OK) << preset;
        EXPECT_EQ(shown, expected) << preset;
    }
    // A cancelled dialog makes nobody.
    dialogs.answer = E_ABORT;
    const std::string before = snapshot();
    ComPtr<IPerson> made;
    // A cancelled person dialog is a failure, since there is nobody to hand out. A cancelled
    // search in find_Person answers S_OK.
    EXPECT_EQ(manager().new_Person(1, &made), E_FAIL);
    EXPECT_EQ(made, nullptr);
    EXPECT_EQ(snapshot(), before);
}

// Editing opens the tree's person dialog; a declined question tells the user with both persons named.
TEST_F(EditManagerTest, EditingAPersonOpensTheTreesDialogOrTellsTheUser) {
    ASSERT_EQ(manager().edit_Person(person(4)), S_OK);
    // One dialog, opened for the tree's interface rather than for the person's.
    EXPECT_EQ(dialogs.kinds, std::vector<IID>{IID_IFamilyTree});
    EXPECT_TRUE(host().boxes.empty());

    // The question is declined while the host has an own person. The box then names the person to
    // edit first and the host's own second; the order matters for the placeholders of text 4609.
    host().reply = kNo;
    host().own = person(1);
    EXPECT_EQ(manager().edit_Person(person(4)), E_FAIL);
    ASSERT_EQ(host().boxes.size(), 1u);
    EXPECT_EQ(host().boxes[0].style, CEditImpl::kErrorStyle);
    EXPECT_EQ(host().boxes[0].textId, 4609u);
    EXPECT_EQ(host().boxes[0].texts,
              (std::vector<std::u16string>{stringable_Text(person(4)), stringable_Text(person(1))}));
    // Guards the comparison above, which two empty texts would satisfy as well.
    EXPECT_FALSE(host().boxes[0].texts[0].empty());
    // Still the one dialog of the confirmed call; the declined one opened none.
    EXPECT_EQ(dialogs.kinds.size(), 1u);
}

// A page registered with the dialog gets the dialog's edit manager for its commands.
class CPage final : public com::ComObject<IEditManagerClient> {
public:
    // Keeps the bare pointer without a reference, enough to compare it while the host lives.
    HRESULT set_EditManager(IEditManager* manager) override {
        given = manager;
        return S_OK;
    }
    IEditManager* given = nullptr;
};

TEST_F(EditManagerTest, PagesGetTheDialogsEditManager) {
    auto page = com::make_object<CPage>();
    host().OnInitSubItem(page.Get());
    // The host has several base classes, so the cast picks the address of its IEditManager part,
    // the one a page is given.
    EXPECT_EQ(page->given, static_cast<IEditManager*>(&host()));
    // The host keeps its pages uncounted: it goes first.
    load();
}

// ---- drops

class CDroppedFile final : public com::ComObject<IAttachment> {
public:
    explicit CDroppedFile(std::u16string path) : path_(std::move(path)) {}
    // The pointer leads into path_ and is valid while this object lives. The full path and the
    // file are answered with the same text, so the tests pass absolute paths.
    HRESULT get_Path(const char16_t** out) override {
        *out = path_.c_str();
        return S_OK;
    }
    HRESULT get_FullPath(const char16_t*, const char16_t** out) override { return get_Path(out); }
    HRESULT update_Path(const char16_t*) override { return E_NOTIMPL; }
    HRESULT put_Path(const char16_t*) override { return E_NOTIMPL; }
    HRESULT put_RelativePath(const char16_t*, const char16_t*) override { return E_NOTIMPL; }
    HRESULT move_Base(const char16_t*, const char16_t*) override { return E_NOTIMPL; }
    HRESULT get_File(const char16_t** out) override { return get_Path(out); }
    HRESULT file_Exists() override { return S_OK; }

private:
    std::u16string path_;
};

// Several files dragged as one object. IAttachments gives the files to the drop, and IStringable
// the text that names them in the question.
class CDroppedFiles final : public com::ComObject<IAttachments, IStringable> {
public:
    explicit CDroppedFiles(std::vector<std::u16string> paths) {
        for (auto& path : paths)
            files_.push_back(com::make_object<CDroppedFile>(path));
    }
    HRESULT get_Attachments(IUnknown** out) override {
        return create_AttachmentList(files_, reinterpret_cast<IAttachmentList**>(out));
    }
    // A fixed text, not counted from the files. The drop test looks for exactly this text among
    // those of the question.
    HRESULT get_String(const char16_t** text) override {
        *text = u"2 Dateien";
        return S_OK;
    }

private:
    std::vector<ComPtr<IAttachment>> files_;
};

// An object that is null, has no attachments or fails on the way gives an empty list, so the
// comparison in the test fails visibly instead of the helper. The paths are copied, as the
// pointers belong to the files.
std::vector<std::u16string> paths_Of(IUnknown* object) {
    std::vector<std::u16string> paths;
    ComPtr<IAttachments> attachments;
    ComPtr<IUnknown> list;
    ComPtr<IAttachmentList> files;
    LONG count = 0;
    if (!object || FAILED(object->QueryInterface(IID_PPV_ARGS(&attachments))) ||
        FAILED(attachments->get_Attachments(&list)) || FAILED(list.As(&files)) ||
        FAILED(files->get_Count(&count)))
        return paths;
    for (LONG i = 1; i <= count; ++i) {
        ComPtr<IAttachment> file;
        const char16_t* path = nullptr;
        if (SUCCEEDED(files->get_Item(i, &file)) && SUCCEEDED(file->get_Path(&path)))
            paths.emplace_back(path);
    }
    return paths;
}

// A person on a family becomes its child, on a person a partner; files on a person become its pictures,
// on a family nothing.
TEST_F(EditManagerTest, DropsApplyTheDraggedObjectToTheOneUnderTheCursor) {
    // Builds a description with one source and one target. files chooses the map, which keeps
    // objects by interface id; the plain description has slots for persons and families. The
    // description is returned as a temporary that lives until the end of the calling statement,
    // long enough for drop_Objects.
    auto drop = [](IUnknown* source, REFIID sourceId, IUnknown* target, REFIID targetId, bool files) {
        ComPtr<IDropDescription> description;
        EXPECT_EQ(files ? create_DropDescriptionMap(&description) : create_DropDescription(&description),
                  S_OK);
        description->set_Source(sourceId, source);
        description->set_Destination(targetId, target);
        return description;
    };
    ASSERT_EQ(manager().drop_Objects(drop(person(4), IID_IPerson, family.Get(), IID_IFamily, false).Get()),
              S_OK);
    ComPtr<IPerson> father, mother;
    person(4)->get_Parents(&father, &mother);
    EXPECT_EQ(id_Of(father.Get()), 1);
    ASSERT_EQ(manager().drop_Objects(drop(person(5), IID_IPerson, person(4), IID_IPerson, false).Get()),
              S_OK);
    ComPtr<IFamily> couple;
    EXPECT_EQ(person(4)->find_Family(person(5), &couple), S_OK);
    // The same questions as for new_Child and new_Partner with an existing person, so a drop takes
    // the same way as the direct calls.
    EXPECT_EQ(host().asked, (std::vector<UINT>{4622, 4624}));

    const auto folder = std::filesystem::path(::testing::TempDir());
    std::vector<std::u16string> paths;
    // Named in the reverse of their alphabetical order, so the result below shows that the
    // pictures are not simply kept in the order dropped.
    for (const char* name : {"drop_b.png", "drop_a.jpg"}) {
        std::ofstream(folder / name) << "x";
        paths.push_back(text::from_Utf8((folder / name).string()));
    }
    auto files = com::make_object<CDroppedFiles>(paths);
    // The host stays the same for the whole test, so the questions of the person drops are cleared
    // before the files are tried.
    host().asked.clear();
    // The object has two interfaces, so the cast names the one through which it is passed on as
    // IUnknown.
    ASSERT_EQ(manager().drop_Objects(drop(static_cast<IAttachments*>(files.Get()), IID_IAttachments,
                                          family.Get(), IID_IFamily, true)
                                         .Get()),
              S_OK);
    EXPECT_TRUE(host().asked.empty());
    ASSERT_EQ(manager().drop_Objects(drop(static_cast<IAttachments*>(files.Get()), IID_IAttachments,
                                          person(4), IID_IPerson, true)
                                         .Get()),
              S_OK);
    // One question for both files together, with the text of the dropped object as its second
    // text.
    EXPECT_EQ(host().asked, std::vector<UINT>{4626});
    EXPECT_EQ(host().questionTexts.back()[1], u"2 Dateien");
    ComPtr<IImageManager> images;
    ASSERT_EQ(person(4)->get_Images(&images), S_OK);
    std::vector<std::u16string> added = paths_Of(images.Get());
    // Both files, in the form and order the person's pictures keep them.
    EXPECT_EQ(added, (std::vector<std::u16string>{u".\\drop_a.jpg", u".\\drop_b.png"}));
}

TEST(DropDescription, PersonSlotsAndTheirTexts) {
    ComPtr<IDropDescription> description;
    ASSERT_EQ(create_DropDescription(&description), S_OK);
    ComPtr<IStringable> text;
    ASSERT_EQ(description.As(&text), S_OK);
    const char16_t* shown = nullptr;
    ASSERT_EQ(text->get_String(&shown), S_OK);
    EXPECT_EQ(std::u16string(shown), u"(?) on (?)");
    // Empty slots: the source hands out nothing with S_OK, the destination answers E_NOINTERFACE.
    IPerson* person = reinterpret_cast<IPerson*>(1);
    EXPECT_EQ(description->get_Source(IID_PPV_ARGS(&person)), S_OK);
    EXPECT_EQ(person, nullptr);
    EXPECT_EQ(description->get_Destination(IID_PPV_ARGS(&person)), E_NOINTERFACE);
    EXPECT_EQ(description->get_Source(IID_IPerson, nullptr), E_INVALIDARG);
    DWORD flags = 0;
    EXPECT_EQ(description->set_Flags(0x42), S_OK);
    EXPECT_EQ(description->get_Flags(&flags), S_OK);
    EXPECT_EQ(flags, 0x42u);
    EXPECT_EQ(description->reserved_Operation(0), E_NOTIMPL);
}

// A bare object with a name, used to fill the map. It keeps the pointer only, so the name has to
// outlive it; the test passes string literals.
class CNamed final : public com::ComObject<IStringable> {
public:
    explicit CNamed(const char16_t* name) : name_(name) {}
    HRESULT get_String(const char16_t** text) override {
        *text = name_;
        return S_OK;
    }

private:
    const char16_t* name_;
};

TEST(DropDescription, TheMapKeepsObjectsByIdAndListsThem) {
    ComPtr<IDropDescription> description;
    ASSERT_EQ(create_DropDescriptionMap(&description), S_OK);
    auto first = com::make_object<CNamed>(u"Anna"), second = com::make_object<CNamed>(u"Familie");
    // Both objects are stored under the same id, one as source and one as target. Finding the
    // first again shows that the two sides don't overwrite each other.
    description->set_Source(com::iid_of<IStringable>, first.Get());
    description->set_Destination(com::iid_of<IStringable>, second.Get());
    ComPtr<IStringable> found;
    ASSERT_EQ(description->get_Source(IID_PPV_ARGS(&found)), S_OK);
    EXPECT_TRUE(com::is_SameObject(found.Get(), first.Get()));
    ComPtr<IPerson> none;
    // The map answers E_NOINTERFACE for a source it doesn't have, unlike the plain description,
    // whose empty source gives S_OK and null.
    EXPECT_EQ(description->get_Source(IID_PPV_ARGS(&none)), E_NOINTERFACE);
    ComPtr<IStringable> text;
    ASSERT_EQ(description.As(&text), S_OK);
    const char16_t* shown = nullptr;
    ASSERT_EQ(text->get_String(&shown), S_OK);
    EXPECT_EQ(std::u16string(shown), u"sources\n-\tAnna\ndestinations\n-\tFamilie\n");
}

// ---- commands

// A host of the commands over the edit host: its selection is an object given by the test.
class CCommandHost : public CEditHandlerImpl {
public:
    // The tree is kept without a reference of its own and the edit host by reference, so both must
    // outlive the commands. In the tests they belong to the fixture, while this host is local to
    // the test body.
    CCommandHost(CEditHost& manager, IUnknown* tree) : manager_(manager), tree_(tree) {}
    HRESULT can_Edit() override { return editable; }
    HRESULT get_Tree(IUnknown** out) override {
        *out = tree_;
        tree_->AddRef();
        return S_OK;
    }
    HRESULT get_EditManager(IEditManager** out) override {
        *out = &manager_;
        (*out)->AddRef();  // the caller's reference, as every host hands it out
        return S_OK;
    }
    HRESULT get_Selected(REFIID iid, void** out) override {
        *out = nullptr;
        // The selection is asked for the wanted interface, and that is how the commands tell a
        // person from a family. Nothing selected is E_FAIL, with the pointer already set to null.
        return selection ? selection->QueryInterface(iid, out) : E_FAIL;
    }
    HRESULT show_Object(IUnknown* object) override {
        shown.push_back(object);
        return S_OK;
    }
    HRESULT editable = S_OK;
    IUnknown* selection = nullptr;
    // Bare pointers, for comparing with person(). They count on the shown objects being kept alive
    // by the tree.
    std::vector<IUnknown*> shown;

private:
    CEditHost& manager_;
    IUnknown* tree_;
};

// Which commands a selection enables: a person, a person with parents, a family, nothing, and all of them
// while the host forbids editing.
TEST_F(EditManagerTest, CommandsFollowTheSelection) {
    CCommandHost commands(host(), tree.Get());
    // The order fixes the meaning of the letters in states, so a new id needs a new letter at the
    // same position in each row.
    const UINT ids[] = {16407, 16408, 16413, 16415, 16416, 16417, 16421, 16422,
                        16425, 16426, 16427, 16428, 16429, 16430, 16431};
    struct Case {
        const char* name;
        IUnknown* selection;
        HRESULT editable;
        const char* states;  // one letter a command in the order of ids: e enabled, - disabled
    };
    // Read the strings by position. Against a person without parents, one with parents gains
    // positions 12 to 14, the ids 16428 to 16430, and these three stay enabled when editing is
    // forbidden. A partner of one family gains 16421, 16422 and 16431 instead. With nothing
    // selected only 16427 is left, and it goes too once editing is refused.
    const Case cases[] = {
        {"person without parents", person(4), S_OK, "-eeee---eee----"},
        // A partner of one family: son, daughter and child go into it.
        {"partner of one family", person(1), S_OK, "-eeee-eeeee---e"},
        {"person with parents", person(3), S_OK, "-eeee---eeeeee-"},
        {"family", family.Get(), S_OK, "e----eee--e---e"},
        {"nothing", nullptr, S_OK, "----------e----"},
        {"person, no editing", person(3), E_FAIL, "-----------eee-"},
        {"family, no editing", family.Get(), E_ACCESSDENIED, "---------------"},
    };
    for (const Case& c : cases) {
        commands.selection = c.selection;
        commands.editable = c.editable;
        std::string states;
        for (UINT id : ids) {
            // Starts disabled, and the call has to report the id as handled. An id that isn't
            // handled thus stops the test instead of counting as a disabled command.
            bool enabled = false;
            ASSERT_TRUE(commands.OnUpdateCommandRange(id, &enabled)) << id;
            states += enabled ? 'e' : '-';
        }
        EXPECT_EQ(states, c.states) << c.name;
    }
    // Ids of the range without a command here are the host's.
    bool untouched = true;
    EXPECT_FALSE(commands.OnUpdateCommandRange(16404, &untouched));
    EXPECT_TRUE(untouched);
    EXPECT_FALSE(commands.OnCommandRange(16404));
    EXPECT_TRUE(host().asked.empty());
}

// The commands change the selection's relations through the edit manager and show what they concern.
TEST_F(EditManagerTest, CommandsChangeAndShowTheirObject) {
    CCommandHost commands(host(), tree.Get());
    // "Neue Schwester" on Joseph: a daughter of his parents, shown.
    commands.selection = person(3);
    ASSERT_TRUE(commands.OnCommandRange(16429));
    // The next line reads the first entry, so the count is asserted before.
    ASSERT_EQ(commands.shown.size(), 1u);
    ComPtr<IPerson> sister;
    ASSERT_EQ(commands.shown[0]->QueryInterface(IID_PPV_ARGS(&sister)), S_OK);
    ComPtr<IPerson> father, mother;
    sister->get_Parents(&father, &mother);
    EXPECT_EQ(id_Of(father.Get()), 1);
    LONG sex = 0;
    sister->get_Sex(&sex);
    EXPECT_EQ(sex, 2);

    // "Person löschen" on a person with parents: out of the family, shown again.
    commands.shown.clear();
    // The same command does three things in this test, depending on the selection: it takes a
    // child out of its family, ends a partnership, or removes a person from the tree.
    ASSERT_TRUE(commands.OnCommandRange(16408));
    EXPECT_EQ(commands.shown, std::vector<IUnknown*>{person(3)});
    father = mother = nullptr;
    person(3)->get_Parents(&father, &mother);
    EXPECT_EQ(father, nullptr);

    // On the family: the partnership ends and the first partner is shown.
    commands.selection = family.Get();
    commands.shown.clear();
    ASSERT_TRUE(commands.OnCommandRange(16408));
    EXPECT_EQ(commands.shown, std::vector<IUnknown*>{person(1)});
    ComPtr<IFamily> gone;
    EXPECT_TRUE(FAILED(person(1)->find_Family(person(2), &gone)));
    // The three questions so far, in order: the daughter made, the child taken out and the
    // partnership ended. They are the ids that new_Child, del_Child and del_Partner ask when
    // called directly.
    EXPECT_EQ(host().asked, (std::vector<UINT>{4623, 4613, 4615}));

    // On a person without parents: out of the tree, nothing shown.
    commands.selection = person(5);
    commands.shown.clear();
    ASSERT_TRUE(commands.OnCommandRange(16408));
    EXPECT_TRUE(commands.shown.empty());
    ComPtr<IPerson> deleted;
    EXPECT_TRUE(FAILED(tree->find_Person(5, &deleted)));
}

// The commands that choose a person in the search: a sibling found for a selected person joins the
// person's parents' family; a cancelled search changes and shows nothing.
TEST_F(EditManagerTest, CommandsWithASearchUseThePersonFound) {
    CCommandHost commands(host(), tree.Get());
    commands.selection = person(3);
    dialogs.step = [this](REFIID, IUnknown* object) {
        ComPtr<ISelectionTarget> search;
        if (object && SUCCEEDED(object->QueryInterface(IID_PPV_ARGS(&search))))
            search->set_Selected(person(4));
    };
    // Joseph is selected and Anna is found, so she gets Joseph's parents, and it is she who is
    // shown, not the selected person.
    ASSERT_TRUE(commands.OnCommandRange(16416));
    EXPECT_EQ(commands.shown, std::vector<IUnknown*>{person(4)});
    ComPtr<IPerson> father;
    person(4)->get_Parents(&father, nullptr);
    EXPECT_EQ(id_Of(father.Get()), 1);

    // The step still selects Anna in the search; only the dialog's answer changes. The unchanged
    // snapshot therefore shows that a choice in a cancelled search is not used.
    dialogs.answer = E_ABORT;
    commands.selection = person(5);
    commands.shown.clear();
    const std::string before = snapshot();
    // The command counts as handled even when its search is cancelled, so true does not mean that
    // anything was changed.
    ASSERT_TRUE(commands.OnCommandRange(16415));
    EXPECT_TRUE(commands.shown.empty());
    EXPECT_EQ(snapshot(), before);
}

}  // namespace
