// Persons and families of the tree: ids, the root family, families for two partners with their sex
// corrections, and removing and putting back persons.
#include "TavCore/foundation/module/CoreModule.h"
#include "TavCore/tests/tree_fixtures.h"

using namespace coretest;

namespace {

class TreePersonsTest : public ::testing::Test {
protected:
    // The message list belongs to the module and is shared by all tests. SetUp runs after the
    // members are built, so anything reported while the tree was made is cleared too.
    void SetUp() override { core::CCoreModule::get().get_Messages().clear(); }
    ComPtr<IFamilyTree> tree_ = new_Tree();
    core::CFamilyTree& tree() { return *tree_Of(tree_.Get()); }
    // The tree itself answers IFamily as the root family, whose children are the tree's persons.
    // The check is an EXPECT because gtest's ASSERT macros cannot be used in a function that
    // returns a value.
    ComPtr<IFamily> root() {
        ComPtr<IFamily> root;
        EXPECT_EQ(tree_->QueryInterface(IID_PPV_ARGS(&root)), S_OK);
        return root;
    }
    // Checks the source and flag of each message on the way, so a message from another place fails
    // the test that reads the list.
    std::vector<std::u16string> messages() {
        std::vector<std::u16string> texts;
        const core::CMessageList& list = core::CCoreModule::get().get_Messages();
        for (std::size_t i = 0; i < list.count(); ++i) {
            EXPECT_EQ(list[i].source, u".\\FamilyTree");
            EXPECT_EQ(list[i].flag, 0);
            texts.push_back(list[i].text);
        }
        return texts;
    }
};

bool contains(const std::u16string& text, std::u16string_view part) {
    return text.find(part) != std::u16string::npos;
}

TEST_F(TreePersonsTest, NewChildTakesTheNextId) {
    IPerson* child = nullptr;
    ASSERT_EQ(root()->new_Child(0, &child), S_OK);
    LONG id = 0;
    child->get_Id(&id);
    EXPECT_EQ(id, 1);
    // Ids 1, 2 and 7 are now taken. The next child gets 8, one more than the highest, and not the
    // free 3.
    tree().new_Person(2, 0);
    tree().new_Person(7, 0);
    ASSERT_EQ(root()->new_Child(2, &child), S_OK);
    child->get_Id(&id);
    EXPECT_EQ(id, 8);
    LONG sex = 0;
    child->get_Sex(&sex);
    EXPECT_EQ(sex, 2);
    EXPECT_EQ(root()->new_Child(0, nullptr), E_INVALIDARG);
}

TEST_F(TreePersonsTest, FindsOrMakesPersonsById) {
    IPerson* person = nullptr;
    EXPECT_EQ(tree_->find_Person(5, &person), E_FAIL);
    EXPECT_EQ(person, nullptr);
    // find_Person only looks, while get_Person makes the person when the id is free; the find
    // below must then return the same object.
    ASSERT_EQ(tree_->get_Person(5, &person), S_OK);
    IPerson* again = nullptr;
    ASSERT_EQ(tree_->find_Person(5, &again), S_OK);
    EXPECT_EQ(person, again);
    EXPECT_EQ(tree_->find_Person(0, &again), E_FAIL);

    // An existing person keeps its sex.
    person->put_Sex(1);
    // Person 5 exists, so the sex 2 passed here is ignored and the existing person is returned.
    EXPECT_EQ(tree().new_Person(5, 2)->sex(), 1);
    EXPECT_EQ(root()->has_Children(), S_OK);
}

TEST_F(TreePersonsTest, RemovedPersonComesBackAtItsPlace) {
    add_Persons(tree(), {{1, 0}, {2, 0}, {3, 0}});
    IPerson* second = nullptr;
    ASSERT_EQ(tree_->find_Person(2, &second), S_OK);
    // The person leaves the list but stays alive, since the same pointer is put back below.
    ASSERT_EQ(root()->del_Child(second), S_OK);
    EXPECT_EQ(person_Ids(tree()), (std::vector<LONG>{1, 3}));
    ASSERT_EQ(root()->add_Child(second), S_OK);
    EXPECT_EQ(person_Ids(tree()), (std::vector<LONG>{1, 2, 3}));
    // The person is already in the tree again, so a second add is refused instead of entering it
    // twice.
    EXPECT_EQ(root()->add_Child(second), E_INVALIDARG);
    EXPECT_EQ(root()->del_Child(nullptr), E_INVALIDARG);
}

TEST_F(TreePersonsTest, EmptyTreeHasNoChildrenAndNoParent) {
    EXPECT_EQ(root()->has_Children(), S_FALSE);
    IUnknown* parent = reinterpret_cast<IUnknown*>(1);
    EXPECT_EQ(root()->get_Parent(&parent), S_FALSE);
    EXPECT_EQ(parent, nullptr);
    ComPtr<IFamilyTree> back;
    ASSERT_EQ(root()->get_Root(&back), S_OK);
    EXPECT_EQ(back.Get(), tree_.Get());
}

TEST_F(TreePersonsTest, FamiliesCorrectWrongSexesWithAMessageEach) {
    struct Case {
        LONG motherSex, fatherSex;
        LONG wifeSex, husbandSex;  // afterwards
        bool exchanged;
        std::vector<std::u16string_view> messages;
    };
    // The partners are exchanged only when the mother is male and the father is not. {1, 1} keeps
    // the places and corrects the mother; {1, 2} is right after the exchange alone. In {1, 0} the
    // former father with sex 0 becomes the wife and is then corrected to 2, which gives the second
    // message.
    const Case cases[] = {
        {2, 1, 2, 1, false, {}},
        {1, 1, 2, 1, false, {u"falsches Geschlecht der Mutter"}},
        {2, 2, 2, 1, false, {u"falsches Geschlecht des Vaters"}},
        {0, 0, 2, 1, false, {u"falsches Geschlecht der Mutter", u"falsches Geschlecht des Vaters"}},
        {1, 2, 2, 1, true, {u"Vater und Mutter vertauscht"}},
        {1, 0, 2, 1, true, {u"Vater und Mutter vertauscht", u"falsches Geschlecht der Mutter"}},
    };
    LONG id = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(id);
        // Cleared for each case, or the messages of earlier cases would be counted again. New ids
        // per case, 1 and 2, then 3 and 4, keep the families apart as well.
        core::CCoreModule::get().get_Messages().clear();
        core::CPerson* mother = tree().new_Person(id++, c.motherSex);
        core::CPerson* father = tree().new_Person(id++, c.fatherSex);
        core::CFamily* family = tree().new_Family(mother, father);
        ASSERT_NE(family, nullptr);
        EXPECT_EQ(family->wife(), c.exchanged ? father : mother);
        EXPECT_EQ(family->husband(), c.exchanged ? mother : father);
        EXPECT_EQ(family->wife()->sex(), c.wifeSex);
        EXPECT_EQ(family->husband()->sex(), c.husbandSex);
        std::vector<std::u16string> texts = messages();
        // Stops on a different count, so the loop below never reads past the expected messages.
        ASSERT_EQ(texts.size(), c.messages.size());
        for (std::size_t i = 0; i < texts.size(); ++i)
            EXPECT_TRUE(contains(texts[i], c.messages[i]));
    }
}

TEST_F(TreePersonsTest, ACoupleHasOneFamily) {
    add_Persons(tree(), {{1, 2}, {2, 1}});
    core::CFamily* first = tree().new_Family(tree().find_PersonById(1), tree().find_PersonById(2));
    core::CFamily* second = tree().new_Family(tree().find_PersonById(1), tree().find_PersonById(2));
    EXPECT_EQ(first, second);
    EXPECT_EQ(tree().families().count(), 1);
    EXPECT_TRUE(tree().check_Links());

    // Removing a partner removes the family and clears its children's parents.
    core::CPerson* child = tree().new_Person(3, 0);
    first->insert_Child(child);
    child->set_Parents(first->husband(), first->wife());
    ASSERT_TRUE(tree().remove_Person(tree().find_PersonById(2)));
    EXPECT_EQ(tree().families().count(), 0);
    EXPECT_EQ(child->father(), nullptr);
    EXPECT_TRUE(tree().find_PersonById(1)->families().empty());
}

TEST_F(TreePersonsTest, LinkCheckReportsABrokenChild) {
    add_Persons(tree(), {{1, 2}, {2, 1}, {3, 0}});
    core::CFamily* family = tree().new_Family(tree().find_PersonById(1), tree().find_PersonById(2));
    // Only the family's side of the link is made, and set_Parents is left out on purpose.
    family->insert_Child(tree().find_PersonById(3));
    // The child does not name the husband as its father.
    EXPECT_FALSE(tree().check_Links());
    std::vector<std::u16string> texts = messages();
    ASSERT_FALSE(texts.empty());
    // The specific reason comes first and the general verdict on the person last; messages between
    // them are not checked.
    EXPECT_TRUE(contains(texts.front(), u"der Mann ist nicht der Vater"));
    EXPECT_TRUE(contains(texts.back(), u"Person wurde fehlerhaft verkettet"));
}

}  // namespace
