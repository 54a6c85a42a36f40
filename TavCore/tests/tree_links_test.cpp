// The tree lock and visit marks, the pointer vector, and the helpers that link persons and families.
#include <atomic>
#include <functional>
#include <thread>
#include <vector>

#include "TavCore/foundation/base/CObjectSet.h"
#include "TavCore/foundation/base/CPtrVector.h"
#include "TavCore/foundation/base/CTreeLock.h"
#include "TavCore/foundation/base/EntrySearch.h"
#include "TavCore/foundation/module/CoreModule.h"
#include "TavCore/tests/tree_fixtures.h"
#include "TavCore/tree/links/LinkChanges.h"
#include "TavCore/tree/persons/CFamily.h"
#include "TavCore/tree/persons/CPerson.h"
#include "TavCore/tree/persons/CPersonExtra.h"
#include "platform/testing/FakeProgress.h"
#include "platform/text/format.h"
#include "platform/text/text.h"

using namespace coretest;
using core::CFamily;
using core::CPerson;
using core::CPtrVector;
using core::CTreeLock;
using core::CTreeStamp;

namespace {

// ---- tree lock and visit marks

// Runs body on another thread and waits for it.
void on_OtherThread(const std::function<void()>& body) {
    // join blocks until body has ended, so steps on two threads run strictly one after the other,
    // and body may capture the caller's locals by reference.
    std::thread(body).join();
}

// The mark keeps the stamp of the walk that last updated it. The end of the inner scope frees the
// lock, so the second walk is an outermost one again and takes a stamp one higher. The mark is
// then out of date and update returns true once more, without any mark having been reset between
// the walks.
TEST(TreeLock, SuccessiveWalksTakeNewStampsAndRevisit) {
    CTreeStamp mark;
    std::uint32_t first = 0;
    {
        CTreeLock walk;
        first = walk.stamp();
        EXPECT_TRUE(mark.update());
        // The mark already carries this walk's stamp. This refusal is what makes update usable as
        // a visited test.
        EXPECT_FALSE(mark.update());
    }
    CTreeLock walk;
    EXPECT_EQ(walk.stamp(), first + 1);
    EXPECT_TRUE(mark.update());
}

// Runs the table step by step on one shared lock, so each expected result depends on all the steps
// before it: step 1 is refused because step 0 took the lock, and step 4 because step 3 has already
// released it.
TEST(TreeLock, OwnerTakesOnceAndOtherThreadsCannotRelease) {
    struct Step {
        bool lock, otherThread, result;
    };
    // Taking twice is not counted: one release frees the lock; a release by another thread changes nothing.
    const Step steps[] = {
        {true, false, true},  {true, false, false},  {false, true, false},
        {false, false, true}, {false, false, false}, {false, true, false},
    };
    const std::uint32_t start = core::tree_Stamp();
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        const Step& step = steps[i];
        // Starts as the opposite of the expected value, so a step that never stored its result
        // would fail the check.
        bool result = !step.result;
        if (step.otherThread)
            on_OtherThread([&] { result = core::lock_Tree(step.lock); });
        else
            result = core::lock_Tree(step.lock);
        EXPECT_EQ(result, step.result) << "step " << i;
    }
    // Only step 0 takes the lock. The refused second take and the releases must not move the
    // stamp, so it rises by exactly one over the six steps.
    EXPECT_EQ(core::tree_Stamp(), start + 1);
}

// An inner scope on the thread that already holds the lock takes nothing: it reports taken() as
// false, shares the outer stamp, and its end must leave the lock held. The second thread proves
// the last point, because it can finish its own walk only after the outer scope has ended.
TEST(TreeLock, NestedScopeNeitherAdvancesNorFreesTheOuterLock) {
    std::atomic<bool> released{false};
    // Declared outside the scope so that it can be joined after the outer lock is gone.
    std::thread other;
    {
        CTreeLock outer;
        {
            CTreeLock inner;
            EXPECT_TRUE(outer.taken());
            EXPECT_FALSE(inner.taken());
            EXPECT_EQ(inner.stamp(), outer.stamp());
            EXPECT_EQ(core::tree_Stamp(), outer.stamp());
        }
        // Still the owner: a second take is refused.
        EXPECT_FALSE(core::lock_Tree(true));
        // Started while this thread still holds the lock, so the CTreeLock in the new thread has
        // to wait. If it got through early, it would read released as false and fail the check.
        other = std::thread([&] {
            CTreeLock walk;
            EXPECT_TRUE(released.load()) << "the other thread walked while the outer scope held the lock";
        });
        // Must be set before the scope ends. The lock is freed at the closing brace just below, so
        // a thread that then gets it reads true; setting the flag after the brace would let a
        // correct lock fail now and then.
        released = true;
    }
    // Joining inside the scope would hang: the other thread waits for the lock, and this one would
    // wait for the thread.
    other.join();
}

// Visits the ancestors of start once each in one walk; returns the ids in visiting order.
std::vector<LONG> walk_Ancestors(CPerson* start) {
    std::vector<LONG> visited;
    // Held for the whole recursion, so all the marks are compared with one stamp. Marks left by an
    // earlier call carry an older stamp and count as unvisited, which is why nothing has to be
    // cleared afterwards.
    CTreeLock walk;
    // A std::function captured by reference lets the lambda call itself by name.
    std::function<void(CPerson*)> visit = [&](CPerson* person) {
        // The null test comes first because a parent link may be empty. update both tests and sets
        // the mark, and it does so before the parents are visited, so a loop ends when it comes
        // back to a person already on the path.
        if (!person || !person->visit_Stamp().update()) return;
        visited.push_back(person->id());
        // Depth first, the father's line before the mother's. With parents 1: 2 and 3, 2: 4, 3: 4,
        // the order is 1, 2, 4, 3; the second way to 4, through 3, is refused by its mark.
        visit(person->father());
        visit(person->mother());
    };
    visit(start);
    return visited;
}

// Two independent searches run over the same links: walk_Ancestors, which relies on the stamps,
// and is_Ancestor, which must also come to an end on the loop and on the person who is its own
// parent.
TEST(TreeLock, WalkVisitsEachPersonOnceAlongManyPathsAndLoops) {
    struct Case {
        const char* name;
        // person id -> father id, mother id (0 none), over persons 1 to 4
        std::pair<LONG, LONG> parents[4];
        // Counts the starting person too: the chain 1, 2, 3 gives 3, and person 4, who has no link
        // there, is not reached.
        std::size_t visits;
        // Whether person 4 is an ancestor of person 1 (the search keeps its own visited set).
        bool fourIsAncestor;
    };
    const Case cases[] = {
        {"chain", {{2, 0}, {3, 0}, {0, 0}, {0, 0}}, 3, false},
        {"common ancestor on two paths", {{2, 3}, {4, 0}, {4, 0}, {0, 0}}, 4, true},
        {"loop", {{2, 0}, {3, 0}, {1, 0}, {0, 0}}, 3, false},
        {"own parent", {{1, 1}, {0, 0}, {0, 0}, {0, 0}}, 1, false},
    };
    for (const Case& c : cases) {
        ComPtr<IFamilyTree> face = new_Tree();
        core::CFamilyTree& tree = *tree_Of(face.Get());
        add_Persons(tree, {{1, 0}, {2, 1}, {3, 2}, {4, 1}});
        for (LONG id = 1; id <= 4; ++id) {
            // Person ids start at 1 and the array at 0. A 0 in the table is looked up like any
            // number, but no person has it, so that parent stays unset.
            auto [father, mother] = c.parents[id - 1];
            tree.find_PersonById(id)->set_Parents(tree.find_PersonById(father), tree.find_PersonById(mother));
        }
        EXPECT_EQ(walk_Ancestors(tree.find_PersonById(1)).size(), c.visits) << c.name;
        // The first walk left its stamp on the persons it reached. An equal count here shows that
        // those marks do not carry over.
        EXPECT_EQ(walk_Ancestors(tree.find_PersonById(1)).size(), c.visits) << c.name << ", second walk";
        CPerson* first = tree.find_PersonById(1);
        EXPECT_EQ(first->is_Ancestor(tree.find_PersonById(4)), c.fourIsAncestor) << c.name;
        // In these tables person 2 is an ancestor of person 1 just where it is the father of
        // person 1. In the row "own parent" the father is person 1 itself, so the answer must be
        // false.
        EXPECT_EQ(first->is_Ancestor(tree.find_PersonById(2)), c.parents[0].first == 2) << c.name;
    }
}

// insert answers the opposite of what std::set reports: false when the object is new, true when it
// was already there. The three ints have the same value, so only their addresses can tell them
// apart.
TEST(ObjectSet, InsertTellsWhetherTheObjectWasThere) {
    int objects[3] = {};
    core::CObjectSet set;
    EXPECT_FALSE(set.contains(&objects[1]));
    EXPECT_FALSE(set.insert(&objects[1]));
    EXPECT_TRUE(set.insert(&objects[1]));
    EXPECT_FALSE(set.insert(&objects[0]));
    EXPECT_TRUE(set.contains(&objects[0]));
    EXPECT_TRUE(set.contains(&objects[1]));
    EXPECT_FALSE(set.contains(&objects[2]));
    // Null was never inserted and must not be taken for a member, for example through an empty
    // slot.
    EXPECT_FALSE(set.contains(nullptr));
    // Three inserts were made, but the repeated one does not count.
    EXPECT_EQ(set.size(), 2u);
    // A set made for one search is freed with its nodes (the leak checker sees the rest).
    auto* search = new core::CObjectSet;
    for (int& object : objects)
        EXPECT_FALSE(search->insert(&object));
    // Takes the place of a plain delete for a set made with new; the pointer must not be used
    // afterwards.
    core::delete_ObjectSet(search);
}

// ---- pointer vector

struct Item {
    // Constructors count up and the destructor counts down, so alive gives the number of existing
    // items and shows both leaks and double frees by the vectors.
    explicit Item(int v) : value(v) { ++alive; }
    // Written out because a generated copy constructor would not count, while the destructor would
    // still subtract; alive would then sink below the true number with each copied item.
    Item(const Item& other) : value(other.value) { ++alive; }
    virtual ~Item() { --alive; }
    int value;
    // Shared by all the tests in the program, so a test compares it with the value it had at its
    // own start and not with 0.
    static inline int alive = 0;
};

// Negative, zero or positive as a comes before, equals or follows b. The difference must fit in an
// int, which holds for the small values used here. Neither pointer may be null.
int compare_Items(const Item* a, const Item* b) {
    return a->value - b->value;
}

}  // namespace

// The order for Item, found through the type by the calls to sort() and is_Sorted() that pass no
// comparer. A specialization has to be declared in a namespace that encloses core, so the unnamed
// namespace is closed before it and reopened after it. It must also stand before the first use
// that would instantiate the general template.
template <>
struct core::PtrVectorOrder<Item> {
    static int compare(const Item* a, const Item* b) { return compare_Items(a, b); }
};

namespace {

// Flattens a vector for comparison. A null entry becomes -1, a value no item here has, so null
// entries show up in the expected lists instead of being skipped.
std::vector<int> values(const CPtrVector<Item>& vector) {
    std::vector<int> result;
    for (Item* item : vector)
        result.push_back(item ? item->value : -1);
    return result;
}

// A full vector grows to 2 * capacity + 1. The added one lets a vector of capacity 0 grow at all:
// 0, 1, 3, 7, 15. With capacity 4 the first four appends fit, and the fifth gives 2 * 4 + 1 = 9.
TEST(PtrVector, AppendsGrowToTwiceTheCapacityPlusOne) {
    struct Case {
        int capacity;
        std::vector<int> capacities;  // after each append
    };
    const Case cases[] = {
        {0, {1, 3, 3, 7, 7, 7, 7, 15}},
        {4, {4, 4, 4, 4, 9}},
        {1, {1, 3, 3, 7}},
    };
    Item item(0);
    for (const Case& c : cases) {
        // Not owning, so the same stack item can be appended many times and is never deleted by
        // the vector.
        CPtrVector<Item> vector(c.capacity, false);
        EXPECT_EQ(vector.capacity(), c.capacity);
        for (std::size_t i = 0; i < c.capacities.size(); ++i) {
            ASSERT_TRUE(vector.array_Add(&item));
            EXPECT_EQ(vector.capacity(), c.capacities[i]) << "capacity " << c.capacity << ", append " << i;
        }
    }
}

// append_All sizes the storage to the sum of both counts, so here the capacity goes down from 10
// to 2 + 2 = 4 although the old storage had room.
TEST(PtrVector, AppendAllGrowsToExactlyTheNeededSizeAndMayAppendItself) {
    Item one(1), two(2);
    CPtrVector<Item> vector(10, false);
    vector.array_Add(&one);
    vector.array_Add(&two);
    // Source and target are the same object: just the two entries present at the start may be
    // appended. A loop that read the count afresh on each pass would chase its own end.
    vector.append_All(vector);
    EXPECT_EQ(values(vector), (std::vector<int>{1, 2, 1, 2}));
    EXPECT_EQ(vector.capacity(), 4);
    // A vector that does not own copies the pointers, so the repeated entry is the very same item.
    EXPECT_EQ(vector[2], &one);

    CPtrVector<Item> owning(0, true);
    owning.array_Add(new Item(5));
    owning.append_All(owning);
    EXPECT_EQ(values(owning), (std::vector<int>{5, 5}));
    // An owning vector has to clone the item it appends. Two entries with one pointer would be
    // deleted twice when the vector goes.
    EXPECT_NE(owning[0], owning[1]);
}

// Ownership decides how copies behave: an owning vector clones its items, one that does not own
// shares the pointers. The counter of living items is checked at each stage.
TEST(PtrVector, OwningCopiesAreDeepAndFreedApart) {
    const int before = Item::alive;
    {
        CPtrVector<Item> source(2, true);
        source.array_Add(new Item(1));
        // A null entry is a valid element: it keeps its position, is copied as null and adds
        // nothing to the counter.
        source.array_Add(nullptr);
        source.array_Add(new Item(3));
        {
            CPtrVector<Item> copy(source);
            EXPECT_EQ(values(copy), (std::vector<int>{1, -1, 3}));
            EXPECT_NE(copy[0], source[0]);
            // Starts as not owning, so the check of owns() below shows that assignment takes over
            // the ownership flag together with the clones.
            CPtrVector<Item> assigned(0, false);
            assigned = source;
            EXPECT_TRUE(assigned.owns());
            EXPECT_NE(assigned[2], source[2]);
            // Two real items in each of source, copy and assigned: 3 * 2 = 6. The null entries do
            // not count.
            EXPECT_EQ(Item::alive, before + 6);
        }
        EXPECT_EQ(values(source), (std::vector<int>{1, -1, 3}));
        CPtrVector<Item> refs(0, false);
        // The receiving vector's flag decides, not the source's: refs does not own, so it takes
        // the bare pointers even though source owns its items.
        refs.append_All(source);
        CPtrVector<Item> refsCopy(refs);
        EXPECT_EQ(refsCopy[2], source[2]);
        // Still only the two items of source; neither refs nor its copy made any.
        EXPECT_EQ(Item::alive, before + 2);
    }
    EXPECT_EQ(Item::alive, before);
}

TEST(PtrVector, SortednessAndSort) {
    // Static, so the lambda below needs no capture to reach it and can still convert to a plain
    // function pointer.
    static int calls = 0;
    auto counting = [](const Item* a, const Item* b) {
        ++calls;
        return compare_Items(a, b);
    };
    struct Case {
        std::vector<int> values;
        bool sorted;
        int calls;
    };
    // is_Sorted compares neighbours and stops at the first pair that descends. Four sorted values
    // take 3 calls; 1, 3, 2 takes 2, because the second pair fails; none or one value takes none.
    // Equal neighbours, as in 2, 2, count as sorted.
    const Case cases[] = {
        {{}, true, 0}, {{7}, true, 0}, {{1, 2, 2, 5}, true, 3}, {{1, 3, 2}, false, 2}, {{2, 1}, false, 1},
    };
    for (const Case& c : cases) {
        CPtrVector<Item> vector(0, true);
        for (int v : c.values)
            vector.array_Add(new Item(v));
        // Reset after the filling, so just the comparisons of is_Sorted are counted.
        calls = 0;
        EXPECT_EQ(vector.is_Sorted(counting), c.sorted) << ::testing::PrintToString(c.values);
        EXPECT_EQ(calls, c.calls) << ::testing::PrintToString(c.values);
        EXPECT_TRUE(vector.sort());
        EXPECT_TRUE(vector.is_Sorted());
    }
}

// ---- entry search

struct Entry {
    LONG id;
    std::array<const char16_t*, 5> parts;
    std::u16string text;
    // Returned as a changeable reference, because the search stores the text it composes in the
    // entry itself.
    std::u16string& search_Text() { return text; }
    LONG number() const { return id; }
    std::array<const char16_t*, 5> name_Parts() const { return parts; }
};

// Each entry is matched by its search text, which is composed from the number and the five name
// parts if it is still empty. Hits are appended to the output in list order.
TEST(EntrySearch, AppendsTheMatchingEntriesInOrder) {
    struct Case {
        const char16_t* pattern;
        bool caseSensitive;
        std::vector<LONG> found;
    };
    const Case cases[] = {
        {u".*Berg.*", true, {1, 3}},
        {u".*berg.*", true, {}},
        {u".*berg.*", false, {1, 3}},
        {u"2 .*", true, {2}},
        {u"Berg", true, {}},  // the pattern must cover the whole text
        {u"[", true, {}},     // does not compile
    };
    for (const Case& c : cases) {
        // The entries are made anew for each pattern; otherwise the text stored by one search
        // would hide whether the next one composes it.
        Entry one{1, {u"Anna", u"Berg", nullptr, nullptr, nullptr}, u""};
        Entry two{2, {u"Karl", u"Stein", u"Kalle", u"Dr.", u"Ulm"}, u""};
        // Already has a text and no name parts. The search must use that text as it stands, so
        // patterns with "Berg" find entry 3 although nothing in its parts says so.
        Entry three{3, {}, u"kept Berg text"};
        CPtrVector<Entry> entries(0, false);
        for (Entry* e : {&one, &two, &three})
            entries.array_Add(e);
        // Put into the output beforehand to show that the search appends and does not clear what
        // is there.
        Entry earlier{9, {}, u""};
        CPtrVector<Entry> found(0, false);
        found.array_Add(&earlier);
        auto progress = com::make_object<tavtest::CFakeProgress>();

        EXPECT_EQ(&core::search_Entries(found, entries, c.pattern, c.caseSensitive, progress.Get()), &found);
        std::vector<LONG> numbers;
        for (int i = 1; i < found.count(); ++i)
            numbers.push_back(found[i]->id);
        EXPECT_EQ(found[0], &earlier);
        EXPECT_EQ(numbers, c.found) << text::to_Utf8(c.pattern);
        // Number, then one blank before each of the five parts, whether the part is set or not.
        // The three null parts leave three blanks at the end, and a pattern that covers the whole
        // text has to allow for them. The text is composed even when the pattern does not compile.
        EXPECT_EQ(one.text, u"1 Anna Berg   ");
        EXPECT_EQ(two.text, u"2 Karl Stein Kalle Dr. Ulm");
        EXPECT_EQ(three.text, u"kept Berg text");
        const std::string caption = "Suche nach Suchmuster \"" + text::to_Utf8(c.pattern) + '"';
        // The same calls are expected for each pattern, including the one that does not compile:
        // one step for each of the three entries, and the range and the whole progress closed at
        // the end.
        EXPECT_EQ(progress->calls,
                  (std::vector<std::string>{"begin " + caption, "range 1 0 3 Einträge", "pos 1 1", "pos 1 2",
                                            "pos 1 3", "end range 1", "end"}));
    }
}

// A null pattern returns before any work: no hit, no progress opened and no text composed. A null
// progress is no obstacle, as the last call shows.
TEST(EntrySearch, NullPatternLeavesTheOutputAndOpensNoProgress) {
    Entry one{1, {}, u""};
    CPtrVector<Entry> entries(0, false);
    entries.array_Add(&one);
    CPtrVector<Entry> found(0, false);
    auto progress = com::make_object<tavtest::CFakeProgress>();
    core::search_Entries(found, entries, nullptr, true, progress.Get());
    EXPECT_TRUE(found.empty());
    EXPECT_TRUE(progress->calls.empty());
    EXPECT_TRUE(one.text.empty());
    core::search_Entries(found, entries, u".*", true, nullptr);
    EXPECT_EQ(found.count(), 1);
}

// ---- person link helpers

// Records the calls of the person creator and makes the persons in the tree.
struct CreatorCall {
    LONG sex;
    std::u16string given, surname, role;
};
// Global because the creator is passed as a plain function and has no parameter through which a
// test could hand it a list. It outlives the single test, so SetUp and the loops clear it.
std::vector<CreatorCall> creatorCalls;

CPerson* recording_Creator(LONG sex, const char16_t* given, const char16_t* surname, core::CFamilyTree* tree,
                           const char16_t* role, LONG) {
    // The texts are copied into strings, so given, surname and role must not be null.
    creatorCalls.push_back({sex, given, surname, role});
    CPerson* person = tree->new_Person(tree->next_PersonId(), sex);
    person->set_Names(given, surname);
    return person;
}

// gtest makes a new fixture for each test, so each starts with an empty tree. The recorded calls
// and the messages of the core module live outside the fixture and are cleared in SetUp.
class PersonLinksTest : public ::testing::Test {
protected:
    void SetUp() override {
        creatorCalls.clear();
        core::CCoreModule::get().get_Messages().clear();
    }
    // Must stay declared before tree_: members are initialised in the order of their declaration,
    // and tree_ is taken from this pointer, which also holds the tree while the test runs.
    ComPtr<IFamilyTree> face_ = new_Tree();
    core::CFamilyTree& tree_ = *tree_Of(face_.Get());

    CPerson* person(LONG id, LONG sex, const char16_t* given = u"", const char16_t* surname = u"") {
        CPerson* p = tree_.new_Person(id, sex);
        p->set_Names(given, surname);
        return p;
    }
    // The placeholder given name: the loaded text directly followed by the person's number.
    static std::u16string placeholder(LONG number) {
        return text::format(u"%s%d", core::load_String(4148), number);
    }
};

// The helper works out sex, name and role, and leaves the making of the person to the creator. Sex
// 2 gets a partner of sex 1 and the other way round. With unknown sex the partner is unknown too,
// and the person takes the wife's place.
TEST_F(PersonLinksTest, NewPartnerTakesTheOppositeSexAndItsRole) {
    struct Case {
        LONG sex, partnerSex;
        UINT role;
        bool personIsWife;
    };
    const Case cases[] = {{2, 1, 4177, true}, {1, 2, 4178, false}, {0, 0, 4178, true}};
    LONG id = 1;
    for (const Case& c : cases) {
        creatorCalls.clear();
        CPerson* someone = person(id, c.sex);
        someone->set_Religion(7);
        CPerson* partner = core::new_Partner(someone, &tree_, &recording_Creator);
        ASSERT_TRUE(partner) << "sex " << c.sex;
        ASSERT_EQ(creatorCalls.size(), 1u);
        EXPECT_EQ(creatorCalls[0].sex, c.partnerSex);
        // The name is fixed before the partner exists, so it must already use the number that
        // next_PersonId will give, here one above the person just made.
        EXPECT_EQ(creatorCalls[0].given, placeholder(id + 1));
        EXPECT_EQ(creatorCalls[0].surname, u"");
        EXPECT_EQ(creatorCalls[0].role, core::load_String(c.role));
        EXPECT_EQ(partner->religion(), 7);
        CFamily* family = someone->find_Family(partner);
        ASSERT_TRUE(family);
        EXPECT_EQ(family->wife(), c.personIsWife ? someone : partner) << "sex " << c.sex;
        // Each pass uses two numbers, id for the person and id + 1 for the partner.
        id += 2;
    }
}

// Without a creator the helper makes the person itself. The highest number is 5, so the partner
// gets 6, and 6 is also the number in the name. A person with just that name still counts as
// empty.
TEST_F(PersonLinksTest, DefaultCreatorNamesThePlaceholderByItsNewNumber) {
    CPerson* woman = person(5, 2);
    CPerson* man = core::new_Partner(woman, &tree_, nullptr);
    ASSERT_TRUE(man);
    EXPECT_EQ(man->id(), 6);
    EXPECT_EQ(man->sex(), 1);
    EXPECT_EQ(text::view(man->name().get_GivenName()), placeholder(6));
    EXPECT_TRUE(core::is_EmptyPerson(man));
    EXPECT_TRUE(core::unlink_Partners(woman, man, &tree_));
    EXPECT_FALSE(woman->find_Family(man));
    // The link is already gone, so a second unlinking reports false.
    EXPECT_FALSE(core::unlink_Partners(woman, man, &tree_));
}

// Surname and religion come from the husband when there is one, and from the wife only when there
// is none: Berg and 3 from the father, Stein and 4 from the mother alone. The role text depends on
// the sex of the child.
TEST_F(PersonLinksTest, NewChildTakesNamesFromTheHusbandElseTheWife) {
    struct Case {
        bool husband;
        LONG sex;
        const char16_t* surname;
        LONG religion;
        UINT role;
    };
    const Case cases[] = {
        {true, 0, u"Berg", 3, 4185},
        {true, 1, u"Berg", 3, 4187},
        {false, 2, u"Stein", 4, 4188},
    };
    CPerson* father = person(1, 1, u"Hans", u"Berg");
    father->set_Religion(3);
    CPerson* mother = person(2, 2, u"Eva", u"Stein");
    mother->set_Religion(4);
    for (const Case& c : cases) {
        creatorCalls.clear();
        // A fresh local family in each pass, so the child is expected at index 0 each time.
        CFamily family(&tree_, c.husband ? father : nullptr, mother);
        CPerson* child = core::new_Child(&family, c.sex, &tree_, &recording_Creator);
        ASSERT_TRUE(child);
        ASSERT_EQ(creatorCalls.size(), 1u);
        EXPECT_EQ(creatorCalls[0].role, core::load_String(c.role));
        EXPECT_EQ(child->sex(), c.sex);
        EXPECT_EQ(text::view(child->name().get_Surname()), c.surname);
        EXPECT_EQ(child->religion(), c.religion);
        EXPECT_EQ(child->father(), family.husband());
        EXPECT_EQ(child->mother(), mother);
        EXPECT_EQ(family.children().find_Item(child), 0);
    }
    creatorCalls.clear();
    CFamily family(&tree_, father, mother);
    // Sex 3 is outside the known values 0 to 2. The call must fail before the creator runs, so no
    // stray person is left in the tree.
    EXPECT_FALSE(core::new_Child(&family, 3, &tree_, &recording_Creator));
    EXPECT_TRUE(creatorCalls.empty());
}

TEST_F(PersonLinksTest, ChildrenAreAddedOnceAndDetachedWithTheirLinks) {
    CPerson* father = person(1, 1);
    CPerson* mother = person(2, 2);
    CPerson* child = person(3, 0);
    // new_Family takes the wife first, then the husband.
    CFamily* family = tree_.new_Family(mother, father);
    ASSERT_TRUE(core::add_Child(family, child, &tree_));
    EXPECT_EQ(child->father(), father);
    // Already a child: true, and the (damaged) parent links stay as they are.
    child->set_Parents(nullptr, mother);
    EXPECT_TRUE(core::add_Child(family, child, &tree_));
    EXPECT_EQ(family->children().count(), 1);
    EXPECT_EQ(child->father(), nullptr);

    // Restores the link to the father that was taken away above, so the steps below start from
    // links that agree on both sides.
    child->set_Parents(father, mother);
    // Person 4 is not a parent of the child, so there is nothing to detach.
    EXPECT_FALSE(core::detach_FromParent(child, person(4, 1), &tree_));
    // Deleting a person also takes it out of the child list of its family, not just out of the
    // tree.
    EXPECT_TRUE(core::delete_Person(child, &tree_));
    EXPECT_TRUE(family->children().empty());
    EXPECT_FALSE(tree_.find_PersonById(3));
    EXPECT_FALSE(core::remove_Child(family, child));

    // A number already in use gives back the existing person unchanged. Only a free one, like 9
    // below, makes a person, with exactly that number and sex 1.
    EXPECT_EQ(core::new_PersonIfMissing(2, &tree_), mother);
    EXPECT_EQ(mother->sex(), 2);
    CPerson* made = core::new_PersonIfMissing(9, &tree_);
    ASSERT_TRUE(made);
    EXPECT_EQ(made->id(), 9);
    EXPECT_EQ(made->sex(), 1);
}

// Replacing a partner touches the family, the links of its children, the family lists of three
// persons and perhaps the tree, when the old partner is an empty person. If it is refused, as for
// a remaining partner of unknown sex, all of these must be as before.
TEST_F(PersonLinksTest, ReplacePartner) {
    struct Case {
        const char* name;
        LONG remainingSex;
        bool oldIsEmpty;
        bool result;
    };
    const Case cases[] = {
        {"remaining husband, empty old wife", 1, true, true},
        {"remaining wife, named old husband", 2, false, true},
        {"remaining of unknown sex", 0, true, false},
    };
    for (const Case& c : cases) {
        ComPtr<IFamilyTree> face = new_Tree();
        core::CFamilyTree& tree = *tree_Of(face.Get());
        const LONG oldSex = c.remainingSex == 1 ? 2 : 1;
        CPerson* remaining = tree.new_Person(1, c.remainingSex);
        CPerson* old = tree.new_Person(2, oldSex);
        // A second partner for the remaining person, so that there are two families whose order
        // can be checked.
        CPerson* other = tree.new_Person(3, oldSex);
        CPerson* fresh = tree.new_Person(4, oldSex);
        CPerson* child = tree.new_Person(5, 0);
        if (!c.oldIsEmpty) old->set_Names(u"Karl", nullptr);
        // A local family without partners, not in the tree's list. set_Partners fills only the
        // family's side; the persons learn of it through add_Family below.
        CFamily family(&tree, nullptr, nullptr);
        family.set_Partners(c.remainingSex == 2 ? old : remaining, c.remainingSex == 2 ? remaining : old);
        ASSERT_TRUE(core::link_Partners(remaining, other, &tree));
        remaining->add_Family(&family);
        old->add_Family(&family);
        // The tree's family maker and add_Family give a partner of unknown sex one.
        remaining->set_Sex(c.remainingSex);
        family.insert_Child(child);
        // insert_Child writes only the family's list, so the child's links to its parents are set
        // by hand.
        child->set_Parents(family.husband(), family.wife());

        EXPECT_EQ(core::replace_Partner(&family, old, fresh, &tree), c.result) << c.name;
        CPerson* expectedNew = c.result ? fresh : old;
        EXPECT_TRUE(family.is_Partner(expectedNew)) << c.name;
        EXPECT_EQ(child->father() == expectedNew || child->mother() == expectedNew, true) << c.name;
        EXPECT_EQ(fresh->find_Family(remaining) == &family, c.result) << c.name;
        EXPECT_EQ(old->find_Family(remaining) == &family, !c.result) << c.name;
        // The remaining partner's families stay ordered by the other partner's number.
        const auto& families = remaining->families();
        ASSERT_EQ(families.count(), 2) << c.name;
        // The other partners are 2 and 3 before the call. After a replacement they are 4 and 3, so
        // the changed family has to move behind the one with person 3.
        EXPECT_LT(families[0]->other_Partner(remaining)->id(), families[1]->other_Partner(remaining)->id())
            << c.name;
        // The old partner leaves the tree only when the replacement succeeded and it held no data
        // of its own; the named one stays.
        EXPECT_EQ(tree.find_PersonById(2) == nullptr, c.result && c.oldIsEmpty) << c.name;
        remaining->remove_Family(&family);
        fresh->remove_Family(&family);
        old->remove_Family(&family);
    }
    CFamily family(&tree_, person(1, 1), person(2, 2));
    // Replacing a partner by the same person counts as done.
    EXPECT_TRUE(core::replace_Partner(&family, family.wife(), family.wife(), &tree_));
}

// Case does not matter, and a null or empty name counts as a placeholder. Longer forms such as
// DUMMYHEAD and person12 count too, but a bare test of the first letters would be wrong: Dumas and
// Nora start like dum and N and are real names.
TEST(PersonLinks, PlaceholderNames) {
    struct Case {
        const char16_t* name;
        bool placeholder;
    };
    const Case cases[] = {
        {u"dummy", true},  {u"Dummy", true},    {u"DUMMYHEAD", true}, {u"dum", true},
        {u"N.N.", true},   {u"n.n", true},      {u"NN", true},        {u"N", true},
        {u"Person", true}, {u"person12", true}, {u"", true},          {nullptr, true},
        {u"Anna", false},  {u"Nora", false},    {u"Dumas", false},    {u"N.M.", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(core::is_PlaceholderName(c.name), c.placeholder) << text::to_Utf8(text::view(c.name));
}

TEST_F(PersonLinksTest, EmptyAndLonePlaceholderPersons) {
    struct Case {
        const char* name;
        std::function<void(CPerson&)> change;
        bool empty;
    };
    // Each row starts from "Dummy Smith" and changes one thing. The surname and the nickname do
    // not count as data; a title, an event value, a text or a picture makes the person worth
    // keeping.
    const Case cases[] = {
        {"Dummy Smith", [](CPerson&) {}, true},
        {"given name", [](CPerson& p) { p.set_Names(u"Anna", nullptr); }, false},
        {"nickname", [](CPerson& p) { p.name().set_Nickname(u"Ann", p.feature_Catalog()); }, true},
        {"title", [](CPerson& p) { p.name().set_Title(u"Dr.", p.feature_Catalog()); }, false},
        {"birth date", [](CPerson& p) { p.details().birth.date() = CJulianDate(0, 0, 1900); }, false},
        {"burial place", [](CPerson& p) { p.details().burial.set_Place(u"Ulm", p.feature_Catalog()); },
         false},
        {"christening", [](CPerson& p) { p.details().christening.set_Place(u"Ulm", p.feature_Catalog()); },
         false},
        {"death", [](CPerson& p) { p.details().death.date() = CJulianDate(1, 1, 1950); }, false},
        {"note", [](CPerson& p) { p.put_NoteText(u"x"); }, false},
        {"place", [](CPerson& p) { p.put_Place(u"Ulm"); }, false},
        {"occupation", [](CPerson& p) { p.put_Occupation(u"Bäcker"); }, false},
        {"third feature", [](CPerson& p) { p.set_ExtraFeature(u"x", p.feature_Catalog()); }, false},
        {"picture", [](CPerson& p) { p.extra()->get_Pictures().set_PrimaryPath(u"bild.jpg"); }, false},
    };
    CPerson* mother = person(1, 2, u"Eva");
    LONG id = 10;
    for (const Case& c : cases) {
        CPerson* p = person(id++, 0, u"Dummy", u"Smith");
        c.change(*p);
        EXPECT_EQ(core::is_EmptyPerson(p), c.empty) << c.name;
        // With a mother and no father the condition on the parents is met, so is_LonePlaceholder
        // must give the same answer as is_EmptyPerson.
        p->set_Parents(nullptr, mother);
        EXPECT_EQ(core::is_LonePlaceholder(p), c.empty) << c.name;
    }

    struct Lone {
        const char* name;
        bool father, mother;
        int families;
        bool children, lone;
    };
    // The person is a placeholder in each row; only its links differ. It is lone with a mother, no
    // father and at most one family, which must have no child.
    const Lone lones[] = {
        {"mother only", false, true, 0, false, true},
        {"no parents", false, false, 0, false, false},
        {"father too", true, true, 0, false, false},
        {"one childless family", false, true, 1, false, true},
        {"one family with a child", false, true, 1, true, false},
        {"two families", false, true, 2, false, false},
    };
    for (const Lone& l : lones) {
        ComPtr<IFamilyTree> face = new_Tree();
        core::CFamilyTree& tree = *tree_Of(face.Get());
        CPerson* p = tree.new_Person(1, 1);
        p->set_Names(u"N.N.", nullptr);
        p->set_Parents(l.father ? tree.new_Person(2, 1) : nullptr,
                       l.mother ? tree.new_Person(3, 2) : nullptr);
        for (int i = 0; i < l.families; ++i) {
            // Numbers from 10 for the partners and from 20 for the children keep clear of the
            // persons 1 to 3.
            CFamily* family = tree.new_Family(tree.new_Person(10 + i, 2), p);
            if (l.children) core::add_Child(family, tree.new_Person(20 + i, 0), &tree);
        }
        EXPECT_EQ(core::is_LonePlaceholder(p), l.lone) << l.name;
    }
}

TEST(PersonLinks, EqualPersons) {
    struct Case {
        const char* name;
        LONG idB;
        const char16_t *givenA, *givenB, *surnameA, *surnameB, *nickA, *nickB;
        WORD birthA, birthB;
        bool equal;
    };
    // The numbers must be equal. A name part or birth date then speaks against equality only if
    // both persons have one and they differ: an empty given name beside Berta is no contradiction,
    // nor is 1900 beside an unset date. Names are compared without case.
    const Case cases[] = {
        {"given names without case", 1, u"Anna", u"anna", u"", u"", u"", u"", 0, 0, true},
        {"other given name", 1, u"Anna", u"Berta", u"", u"", u"", u"", 0, 0, false},
        {"other number", 2, u"Anna", u"Anna", u"", u"", u"", u"", 0, 0, false},
        {"one given name empty", 1, u"", u"Berta", u"Berg", u"BERG", u"", u"", 0, 0, true},
        {"other surname", 1, u"Anna", u"Anna", u"Berg", u"Stein", u"", u"", 0, 0, false},
        {"other nickname", 1, u"Anna", u"Anna", u"", u"", u"Ann", u"Anni", 0, 0, false},
        {"one birth date unset", 1, u"Anna", u"Anna", u"", u"", u"", u"", 1900, 0, true},
        {"same birth date", 1, u"Anna", u"Anna", u"", u"", u"", u"", 1900, 1900, true},
        {"other birth date", 1, u"Anna", u"Anna", u"", u"", u"", u"", 1900, 1901, false},
    };
    ComPtr<IFamilyTree> face = new_Tree();
    core::CFamilyTree* tree = tree_Of(face.Get());
    for (const Case& c : cases) {
        // Made on the stack and not added to the tree, so both may carry the number 1.
        CPerson a(tree, 1), b(tree, c.idB);
        a.set_Names(c.givenA, c.surnameA);
        b.set_Names(c.givenB, c.surnameB);
        a.name().set_Nickname(c.nickA, tree->feature_Catalog());
        b.name().set_Nickname(c.nickB, tree->feature_Catalog());
        a.details().birth.date() = CJulianDate(0, 0, c.birthA);
        b.details().birth.date() = CJulianDate(0, 0, c.birthB);
        EXPECT_EQ(core::equal_Persons(&a, &b), c.equal) << c.name;
        // Asked the other way round as well, because a value may be empty on just one side and the
        // answer must not depend on which.
        EXPECT_EQ(core::equal_Persons(&b, &a), c.equal) << c.name;
    }
}

}  // namespace
