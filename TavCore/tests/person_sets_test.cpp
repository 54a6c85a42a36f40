// Person sets, set objects and the person-set walks on small graphs: every mode, lines that meet, loops and
// a canceled walk.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "TavCore/foundation/module/CoreModule.h"
#include "TavCore/people/sets/CItemSet.h"
#include "TavCore/people/sets/CPersonRef.h"
#include "TavCore/people/sets/CPersonSet.h"
#include "TavCore/people/walks/PersonClosures.h"
#include "TavCore/people/walks/PersonSetWalks.h"
#include "TavCore/tests/person_graph.h"
#include "model/IEditDialog.h"
#include "model/IEnumItems.h"
#include "model/IItemCollection.h"
#include "model/IObjectSequence.h"
#include "model/IProgressEvents.h"
#include "platform/testing/FakeProgress.h"

namespace coretest {
namespace {

using Ids = std::vector<LONG>;

class PersonSets : public ::testing::Test {
protected:
    PersonSets() : object_(new_Tree()), tree_(*tree_Of(object_.Get())) {}

    // The start collection as a set object over the persons.
    ComPtr<IPersonManager> start(std::initializer_list<LONG> ids) {
        ComPtr<IPersonManager> set;
        EXPECT_EQ(copy_PersonSetObject(&set, set_Of(tree_, ids)), S_OK);
        return set;
    }
    Ids walk(LONG mode, IUnknown* from) {
        PersonHashSet result;
        EXPECT_EQ(collect_PersonSet(mode, from, nullptr, result), S_OK);
        return ids_Of(result);
    }

    ComPtr<IFamilyTree> object_;
    core::CFamilyTree& tree_;
};

TEST_F(PersonSets, SetOperationsWorkByMembership) {
    build_Sample(tree_);
    PersonHashSet many = set_Of(tree_, {1, 2, 3, 4, 5, 6, 7, 8});
    subtract_Set(many, set_Of(tree_, {8, 2}));
    EXPECT_EQ(ids_Of(many), (Ids{1, 3, 4, 5, 6, 7}));
    PersonHashSet few = set_Of(tree_, {3});
    subtract_Set(few, set_Of(tree_, {1, 2, 3, 4, 5, 6, 7}));
    EXPECT_TRUE(few.empty());

    PersonHashSet target = set_Of(tree_, {1});
    unite_Set(target, {});
    EXPECT_EQ(ids_Of(target), (Ids{1}));
    PersonHashSet empty;
    unite_Set(empty, set_Of(tree_, {2, 3}));
    EXPECT_EQ(ids_Of(empty), (Ids{2, 3}));
    unite_Set(empty, set_Of(tree_, {3, 4}));
    EXPECT_EQ(ids_Of(empty), (Ids{2, 3, 4}));
}

TEST_F(PersonSets, DescendantExtensionAddsPartnersButNoEmptyPartner) {
    build_Sample(tree_);
    struct Case {
        std::initializer_list<LONG> members;
        Ids expected;
    };
    const Case cases[] = {
        {{1, 6}, {1, 2, 3, 4, 5, 6, 7}},  // the grandchild is a member and a descendant
        {{4}, {4, 7}},                    // a family with one partner adds no partner
        {{8}, {8}},
        {{}, {}},
    };
    for (const Case& c : cases) {
        PersonFlatSet x;
        for (IPerson* member : set_Of(tree_, c.members))
            x.insert(member, 0);
        extend_WithDescendants(x);
        PersonHashSet extended;
        x.for_Each([&](IPerson* person, std::uint8_t) { extended.insert(person); });
        EXPECT_EQ(ids_Of(extended), c.expected);
    }
}

TEST_F(PersonSets, DescendantExtensionFollowsAPartnerWhoIsADescendantToo) {
    // 3 and 4 are children of 1 × 2 and partners; each has a child of its own besides. Whichever of them
    // the walk meets first adds the other as a partner before meeting it as a child.
    link(tree_, 1, 2, {3, 4});
    link(tree_, 3, 4, {5});
    link(tree_, 3, 0, {6});
    link(tree_, 0, 4, {7});
    PersonFlatSet x;
    x.insert(person(tree_, 1)->person_Face(), 0);
    extend_WithDescendants(x);
    PersonHashSet extended;
    x.for_Each([&](IPerson* member, std::uint8_t) { extended.insert(member); });
    EXPECT_EQ(ids_Of(extended), (Ids{1, 2, 3, 4, 5, 6, 7}));
}

TEST_F(PersonSets, SetObjectHandsOutItsPersonsAndAnEmptyName) {
    build_Sample(tree_);
    PersonHashSet persons = set_Of(tree_, {1, 6});
    ComPtr<IPersonManager> set;
    ASSERT_EQ(new_PersonSetObject(&set, persons), S_OK);
    EXPECT_TRUE(persons.empty());
    ComPtr<IStringable> name;
    ASSERT_EQ(set->QueryInterface(IID_PPV_ARGS(&name)), S_OK);
    const char16_t* text = nullptr;
    ASSERT_EQ(name->get_String(&text), S_OK);
    EXPECT_EQ(std::u16string(text), u"");

    ComPtr<IObjectCollection> collection;
    ASSERT_EQ(set->get_Persons(&collection), S_OK);
    set.Reset();  // the collection keeps the set alive
    LONG count = 0;
    ASSERT_EQ(collection->get_Count(&count), S_OK);
    EXPECT_EQ(count, 2);
    PersonHashSet back;
    collect_Members(back, collection.Get());
    EXPECT_EQ(ids_Of(back), (Ids{1, 6}));
    ComPtr<IUnknown> item;
    EXPECT_EQ(collection->get_Item(3, &item), E_FAIL);
}

TEST_F(PersonSets, ItemSetTakesOverItsObjects) {
    build_Sample(tree_);
    std::set<IUnknown*> items{person(tree_, 1)->person_Face(), person(tree_, 2)->person_Face()};
    ComPtr<IItemSet> set;
    ASSERT_EQ(new_ItemSetObject(&set, &items), S_OK);
    EXPECT_TRUE(items.empty());
    ComPtr<IItemCollection> collection;
    ASSERT_EQ(set->get_Families(&collection), S_OK);
    ComPtr<IEnumItems> items_Enum;
    ASSERT_EQ(collection->get_Enum(&items_Enum), S_OK);
    IUnknown* fetched[3] = {};
    ULONG count = 0;
    EXPECT_EQ(items_Enum->Next(3, fetched, &count), S_FALSE);
    EXPECT_EQ(count, 2u);
    for (ULONG i = 0; i < count; ++i)
        fetched[i]->Release();
}

TEST_F(PersonSets, EachModeOnTheSample) {
    build_Sample(tree_);
    IUnknown* all = static_cast<IPersonManager*>(&tree_);
    struct Case {
        LONG mode;
        std::initializer_list<LONG> start;  // empty: every person of the tree
        Ids expected;
    };
    const Case cases[] = {
        {PersonSetAncestors, {6}, {1, 2, 3, 5, 6}},
        {PersonSetAncestors, {7}, {1, 2, 4, 7}},
        {PersonSetDescendants, {1}, {1, 2, 3, 4, 5, 6, 7}},
        {PersonSetDescendants, {4}, {4, 7}},
        {PersonSetMembers, {6, 8}, {6, 8}},
        {PersonSetLeaves, {1}, {6, 7}},
        {PersonSetLeaves, {}, {6, 7, 8}},
        {PersonSetDeepest, {1}, {1}},
        {PersonSetDeepest, {3, 4}, {3, 4}},
        {PersonSetMostDescendants, {}, {1, 2}},  // a tie: both partners reach the same seven
        {PersonSetMostAncestors, {}, {6}},
        {3, {1}, {}},
        {5, {}, {}},
    };
    for (const Case& c : cases) {
        ComPtr<IPersonManager> from;
        if (c.start.size()) from = start(c.start);
        EXPECT_EQ(walk(c.mode, from ? static_cast<IUnknown*>(from.Get()) : all), c.expected)
            << "mode " << c.mode;
    }
    ComPtr<IPersonManager> none;
    PersonHashSet nothing;
    ASSERT_EQ(copy_PersonSetObject(&none, nothing), S_OK);
    for (LONG mode : {1, 2, 4, 7, 8, 9, 10})
        EXPECT_EQ(walk(mode, none.Get()), Ids{}) << "mode " << mode;
}

// A line of men, each beside a wife without parents: the first man and his wife reach everybody; a second
// wife of a man, with a child of her own, reaches fewer.
TEST_F(PersonSets, TheLargestClosureOfALineOfCouples) {
    constexpr LONG kGenerations = 40;
    core::CPerson* father = tree_.new_Person(1, 1);
    for (LONG id = 2; id <= kGenerations; ++id) {
        core::CPerson* mother = tree_.new_Person(kGenerations + id, 2);
        core::CPerson* child = tree_.new_Person(id, 1);
        tree_.new_Family(mother, father)->insert_Child(child);
        child->set_Parents(father, mother);
        father = child;
    }
    IUnknown* all = static_cast<IPersonManager*>(&tree_);
    EXPECT_EQ(walk(PersonSetMostDescendants, all), (Ids{1, kGenerations + 2}));
    EXPECT_EQ(walk(PersonSetMostAncestors, all), (Ids{kGenerations}));
    // Two wives of the second man: neither shares his closure.
    core::CPerson* second = tree_.find_PersonById(2);
    core::CPerson* wife = tree_.new_Person(3 * kGenerations, 2);
    core::CPerson* child = tree_.new_Person(3 * kGenerations + 1, 1);
    tree_.new_Family(wife, second)->insert_Child(child);
    child->set_Parents(second, wife);
    EXPECT_EQ(walk(PersonSetMostDescendants, all), (Ids{1, kGenerations + 2}));
    PersonHashSet below;
    ASSERT_EQ(collect_PersonSet(PersonSetMostDescendants, start({kGenerations + 3, 3 * kGenerations}).Get(),
                                nullptr, below),
              S_OK);
    EXPECT_EQ(ids_Of(below), (Ids{kGenerations + 3}));
}

TEST_F(PersonSets, DepthsAndRoots) {
    build_Sample(tree_);
    struct Case {
        LONG id;
        LONG depth;
    };
    for (Case c : {Case{1, 5}, Case{3, 3}, Case{4, 3}, Case{6, 1}, Case{8, 1}})
        EXPECT_EQ(compute_Depth(person(tree_, c.id)->person_Face()), c.depth) << c.id;

    PersonDepthMap depths;
    ASSERT_EQ(compute_DepthMap(&depths, start({1}).Get(), nullptr), S_OK);
    EXPECT_EQ(depths.size(), 5u);  // 1 and the descendants; partners have no depth of their own here

    PersonHashSet roots;
    ASSERT_EQ(collect_Roots(&roots, start({1, 3, 6, 5, 7}).Get(), nullptr), S_OK);
    EXPECT_EQ(ids_Of(roots), (Ids{1, 5, 7}));
}

TEST_F(PersonSets, LinesThatMeetAreWalkedOnce) {
    // Sixty generations: without memoisation any of these walks would take 2^60 steps.
    build_Collapse(tree_, 60);
    auto from = start({1});
    EXPECT_EQ(walk(PersonSetAncestors, from.Get()).size(), 121u);
    EXPECT_EQ(walk(PersonSetMostAncestors, from.Get()), (Ids{1}));
    auto top = start({121});
    EXPECT_EQ(walk(PersonSetDescendants, top.Get()).size(), 122u);
    EXPECT_EQ(walk(PersonSetDeepest, top.Get()), (Ids{121}));
    EXPECT_EQ(compute_Depth(person(tree_, 121)->person_Face()), 121);

    PersonClosureMap closures;
    ASSERT_EQ(compute_AncestorMap(&closures, from.Get(), nullptr), S_OK);
    EXPECT_EQ(closures.size(), 121u);
    EXPECT_EQ(closures[person(tree_, 1)->person_Face()].size(), 121u);
    EXPECT_EQ(closures[person(tree_, 3)->person_Face()].size(), 119u);
}

// The closure lists hold each person's set in number order, the same members as the closure sets, for the
// lines that meet and for a loop.
TEST_F(PersonSets, ClosureListsHoldTheClosureSetsInNumberOrder) {
    build_Collapse(tree_, 6);
    link(tree_, 20, 22, {21});
    link(tree_, 21, 23, {20});
    auto from = start({1, 3, 7, 13, 20});
    for (const bool ancestors : {false, true}) {
        PersonClosureMap sets;
        PersonClosureLists lists;
        ASSERT_EQ(ancestors ? compute_AncestorMap(&sets, from.Get(), nullptr)
                            : compute_DescendantMap(&sets, from.Get(), nullptr),
                  S_OK);
        ASSERT_EQ(ancestors ? compute_AncestorLists(&lists, from.Get(), nullptr)
                            : compute_DescendantLists(&lists, from.Get(), nullptr),
                  S_OK);
        ASSERT_EQ(lists.size(), sets.size()) << ancestors;
        for (const auto& [face, set] : sets) {
            Ids listed;
            for (core::CPerson* member : lists[face])
                listed.push_back(member->id());
            EXPECT_TRUE(std::is_sorted(listed.begin(), listed.end())) << ancestors;
            EXPECT_EQ(listed, ids_Of(set)) << ancestors;
        }
    }
}

// The united closure of the owners, as ids in the walker's order.
Ids closure_Ids(const core::CPersonRanks& ranks, bool ancestors, const Ids& owners) {
    std::vector<core::CPersonRanks::Rank> ranked;
    for (LONG id : owners)
        for (core::CPersonRanks::Rank rank = 0; rank < ranks.size(); ++rank)
            if (ranks.person(rank)->id() == id) ranked.push_back(rank);
    core::CClosureWalker walker(ranks, ancestors);
    Ids members;
    for (core::CPersonRanks::Rank member : walker.closure(ranked))
        members.push_back(ranks.person(member)->id());
    return members;
}

struct ClosureCase {
    bool ancestors;
    Ids owners;
    Ids expected;
};

// The ranked walker gives, one person at a time, the closures the memoised walks keep for every person: the
// same owners and the same members in number order, for lines that meet and a subset start, whether it reads
// them off its rows or walks them (no room for rows). Forty generations give long closures (sorted through
// bits) and short ones (sorted by comparison).
TEST_F(PersonSets, RankedClosuresMatchTheKeptClosures) {
    build_Collapse(tree_, 40);
    auto from = start({3, 7, 13});
    core::CPersonRanks ranks;
    ASSERT_EQ(ranks.build(from.Get(), nullptr), S_OK);
    for (std::size_t rank = 1; rank < ranks.size(); ++rank)
        EXPECT_LT(ranks.person(rank - 1)->id(), ranks.person(rank)->id());
    for (const bool ancestors : {false, true}) {
        PersonClosureMap sets;
        ASSERT_EQ(ancestors ? compute_AncestorMap(&sets, from.Get(), nullptr)
                            : compute_DescendantMap(&sets, from.Get(), nullptr),
                  S_OK);
        for (const std::size_t memoWords : {core::CClosureWalker::kMemoWords, std::size_t{0}}) {
            core::CClosureWalker walker(ranks, ancestors, memoWords);
            const std::vector<core::CPersonRanks::Rank> owners = walker.owners();
            ASSERT_EQ(owners.size(), sets.size()) << ancestors;
            for (core::CPersonRanks::Rank owner : owners) {
                Ids members;
                for (core::CPersonRanks::Rank member : walker.closure(owner))
                    members.push_back(ranks.person(member)->id());
                const auto found = sets.find(ranks.person(owner)->person_Face());
                ASSERT_NE(found, sets.end()) << ancestors;
                EXPECT_EQ(members, ids_Of(found->second))
                    << ancestors << " " << memoWords << " " << ranks.person(owner)->id();
            }
        }
    }
}

// Unrelated families whose numbers interleave are ranked family by family, each in number order; a closure
// stays in number order, and so does the closure of owners in both families united.
TEST_F(PersonSets, RankedFamiliesLieTogetherAndUnitedClosuresKeepNumberOrder) {
    link(tree_, 1, 3, {5});
    link(tree_, 5, 7, {9});
    link(tree_, 2, 4, {6});
    link(tree_, 6, 8, {10});
    core::CPersonRanks ranks;
    ASSERT_EQ(ranks.build(start({10, 9, 8, 7, 6, 5, 4, 3, 2, 1}).Get(), nullptr), S_OK);
    ASSERT_EQ(ranks.size(), 10u);
    Ids ranked;
    for (core::CPersonRanks::Rank rank = 0; rank < ranks.size(); ++rank)
        ranked.push_back(ranks.person(rank)->id());
    EXPECT_TRUE(ranked == (Ids{1, 3, 5, 7, 9, 2, 4, 6, 8, 10}) ||
                ranked == (Ids{2, 4, 6, 8, 10, 1, 3, 5, 7, 9}));
    const ClosureCase cases[] = {
        {true, {9}, {1, 3, 5, 7, 9}},
        {true, {9, 10}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        {true, {10, 5}, {1, 2, 3, 4, 5, 6, 8, 10}},
        {false, {1, 8}, {1, 3, 5, 6, 7, 8, 9, 10}},  // partners count
    };
    for (const ClosureCase& c : cases)
        EXPECT_EQ(closure_Ids(ranks, c.ancestors, c.owners), c.expected)
            << c.ancestors << " " << c.owners.front();
}

// A loop gives every person in it the whole loop, whichever is walked first, beside a family without loops
// (read off its rows) and united with it; a cancel hands out no ranks.
TEST_F(PersonSets, RankedClosuresOfALoopAreWholeAndCancelStops) {
    link(tree_, 20, 22, {21});
    link(tree_, 21, 23, {20});
    link(tree_, 30, 31, {32});
    core::CPersonRanks ranks;
    ASSERT_EQ(ranks.build(start({20, 32}).Get(), nullptr), S_OK);
    ASSERT_EQ(ranks.size(), 7u);
    const ClosureCase cases[] = {
        {true, {20}, {20, 21, 22, 23}},
        {false, {21}, {20, 21, 22, 23}},
        {true, {32}, {30, 31, 32}},
        {false, {30}, {30, 31, 32}},
        {true, {32, 21}, {20, 21, 22, 23, 30, 31, 32}},
        {false, {31, 32}, {30, 31, 32}},  // the partner counts
    };
    for (const ClosureCase& c : cases)
        EXPECT_EQ(closure_Ids(ranks, c.ancestors, c.owners), c.expected)
            << c.ancestors << " " << c.owners.front();
    build_Sample(tree_);
    auto progress = com::make_object<tavtest::CFakeProgress>(1);
    CProgress context(progress.Get());
    core::CPersonRanks canceled;
    EXPECT_EQ(canceled.build(start({1, 6, 8}).Get(), &context), E_ABORT);
    EXPECT_EQ(canceled.size(), 0u);
}

TEST_F(PersonSets, LoopsEnd) {
    // 20 is the father of 21 and 21 the father of 20.
    link(tree_, 20, 22, {21});
    link(tree_, 21, 23, {20});
    auto from = start({20});
    EXPECT_EQ(walk(PersonSetAncestors, from.Get()), (Ids{20, 21, 22, 23}));
    EXPECT_EQ(walk(PersonSetDescendants, from.Get()), (Ids{20, 21, 22, 23}));
    for (LONG mode : {7, 8, 9, 10})
        walk(mode, from.Get());
    EXPECT_GE(compute_Depth(person(tree_, 20)->person_Face()), 1);
}

TEST_F(PersonSets, CanceledWalkHandsOutNoSet) {
    build_Sample(tree_);
    auto from = start({1, 6, 8});
    for (LONG mode : {1, 2, 7, 8, 9, 10}) {
        auto progress = com::make_object<tavtest::CFakeProgress>(2);
        CProgress context(progress.Get());
        ComPtr<IUnknown> set;
        EXPECT_EQ(new_PersonSet(mode, from.Get(), &context, &set), E_ABORT) << mode;
        EXPECT_FALSE(set);
    }
    auto never = com::make_object<tavtest::CFakeProgress>(1000);
    CProgress context(never.Get());
    ComPtr<IUnknown> set;
    EXPECT_EQ(new_PersonSet(PersonSetDescendants, from.Get(), &context, &set), S_OK);
    EXPECT_EQ(never->asked(), 3);
}

TEST_F(PersonSets, TreeHandsOutSetsOfAllPersonsWithoutStart) {
    build_Sample(tree_);
    for (auto [mode, expected] : {std::pair{4L, 8u}, {10L, 1u}, {6L, 0u}}) {
        ComPtr<IUnknown> set;
        ASSERT_EQ(object_->get_PersonSet(mode, nullptr, &set), S_OK);
        PersonHashSet persons;
        collect_Members(persons, set.Get());
        EXPECT_EQ(persons.size(), expected) << mode;
    }
    // The tree's walks stop when a listener of its progress cancels.
    auto canceling = com::make_object<tavtest::CFakeProgressOf<IProgressEvents>>(1);
    advise(object_.Get(), com::iid_of<IProgressEvents>, canceling.Get());
    ComPtr<IUnknown> set;
    EXPECT_EQ(object_->get_PersonSet(PersonSetAncestors, nullptr, &set), E_ABORT);
    EXPECT_FALSE(set);
}

template <class Face>
ComPtr<Face> query(IUnknown* object) {
    ComPtr<Face> face;
    if (object) object->QueryInterface(IID_PPV_ARGS(&face));
    return face;
}

// A person-list object that is nothing but its persons, as statistics cells are.
class CPlainPersons final : public CPersonRef {
public:
    CPlainPersons(IPersonManager* persons, IUnknown* owner) : CPersonRef(owner), persons_(persons) {}
    HRESULT get_Persons(IObjectCollection** out) override { return persons_->get_Persons(out); }

private:
    ComPtr<IPersonManager> persons_;
};

// A person list whose collection cannot be had.
class CNoPersons final : public CPersonRef {
public:
    CNoPersons() : CPersonRef(nullptr) {}
    HRESULT get_Persons(IObjectCollection** out) override {
        *out = nullptr;
        return E_FAIL;
    }
};

// Answers one interface the person set does not.
class COwner final : public com::ComObject<IEditDialog> {
public:
    HRESULT set_Objects(IUnknown*, IUnknown*) override { return S_OK; }
    HRESULT get_Object(REFIID, void**) override { return E_NOTIMPL; }
    HRESULT is_Modified() override { return 0; }
    HRESULT validate() override { return 0; }
    HRESULT apply() override { return 0; }
    HRESULT reset() override { return 0; }
};

TEST_F(PersonSets, APersonListObjectDescribesItsPersonsAndForwardsToItsOwner) {
    build_Sample(tree_);
    auto owner = com::make_object<COwner>();
    ComPtr<IPersonManager> list;
    ASSERT_EQ(com::create_object<CPlainPersons>(list.GetAddressOf(), start({1, 2, 6}).Get(), owner.Get()),
              S_OK);
    const char16_t* text = nullptr;
    ASSERT_EQ(query<IStringable>(list.Get())->get_String(&text), S_OK);
    EXPECT_EQ(std::u16string(text), u"3 Personen");
    const char16_t* kind = nullptr;
    ASSERT_EQ(query<IObjectInfo>(list.Get())->get_Caption(&kind, &text), S_OK);
    EXPECT_EQ(std::u16string(kind) + u"|" + text, u"Personen|3 Personen");

    ComPtr<IUnknown> properties;
    ASSERT_EQ(query<IObjectInfo>(list.Get())->get_Properties(&properties), S_OK);
    auto sequence = query<IObjectSequence>(properties.Get());
    ASSERT_NE(sequence, nullptr);
    LONG count = 0;
    sequence->get_Count(&count);
    EXPECT_EQ(count, 3);
    ComPtr<IObjectInfo> item;
    EXPECT_EQ(sequence->get_Item(0, &item), E_FAIL);
    EXPECT_EQ(sequence->get_Item(4, &item), E_FAIL);
    ASSERT_EQ(sequence->get_Item(3, &item), S_OK);
    EXPECT_NE(query<IPerson>(item.Get()), nullptr);

    // What the set does not answer, its owner does; the named set keeps its name as its text.
    EXPECT_EQ(query<IEditDialog>(list.Get()).Get(), static_cast<IEditDialog*>(owner.Get()));
    ComPtr<IPersonManager> named = start({1, 2});
    ASSERT_EQ(query<IStringable>(named.Get())->get_String(&text), S_OK);
    EXPECT_EQ(std::u16string(text), u"");
}

TEST_F(PersonSets, APersonListWithoutItsPersonsDescribesNone) {
    ComPtr<IPersonManager> list;
    ASSERT_EQ(com::create_object<CNoPersons>(list.GetAddressOf()), S_OK);
    const char16_t* text = nullptr;
    ASSERT_EQ(query<IStringable>(list.Get())->get_String(&text), S_OK);
    EXPECT_EQ(std::u16string(text), u"0 Personen");
    ComPtr<IUnknown> properties;
    ASSERT_EQ(query<IObjectInfo>(list.Get())->get_Properties(&properties), S_OK);
    auto sequence = query<IObjectSequence>(properties.Get());
    ASSERT_NE(sequence, nullptr);
    LONG count = -1;
    EXPECT_EQ(sequence->get_Count(&count), S_OK);
    EXPECT_EQ(count, 0);
    ComPtr<IObjectInfo> item;
    EXPECT_EQ(sequence->get_Item(1, &item), E_FAIL);
}

// Choosing one person of a set goes through the person-selection dialog, which fills the chooser.
TEST_F(PersonSets, ChoosingAPersonOfASetTakesTheDialogsChoice) {
    build_Sample(tree_);
    ComPtr<IPersonManager> set = start({1, 6});
    ComPtr<IPerson> six(tree_.find_PersonById(6)->person_Face());
    std::vector<IID> kinds;
    HRESULT answer = S_OK;
    core::CCoreModule::get().set_ConfigureHook([&](REFIID kind, IUnknown* object) {
        kinds.push_back(kind);
        if (kind == com::iid_of<IPersonLink> && answer == S_OK) {
            EXPECT_EQ(query<IEditDialog>(object)->set_Objects(six.Get(), nullptr), S_OK);
        }
        return answer;
    });
    ComPtr<IPerson> chosen;
    ASSERT_EQ(query<ISelection>(set.Get())->get_Selected(com::iid_of<IPerson>, com::void_pp(&chosen)), S_OK);
    EXPECT_EQ(chosen.Get(), six.Get());
    ASSERT_EQ(query<IPersonLink>(set.Get())->get_Person(&chosen), S_OK);
    EXPECT_EQ(chosen.Get(), six.Get());

    answer = E_FAIL;  // cancelled
    EXPECT_EQ(query<IPersonLink>(set.Get())->get_Person(&chosen), E_FAIL);
    EXPECT_EQ(chosen, nullptr);
    EXPECT_TRUE(query<IConfigurable>(set.Get())->Configure(nullptr, nullptr, 0) == false);
    answer = S_OK;
    EXPECT_TRUE(query<IConfigurable>(set.Get())->Configure(nullptr, nullptr, 0));
    core::CCoreModule::get().set_ConfigureHook(nullptr);
    ASSERT_EQ(kinds.size(), 5u);
    EXPECT_EQ(kinds[0], com::iid_of<IPersonLink>);
    EXPECT_EQ(kinds[4], com::iid_of<IPersonManager>);
}

}  // namespace
}  // namespace coretest
