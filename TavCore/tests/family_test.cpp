// Families: their texts, the child and partner edits with their refusals and notifications, the walks and
// checks over deep and looping data, and the faces a family hands out.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "TavCore/foundation/base/CTreeLock.h"
#include "TavCore/foundation/module/CoreModule.h"
#include "TavCore/tests/scripted_dialog.h"
#include "TavCore/tests/tree_fixtures.h"
#include "TavCore/tree/families/CFamilyExtra.h"
#include "TavCore/tree/families/FamilyInfo.h"
#include "TavCore/tree/families/FamilyWalks.h"
#include "TavCore/tree/families/PersonInfo.h"
#include "TavCore/tree/persons/CFamily.h"
#include "TavCore/tree/persons/CPerson.h"
#include "model/IEvent.h"
#include "model/IEventList.h"
#include "model/IIconSource.h"
#include "model/IItemCollection.h"
#include "model/INote.h"
#include "model/IObjectCollection.h"
#include "model/IObjectInfo.h"
#include "model/IObjectSequence.h"
#include "model/ISourceOwner.h"
#include "model/ISourceable.h"
#include "platform/text/format.h"
#include "platform/text/text.h"

namespace {

using core::CFamily;
using core::CPerson;
using coretest::CStructureListener;
using coretest::new_Tree;
using coretest::tree_Of;

// EXPECT_EQ records a failure without stopping, so a call that leaves the pointer null still has
// to give a valid string here: it becomes the empty one.
std::u16string text_Of(IStringable* object) {
    const char16_t* text = nullptr;
    EXPECT_EQ(object->get_String(&text), S_OK);
    return text ? text : u"";
}

// Keeps the order of the family's child list, so comparing with a vector checks order and
// duplicates as well as membership.
std::vector<LONG> ids_Of(const CFamily& family) {
    std::vector<LONG> ids;
    for (CPerson* child : family.children())
        ids.push_back(child->id());
    return ids;
}

// The label and value of each row.
std::vector<std::pair<std::u16string, std::u16string>> rows_Of(IUnknown* collection) {
    std::vector<std::pair<std::u16string, std::u16string>> rows;
    ComPtr<IObjectSequence> sequence;
    // A missing collection, or one without the sequence face, gives no rows. Callers therefore
    // check the row count before they index.
    if (!collection || FAILED(collection->QueryInterface(IID_PPV_ARGS(&sequence)))) return rows;
    LONG count = 0;
    sequence->get_Count(&count);
    // The sequence counts its items from 1 up to and including count.
    for (LONG i = 1; i <= count; ++i) {
        ComPtr<IObjectInfo> row;
        const char16_t* label = nullptr;
        const char16_t* value = nullptr;
        if (SUCCEEDED(sequence->get_Item(i, &row))) row->get_Caption(&label, &value);
        // The texts are copied into strings while the row still holds its reference. A row that
        // could not be fetched adds an empty pair, so positions in the result match those in the
        // sequence.
        rows.emplace_back(label ? label : u"", value ? value : u"");
    }
    return rows;
}

// Three generations: grandparents 1 and 2 with son 3; 3 and 4 with child 5; 5 and 6 with grandchild 7.
class FamilyTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The message list belongs to the one core module that all tests share. Without the
        // clearing, the tests that expect an exact number of messages would count those of earlier
        // tests.
        core::CCoreModule::get().get_Messages().clear();
        grandparents_ = family_Of(person(1, 1), person(2, 2));
        link_Child(grandparents_, person(3, 1));
        // Person 3 is looked up again rather than created, so the same object is a child in
        // grandparents_ and the husband in family_. Person 5 links family_ and below_ in the same
        // way.
        family_ = family_Of(tree_.find_PersonById(3), person(4, 2));
        link_Child(family_, person(5, 1));
        below_ = family_Of(tree_.find_PersonById(5), person(6, 2));
        link_Child(below_, person(7, 2));
    }

    CPerson* person(LONG id, LONG sex) { return tree_.new_Person(id, sex); }
    // Takes the husband first, while new_Family takes the wife first; the swap here is intended.
    CFamily* family_Of(CPerson* husband, CPerson* wife) { return tree_.new_Family(wife, husband); }
    // Parentage is kept twice: in the family's child list and in the child's own father and
    // mother. insert_Child fills only the first, so a fixture that is to pass the consistency
    // check needs both steps. Tests for inconsistent data leave one out or change it afterwards.
    static void link_Child(CFamily* family, CPerson* child) {
        family->insert_Child(child);
        child->set_Parents(family->husband(), family->wife());
    }
    CPerson* at(LONG id) { return tree_.find_PersonById(id); }

    // Must stay declared above tree_, whose initializer reads it. It also holds the reference that
    // keeps the tree alive while the plain pointers below are in use.
    ComPtr<IFamilyTree> face_ = new_Tree();
    core::CFamilyTree& tree_ = *tree_Of(face_.Get());
    CFamily* grandparents_ = nullptr;
    CFamily* family_ = nullptr;
    CFamily* below_ = nullptr;
};

TEST_F(FamilyTest, TextNamesBothPartnersOneOrNone) {
    const std::u16string husband = at(3)->display_Text(), wife = at(4)->display_Text();
    EXPECT_EQ(text_Of(family_), husband + u" × " + wife);
    // The constructor takes the husband before the wife, the other way round from new_Family.
    // Families built like this are local objects for one check and are not made through the tree's
    // new_Family.
    CFamily onlyWife(&tree_, nullptr, at(4));
    EXPECT_EQ(text_Of(&onlyWife), wife);
    CFamily nobody(&tree_, nullptr, nullptr);
    EXPECT_EQ(text_Of(&nobody), u"???");
}

TEST_F(FamilyTest, PartnerOfAPersonOrTheHusband) {
    IPerson* partner = nullptr;
    EXPECT_EQ(family_->get_Partner(nullptr, &partner), S_OK);
    EXPECT_EQ(partner, at(3)->person_Face());
    EXPECT_EQ(family_->get_Partner(at(3), &partner), S_OK);
    EXPECT_EQ(partner, at(4)->person_Face());
    // Person 7 is a grandchild, not a partner. The pointer still holds the wife's face from the
    // call before, so the null below shows that a refusal clears the output.
    EXPECT_EQ(family_->get_Partner(at(7), &partner), E_FAIL);
    EXPECT_EQ(partner, nullptr);
}

// A person who is already below the family stays where it is; a partner or a partner's ancestor would
// become its own descendant and is refused.
TEST_F(FamilyTest, AddChildAcceptsDescendantsAndRefusesPartnersAndTheirAncestors) {
    struct Case {
        const char* name;
        LONG id;
        HRESULT result;
    };
    const Case cases[] = {
        {"child", 5, S_OK},  {"grandchild", 7, S_OK},         {"husband", 3, E_FAIL},
        {"wife", 4, E_FAIL}, {"husband's father", 1, E_FAIL}, {"husband's mother", 2, E_FAIL},
    };
    // All cases run on the same family, so each has to leave it as it was. Person 7 is the telling
    // one: the call succeeds, yet the child list stays {5} and 7 keeps 5 and 6 as its parents.
    for (const Case& c : cases) {
        CPerson* person = at(c.id);
        CPerson* father = person->father();
        CPerson* mother = person->mother();
        EXPECT_EQ(family_->add_Child(person), c.result) << c.name;
        EXPECT_EQ(ids_Of(*family_), std::vector<LONG>{5}) << c.name;
        EXPECT_EQ(person->father(), father) << c.name;
        EXPECT_EQ(person->mother(), mother) << c.name;
    }
    // A null person is an invalid argument, kept apart from E_FAIL, which stands for a person who
    // may not be added.
    EXPECT_EQ(family_->add_Child(nullptr), E_INVALIDARG);
}

TEST_F(FamilyTest, AddChildLinksANewPersonAndTellsTheListeners) {
    std::vector<int> calls;
    auto listener = com::make_object<CStructureListener>(&calls, 1);
    // The listener has to be connected before the edit. It is built with the number 1, and the
    // single 1 expected in calls below means one notification for one added child.
    coretest::advise(face_.Get(), IID_IStructureEvents, listener.Get());
    CPerson* stranger = person(9, 2);
    EXPECT_EQ(family_->add_Child(stranger), S_OK);
    EXPECT_EQ(ids_Of(*family_), (std::vector<LONG>{5, 9}));
    EXPECT_EQ(stranger->father(), at(3));
    EXPECT_EQ(stranger->mother(), at(4));
    EXPECT_EQ(calls, std::vector<int>{1});
    // Another person object under a listed id is not taken.
    CPerson twin(&tree_, 9);
    EXPECT_EQ(family_->add_Child(&twin), E_FAIL);
    // The refusal leaves the person untouched: no parents are set on an object that did not enter
    // the list.
    EXPECT_EQ(twin.father(), nullptr);
}

TEST_F(FamilyTest, DelChildRemovesOnlyThisVeryChild) {
    // Has the id of the listed child but is a different object, so a removal that compared ids
    // alone would wrongly succeed.
    CPerson twin(&tree_, 5);
    EXPECT_EQ(family_->del_Child(&twin), E_FAIL);
    // A child of another family keeps its parents.
    EXPECT_EQ(family_->del_Child(at(3)), E_FAIL);
    EXPECT_EQ(at(3)->father(), at(1));
    EXPECT_EQ(family_->del_Child(nullptr), E_INVALIDARG);
    // Removal undoes both sides of the link: the list entry, and the father and mother kept in the
    // child.
    EXPECT_EQ(family_->del_Child(at(5)), S_OK);
    EXPECT_TRUE(family_->children().empty());
    EXPECT_EQ(at(5)->father(), nullptr);
    EXPECT_EQ(at(5)->mother(), nullptr);
}

TEST_F(FamilyTest, NewChildIsMadeOnceThePersonDialogConfirmsIt) {
    // Must be in place before new_Child runs: it supplies the S_OK that confirms the person
    // dialog, so the test needs no user.
    coretest::ScriptedDialog confirm(S_OK);
    IPerson* child = nullptr;
    EXPECT_EQ(family_->new_Child(2, &child), S_OK);
    CPerson* made = CPerson::from_Face(child);
    ASSERT_TRUE(made);
    EXPECT_EQ(made->sex(), 2);
    EXPECT_EQ(made->mother(), at(4));
    // The new person's id is chosen during the call, so the expected list reads it from the
    // result. The child is appended after 5.
    EXPECT_EQ(ids_Of(*family_), (std::vector<LONG>{5, made->id()}));
    // The first argument is the sex, and 3 is not accepted. child still points to the person made
    // above, so the null check proves that the output is reset.
    EXPECT_EQ(family_->new_Child(3, &child), E_FAIL);
    EXPECT_EQ(child, nullptr);
    EXPECT_EQ(family_->new_Child(1, nullptr), E_INVALIDARG);
}

TEST_F(FamilyTest, ReplacePartnerMovesTheChildrenToTheNewPartner) {
    CPerson* fresh = person(9, 2);
    EXPECT_EQ(family_->replace_Partner(nullptr, fresh), E_INVALIDARG);
    // Replacing a partner by the same person succeeds and changes nothing.
    EXPECT_EQ(family_->replace_Partner(at(4), at(4)), S_OK);
    // The remaining partner cannot take the other place too.
    EXPECT_EQ(family_->replace_Partner(at(4), at(3)), E_FAIL);
    EXPECT_EQ(family_->wife(), at(4));
    EXPECT_EQ(family_->replace_Partner(at(4), fresh), S_OK);
    EXPECT_EQ(family_->wife(), fresh);
    EXPECT_EQ(at(5)->mother(), fresh);
    // The family is edited in place: looking from the new wife to the unchanged husband finds the
    // same family object, not a newly made one.
    EXPECT_EQ(fresh->find_Family(at(3)), family_);
}

TEST_F(FamilyTest, EventsAreFoundByTheirExactTag) {
    struct Case {
        const char16_t* tag;
        HRESULT result;
    };
    // The tag must match in case and in full length: "marr" and "MARRY" both miss although "MARR"
    // is there. ANUL fails here only because the family has no such event yet.
    const Case cases[] = {{u"marr", E_FAIL}, {u"MARR", S_OK},    {u"ENGA", S_OK},
                          {u"DIV", S_OK},    {u"MARRY", E_FAIL}, {u"ANUL", E_FAIL}};
    for (const Case& c : cases) {
        ComPtr<IUnknown> event;
        EXPECT_EQ(family_->get_Event(c.tag, &event), c.result) << text::to_Utf8(c.tag);
        EXPECT_EQ(event != nullptr, c.result == S_OK) << text::to_Utf8(c.tag);
    }
    // A further event is asked of the family's list of other events.
    ComPtr<IUnknown> events;
    ASSERT_EQ(family_->get_Events(&events), S_OK);
    ComPtr<IEventList> list;
    ASSERT_EQ(events->QueryInterface(IID_PPV_ARGS(&list)), S_OK);
    ComPtr<IEvent> marriage;
    EXPECT_EQ(list->get_EventByTag(u"MARR", &marriage), S_OK);
    // This request has to come before the last lookup. The same tag gave E_FAIL in the loop above
    // and is found once the list has been asked for it here.
    ASSERT_TRUE(family_->extras()->get_EventList(true)->get_Event(std::u16string_view(u"ANUL")));
    ComPtr<IUnknown> annulment;
    EXPECT_EQ(family_->get_Event(u"ANUL", &annulment), S_OK);
    EXPECT_TRUE(annulment);
}

TEST_F(FamilyTest, HasEventsOnceAnEventHoldsData) {
    EXPECT_EQ(family_->has_Events(), S_FALSE);
    // Day and month are zero and only the year is set; even such a partial date counts as event
    // data.
    family_->divorce().date() = CJulianDate(0, 0, 1990);
    EXPECT_EQ(family_->has_Events(), S_OK);
}

TEST_F(FamilyTest, CopyKeepsTheEvents) {
    family_->engagement().date() = CJulianDate(2, 3, 1901);
    family_->note().put_Text(u"Hochzeit im Mai");
    CFamily copy(*family_);
    EXPECT_EQ(copy.engagement().date().packed(), CJulianDate(2, 3, 1901).packed());
    EXPECT_EQ(std::u16string(copy.note().get_Text()), u"Hochzeit im Mai");
    EXPECT_EQ(copy.has_Events(), S_OK);
}

TEST_F(FamilyTest, FamiliesOrderByMarriageThenEldestChildThenPartners) {
    struct Case {
        const char* name;
        CJulianDate marriageA, marriageB, birthA, birthB;
        int order;
    };
    const Case cases[] = {
        {"earlier marriage", {1, 5, 1950}, {1, 5, 1960}, {}, {}, -1},
        {"later marriage", {1, 5, 1970}, {1, 5, 1960}, {}, {}, 1},
        {"equal marriages: husbands' ids", {1, 5, 1960}, {1, 5, 1960}, {1, 1, 1990}, {1, 1, 1980}, -1},
        {"one marriage: eldest children", {1, 5, 1960}, {}, {1, 1, 1990}, {1, 1, 1980}, 1},
        {"no marriages, no child dates: husbands' ids", {}, {}, {}, {}, -1},
    };
    // Ids are chosen so that a comes first whenever the dates do not decide: husband 10 against
    // husband 12.
    CFamily* a = family_Of(person(10, 1), person(11, 2));
    CFamily* b = family_Of(person(12, 1), person(13, 2));
    link_Child(a, person(14, 1));
    link_Child(b, person(15, 1));
    // Each pass overwrites all four dates, so no case inherits one from the case before. In the
    // third case a's child is younger, yet the answer is -1: with equal marriages the births are
    // skipped and 10 < 12 decides. In the fourth only a has a marriage date, so the births decide
    // and 1990 after 1980 gives 1.
    for (const Case& c : cases) {
        a->marriage().date() = c.marriageA;
        b->marriage().date() = c.marriageB;
        at(14)->details().birth.date() = c.birthA;
        at(15)->details().birth.date() = c.birthB;
        EXPECT_EQ(core::compare_Families(a, b), c.order) << c.name;
        // Swapping the arguments must flip the sign; a sort that uses this comparison depends on
        // it.
        EXPECT_EQ(core::compare_Families(b, a), -c.order) << c.name;
    }
    // Shares husband 10 with a but has wife 13 instead of 11. Comparing by partners therefore
    // falls through to the wives and puts a first, while comparing by husband alone sees a tie.
    CFamily sameHusband(&tree_, at(10), at(13));
    EXPECT_LT(core::compare_FamiliesByPartners(a, &sameHusband), 0);
    EXPECT_EQ(core::compare_FamiliesByHusband(a, &sameHusband), 0);
}

TEST_F(FamilyTest, ConsistencyReportsTheSecondChildsFatherFirst) {
    CPerson* other = person(8, 1);
    link_Child(family_, person(9, 1));
    at(9)->set_Parents(other, at(4));
    // The first child is wrong too, but the check stops at the second.
    at(5)->set_Parents(at(3), other);
    // The tests take this lock before every check_Consistency and walk_Descendants call and hold
    // it until the call returns.
    core::CTreeLock lock;
    EXPECT_FALSE(family_->check_Consistency());
    const core::CMessageList& messages = core::CCoreModule::get().get_Messages();
    // An assertion rather than an expectation, because the next check reads messages[0].
    ASSERT_EQ(messages.count(), 1u);
    EXPECT_EQ(messages[0].text,
              text::format(u"(%s) %s: \n%s\n%s", u"der Mann ist nicht der Vater", core::load_String(4114),
                           at(3)->display_Text().c_str(), at(4)->display_Text().c_str()));
}

TEST_F(FamilyTest, ConsistencyShowsAMissingPartnerAsQuestionMarks) {
    CFamily lone(&tree_, nullptr, at(4));
    // Only the list entry is made, so person 9 has neither parent. The missing father agrees with
    // the missing husband, which leaves the wife as the one mismatch to report.
    lone.insert_Child(person(9, 1));
    core::CTreeLock lock;
    EXPECT_FALSE(lone.check_Consistency());
    const core::CMessageList& messages = core::CCoreModule::get().get_Messages();
    ASSERT_EQ(messages.count(), 1u);
    // A missing partner is shown here as two question marks, while the display text of a family
    // with no partners uses three.
    EXPECT_EQ(messages[0].text, text::format(u"(%s) %s: \n%s\n%s", u"die Frau ist nicht die Mutter",
                                             core::load_String(4114), u"??", at(4)->display_Text().c_str()));
}

TEST_F(FamilyTest, ConsistencyFollowsTheGenerationsBelow) {
    // Person 7 stays listed under 5 and 6 but loses its mother. The fault lies two families below
    // grandparents_, so only a check that goes down the line can find it.
    at(7)->set_Parents(at(5), nullptr);
    {
        core::CTreeLock lock;
        EXPECT_FALSE(grandparents_->check_Consistency());
    }
    at(7)->set_Parents(at(5), at(6));
    // The failed check has left its message behind. Clearing it makes the count of zero below
    // speak for the second check alone.
    core::CCoreModule::get().get_Messages().clear();
    core::CTreeLock lock;
    EXPECT_TRUE(grandparents_->check_Consistency());
    EXPECT_EQ(core::CCoreModule::get().get_Messages().count(), 0u);
}

TEST_F(FamilyTest, DepthCountsGenerationsFromThePartners) {
    // The partners count as the first generation: 1 and 2, then 3, then 5, then 7 make four. A
    // person without children, or a childless family, therefore has depth 1 and not 0.
    EXPECT_EQ(grandparents_->get_Depth(), 4);
    EXPECT_EQ(below_->get_Depth(), 2);
    EXPECT_EQ(core::person_Depth(at(1)), 4);
    EXPECT_EQ(core::person_Depth(at(7)), 1);
    CFamily childless(&tree_, at(7), nullptr);
    EXPECT_EQ(childless.get_Depth(), 1);
}

// Depths kept by a scope (and by a scope inside it) are those computed afresh, whichever person is asked
// first.
TEST_F(FamilyTest, DepthScopeKeepsTheSameDepths) {
    // Computed before any scope exists, as the reference values. Person i is stored at index i -
    // 1.
    std::vector<LONG> fresh;
    for (int i = 1; i <= 7; ++i)
        fresh.push_back(core::person_Depth(at(i)));
    core::CDepthScope outer;
    // Starts with the youngest, so the depths of descendants are already known when an ancestor is
    // asked. The inner scope ends with each pass while the outer one lives on, and the second loop
    // asks the outer one again from the oldest down.
    for (int i = 7; i >= 1; --i) {
        core::CDepthScope inner;
        EXPECT_EQ(core::person_Depth(at(i)), fresh[i - 1]) << i;
    }
    for (int i = 1; i <= 7; ++i)
        EXPECT_EQ(core::person_Depth(at(i)), fresh[i - 1]) << i;
}

TEST_F(FamilyTest, EldestChildByCompleteBirthDates) {
    link_Child(family_, person(8, 1));
    link_Child(family_, person(9, 1));
    at(5)->details().birth.date() = CJulianDate(1, 2, 1950);
    // Only the year is given, so person 8 never wins, although 1940 is before 1950. Once person 9
    // has a full date, the choice is between 5 (1950) and 9 (1960), and 5 is the eldest.
    at(8)->details().birth.date() = CJulianDate(0, 0, 1940);
    // The last child has no complete date: it is the answer.
    EXPECT_EQ(family_->get_EldestChild(), at(9));
    at(9)->details().birth.date() = CJulianDate(3, 4, 1960);
    EXPECT_EQ(family_->get_EldestChild(), at(5));
    CFamily childless(&tree_, at(7), nullptr);
    EXPECT_EQ(childless.get_EldestChild(), nullptr);
}

// A person listed as its own descendant and a chain far deeper than any call stack: every walk ends.
TEST_F(FamilyTest, WalksEndOnLoopsAndDeepLines) {
    // Closes a loop: 3 is the father of 5 and now also a child of 5.
    link_Child(below_, at(3));
    CPerson* stranger = person(9, 1);
    // The stranger is nowhere in the loop, so the search cannot stop at a match and has to notice
    // by itself that it has seen everybody.
    EXPECT_FALSE(family_->is_Descendant(stranger));
    EXPECT_TRUE(family_->is_Descendant(at(3)));
    EXPECT_EQ(family_->get_Depth(), 3);
    {
        core::CTreeLock lock;
        int visits = 0;
        // The family callback may be null. The person callback counts and returns true, since the
        // count is above 0 after the increment, so the walk is never cut short. The three visits
        // are 5, 7 and 3, each met once despite the loop.
        EXPECT_TRUE(family_->walk_Descendants(
            0, nullptr, [](LONG, CPerson*, void* data) { return ++*static_cast<int*>(data) > 0; }, &visits));
        EXPECT_EQ(visits, 3);
    }

    // Ids rise along the line, so each person is appended to the tree.
    constexpr LONG kGenerations = 50000;
    CPerson* parent = person(100, 1);
    for (LONG generation = 1; generation <= kGenerations; ++generation) {
        // Generation 1 gives spouse 101 and child 102, generation 2 gives 103 and 104: the line
        // itself has the even ids. The child's sex alternates, and the spouse gets the opposite
        // one, so the family below always receives its husband first.
        CPerson* spouse = person(99 + 2 * generation, parent->sex() == 1 ? 2 : 1);
        CPerson* child = person(100 + 2 * generation, generation % 2 ? 2 : 1);
        link_Child(parent->sex() == 1 ? family_Of(parent, spouse) : family_Of(spouse, parent), child);
        parent = child;
    }
    CFamily* top = at(100)->families()[0];
    // One generation for each child in the line and one more for the partners at the top: 50001.
    EXPECT_EQ(top->get_Depth(), kGenerations + 1);
    EXPECT_TRUE(top->is_Descendant(parent));
    core::CTreeLock lock;
    EXPECT_TRUE(top->check_Consistency());
}

TEST_F(FamilyTest, WalkVisitsInOrderWithLevelsAndStopsOnFalse) {
    struct Seen {
        std::vector<std::pair<LONG, LONG>> persons;
        int families = 0;
        // No person has id 0, so the default lets the walk run to its end.
        LONG stop_At = 0;
    } seen;
    auto onFamily = [](LONG, CFamily*, void* data) {
        ++static_cast<Seen*>(data)->families;
        return true;
    };
    // The callbacks capture nothing and reach the record through the data pointer. The person is
    // recorded before the stop test, so the one at which the walk stops is included.
    auto onPerson = [](LONG level, CPerson* person, void* data) {
        auto* s = static_cast<Seen*>(data);
        s->persons.emplace_back(level, person->id());
        return person->id() != s->stop_At;
    };
    {
        core::CTreeLock lock;
        EXPECT_TRUE(grandparents_->walk_Descendants(0, onFamily, onPerson, &seen));
    }
    // The walk starts at level 0 and the level rises by two with each generation: 3 is seen at
    // level 1, 5 at 3 and 7 at 5. The family count below includes the starting family itself.
    EXPECT_EQ(seen.persons, (std::vector<std::pair<LONG, LONG>>{{1, 3}, {3, 5}, {5, 7}}));
    EXPECT_EQ(seen.families, 3);
    seen = Seen{{}, 0, 5};
    core::CTreeLock lock;
    // The false returned for person 5 becomes the result of the whole walk. Persons 3 and 5 have
    // been recorded by then, and 7 is not reached.
    EXPECT_FALSE(grandparents_->walk_Descendants(0, onFamily, onPerson, &seen));
    EXPECT_EQ(seen.persons.size(), 2u);
}

TEST_F(FamilyTest, CopyKeepsPartnersChildrenAndReference) {
    family_->set_Reference(u"R-12");
    CFamily copy(*family_);
    EXPECT_EQ(copy.husband(), at(3));
    EXPECT_EQ(copy.wife(), at(4));
    EXPECT_EQ(ids_Of(copy), std::vector<LONG>{5});
    EXPECT_EQ(copy.reference(), u"R-12");
    LONG first = 0, second = 0;
    EXPECT_EQ(family_->get_IconId(&first), S_OK);
    EXPECT_EQ(copy.get_IconId(&second), S_OK);
    // The copy shares the persons and the reference text but gets an icon id of its own.
    EXPECT_NE(first, second);
}

TEST_F(FamilyTest, ChildFamiliesAreTheFamiliesOfTheChildren) {
    ComPtr<IItemCollection> families;
    // The pointer is passed on as IUnknown** without a query, so the call must hand out the
    // collection's IItemCollection face itself.
    ASSERT_EQ(family_->get_ChildFamilies(reinterpret_cast<IUnknown**>(families.GetAddressOf())), S_OK);
    LONG count = 0;
    EXPECT_EQ(families->get_Count(&count), S_OK);
    ASSERT_EQ(count, 1);
    ComPtr<IFamily> first;
    ASSERT_EQ(families->get_Item(1, reinterpret_cast<IUnknown**>(first.GetAddressOf())), S_OK);
    EXPECT_EQ(first.Get(), static_cast<IFamily*>(below_));
}

TEST_F(FamilyTest, FacesLeadBackToTheFamily) {
    ComPtr<IObjectInfo> info;
    ASSERT_EQ(family_->QueryInterface(IID_PPV_ARGS(&info)), S_OK);
    const char16_t* kind = nullptr;
    const char16_t* display = nullptr;
    EXPECT_EQ(info->get_Caption(&kind, &display), S_OK);
    EXPECT_EQ(std::u16string(kind), core::load_String(4114));
    EXPECT_EQ(std::u16string(display), at(3)->display_Text() + u" × " + at(4)->display_Text());
    ComPtr<IFamily> back;
    EXPECT_EQ(info->QueryInterface(IID_PPV_ARGS(&back)), S_OK);
    // A family has several interfaces, which may lie at different addresses inside the object.
    // Both sides must be IFamily pointers for the comparison to mean the same object.
    EXPECT_EQ(back.Get(), static_cast<IFamily*>(family_));

    ComPtr<ISourceOwner> owner;
    ASSERT_EQ(family_->QueryInterface(IID_PPV_ARGS(&owner)), S_OK);
    ComPtr<ISourceable> sources, again;
    EXPECT_EQ(owner->get_Sources(&sources), S_OK);
    EXPECT_EQ(owner->get_Sources(&again), S_OK);
    // Asking twice gives the same sources object, not a new one for each call.
    EXPECT_EQ(sources.Get(), again.Get());

    ComPtr<IPersonManager> manager;
    ASSERT_EQ(family_->QueryInterface(IID_PPV_ARGS(&manager)), S_OK);
    ComPtr<IObjectCollection> children;
    // Through this face the family's persons are its children: the count is 1, for person 5, with
    // the partners left out.
    ASSERT_EQ(manager->get_Persons(&children), S_OK);
    LONG count = 0;
    EXPECT_EQ(children->get_Count(&count), S_OK);
    EXPECT_EQ(count, 1);
    ComPtr<IFamily> ownerFamily;
    EXPECT_EQ(manager->QueryInterface(IID_PPV_ARGS(&ownerFamily)), S_OK);
    EXPECT_EQ(ownerFamily.Get(), static_cast<IFamily*>(family_));

    ComPtr<IIconSource> icon;
    EXPECT_EQ(family_->QueryInterface(IID_PPV_ARGS(&icon)), S_OK);
    ComPtr<IUnknown> nothing;
    EXPECT_EQ(family_->QueryInterface(IID_PPV_ARGS(&nothing)), S_OK);
}

TEST_F(FamilyTest, FamilyRowsShowTheHusbandThenTheWife) {
    ComPtr<IUnknown> properties;
    ASSERT_EQ(family_->get_Properties(reinterpret_cast<void**>(properties.GetAddressOf())), S_OK);
    auto rows = rows_Of(properties.Get());
    ASSERT_GE(rows.size(), 2u);
    EXPECT_EQ(rows[0], std::make_pair(std::u16string(core::load_String(4177)), at(3)->display_Text()));
    EXPECT_EQ(rows[1], std::make_pair(std::u16string(core::load_String(4178)), at(4)->display_Text()));
    // Then the note, the events and the sources, each in its own information.
    ComPtr<INote> note;
    ComPtr<IUnknown> events;
    ComPtr<ISourceable> sources;
    ASSERT_EQ(family_->get_Note(&note), S_OK);
    ASSERT_EQ(family_->get_Events(&events), S_OK);
    ASSERT_EQ(family_->get_Sources(&sources), S_OK);
    std::vector<std::u16string> kinds;
    // The order of this list is the order in which the rows are expected. The casts give the
    // elements one common type.
    for (IUnknown* object :
         {static_cast<IUnknown*>(note.Get()), events.Get(), static_cast<IUnknown*>(sources.Get())}) {
        ComPtr<IObjectInfo> info;
        const char16_t* kind = nullptr;
        if (SUCCEEDED(object->QueryInterface(IID_PPV_ARGS(&info)))) info->get_Caption(&kind, nullptr);
        // An object without an information face is expected to have no row, so it adds nothing to
        // kinds. The exact size check below then rules out missing and extra rows alike.
        if (info) kinds.push_back(kind ? kind : u"");
    }
    ASSERT_EQ(rows.size(), 2 + kinds.size());
    for (std::size_t i = 0; i < kinds.size(); ++i)
        EXPECT_EQ(rows[2 + i].first, kinds[i]) << i;
}

TEST_F(FamilyTest, FamilyIconShowsThePartnersSideBySide) {
    ComPtr<IDisplayImage> icon;
    ASSERT_EQ(core::new_FamilyIcon(family_, &icon), S_OK);
    int width = 0, height = 0;
    EXPECT_EQ(icon->get_Size(&width, &height), S_OK);
    // Two equal square halves, one for each partner, make the icon twice as wide as it is high.
    EXPECT_EQ(width, 2 * height);
    // Without a family there is no icon: the call fails, and the pointer that held the first icon
    // is empty afterwards.
    EXPECT_EQ(core::new_FamilyIcon(nullptr, &icon), E_FAIL);
    EXPECT_EQ(icon.Get(), nullptr);
}

TEST_F(FamilyTest, PersonRowsComeInOrderAndEndWithTheDepth) {
    // Makes the value of the sex row, checked further down, depend on this change rather than on
    // the sex given in SetUp.
    at(1)->set_Sex(2);
    ComPtr<IUnknown> properties;
    ASSERT_EQ(core::get_PersonProperties(at(1), com::iid_of<IObjectSequence>,
                                         reinterpret_cast<void**>(properties.GetAddressOf())),
              S_OK);
    auto rows = rows_Of(properties.Get());
    // The rows of objects the person hands out may come between; these labels keep their order.
    const UINT labels[] = {4173, 4169, 4167, 4158, 4130, 4165};
    std::size_t next = 0;
    // Moves on only when the label now awaited turns up. Other rows are passed over, but a label
    // that comes too early is not counted, so next ends below the full number if the order is
    // wrong. The size test comes first to keep the index in range.
    for (const auto& row : rows)
        if (next < std::size(labels) && row.first == core::load_String(labels[next])) ++next;
    EXPECT_EQ(next, std::size(labels));
    EXPECT_EQ(rows.front().second, u"1");
    // The person's own information face hands out the same rows.
    ComPtr<IObjectInfo> info;
    ASSERT_EQ(at(1)->QueryInterface(IID_PPV_ARGS(&info)), S_OK);
    ComPtr<IUnknown> viaFace;
    ASSERT_EQ(info->get_Properties(&viaFace), S_OK);
    EXPECT_EQ(rows_Of(viaFace.Get()), rows);
    const auto sex = std::find_if(rows.begin(), rows.end(),
                                  [](const auto& row) { return row.first == core::load_String(4169); });
    ASSERT_NE(sex, rows.end());
    EXPECT_EQ(sex->second, core::load_String(4171));
    // The last row has the label in its value too, followed by the depth: 4 for person 1, counting
    // 1, 3, 5 and 7.
    EXPECT_EQ(rows.back(), std::make_pair(std::u16string(core::load_String(4347)),
                                          text::format(u"%s: %d", core::load_String(4347), 4)));
    // properties still holds the rows of person 1, so its reference is released before the address
    // is reused.
    ASSERT_EQ(core::get_PersonProperties(at(7), com::iid_of<IObjectSequence>,
                                         reinterpret_cast<void**>(properties.ReleaseAndGetAddressOf())),
              S_OK);
    EXPECT_EQ(rows_Of(properties.Get()).back().second, text::format(u"%s: %d", core::load_String(4347), 1));
}

}  // namespace
