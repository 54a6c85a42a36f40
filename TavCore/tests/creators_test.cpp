// The person and source creators on a real tree: the proposal, making the person or source, the dialog
// through the configure hook, copies, and the tree's factory handing them out.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TavCore/editing/undo/CUndoManager.h"
#include "TavCore/foundation/module/CoreModule.h"
#include "TavCore/tests/tree_fixtures.h"
#include "TavCore/tree/creators/CPersonCreatorImpl.h"
#include "TavCore/tree/creators/CSourceCreator.h"
#include "TavCore/tree/persons/CPerson.h"
#include "model/ICitation.h"
#include "model/ICommandItem.h"
#include "model/IObjectFactory.h"
#include "model/IPersonListEvents.h"
#include "model/ISource.h"
#include "platform/text/text.h"

namespace {

using core::CPerson;
using coretest::add_Persons;
using coretest::new_Tree;
using coretest::tree_Of;

// Building a string from a null pointer is not allowed, so null becomes the empty text. The checks
// in these tests therefore cannot tell a null answer from an empty one.
std::u16string text_Of(const char16_t* text) {
    return text ? text : u"";
}

// A person-list listener that fails every call.
class CFailingListListener final : public com::ComObject<IPersonListEvents> {
public:
    // Stands for a listener in trouble, so that tests can show that its failure does not spoil the
    // making of a person.
    HRESULT OnPersonListChanged(IUnknown*) override { return E_FAIL; }
};

class CreatorTest : public ::testing::Test {
protected:
    // The tree is held by treeFace_; tree_ is a plain pointer to the same tree and is good only as
    // long as treeFace_ lives. When the assertion fails, gtest does not run the test body, so the
    // tests may use tree_ unchecked.
    void SetUp() override {
        treeFace_ = new_Tree();
        tree_ = tree_Of(treeFace_.Get());
        ASSERT_NE(tree_, nullptr);
    }
    // The hook sits in the core module, which outlives the fixture, and it captures this. Left in
    // place, it would write into a destroyed object when a later test opens a dialog.
    void TearDown() override { core::CCoreModule::get().set_ConfigureHook({}); }

    // The creator takes its proposal from the tree as it is at this moment, so tests add their
    // persons first.
    ComPtr<IPersonCreator> new_Creator() {
        ComPtr<IPersonCreator> creator;
        EXPECT_EQ(new_PersonCreator(treeFace_.Get(), &creator), S_OK);
        return creator;
    }
    // Installs a dialog that records what it was asked for and confirms (S_OK) or cancels (a failure).
    void install_Dialog(HRESULT answer) {
        // The answer is captured by value, since it is a parameter that is gone when the hook
        // runs; the lists are reached through this.
        core::CCoreModule::get().set_ConfigureHook([this, answer](REFIID kind, IUnknown* object) {
            asked_.push_back(kind);
            ComPtr<IPersonCreator> creator;
            // Only person creators have a role. For another object the kind is still noted, so
            // asked_ can grow while roles_ does not.
            if (object && SUCCEEDED(object->QueryInterface(IID_PPV_ARGS(&creator)))) {
                const char16_t* role = nullptr;
                creator->get_Role(&role);
                roles_.push_back(text_Of(role));
            }
            return answer;
        });
    }

    // The owning reference to the tree under test.
    ComPtr<IFamilyTree> treeFace_;
    core::CFamilyTree* tree_ = nullptr;
    // Gathers the kinds over the whole test; a test that checks them round by round has to clear
    // the list itself.
    std::vector<IID> asked_;
    std::vector<std::u16string> roles_;
};

TEST_F(CreatorTest, ProposesTheNextNumberWithDefaultNames) {
    // The highest number is 41, so 42 is proposed; the gap after 3 is not used.
    add_Persons(*tree_, {{3, 1}, {41, 2}});
    auto creator = new_Creator();
    LONG id = 0, sex = -1;
    const char16_t *given = nullptr, *surname = nullptr, *role = nullptr;
    ASSERT_EQ(creator->get_Id(&id), S_OK);
    ASSERT_EQ(creator->get_Sex(&sex), S_OK);
    ASSERT_EQ(creator->get_Names(&given, &surname), S_OK);
    ASSERT_EQ(creator->get_Role(&role), S_OK);
    EXPECT_EQ(id, 42);
    EXPECT_EQ(sex, 0);
    // The default name is a text from the core's table followed by the proposed number, here 42
    // for given name and surname alike.
    EXPECT_EQ(text_Of(given), text_Of(core::load_String(4123)) + u"42");
    EXPECT_EQ(text_Of(surname), text_Of(core::load_String(4125)) + u"42");
    EXPECT_EQ(text_Of(role), u"");
    // Without this the name checks would also pass if the table gave no text and the proposal were
    // just the number.
    EXPECT_FALSE(text_Of(core::load_String(4123)).empty());

    // Null clears the surname instead of leaving the proposed one in place.
    ASSERT_EQ(creator->put_Names(u"Anna", nullptr), S_OK);
    ASSERT_EQ(creator->put_Role(nullptr), S_OK);
    ComPtr<IStringable> stringable;
    ASSERT_EQ(creator.As(&stringable), S_OK);
    const char16_t* text = nullptr;
    ASSERT_EQ(stringable->get_String(&text), S_OK);
    // Given name, space, surname: the space remains when the surname is empty.
    EXPECT_EQ(text_Of(text), u"Anna ");
}

TEST_F(CreatorTest, CreatePersonTakesTheNextFreeNumberWhenTheProposalIsNotUsable) {
    struct Case {
        LONG proposed;
        LONG made;
    };
    // The tree holds 1, 2 and 7.
    for (Case c : {Case{0, 8}, Case{-4, 8}, Case{2, 8}, Case{7, 8}, Case{5, 5}, Case{100, 100}}) {
        SCOPED_TRACE(c.proposed);
        // Each case gets a fresh tree; in a shared one the persons made earlier would take the
        // numbers that later cases expect.
        auto treeFace = new_Tree();
        core::CFamilyTree* tree = tree_Of(treeFace.Get());
        add_Persons(*tree, {{1, 1}, {2, 2}, {7, 1}});
        ComPtr<IPersonCreator> creator;
        ASSERT_EQ(new_PersonCreator(treeFace.Get(), &creator), S_OK);
        // Accepts any number, even an unusable one; whether it can be used is decided in
        // create_Person.
        ASSERT_EQ(creator->put_Id(c.proposed), S_OK);
        ASSERT_EQ(creator->put_Sex(2), S_OK);
        ASSERT_EQ(creator->put_Names(u"Berta", u"Vogel"), S_OK);
        ComPtr<IPerson> person;
        ASSERT_EQ(creator->create_Person(&person), S_OK);
        CPerson* made = CPerson::from_Face(person.Get());
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->id(), c.made);
        // The pointer handed out must be the person registered in the tree, not a copy of it.
        EXPECT_EQ(tree->find_PersonById(c.made), made);
        EXPECT_EQ(made->sex(), 2);
        EXPECT_EQ(text_Of(made->name().get_GivenName()), u"Berta");
        EXPECT_EQ(text_Of(made->name().get_Surname()), u"Vogel");
        // The three persons from the start and the one made here.
        EXPECT_EQ(tree->persons().count(), 4);
    }
}

TEST_F(CreatorTest, ACreatorUsedTwiceKeepsItsProposalAndMakesTwoPersons) {
    add_Persons(*tree_, {{1, 1}});
    auto creator = new_Creator();
    ComPtr<IPerson> first, second;
    ASSERT_EQ(creator->create_Person(&first), S_OK);
    ASSERT_EQ(creator->create_Person(&second), S_OK);
    EXPECT_EQ(CPerson::from_Face(first.Get())->id(), 2);
    // The second call finds the proposed 2 taken by the first person and moves on to 3.
    EXPECT_EQ(CPerson::from_Face(second.Get())->id(), 3);
    LONG id = 0;
    creator->get_Id(&id);
    // The replacement number is used for that person only and is not written back into the
    // creator.
    EXPECT_EQ(id, 2);
}

// The proposed names are a hint: a person made with them kept has no names, one given names has them.
TEST_F(CreatorTest, KeptProposalsAreNoNames) {
    add_Persons(*tree_, {{1, 1}});
    auto creator = new_Creator();
    ComPtr<IPerson> kept, named;
    ASSERT_EQ(creator->create_Person(&kept), S_OK);
    EXPECT_EQ(text_Of(CPerson::from_Face(kept.Get())->name().get_GivenName()), u"");
    EXPECT_EQ(text_Of(CPerson::from_Face(kept.Get())->name().get_Surname()), u"");
    const char16_t *given = nullptr, *surname = nullptr;
    creator->get_Names(&given, &surname);
    // The surname is copied because the pointer belongs to the creator, whose names the next call
    // changes.
    const std::u16string proposed = text_Of(surname);
    ASSERT_EQ(creator->put_Names(u"Anna", proposed.c_str()), S_OK);
    ASSERT_EQ(creator->create_Person(&named), S_OK);
    EXPECT_EQ(text_Of(CPerson::from_Face(named.Get())->name().get_GivenName()), u"Anna");
    // Each name is compared with its own proposal: Anna differs and is kept, while the untouched
    // surname is dropped.
    EXPECT_EQ(text_Of(CPerson::from_Face(named.Get())->name().get_Surname()), u"");
}

TEST_F(CreatorTest, CreatePersonSucceedsWhateverTheListenersAnswerAndRecordsOneUndoUnit) {
    std::vector<int> calls;
    // This listener notes each call in calls and then fails, so the test can see both that it was
    // told and that its answer did not matter.
    auto structure = com::make_object<coretest::CStructureListener>(&calls, 1, E_FAIL);
    coretest::advise(treeFace_.Get(), com::iid_of<IStructureEvents>, structure.Get());
    auto lists = com::make_object<CFailingListListener>();
    coretest::advise(treeFace_.Get(), com::iid_of<IPersonListEvents>, lists.Get());
    ComPtr<IUndoManager> undo;
    // Made before the person, because a manager can only record what happens after it exists.
    ASSERT_EQ(create_UndoManager(treeFace_.Get(), &undo), S_OK);

    ComPtr<IPerson> person;
    EXPECT_EQ(new_Creator()->create_Person(&person), S_OK);
    ASSERT_NE(person, nullptr);
    // One entry: the structure listener was told exactly once about the new person.
    EXPECT_EQ(calls, std::vector<int>{1});
    LONG units = 0;
    ASSERT_EQ(undo->get_UndoCount(&units), S_OK);
    // The number, sex and names belong to one step, so a single undo takes the whole person away
    // again.
    EXPECT_EQ(units, 1);
    ASSERT_EQ(undo->undo_To(nullptr), S_OK);
    EXPECT_EQ(tree_->persons().count(), 0);
}

// Every holder of the tree's undo component sees the same steps: the tree keeps one manager while it lives.
TEST_F(CreatorTest, TheTreeHasOneUndoManager) {
    ComPtr<IUnknown> first, second;
    // Asking twice for component 5 must give the same object, not just two managers with equal
    // contents.
    ASSERT_EQ(treeFace_->get_Component(5, &first), S_OK);
    ASSERT_EQ(treeFace_->get_Component(5, &second), S_OK);
    EXPECT_EQ(first.Get(), second.Get());
    ComPtr<IUndoManager> undo;
    ASSERT_EQ(second.As(&undo), S_OK);

    ComPtr<IPerson> person;
    ASSERT_EQ(new_Creator()->create_Person(&person), S_OK);
    LONG units = 0;
    ASSERT_EQ(undo->get_UndoCount(&units), S_OK);
    EXPECT_EQ(units, 1);
    {
        // An entry of the redo list redoes its step.
        ASSERT_EQ(undo->undo_To(nullptr), S_OK);
        EXPECT_EQ(tree_->persons().count(), 0);
        ComPtr<IObjectSnapshot> redo;
        ASSERT_EQ(undo->get_RedoList(&redo), S_OK);
        ComPtr<IUnknown> item;
        ASSERT_EQ(redo->get_Item(&item, 0), S_OK);
        ComPtr<ICommandItem> entry;
        ASSERT_EQ(item.As(&entry), S_OK);
        EXPECT_EQ(entry->execute(), S_OK);
        EXPECT_EQ(tree_->persons().count(), 1);
        // The entry follows its step from one stack to the other, so calling it a second time does
        // the opposite: the count goes from 1 back to 0.
        EXPECT_EQ(entry->execute(), S_OK);  // now on the undo stack: undoes
        EXPECT_EQ(tree_->persons().count(), 0);
        // Leaves the step done again, so the shared manager has a history when it is compared with
        // the others.
        ASSERT_EQ(undo->redo_To(nullptr), S_OK);
    }
    // The class id still makes a manager of its own, which saw nothing.
    ComPtr<IObjectFactory> factory;
    ASSERT_EQ(treeFace_.As(&factory), S_OK);
    ComPtr<IUnknown> own;
    ASSERT_EQ(factory->create_Object(IID_IUndoManager, &own), S_OK);
    EXPECT_NE(own.Get(), first.Get());

    // Once every holder let go, the next one starts afresh.
    first.Reset();
    second.Reset();
    undo.Reset();
    ComPtr<IUnknown> fresh;
    ASSERT_EQ(treeFace_->get_Component(5, &fresh), S_OK);
    ASSERT_EQ(fresh.As(&undo), S_OK);
    ASSERT_EQ(undo->get_UndoCount(&units), S_OK);
    // Nothing is recorded although the tree went through a change: the history went with the old
    // manager, so the tree itself does not keep it alive.
    EXPECT_EQ(units, 0);
    IUndoManager* none = nullptr;
    EXPECT_EQ(share_UndoManager(nullptr, &none), E_INVALIDARG);
}

TEST_F(CreatorTest, CreatePersonWithDialogMakesThePersonOnlyWhenTheDialogConfirms) {
    install_Dialog(E_FAIL);
    // Cancelling gives null and leaves the tree as it was, so no half-made person has to be
    // removed.
    EXPECT_EQ(create_PersonWithDialog(1, u"Carl", u"Brandt", tree_, u"Ehemann", 0), nullptr);
    EXPECT_EQ(tree_->persons().count(), 0);
    ASSERT_EQ(asked_.size(), 1u);
    EXPECT_EQ(asked_[0], com::iid_of<IPersonCreator>);
    // The role was already on the creator when the dialog was asked, so a dialog can show whom the
    // new person is meant to be.
    EXPECT_EQ(roles_, std::vector<std::u16string>{u"Ehemann"});

    install_Dialog(S_OK);
    // A failing listener does not turn a person left in the tree into a null answer.
    auto lists = com::make_object<CFailingListListener>();
    coretest::advise(treeFace_.Get(), com::iid_of<IPersonListEvents>, lists.Get());
    CPerson* person = create_PersonWithDialog(1, u"Carl", u"Brandt", tree_, u"Ehemann", 0);
    ASSERT_NE(person, nullptr);
    // The answer must be the person the tree knows under that number, although the list listener
    // failed while it was being added.
    EXPECT_EQ(tree_->find_PersonById(person->id()), person);
    EXPECT_EQ(person->sex(), 1);
    EXPECT_EQ(text_Of(person->name().get_GivenName()), u"Carl");
    EXPECT_EQ(text_Of(person->name().get_Surname()), u"Brandt");
}

TEST_F(CreatorTest, CopiesNewCreatorsAndClassInformation) {
    add_Persons(*tree_, {{5, 1}});
    auto creator = new_Creator();
    creator->put_Sex(2);
    creator->put_Names(u"Dora", u"Eck");
    creator->put_Role(u"Tochter");
    ComPtr<ICloneable> cloneable;
    ASSERT_EQ(creator.As(&cloneable), S_OK);

    ComPtr<IPersonCreator> copy;
    // The copy is made while the creator holds changed values, so it has to carry those and not a
    // new proposal.
    ASSERT_EQ(cloneable->clone_Object(IID_PPV_ARGS(&copy)), S_OK);
    LONG id = 0, sex = 0;
    const char16_t *given = nullptr, *surname = nullptr, *role = nullptr;
    copy->get_Id(&id);
    copy->get_Sex(&sex);
    copy->get_Names(&given, &surname);
    copy->get_Role(&role);
    // One above the only person, 5. The copy has the same proposal as the creator it came from.
    EXPECT_EQ(id, 6);
    EXPECT_EQ(sex, 2);
    EXPECT_EQ(text_Of(given) + u"|" + text_Of(surname) + u"|" + text_Of(role), u"Dora|Eck|Tochter");
    ComPtr<IPerson> person;
    ASSERT_EQ(copy->create_Person(&person), S_OK);
    // The copy works on the same tree, so the person it makes is found there under 6.
    EXPECT_EQ(tree_->find_PersonById(6), CPerson::from_Face(person.Get()));

    // A new creator comes with an empty tree of its own.
    ComPtr<IPersonCreator> fresh;
    ASSERT_EQ(cloneable->new_Object(IID_PPV_ARGS(&fresh)), S_OK);
    fresh->get_Id(&id);
    fresh->get_Sex(&sex);
    fresh->get_Names(&given, &surname);
    // The highest number in its own tree is zero, so the proposal is 1 and not 7, which the first
    // tree would give by now.
    EXPECT_EQ(id, 1);
    EXPECT_EQ(sex, 0);
    EXPECT_EQ(text_Of(given) + text_Of(surname), u"");
    // Released before the creator that holds its tree.
    ComPtr<IPerson> inFresh;
    ASSERT_EQ(fresh->create_Person(&inFresh), S_OK);
    // Persons 5 and 6 only: the person made by the new creator went into that creator's own tree.
    EXPECT_EQ(tree_->persons().count(), 2);

    // A missing output pointer is refused before anything is copied.
    EXPECT_EQ(cloneable->clone_Object(com::iid_of<IPersonCreator>, nullptr), E_INVALIDARG);
    ComPtr<IClassInfo> info;
    ASSERT_EQ(creator.As(&info), S_OK);
    EXPECT_EQ(text_Of(info->get_ClassName()), u"CPersonCreatorImpl");
    EXPECT_EQ(*info->get_ClassId(), com::make_guid("230D0DB5-D381-43AC-8B02-905C920F3466"));
    // A creator for persons cannot do without a tree. The output, which still held the copy, must
    // be null after the failure.
    EXPECT_EQ(new_PersonCreator(nullptr, &copy), E_INVALIDARG);
    EXPECT_EQ(copy, nullptr);
}

TEST_F(CreatorTest, TheTreeHandsOutBothCreators) {
    add_Persons(*tree_, {{9, 1}});
    ComPtr<IObjectFactory> factory;
    ASSERT_EQ(treeFace_.As(&factory), S_OK);
    ComPtr<IUnknown> object;
    // There are two ways to the person creator: by its interface id here and as component 0 of the
    // tree below.
    ASSERT_EQ(factory->create_Object(com::iid_of<IPersonCreator>, &object), S_OK);
    ComPtr<IPersonCreator> creator;
    ASSERT_EQ(object.As(&creator), S_OK);
    ComPtr<IUnknown> component;
    ASSERT_EQ(treeFace_->get_Component(0, &component), S_OK);
    ASSERT_EQ(component.As(&creator), S_OK);
    LONG id = 0;
    creator->get_Id(&id);
    // 9 + 1 = 10, which shows that the creator was bound to this tree and not to an empty one.
    EXPECT_EQ(id, 10);

    ASSERT_EQ(factory->create_Object(com::iid_of<ISourceCreator>, &object), S_OK);
    ComPtr<ISourceCreator> sources;
    EXPECT_EQ(object.As(&sources), S_OK);
}

// The text of the source's first text part; empty when it has none.
std::u16string first_Text(ISource* source) {
    ComPtr<ICitation> part;
    // A source without parts answers with a failure, which counts as empty here. A part whose text
    // cannot be read gives "<no text>" instead, so a test does not take the one for the other.
    if (FAILED(source->get_Citation(0, &part)) || !part) return u"";
    ComPtr<IText> text;
    const char16_t* value = nullptr;
    if (FAILED(part.As(&text)) || FAILED(text->get_Text(&value))) return u"<no text>";
    return text_Of(value);
}

TEST_F(CreatorTest, SourceCreatorMakesNumberedSourcesWithTheirText) {
    ComPtr<ISourceCreator> creator;
    ASSERT_EQ(new_SourceCreator(treeFace_.Get(), &creator), S_OK);
    ComPtr<IText> text;
    ASSERT_EQ(creator.As(&text), S_OK);
    // Set through the general text face; the creator's other faces have to show the same text.
    ASSERT_EQ(text->put_Text(u"Kirchenbuch Ahrweiler"), S_OK);
    ComPtr<IStringable> stringable;
    ASSERT_EQ(creator.As(&stringable), S_OK);
    const char16_t* shown = nullptr;
    stringable->get_String(&shown);
    EXPECT_EQ(text_Of(shown), u"Kirchenbuch Ahrweiler");

    ComPtr<ISource> first, second;
    ASSERT_EQ(creator->create_Source(&first), S_OK);
    EXPECT_EQ(first_Text(first.Get()), u"Kirchenbuch Ahrweiler");
    // An empty text makes the source and leaves its parts alone.
    ASSERT_EQ(creator->put_Text(nullptr), S_OK);
    ASSERT_EQ(creator->create_Source(&second), S_OK);
    ComPtr<ICitation> none;
    // With an empty text the source gets no first part at all, instead of one that is empty.
    EXPECT_TRUE(FAILED(second->get_Citation(0, &none)));
    LONG a = 0, b = 0;
    first->get_Id(&a);
    second->get_Id(&b);
    EXPECT_GT(a, 0);
    // The two sources come from one creator and must still have different numbers.
    EXPECT_NE(a, b);
    ComPtr<ISource> registered;
    // Looks up the second source by its number to show that making a source also registers it in
    // the tree.
    ASSERT_EQ(tree_->get_Source(b, &registered), S_OK);
    EXPECT_EQ(registered, second);

    // A copy keeps the register; a new creator and one made without a tree have none.
    ComPtr<ICloneable> cloneable;
    ASSERT_EQ(creator.As(&cloneable), S_OK);
    ComPtr<ISourceCreator> copy, fresh, bare;
    ASSERT_EQ(cloneable->clone_Object(IID_PPV_ARGS(&copy)), S_OK);
    ComPtr<ISource> third;
    EXPECT_EQ(copy->create_Source(&third), S_OK);
    ASSERT_EQ(cloneable->new_Object(IID_PPV_ARGS(&fresh)), S_OK);
    // Unlike a person creator, a source creator can be made without a tree; it fails only when it
    // is asked for a source.
    ASSERT_EQ(new_SourceCreator(nullptr, &bare), S_OK);
    for (ISourceCreator* without : {fresh.Get(), bare.Get()}) {
        ComPtr<ISource> source;
        // Without a register there is no place for the source, so the call is refused and the
        // output stays null.
        EXPECT_EQ(without->create_Source(&source), E_INVALIDARG);
        EXPECT_EQ(source, nullptr);
    }
}

TEST_F(CreatorTest, ConfigureAnswersWhatTheDialogAnswered) {
    ComPtr<ISourceCreator> sources;
    ASSERT_EQ(new_SourceCreator(treeFace_.Get(), &sources), S_OK);
    ComPtr<IConfigurable> sourceDialog, personDialog;
    ASSERT_EQ(sources.As(&sourceDialog), S_OK);
    ASSERT_EQ(new_Creator().As(&personDialog), S_OK);
    // S_FALSE is included because it counts as success: Configure answers true for it just as for
    // S_OK, and false only for E_FAIL.
    for (HRESULT answer : {S_OK, S_FALSE, E_FAIL}) {
        SCOPED_TRACE(answer);
        // Without clearing, the kinds from earlier rounds would stay in the list and the
        // comparison below would fail from the second round on.
        asked_.clear();
        install_Dialog(answer);
        EXPECT_EQ(sourceDialog->Configure(nullptr, nullptr, 0), SUCCEEDED(answer));
        EXPECT_EQ(personDialog->Configure(nullptr, nullptr, 0), SUCCEEDED(answer));
        // The order follows the two calls above, source first, and each creator announces itself
        // under its own interface.
        EXPECT_EQ(asked_, (std::vector<IID>{com::iid_of<ISourceCreator>, com::iid_of<IPersonCreator>}));
    }
    // Neither creator needs a settings store for this, so the calls answer true even when given
    // null.
    EXPECT_TRUE(sourceDialog->load_Settings(nullptr));
    EXPECT_TRUE(personDialog->save_Settings(nullptr));
}

}  // namespace
