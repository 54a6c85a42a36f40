// The pointer array's growth, search, merge and removal of doubles, and the name-word splitter.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "TavCore/foundation/base/CBox.h"
#include "TavCore/foundation/base/CPtrVector.h"
#include "TavCore/foundation/base/TreeLookup.h"
#include "TavCore/html/CHtmlSources.h"
#include "TavCore/search/index/CNameWords.h"
#include "model/IFamilyTree.h"
#include "platform/com/ComPtr.h"

namespace {

using core::CPtrVector;

// value is what the arrays sort and search by, tag tells items of equal value apart, and deleted
// counts destructor calls over all tests, local items included. A test that reads it has to set it
// to zero first.
struct Item {
    int value;
    int tag = 0;
    static int deleted;
    ~Item() { ++deleted; }
};
int Item::deleted = 0;

// Only the sign and zero matter to the arrays. The difference cannot overflow with the small
// values used here.
int compare_Items(const Item* a, const Item* b) {
    return a->value - b->value;
}

// Takes the item first and the key second, so array_Find can search for a plain number without
// building an Item.
int compare_Key(const Item* item, const int& key) {
    return item->value - key;
}

std::vector<int> values(const CPtrVector<Item>& items) {
    std::vector<int> out;
    for (Item* item : items)
        out.push_back(item->value);
    return out;
}

TEST(PointerArrayTest, GrowsToTwiceCapacityPlusOne) {
    Item a{1};
    // false means that the array does not own its items, so it may hold the address of a local
    // variable, here even eight times.
    CPtrVector<Item> items(0, false);
    // The capacity after each add: from 0 the steps are 1, 3, 7 and 15, and a step is taken only
    // when the array is full, as at the second, fourth and eighth item.
    const int capacities[] = {1, 3, 3, 7, 7, 7, 7, 15};
    for (int expected : capacities) {
        ASSERT_TRUE(items.array_Add(&a));
        EXPECT_EQ(items.capacity(), expected) << items.count();
    }
}

TEST(PointerArrayTest, FindGivesThePlaceOfAMissingKey) {
    Item a{10}, b{20}, c{30};
    CPtrVector<Item> items(0, false);
    int index = -1;
    EXPECT_FALSE(items.array_Find(25, &compare_Key, &index));
    // index started at -1, so the 0 was set by the search: in an empty array a new item belongs at
    // the front.
    EXPECT_EQ(index, 0);
    items.array_Add(&a);
    items.array_Add(&b);
    items.array_Add(&c);
    EXPECT_FALSE(items.array_Find(25, &compare_Key, &index));
    // 25 belongs between 20 and 30, at place 2. The search for 30 below gives 2 as well, so only
    // the returned bool tells a hit from a place to insert.
    EXPECT_EQ(index, 2);
    EXPECT_TRUE(items.array_Find(30, &compare_Key, &index));
    EXPECT_EQ(index, 2);
    Item d{40};
    // Inserting at count() is allowed and appends.
    EXPECT_TRUE(items.insert_At(items.count(), &d));
    EXPECT_EQ(values(items), (std::vector<int>{10, 20, 30, 40}));
}

TEST(PointerArrayTest, MergeKeepsThisArraysEqualItemsFirst) {
    Item one{1}, three{3, 1}, two{2}, otherThree{3, 2};
    CPtrVector<Item> items(0, false), other(0, false);
    items.array_Add(&one);
    items.array_Add(&three);
    other.array_Add(&two);
    other.array_Add(&otherThree);
    // Both arrays are already sorted. The two items of value 3 keep the order this array's first,
    // then the other's, which the tags 1 and 2 make visible.
    ASSERT_TRUE(items.array_Merge(other, &compare_Items));
    EXPECT_EQ(values(items), (std::vector<int>{1, 2, 3, 3}));
    EXPECT_EQ(items[2]->tag, 1);
    EXPECT_EQ(items[3]->tag, 2);
    // The pointers have moved over, and the other array is left empty but usable.
    EXPECT_EQ(other.count(), 0);

    CPtrVector<Item> owning(0, true);
    // An array that owns its items cannot be merged into one that does not; a missing comparison
    // is refused too. Neither call may change the four items already there.
    EXPECT_FALSE(items.array_Merge(owning, &compare_Items));
    EXPECT_FALSE(items.array_Merge(other, nullptr));
    EXPECT_EQ(items.count(), 4);
}

TEST(PointerArrayTest, MergeIntoAnEmptyArrayAndFromAnEmptyOne) {
    Item a{5}, b{6};
    CPtrVector<Item> items(0, false), other(0, false);
    other.array_Add(&a);
    other.array_Add(&b);
    ASSERT_TRUE(items.array_Merge(other, &compare_Items));
    EXPECT_EQ(values(items), (std::vector<int>{5, 6}));
    // The first merge emptied other, so this one adds nothing and still succeeds.
    ASSERT_TRUE(items.array_Merge(other, &compare_Items));
    EXPECT_EQ(values(items), (std::vector<int>{5, 6}));
}

TEST(PointerArrayTest, UniqueDeletesOwnedDoubles) {
    Item::deleted = 0;
    {
        CPtrVector<Item> items(0, true);
        // Equal values stand next to each other, as in a sorted array.
        for (int v : {1, 1, 2, 3, 3, 3, 4})
            items.array_Add(new Item{v});
        EXPECT_FALSE(items.array_Unique(nullptr));
        ASSERT_TRUE(items.array_Unique(&compare_Items));
        EXPECT_EQ(values(items), (std::vector<int>{1, 2, 3, 4}));
        // One of the two 1s and two of the three 3s are deleted. The refused call without a
        // comparison deleted nothing, or the count would be higher.
        EXPECT_EQ(Item::deleted, 3);
    }
    // The four items that were kept are deleted with the array, so all seven are deleted exactly
    // once.
    EXPECT_EQ(Item::deleted, 7);
}

struct WordsCase {
    const char16_t* text;
    std::vector<std::pair<std::u16string, int>> words;
};

TEST(NameWordsTest, WordsAndMarkers) {
    // The number is the marker of the separators before a word: 1 after "*", 2 after "+", 3 after
    // the run " ,!?", and 0 after a space, semicolon or tab alone. It holds for the next word
    // only, so Georg is back at 0. Text made of separators gives no word at all.
    const WordsCase cases[] = {
        {u"A+B", {{u"A", 0}, {u"B", 2}}},
        {u"Anna Maria", {{u"Anna", 0}, {u"Maria", 0}}},
        {u"*Johann Georg", {{u"Johann", 1}, {u"Georg", 0}}},
        {u"Karl ,!?Otto", {{u"Karl", 0}, {u"Otto", 3}}},
        {u"Ann;Eve\tLou", {{u"Ann", 0}, {u"Eve", 0}, {u"Lou", 0}}},
        {u" ;,*+?! ", {}},
        {u"", {}},
    };
    for (const WordsCase& c : cases) {
        core::CNameWords words;
        words.start(c.text);
        std::vector<std::pair<std::u16string, int>> found;
        // has_More() is asked before each next(); word() and marker() then describe the word just
        // reached.
        while (words.has_More()) {
            words.next();
            found.emplace_back(std::u16string(words.word()), words.marker());
        }
        EXPECT_EQ(found, c.words) << std::string(c.text, c.text + std::char_traits<char16_t>::length(c.text));
    }
}

}  // namespace

namespace {

using core::CBox;

TEST(BoxTest, UnionIntersectionAndDistance) {
    struct Case {
        CBox a, b, united, common;
    };
    // Boxes are x, y, width, height. In the fourth case x runs from -10 to -2 and y from -4 to 1,
    // which gives a union 8 wide and 5 high. Boxes without a common area give all zeros, not a box
    // of negative size. In the last case the right edge, 2147483000 + 2000, is held at 2147483647.
    const Case cases[] = {
        {{0, 0, 10, 10}, {5, 5, 10, 10}, {0, 0, 15, 15}, {5, 5, 5, 5}},
        {{0, 0, 5, 5}, {10, 10, 5, 5}, {0, 0, 15, 15}, {0, 0, 0, 0}},
        // Touching edges share no area.
        {{0, 0, 5, 5}, {5, 0, 5, 5}, {0, 0, 10, 5}, {0, 0, 0, 0}},
        {{-4, -4, 2, 2}, {-10, 0, 3, 1}, {-10, -4, 8, 5}, {0, 0, 0, 0}},
        // Edges beyond the 32-bit range are held to it, not wrapped.
        {{2147483000, 0, 2000, 10}, {0, 0, 10, 10}, {0, 0, 2147483647, 10}, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        // Each operation starts from its own copy of a, so neither sees the other's result.
        CBox united = c.a, common = c.a;
        EXPECT_EQ(united.add_Box(c.b), c.united) << c.a.x << "," << c.b.x;
        EXPECT_EQ(common.intersect_Box(c.b), c.common) << c.a.x << "," << c.b.x;
    }
    // Measured from the middle of the box, not from its edge: from (5, 5) to (8, 9) is 3 across
    // and 4 down, so 5, although the point lies inside.
    EXPECT_EQ((CBox{0, 0, 10, 10}.distance_To({8, 9})), 5);
    EXPECT_EQ((CBox{0, 0, 11, 11}.distance_To({5, 5})), 0) << "halves round down";
    EXPECT_EQ((core::CPoint{3, 4}.get_Length()), 5);
    EXPECT_EQ((core::CPoint{1, 1}.get_Length()), 1) << "truncated";
    std::wostringstream out;
    core::dump(out, CBox{1, -2, 3, 4});
    EXPECT_EQ(out.str(), L"CBox[1, -2, 3, 4]");
}

TEST(TreeLookupTest, NoObjectsGiveNoTree) {
    ComPtr<IFamilyTree> tree;
    EXPECT_EQ(core::find_TreeOf(&tree, {}), E_FAIL);
    // Null objects are skipped without being used, and a list of nothing else fails like an empty
    // one. The tree pointer stays null after both.
    EXPECT_EQ(core::find_TreeOf(&tree, {nullptr, nullptr}), E_FAIL);
    EXPECT_EQ(tree.Get(), nullptr);
}

TEST(SourcesPageTest, CitationLinkTextIsCutAfter32Characters) {
    const std::u16string exact(32, u'x');
    EXPECT_EQ(core::CHtmlSources::link_Text(exact), exact);
    // The dots come on top of the 32 characters, so a cut text is 35 long; one of exactly 32 gets
    // none.
    EXPECT_EQ(core::CHtmlSources::link_Text(std::u16string(40, u'y')), std::u16string(32, u'y') + u"...");
    EXPECT_EQ(core::CHtmlSources::link_Text(u""), u"");
    // A surrogate pair at the cut stays whole or goes whole.
    const std::u16string pair = std::u16string(31, u'z') + u"\U0001F600" + u"tail";
    // The pair takes the 32nd and 33rd units, so a plain cut after 32 would keep only its first
    // half. The text therefore ends after the 31 z.
    EXPECT_EQ(core::CHtmlSources::link_Text(pair), std::u16string(31, u'z') + u"...");
}

}  // namespace
