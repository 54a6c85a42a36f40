// A family's new child and a person's new partner are proposed in the person dialog: confirmed, the person
// is made and linked; cancelled, nothing is made and nothing can be undone.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "TavCore/editing/undo/CUndoManager.h"
#include "TavCore/tests/scripted_dialog.h"
#include "TavCore/tests/tree_fixtures.h"
#include "TavCore/tree/persons/CFamily.h"
#include "TavCore/tree/persons/CPerson.h"
#include "model/IFamily.h"

namespace {

using core::CFamily;
using core::CPerson;
using coretest::ScriptedDialog;

// Runs new_Child and new_Partner against a scripted person dialog that answers E_FAIL or S_OK. The
// fixture builds three persons and one family, then creates the undo manager that the tests read
// their unit counts from. One test runs each operation twice, cancelled and then confirmed, and
// compares persons, children, families and undo units with the counts taken before. The other
// confirms a child and undoes until no unit is left.
class PersonCreationTest : public ::testing::Test {
protected:
    void SetUp() override {
        treeFace_ = coretest::new_Tree();
        tree_ = coretest::tree_Of(treeFace_.Get());
        ASSERT_NE(tree_, nullptr);
        coretest::add_Persons(*tree_, {{1, 1}, {2, 2}, {3, 2}});
        husband_ = tree_->find_PersonById(1);
        wife_ = tree_->find_PersonById(2);
        husband_->set_Names(u"Carl", u"Brandt");
        family_ = tree_->new_Family(wife_, husband_);
        ASSERT_NE(family_, nullptr);
        ASSERT_EQ(create_UndoManager(treeFace_.Get(), &undo_), S_OK);
    }

    // The count starts at -1, so a failed call that leaves it unwritten cannot pass for an empty
    // undo history.
    LONG undo_Count() {
        LONG units = -1;
        EXPECT_EQ(undo_->get_UndoCount(&units), S_OK);
        return units;
    }

    ComPtr<IFamilyTree> treeFace_;
    core::CFamilyTree* tree_ = nullptr;
    CPerson* husband_ = nullptr;
    CPerson* wife_ = nullptr;
    CFamily* family_ = nullptr;
    ComPtr<IUndoManager> undo_;
};

// Wraps an operation so that one loop can check a child and a partner alike: the person comes back
// as the return value, the operation's own result through the reference.
struct Creation {
    const char* name;
    // Runs the operation; the person it made, or null.
    std::function<CPerson*(HRESULT&)> run;
    const char16_t* role;
};

TEST_F(PersonCreationTest, CancelledDialogMakesNothingConfirmedDialogMakesAndLinksThePerson) {
    CPerson* single = tree_->find_PersonById(3);
    const Creation cases[] = {
        {"daughter",
         [&](HRESULT& hr) {
             // The pointer starts as a non-null dummy, so the null expected after a cancelled
             // dialog has to be written by new_Child itself.
             IPerson* child = reinterpret_cast<IPerson*>(1);
             hr = family_->new_Child(2, &child);
             return child ? CPerson::from_Face(child) : nullptr;
         },
         u"Tochter"},
        {"husband",
         [&](HRESULT& hr) {
             IFamily* family = reinterpret_cast<IFamily*>(1);
             hr = single->new_Partner(&family);
             // new_Partner hands back the family, so the new person is found as the partner
             // opposite the single one.
             auto* made = family ? dynamic_cast<CFamily*>(family) : nullptr;
             return made ? made->other_Partner(single) : nullptr;
         },
         u"Ehemann"},
    };
    for (const Creation& c : cases) {
        SCOPED_TRACE(c.name);
        // Counted afresh for each case, because the first case leaves its confirmed person behind:
        // the tree goes from 3 to 4, then from 4 to 5.
        const int persons = tree_->persons().count();
        const int children = family_->children().count();
        const int families = single->families().count();
        const LONG units = undo_Count();
        HRESULT hr = S_OK;
        {
            // The inner block ends the cancelling dialog before the confirming one is made.
            ScriptedDialog cancel(E_FAIL);
            EXPECT_EQ(c.run(hr), nullptr);
            EXPECT_EQ(hr, E_FAIL);
            ASSERT_EQ(cancel.kinds.size(), 1u);
            EXPECT_EQ(cancel.kinds[0], com::iid_of<IPersonCreator>);
            EXPECT_EQ(cancel.roles[0], c.role);
        }
        EXPECT_EQ(tree_->persons().count(), persons);
        EXPECT_EQ(undo_Count(), units);
        EXPECT_EQ(family_->children().count(), children);
        EXPECT_EQ(single->families().count(), families);

        ScriptedDialog confirm(S_OK);
        CPerson* made = c.run(hr);
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(hr, S_OK);
        EXPECT_EQ(confirm.kinds.size(), 1u);
        EXPECT_EQ(tree_->persons().count(), persons + 1);
        EXPECT_EQ(tree_->find_PersonById(made->id()), made);
        EXPECT_GT(undo_Count(), units);
    }
    // The child takes the husband's surname and both parents; the partner is of the opposite sex.
    ASSERT_EQ(family_->children().count(), 1);
    CPerson* child = family_->children()[0];
    EXPECT_EQ(child->sex(), 2);
    EXPECT_EQ(std::u16string(child->name().get_Surname()), u"Brandt");
    EXPECT_EQ(child->father(), husband_);
    EXPECT_EQ(child->mother(), wife_);
    ASSERT_EQ(single->families().count(), 1);
    // The single person has sex 2, so the new partner must stand in the husband's place with sex
    // 1.
    EXPECT_EQ(single->families()[0]->husband()->sex(), 1);
    EXPECT_TRUE(tree_->check_Links());
}

TEST_F(PersonCreationTest, UndoTakesTheConfirmedChildBack) {
    ScriptedDialog confirm(S_OK);
    IPerson* child = nullptr;
    ASSERT_EQ(family_->new_Child(0, &child), S_OK);
    // The new person and its place among the children.
    EXPECT_EQ(undo_Count(), 2);
    // Each pass must lower the count for the loop to end; a failing undo leaves the test through
    // the assertion.
    while (undo_Count() > 0)
        ASSERT_EQ(undo_->undo_To(nullptr), S_OK);
    EXPECT_EQ(tree_->persons().count(), 3);
    EXPECT_EQ(family_->children().count(), 0);
}

}  // namespace
