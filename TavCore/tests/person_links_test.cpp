// The person's links: the family order, parents, siblings, the searches over the graph, the consistency check
// with its German reports, and the link changes through IPerson.
#include <functional>
#include <string>
#include <vector>

#include "TavCore/foundation/module/CoreModule.h"
#include "TavCore/tests/scripted_dialog.h"
#include "TavCore/tests/tree_fixtures.h"
#include "TavCore/tree/persons/CFamily.h"
#include "TavCore/tree/persons/CPerson.h"
#include "model/IPersonEvents.h"

using namespace coretest;
using core::CFamily;
using core::CPerson;

namespace {

// GoogleTest builds a new fixture object for each test, so the tree is fresh each time, but the
// message list belongs to the module singleton and outlives it. SetUp must clear it, or a test
// comparing reports would also see those of an earlier one.
class PersonGraphTest : public ::testing::Test {
public:
    void SetUp() override { core::CCoreModule::get().get_Messages().clear(); }

    ComPtr<IFamilyTree> tree_ = new_Tree();
    // Resolved from tree_ on each call and not kept, so a test that assigns a new tree to tree_
    // builds its next persons and families in that one.
    core::CFamilyTree& tree() { return *tree_Of(tree_.Get()); }

    CPerson* person(LONG id, LONG sex) { return tree().new_Person(id, sex); }
    // The family of the two with the children.
    CFamily* family(CPerson* husband, CPerson* wife, std::initializer_list<CPerson*> children = {}) {
        // new_Family takes the wife first, while this helper and the CFamily constructor take the
        // husband first.
        CFamily* made = tree().new_Family(wife, husband);
        for (CPerson* child : children) {
            // Parentage is stored twice, in the family's child list and in the child's own parent
            // pointers. Both must be set: a family whose wife is not the mother her child names
            // fails check_Links, as the test of the long line shows.
            made->insert_Child(child);
            child->set_Parents(husband, wife);
        }
        return made;
    }
    // A man and a woman with ids id and id + 1, the parents of child when given.
    CFamily* couple(LONG id, CPerson* child = nullptr) {
        // An id already in the tree must give back the person who has it. Tests rely on this to
        // chain generations: after person(3, 1), couple(3, x) makes that same person 3 the father
        // of x and adds only person 4.
        CPerson* man = person(id, 1);
        CPerson* woman = person(id + 1, 2);
        return child ? family(man, woman, {child}) : family(man, woman);
    }
    // The reports of the checks, each with its source.
    std::vector<std::u16string> reports() {
        std::vector<std::u16string> texts;
        const core::CMessageList& list = core::CCoreModule::get().get_Messages();
        for (std::size_t i = 0; i < list.count(); ++i)
            texts.push_back(list[i].source + u"|" + list[i].text);
        return texts;
    }
};

// Keeps the order of the array, so comparing the result tests sorting as well as membership.
std::vector<LONG> ids(const core::CPtrVector<CPerson>& persons) {
    std::vector<LONG> result;
    for (CPerson* person : persons)
        result.push_back(person->id());
    return result;
}

std::vector<LONG> partner_Ids(const CPerson* person) {
    std::vector<LONG> result;
    for (CFamily* family : person->families()) {
        const CPerson* other = family->other_Partner(person);
        // 0 stands for a family without a second partner.
        result.push_back(other ? other->id() : 0);
    }
    return result;
}

TEST_F(PersonGraphTest, FamiliesStayInPartnerOrderAndAPartnerOfUnknownSexTakesTheOtherSex) {
    CPerson* man = person(1, 1);
    // The wives arrive as 7, 3, 5 and must be listed as 3, 5, 7, so each family is put in its
    // place by the partner's id and not appended.
    for (LONG wife : {7, 3, 5})
        family(man, person(wife, 2));
    EXPECT_EQ(partner_Ids(man), (std::vector<LONG>{3, 5, 7}));

    // A second family with the same wife is not taken.
    CFamily twin(&tree(), man, tree().find_PersonById(5));
    // The refusal goes by the partner, as twin is a different object from the family already
    // listed with wife 5. It also matters for lifetime: twin is a local, and a kept pointer to it
    // would dangle after the test.
    EXPECT_FALSE(man->add_Family(&twin));
    EXPECT_EQ(man->families().count(), 3);

    // A partner of sex 1 makes the unknown person 2, and a partner of sex 2 makes it 1. When both
    // are unknown, the one standing in the husband's place becomes 1.
    for (LONG partnerSex : {1, 2, 0}) {
        CPerson* partner = person(20 + partnerSex, partnerSex);
        CPerson* unknown = person(30 + partnerSex, 0);
        CFamily link(&tree(), partnerSex == 1 ? partner : unknown, partnerSex == 1 ? unknown : partner);
        EXPECT_TRUE(unknown->add_Family(&link));
        EXPECT_EQ(unknown->sex(), partnerSex == 1 ? 2 : 1) << partnerSex;
        // The first drop hands back the removed family, the second finds nothing and gives null.
        // It has to happen inside the loop body, because link is destroyed at its end.
        EXPECT_EQ(unknown->drop_Family(&link), &link);
        EXPECT_EQ(unknown->drop_Family(&link), nullptr);
    }

    // A woman's families go by the husband's id; sorting puts a disordered array right.
    CPerson* woman = person(40, 2);
    family(person(49, 1), woman);
    family(person(41, 1), woman);
    EXPECT_EQ(partner_Ids(woman), (std::vector<LONG>{41, 49}));
    CFamily* first = woman->families()[0];
    // Taking out the family with husband 41 and appending it bypasses the ordered insert of
    // add_Family. The array is now 49, 41, and sort_Families has to bring back 41, 49.
    woman->families().remove_At(0);
    woman->families().array_Add(first);
    EXPECT_TRUE(woman->sort_Families());
    EXPECT_EQ(partner_Ids(woman), (std::vector<LONG>{41, 49}));
    // Sorting is refused for a person of sex 0, even with no families to sort.
    EXPECT_FALSE(person(50, 0)->sort_Families());

    EXPECT_EQ(man->find_FamilyWith(tree().find_PersonById(5))->wife()->id(), 5);
    EXPECT_TRUE(man->has_Partner(tree().find_PersonById(7)));
    EXPECT_FALSE(man->has_Partner(woman));
    EXPECT_FALSE(man->has_Partner(nullptr));
}

TEST_F(PersonGraphTest, ParentsAndSexLetters) {
    CPerson* child = person(1, 0);
    CPerson* father = person(2, 1);
    CPerson* mother = person(3, 2);
    // The arguments are deliberately swapped in one of the two calls. set_Parents has to place
    // each parent by sex and not by position, so both calls give the same result.
    child->set_Parents(mother, father);
    EXPECT_EQ(child->mother(), mother);
    EXPECT_EQ(child->father(), father);
    child->set_Parents(father, mother);
    EXPECT_EQ(child->mother(), mother);
    EXPECT_EQ(child->father(), father);
    EXPECT_TRUE(child->is_Parent(mother));
    EXPECT_FALSE(child->is_Parent(nullptr));
    // Someone who is not a parent gives null and leaves both parents in place, so the father can
    // still be removed afterwards. The mother alone then keeps has_Parents true.
    EXPECT_EQ(child->remove_Parent(child), nullptr);
    EXPECT_EQ(child->remove_Parent(father), father);
    EXPECT_EQ(child->father(), nullptr);
    EXPECT_TRUE(child->has_Parents());
    child->clear_Parents();
    EXPECT_FALSE(child->has_Parents());

    EXPECT_TRUE(father->is_OppositeSex(mother));
    // The child still has sex 0 here, which is opposite to nothing.
    EXPECT_FALSE(father->is_OppositeSex(child));
    EXPECT_FALSE(father->is_OppositeSex(nullptr));

    const std::pair<char16_t, LONG> letters[] = {{u'M', 1}, {u'm', 1}, {u'F', 2}, {u'f', 2}, {u'W', 2},
                                                 {u'w', 2}, {u'U', 0}, {u'1', 0}, {u'\0', 0}};
    // One person is reused for all letters, so an unknown letter has to overwrite the old value:
    // after 'w' has set 2, 'U' must bring it back to 0. The digit '1' is a letter like any other
    // here and does not mean sex 1.
    for (auto [letter, sex] : letters) {
        child->set_SexLetter(letter);
        EXPECT_EQ(child->sex(), sex) << static_cast<int>(letter);
    }
}

TEST_F(PersonGraphTest, SiblingsIncludeHalfSiblingsOnceByBirthDate) {
    CPerson* self = person(10, 1);
    CPerson* older = person(11, 2);
    CPerson* twin = person(12, 1);
    CPerson* half = person(13, 1);
    CPerson* motherSide = person(14, 2);
    self->details().birth.date() = CJulianDate(1, 1, 1960);
    older->details().birth.date() = CJulianDate(5, 3, 1950);
    twin->details().birth.date() = CJulianDate(1, 1, 1960);
    half->details().birth.date() = CJulianDate(1, 1, 1955);
    // couple links only self to persons 1 and 2. The full siblings 11 and 12 are added by hand,
    // and 13 and 14 each share just one parent with self, through a second family of the father or
    // the mother.
    CFamily* parents = couple(1, self);
    parents->insert_Child(older);
    older->set_Parents(parents->husband(), parents->wife());
    parents->insert_Child(twin);
    twin->set_Parents(parents->husband(), parents->wife());
    family(parents->husband(), person(3, 2), {half});
    family(person(4, 1), parents->wife(), {motherSide});

    core::CPtrVector<CPerson> siblings(2, false);
    // The array starts with self in it to show that get_Siblings discards old contents and leaves
    // out the person asked. 11 and 12 can be reached through either parent and still appear once.
    siblings.array_Add(self);
    ASSERT_TRUE(self->get_Siblings(siblings));
    // No birth date sorts first; equal dates go by id.
    EXPECT_EQ(ids(siblings), (std::vector<LONG>{14, 11, 13, 12}));

    core::CPtrVector<CPerson> owning(2, true);
    // An array constructed with true is refused and stays empty.
    EXPECT_FALSE(self->get_Siblings(owning));
    EXPECT_TRUE(owning.empty());
    // A person without parents is no failure: the call succeeds and empties the array, which still
    // held the four siblings from above.
    EXPECT_TRUE(person(20, 1)->get_Siblings(siblings));
    EXPECT_TRUE(siblings.empty());
}

TEST_F(PersonGraphTest, SearchesFollowTheGenerations) {
    CPerson* grandchild = person(5, 1);
    CPerson* child = person(3, 1);
    couple(1, child);
    // Reuses person 3 as the husband, so the line runs from 1 and 2 to 3, and from 3 and 4 to 5.
    // Person 9 is linked to nobody.
    CFamily* young = couple(3, grandchild);
    CPerson* grandfather = tree().find_PersonById(1);
    CPerson* inLaw = young->wife();
    CPerson* stranger = person(9, 2);

    struct Case {
        CPerson* from;
        CPerson* to;
        bool ancestor, descendant;
    };
    // The in-law, person 4, is an ancestor of her son 5 but neither ancestor nor descendant of her
    // husband 3, so a search must not cross from partner to partner. The null person is an
    // ordinary no, not an error.
    const Case cases[] = {
        {grandchild, grandfather, true, false}, {grandfather, grandchild, false, true},
        {grandchild, inLaw, true, false},       {child, inLaw, false, false},
        {stranger, grandfather, false, false},  {grandfather, nullptr, false, false},
    };
    for (const Case& c : cases) {
        const LONG from = c.from->id(), to = c.to ? c.to->id() : 0;
        EXPECT_EQ(c.from->is_Ancestor(c.to), c.ancestor) << from << " " << to;
        EXPECT_EQ(c.from->is_Descendant(c.to), c.descendant) << from << " " << to;
        // is_RelatedBy has to agree with the search for descendants here, so it looks downward
        // only: grandchild to grandfather gives false.
        EXPECT_EQ(c.from->is_RelatedBy(c.to), c.descendant) << from << " " << to;
        // The IPerson kinds 3 and 4 ask the same.
        IPerson* other = c.to ? c.to->person_Face() : nullptr;
        EXPECT_EQ(c.from->is_Related(3, other), c.ancestor ? S_OK : E_FAIL);
        EXPECT_EQ(c.from->is_Related(4, other), c.descendant ? S_OK : E_FAIL);
    }
    // In kinds 0, 1 and 2 the argument is a child, a partner or a parent of the person asked. The
    // direction counts: 1 is a parent of 3, but 3 is not a parent of 1. A kind beyond 4 fails.
    EXPECT_EQ(child->is_Related(0, grandchild->person_Face()), S_OK);
    EXPECT_EQ(child->is_Related(1, inLaw->person_Face()), S_OK);
    EXPECT_EQ(child->is_Related(1, grandfather->person_Face()), E_FAIL);
    EXPECT_EQ(child->is_Related(2, grandfather->person_Face()), S_OK);
    EXPECT_EQ(grandfather->is_Related(2, child->person_Face()), E_FAIL);
    EXPECT_EQ(child->is_Related(5, grandchild->person_Face()), E_FAIL);

    // Depth: each generation below adds 2; a family met again in the same pass counts 1.
    EXPECT_EQ(grandchild->get_Depth(), 1);
    EXPECT_EQ(child->get_Depth(), 3);
    EXPECT_EQ(grandfather->get_Depth(), 5);
    {
        // While the lock lives, the visited marks last from one call to the next. The second call
        // on child meets its family already marked and counts 1 instead of 3. Without the lock
        // each call is a pass of its own, as the three calls above show.
        core::CTreeLock pass;
        EXPECT_EQ(child->get_Depth(), 3);
        EXPECT_EQ(child->get_Depth(), 1);
        EXPECT_EQ(grandchild->get_Depth(), 1);
    }
}

TEST_F(PersonGraphTest, WalkVisitsDepthFirstAndStopsWhenAVisitorSaysSo) {
    CPerson* first = person(3, 1);
    CPerson* second = person(4, 2);
    CFamily* parents = couple(1);
    for (CPerson* child : {first, second}) {
        parents->insert_Child(child);
        child->set_Parents(parents->husband(), parents->wife());
    }
    // Makes 5 and 6 a couple, and 6 then also marries 3. The walk from person 1 must not report
    // the family of 5, because it goes down to children and not sideways through a partner's other
    // families.
    couple(5, nullptr);
    family(first, tree().find_PersonById(6), {person(7, 1)});

    struct Log {
        std::vector<std::string> seen;
        std::size_t stopAt = 0;
        bool next(std::string entry) {
            seen.push_back(std::move(entry));
            // The entry is pushed before the test, so the size is at least 1 and the default
            // stopAt of 0 never stops the walk. With stopAt 3 the third entry is still recorded
            // and then ends it.
            return seen.size() != stopAt;
        }
    };
    // Captures nothing, and gets its log through the data pointer that walk hands on to both
    // visitors.
    auto onPerson = [](int level, CPerson* p, void* data) {
        return static_cast<Log*>(data)->next("P" + std::to_string(p->id()) + "@" + std::to_string(level));
    };
    auto onFamily = [](int level, CFamily* f, void* data) {
        return static_cast<Log*>(data)->next("F" + std::to_string(f->husband()->id()) + "@" +
                                             std::to_string(level));
    };
    CPerson* top = tree().find_PersonById(1);
    Log all;
    EXPECT_TRUE(top->walk(0, onPerson, onFamily, &all));
    // Families lie one level below their person and children one below the family, hence 0, 1, 2,
    // 3, 4 down to person 7. The line of 3 is finished before his sister 4 is visited.
    EXPECT_EQ(all.seen, (std::vector<std::string>{"P1@0", "F1@1", "P3@2", "F3@3", "P7@4", "P4@2"}));

    Log stopped;
    stopped.stopAt = 3;
    EXPECT_FALSE(top->walk(0, onPerson, onFamily, &stopped));
    EXPECT_EQ(stopped.seen.size(), 3u);

    Log families;
    // A missing person visitor skips only the report. The walk still goes down through the
    // persons, and the family levels stay 1 and 3.
    EXPECT_TRUE(top->walk(0, nullptr, onFamily, &families));
    EXPECT_EQ(families.seen, (std::vector<std::string>{"F1@1", "F3@3"}));
}

TEST_F(PersonGraphTest, ACycleEndsEverySearch) {
    CPerson* child = person(3, 1);
    CFamily* parents = couple(1, child);
    CPerson* father = parents->husband();
    // The father recorded as his own grandson.
    couple(3, father);
    CPerson* stranger = person(9, 1);

    EXPECT_TRUE(father->is_Descendant(father));
    EXPECT_TRUE(father->is_Ancestor(father));
    EXPECT_FALSE(father->is_Ancestor(stranger));
    EXPECT_FALSE(father->is_Descendant(stranger));
    EXPECT_FALSE(father->is_RelatedBy(stranger));
    // Just the lower bound is checked, since the exact depth depends on where the search cuts the
    // loop.
    EXPECT_GT(father->get_Depth(), 1);
    int persons = 0;
    EXPECT_TRUE(father->walk(
        0, [](int, CPerson*, void* count) { return ++*static_cast<int*>(count) > 0; }, nullptr, &persons));
    // Persons 1 and 3 are visited once each. The visitor's count is above 0 from the first call
    // on, so it never ends the walk itself.
    EXPECT_EQ(persons, 2);
}

// Each case must give exactly one report, so a single fault may not set off further ones. The text
// is built from the person the case returns, who is the one checked.
TEST_F(PersonGraphTest, EachFaultIsReportedInGermanWithThePersonsText) {
    struct Case {
        const char* name;
        // Breaks a consistent fixture and names the person to check.
        std::function<CPerson*(PersonGraphTest&)> breakLinks;
        std::u16string fault;
    };
    const Case cases[] = {
        {"families out of order",
         [](PersonGraphTest& t) {
             CPerson* man = t.person(1, 1);
             t.family(man, t.person(2, 2));
             t.family(man, t.person(4, 2));
             // Moves the family with wife 2 behind the one with wife 4. Each link is still right,
             // only the order is broken.
             CFamily* first = man->families()[0];
             man->families().remove_At(0);
             man->families().array_Add(first);
             return man;
         },
         u"Liste der Familien nicht sortiert"},
        {"a man not the husband",
         [](PersonGraphTest& t) {
             CFamily* other = t.couple(1);
             CPerson* man = t.person(5, 1);
             // Person 5 now lists the family of 1 and 2, which does not name him as its husband.
             man->families().array_Add(other);
             return man;
         },
         u"Ehemann falsch verkettet"},
        {"the wife does not list the family",
         [](PersonGraphTest& t) {
             CFamily* family = t.couple(1);
             // drop_Family changes only the wife's own list. The family still names her, so the
             // link is broken in one direction and shows up when the husband is checked.
             family->wife()->drop_Family(family);
             return family->husband();
         },
         u"Mann nicht als Ehemann seiner Frau eingetragen"},
        {"a woman recorded as the husband",
         [](PersonGraphTest& t) {
             CFamily* family = t.couple(1);
             // Sex decides which side of the family is examined. As a 2 the person is looked for
             // as the wife, while the family still has them as the husband.
             family->husband()->set_Sex(2);
             return family->husband();
         },
         u"Ehefrau falsch verkettet"},
        {"the husband does not list the family",
         [](PersonGraphTest& t) {
             CFamily* family = t.couple(1);
             family->husband()->drop_Family(family);
             return family->wife();
         },
         u"Frau nicht als Ehefrau ihres Mannes eingetragen"},
        {"a partner of unknown sex",
         [](PersonGraphTest& t) {
             CFamily* family = t.couple(1);
             family->wife()->set_Sex(0);
             return family->wife();
         },
         u"Geschlecht der Person nicht ermittelbar"},
    };
    for (const Case& c : cases) {
        // All cases run in one test, so messages and tree are renewed by hand. Otherwise the
        // reports and ids of the case before would mix with this one.
        PersonGraphTest::SetUp();
        tree_ = new_Tree();
        CPerson* checked = c.breakLinks(*this);
        EXPECT_FALSE(checked->check_Links()) << c.name;
        // Compared before the check of the whole tree below, which adds messages of its own.
        EXPECT_EQ(reports(),
                  (std::vector<std::u16string>{u".\\Person|" + c.fault + u": " + checked->display_Text()}))
            << c.name;
        EXPECT_FALSE(tree().check_Links()) << c.name;
    }
}

TEST_F(PersonGraphTest, ACheckPassesSoundLinksAndReachesFaultsOfDescendants) {
    CPerson* child = person(3, 1);
    CFamily* parents = couple(1, child);
    CFamily* young = couple(3, person(5, 1));
    EXPECT_TRUE(parents->husband()->check_Links());
    EXPECT_TRUE(tree().check_Links());
    EXPECT_TRUE(reports().empty());

    // The grandchild's wife does not list her family: found from the grandfather down.
    CFamily* last = family(young->children()[0], person(7, 2));
    last->wife()->drop_Family(last);
    const std::vector<std::u16string> expected{u".\\Person|Mann nicht als Ehemann seiner Frau eingetragen: " +
                                               young->children()[0]->display_Text()};
    EXPECT_FALSE(parents->husband()->check_Links());
    EXPECT_EQ(reports(), expected);

    // Another walk of the same pass that marked the descendants visited does not hide their faults.
    core::CCoreModule::get().get_Messages().clear();
    // get_Depth marks person 3 and his line as visited in the pass held open here. The check has
    // to keep its own record of what it has seen, or it would skip person 5 and pass.
    core::CTreeLock pass;
    child->get_Depth();
    EXPECT_FALSE(parents->husband()->check_Links());
    EXPECT_EQ(reports(), expected);
}

TEST_F(PersonGraphTest, TheTreeCheckNamesThePersonWhoseCheckFoundTheFaultInEveryPass) {
    // Parents numbered above their son: the check from the last person reaches the son's fault first.
    CPerson* son = person(1, 1);
    // The parents get ids 5 and 6, so 6 is the last person and her check comes to the fault of son
    // 1 on its way down. Two messages follow: the fault naming the son, then the tree's own
    // message naming person 6.
    CFamily* parents = couple(5, son);
    CFamily* own = family(son, person(2, 2));
    own->wife()->drop_Family(own);
    const std::u16string fault =
        u".\\Person|Mann nicht als Ehemann seiner Frau eingetragen: " + son->display_Text();
    // The second round must report the same as the first, so a check may not leave anything behind
    // that makes the next one skip the fault.
    for (int pass = 0; pass < 2; ++pass) {
        core::CCoreModule::get().get_Messages().clear();
        EXPECT_FALSE(tree().check_Links()) << pass;
        const std::vector<std::u16string> texts = reports();
        ASSERT_EQ(texts.size(), 2u) << pass;
        EXPECT_EQ(texts[0], fault) << pass;
        EXPECT_NE(texts[1].find(u"Person wurde fehlerhaft verkettet"), std::u16string::npos) << pass;
        EXPECT_NE(texts[1].find(parents->wife()->display_Text()), std::u16string::npos) << pass;
    }

    // Mended, the whole tree passes; checked inside another walk's pass as well.
    own->wife()->add_Family(own);
    EXPECT_TRUE(tree().check_Links());
    core::CTreeLock walk;
    parents->husband()->get_Depth();
    EXPECT_TRUE(tree().check_Links());
}

TEST_F(PersonGraphTest, ALineOfAHundredThousandGenerationsIsCheckedWithoutDeepCalls) {
    constexpr LONG generations = 100000;
    CPerson* top = person(1, 1);
    CPerson* line = top;
    for (LONG g = 1; g < generations; ++g) {
        // The men of the line have the odd ids and their wives the even ones: step 1 adds wife 2
        // and child 3, step 2 wife 4 and child 5. A search that called itself once per generation
        // would risk running out of stack here.
        CPerson* child = person(2 * g + 1, 1);
        family(line, person(2 * g, 2), {child});
        line = child;
    }
    EXPECT_TRUE(top->check_Links());
    EXPECT_TRUE(tree().check_Links());
    // The last man counts 1 and each of the 99999 generations above him adds 2, which gives
    // 199999.
    EXPECT_EQ(top->get_Depth(), 2 * generations - 1);
    int persons = 0;
    EXPECT_TRUE(top->walk(
        0, [](int, CPerson*, void* count) { return ++*static_cast<int*>(count) > 0; }, nullptr, &persons));
    EXPECT_EQ(persons, generations);
    EXPECT_TRUE(line->is_Ancestor(top));
    EXPECT_TRUE(top->is_Descendant(line));
    EXPECT_TRUE(top->is_RelatedBy(line));
    EXPECT_FALSE(top->is_Ancestor(line));

    // A fault at the bottom still fails the check from the top.
    line->set_Parents(line->father(), nullptr);
    EXPECT_FALSE(top->check_Links());
    ASSERT_FALSE(reports().empty());
    EXPECT_NE(reports().back().find(u"die Frau ist nicht die Mutter"), std::u16string::npos);
}

TEST_F(PersonGraphTest, PartnersAreLinkedAndUnlinkedThroughIPerson) {
    // Counts announcements of the person list and records each pair of partners announced, so the
    // test can tell which changes were made known and how often.
    struct Listener final : com::ComObject<IPersonEvents> {
        std::vector<std::pair<LONG_PTR, LONG_PTR>> partners;
        int lists = 0;
        HRESULT OnNewPerson(IUnknown*) override { return S_OK; }
        HRESULT OnPersonChanged(LONG_PTR) override { return S_OK; }
        HRESULT OnPersonsChanged(IUnknown*) override {
            ++lists;
            return S_OK;
        }
        HRESULT OnPartnerReplaced(LONG_PTR a, LONG_PTR b) override {
            partners.emplace_back(a, b);
            return S_OK;
        }
    };
    auto listener = com::make_object<Listener>();
    advise(tree_.Get(), IID_IPersonEvents, listener.Get());

    CPerson* man = person(1, 1);
    CPerson* woman = person(2, 2);
    IFamily* made = nullptr;
    ASSERT_EQ(man->add_Partner(woman->person_Face(), &made), S_OK);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(man->find_FamilyWith(woman), made);
    ASSERT_EQ(listener->partners.size(), 1u);
    // Persons are announced as the addresses of their IPerson interfaces, with the new partner
    // second.
    EXPECT_EQ(listener->partners[0].second, reinterpret_cast<LONG_PTR>(woman->person_Face()));
    IFamily* again = nullptr;
    // Asking again from the other side succeeds and gives the same family. Nothing changed, so
    // there is no second announcement.
    EXPECT_EQ(woman->add_Partner(man->person_Face(), &again), S_OK);
    EXPECT_EQ(again, made);
    EXPECT_EQ(listener->partners.size(), 1u);

    // A null partner: a new placeholder person of unknown sex, who becomes the wife.
    ASSERT_EQ(man->add_Partner(nullptr, &made), S_OK);
    CPerson* placeholder = tree().find_PersonById(3);
    ASSERT_NE(placeholder, nullptr);
    EXPECT_EQ(placeholder->sex(), 2);
    EXPECT_EQ(man->find_FamilyWith(placeholder), made);

    // A new partner of the opposite sex, confirmed in the person dialog; the person list changed.
    coretest::ScriptedDialog confirm(S_OK);
    ASSERT_EQ(woman->new_Partner(&made), S_OK);
    EXPECT_EQ(listener->lists, 1);
    ASSERT_EQ(woman->families().count(), 2);
    EXPECT_EQ(tree().find_PersonById(4)->sex(), 1);
    EXPECT_TRUE(tree().check_Links());

    EXPECT_EQ(man->del_Family(nullptr), E_INVALIDARG);
    // The family made last joins 2 and 4, so person 1 has no part in it and may not delete it.
    // That is a plain failure, while a null family is an invalid argument.
    EXPECT_EQ(man->del_Family(made), E_FAIL);
    // The count is taken just before the deletion, because the partners added since then may have
    // been announced too.
    const std::size_t heard = listener->partners.size();
    EXPECT_EQ(woman->del_Family(made), S_OK);
    EXPECT_EQ(listener->partners.size(), heard + 1);
    EXPECT_FALSE(woman->has_Partner(tree().find_PersonById(4)));
    EXPECT_TRUE(tree().check_Links());
}

}  // namespace
