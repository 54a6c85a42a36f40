// The parents selection: a person's own parents, a two-person selection ordered by sex, validation, the
// collection of the parents, and the dialog through the configure hook.
#include <gtest/gtest.h>

#include <vector>

#include "TavCore/foundation/module/CoreModule.h"
#include "TavCore/people/lists/CParentsSelection.h"
#include "TavCore/people/sets/CPersonSet.h"
#include "TavCore/tests/tree_fixtures.h"
#include "TavCore/tree/creators/CSourceCreator.h"
#include "TavCore/tree/persons/CPerson.h"
#include "model/IObjectCollection.h"
#include "model/IObjectFactory.h"
#include "model/IPerson.h"

namespace {

using core::CPerson;
using coretest::add_Persons;
using coretest::new_Tree;
using coretest::tree_Of;
// Father and mother by id, 0 for none.
using Ids = std::pair<LONG, LONG>;

class ParentsSelectionTest : public ::testing::Test {
protected:
    void SetUp() override {
        treeFace_ = new_Tree();
        tree_ = tree_Of(treeFace_.Get());
        ASSERT_NE(tree_, nullptr);
        // 1 and 2 are the parents of 3; 4 is a man and 5 a woman without children; 6 is a man.
        add_Persons(*tree_, {{1, 1}, {2, 2}, {3, 2}, {4, 1}, {5, 2}, {6, 1}});
        person(3)->set_Parents(person(1), person(2));
        ComPtr<IUnknown> made;
        ComPtr<IObjectFactory> factory;
        ASSERT_EQ(treeFace_.As(&factory), S_OK);
        ASSERT_EQ(factory->create_Object(com::iid_of<IParentsSelection>, &made), S_OK);
        ASSERT_EQ(made.As(&selection_), S_OK);
        ASSERT_EQ(made.As(&dialog_), S_OK);
    }
    void TearDown() override { core::CCoreModule::get().set_ConfigureHook({}); }

    CPerson* person(LONG id) { return tree_->find_PersonById(id); }
    // The ids of father and mother (0 for none).
    Ids parents() {
        ComPtr<IPerson> father, mother;
        EXPECT_EQ(selection_->get_Parents(&father, &mother), S_OK);
        auto id = [](IPerson* p) {
            LONG value = 0;
            if (p) p->get_Id(&value);
            return value;
        };
        return {id(father.Get()), id(mother.Get())};
    }
    // A two-person selection in the given order of insertion.
    ComPtr<IPersonManager> selection_Of(std::initializer_list<LONG> ids) {
        PersonHashSet set;
        for (LONG id : ids)
            set.insert(person(id)->person_Face());
        ComPtr<IPersonManager> manager;
        EXPECT_EQ(new_PersonSetObject(&manager, set), S_OK);
        return manager;
    }

    ComPtr<IFamilyTree> treeFace_;
    core::CFamilyTree* tree_ = nullptr;
    ComPtr<IParentsSelection> selection_;
    ComPtr<IEditDialog> dialog_;
};

TEST_F(ParentsSelectionTest, APersonBringsItsOwnParentsAndCannotGetNewOnes) {
    ComPtr<IPerson> none;
    EXPECT_EQ(selection_->get_Person(&none), E_INVALIDARG);
    EXPECT_EQ(dialog_->validate(), S_OK);

    ASSERT_EQ(selection_->set_Person(person(3)), S_OK);
    EXPECT_EQ(parents(), (Ids{1, 2}));
    EXPECT_EQ(dialog_->validate(), E_FAIL);
    ComPtr<IPerson> chosen;
    ASSERT_EQ(selection_->get_Person(&chosen), S_OK);
    EXPECT_EQ(CPerson::from_Face(chosen.Get()), person(3));

    // A person without parents may get them; null clears everything.
    ASSERT_EQ(dialog_->set_Objects(person(4)->person_Face(), nullptr), S_OK);
    EXPECT_EQ(parents(), (Ids{0, 0}));
    EXPECT_EQ(dialog_->validate(), S_OK);
    ASSERT_EQ(selection_->set_Person(nullptr), S_OK);
    EXPECT_EQ(selection_->get_Person(&chosen), E_INVALIDARG);
}

TEST_F(ParentsSelectionTest, ASelectionOfAManAndAWomanBecomesFatherAndMother) {
    ASSERT_EQ(dialog_->set_Objects(selection_Of({5, 4}).Get(), nullptr), S_OK);
    EXPECT_EQ(parents(), (Ids{4, 5}));
    ASSERT_EQ(dialog_->set_Objects(selection_Of({1, 2}).Get(), nullptr), S_OK);
    EXPECT_EQ(parents(), (Ids{1, 2}));

    // Two men, one person or three persons change nothing, nor do the objects below.
    for (auto ids : {std::vector<LONG>{4, 6}, std::vector<LONG>{5}, std::vector<LONG>{4, 5, 6}}) {
        PersonHashSet set;
        for (LONG id : ids)
            set.insert(person(id)->person_Face());
        ComPtr<IPersonManager> manager;
        ASSERT_EQ(new_PersonSetObject(&manager, set), S_OK);
        EXPECT_EQ(dialog_->set_Objects(manager.Get(), nullptr), E_FAIL);
        EXPECT_EQ(parents(), (Ids{1, 2}));
    }
    // The whole tree is a selection of six; a source creator is neither a person nor a selection.
    EXPECT_EQ(dialog_->set_Objects(treeFace_.Get(), nullptr), E_FAIL);
    ComPtr<ISourceCreator> neither;
    ASSERT_EQ(new_SourceCreator(nullptr, &neither), S_OK);
    EXPECT_EQ(dialog_->set_Objects(neither.Get(), nullptr), E_FAIL);
    EXPECT_EQ(dialog_->set_Objects(nullptr, nullptr), E_FAIL);
    EXPECT_EQ(parents(), (Ids{1, 2}));

    // The collection holds father, then mother; an empty selection clears them.
    ComPtr<IPersonManager> manager;
    ASSERT_EQ(selection_.As(&manager), S_OK);
    ComPtr<IObjectCollection> persons;
    ASSERT_EQ(manager->get_Persons(&persons), S_OK);
    LONG count = 0;
    persons->get_Count(&count);
    ASSERT_EQ(count, 2);
    ComPtr<IUnknown> first;
    ASSERT_EQ(persons->get_Item(1, &first), S_OK);
    EXPECT_EQ(as_Person(first.Get()), person(1)->person_Face());
    ASSERT_EQ(dialog_->set_Objects(selection_Of({}).Get(), nullptr), S_OK);
    EXPECT_EQ(parents(), (Ids{0, 0}));
    ASSERT_EQ(manager->get_Persons(&persons), S_OK);
    persons->get_Count(&count);
    EXPECT_EQ(count, 0);
}

TEST_F(ParentsSelectionTest, SelectedObjectsResetAndTheDialog) {
    ComPtr<ISelection> selected;
    ASSERT_EQ(selection_.As(&selected), S_OK);
    ComPtr<IPerson> chosen;
    EXPECT_EQ(selected->get_Selected(IID_PPV_ARGS(&chosen)), E_FAIL);
    selection_->set_Person(person(3));
    ASSERT_EQ(dialog_->get_Object(IID_PPV_ARGS(&chosen)), S_OK);
    EXPECT_EQ(CPerson::from_Face(chosen.Get()), person(3));
    ComPtr<IParentsSelection> self;
    ASSERT_EQ(selected->get_Selected(IID_PPV_ARGS(&self)), S_OK);
    EXPECT_EQ(self, selection_);
    EXPECT_EQ(dialog_->is_Modified(), E_FAIL);
    EXPECT_EQ(dialog_->apply(), S_OK);
    ASSERT_EQ(dialog_->reset(), S_OK);
    EXPECT_EQ(parents(), (Ids{0, 0}));
    EXPECT_EQ(selection_->get_Person(&chosen), E_INVALIDARG);

    std::vector<IID> asked;
    ComPtr<IConfigurable> configurable;
    ASSERT_EQ(selection_.As(&configurable), S_OK);
    for (HRESULT answer : {S_OK, E_FAIL}) {
        core::CCoreModule::get().set_ConfigureHook([&](REFIID kind, IUnknown*) {
            asked.push_back(kind);
            return answer;
        });
        EXPECT_EQ(configurable->Configure(nullptr, nullptr, 0), answer == S_OK);
    }
    EXPECT_EQ(asked, (std::vector<IID>(2, com::iid_of<IParentsSelection>)));
    EXPECT_FALSE(configurable->load_Settings(nullptr));
}

}  // namespace
