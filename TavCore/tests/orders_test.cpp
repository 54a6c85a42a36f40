// The sort orders of persons and families by key and direction, and the sorts-before tests of persons.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "TavCore/people/orders/CPersonOrder.h"
#include "TavCore/people/orders/CSortOrder.h"
#include "TavCore/record/dates/CJulianDate.h"
#include "TavCore/tests/tree_fixtures.h"
#include "TavCore/tree/persons/CFamily.h"
#include "model/IFamily.h"
#include "model/IObjectInfo.h"
#include "model/IPerson.h"
#include "model/IStandardEvents.h"

namespace {

using core::CPerson;

// Checks how persons and families are ordered. The fixture makes persons in a fresh tree, and the
// tests compare them through two kinds of object: an ISortOrder, chosen by key and direction,
// which answers with a signed number and can sort a whole array as ISortOrder2, and an
// IPersonOrder, chosen by kind, which answers whether one person comes before another. Ids, names
// and dates are picked to contradict each other, so a comparison by the wrong field gives the
// wrong sign. The last test reaches both kinds through the tree.
class OrdersTest : public ::testing::Test {
protected:
    void SetUp() override {
        treeFace_ = coretest::new_Tree();
        tree_ = coretest::tree_Of(treeFace_.Get());
    }
    // The person belongs to the tree, so the pointer is good as long as the tree lives. Without a
    // birth argument the person stays undated.
    CPerson* person(LONG id, std::u16string given, std::u16string surname, CJulianDate birth = {}) {
        CPerson* p = tree_->new_Person(id, 1);
        p->set_Names(given.c_str(), surname.c_str());
        p->details().birth.date() = birth;
        return p;
    }
    LONG order(LONG key, BOOL ascending, CPerson* a, CPerson* b) {
        ComPtr<ISortOrder> order;
        EXPECT_EQ(new_SortOrder(key, ascending, &order), S_OK);
        // Starts at 99, so an order that never wrote a result would read as "a after b" and fail
        // wherever -1 or 0 is expected.
        LONG result = 99;
        EXPECT_EQ(order->order_Persons(a->person_Face(), b->person_Face(), &result), S_OK);
        return result;
    }

    // Holds the reference that keeps the tree alive; tree_ is a plain pointer into the same tree
    // and must not outlive it.
    ComPtr<IFamilyTree> treeFace_;
    core::CFamilyTree* tree_ = nullptr;
};

// Reduces a result to -1, 0 or 1, so the tests rely on its sign and not on its size.
int sign(LONG value) {
    return value < 0 ? -1 : value > 0 ? 1 : 0;
}

// The key table, tie-breaks included: a against b gives `expected` ascending and the opposite descending.
TEST_F(OrdersTest, EachKeyOrdersPersonsWithItsTieBreaksInBothDirections) {
    // The ids run against the dates: early has id 5 and late id 3, so key 0 puts late first and
    // key 1 puts early first.
    CPerson* early = person(5, u"anna", u"Meier", CJulianDate(1, 5, 1900));
    CPerson* late = person(3, u"Anna", u"meier", CJulianDate(1, 6, 1902));
    CPerson* sameDay = person(4, u"Berta", u"von Meier", CJulianDate(1, 5, 1900));
    CPerson* undated = person(9, u"Carl", u"Albers");
    struct Case {
        const char* name;
        LONG key;
        CPerson* a;
        CPerson* b;
        int expected;
    };
    // The tie-breaks can be followed in the last case: "von Meier" and "Meier" count as equal
    // surnames, both births fall on the same date, and so id 4 comes before id 5.
    for (const Case& c : {
             Case{"ids", 0, late, early, -1},
             Case{"ids, equal", 0, early, early, 0},
             Case{"birth dates", 1, early, late, -1},
             Case{"same birth date: ids", 1, sameDay, early, -1},
             Case{"no birth date sorts first", 1, undated, early, -1},
             Case{"given names differ", 2, early, sameDay, -1},
             Case{"given names equal but for case: birth date", 2, early, late, -1},
             Case{"surnames differ", 3, undated, early, -1},
             Case{"surnames equal but for case: birth date", 3, early, late, -1},
             Case{"surname with particle von equals: birth date, then id", 3, sameDay, early, -1},
         }) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(sign(order(c.key, TRUE, c.a, c.b)), c.expected);
        // Negating 0 leaves 0, so a person compared with itself stays equal in both directions.
        EXPECT_EQ(sign(order(c.key, FALSE, c.a, c.b)), -c.expected);
    }
}

// A whole list sorted at once comes in the order the comparisons give, for every key and direction: ties
// keep the order given, and a face the order does not know goes last.
TEST_F(OrdersTest, AListSortedAtOnceFollowsTheComparisons) {
    // Names differ in case and particle, and two persons have no birth date, so the keys run into
    // their tie-breaks.
    std::vector<CPerson*> persons = {
        person(7, u"Carl", u"von Albers", CJulianDate(1, 5, 1900)), person(2, u"anna", u"Meier"),
        person(5, u"Anna", u"meier", CJulianDate(1, 5, 1900)),      person(9, u"Berta", u"albers"),
        person(4, u"carl", u"Zander", CJulianDate(3, 2, 1850)),     person(1, u"Anna", u"Meier"),
    };
    // Persons with equal keys under key 0: the same person twice.
    persons.push_back(persons[1]);
    // Keys 0 to 3 are the ones new_SortOrder accepts; 4 is refused in a later test.
    for (LONG key = 0; key < 4; ++key) {
        for (BOOL ascending : {TRUE, FALSE}) {
            SCOPED_TRACE(testing::Message() << "key " << key << (ascending ? " ascending" : " descending"));
            ComPtr<ISortOrder> order;
            ASSERT_EQ(new_SortOrder(key, ascending, &order), S_OK);
            ComPtr<ISortOrder2> whole;
            ASSERT_EQ(order.As(&whole), S_OK);
            std::vector<IPerson*> faces;
            for (CPerson* p : persons)
                faces.push_back(p->person_Face());
            // The null goes to index 2 and shifts the later ones, so the ids now read 7, 2, null,
            // 5, 9, 4, 1, 2.
            faces.insert(faces.begin() + 2, nullptr);
            // -1 is no valid index, so a place the sort did not fill would show.
            std::vector<LONG> sorted(faces.size(), -1);
            ASSERT_EQ(whole->sort_Persons(LONG(faces.size()), faces.data(), sorted.data()), S_OK);
            // The indices stably sorted by the comparisons, the unknown face last.
            std::vector<LONG> expected;
            for (LONG index = 0; index < LONG(faces.size()); ++index)
                if (faces[std::size_t(index)]) expected.push_back(index);
            // Under key 0 ascending this gives 6, 1, 7, 5, 3, 0, 4, and with the null's index 2 at
            // the end the whole answer. Descending gives 4, 0, 3, 5, 1, 7, 6, 2: the doubled
            // person keeps index 1 before 7, and the null still goes last, so descending is not
            // the ascending list reversed.
            std::stable_sort(expected.begin(), expected.end(), [&](LONG a, LONG b) {
                LONG result = 0;
                order->order_Persons(faces[std::size_t(a)], faces[std::size_t(b)], &result);
                // Strictly less, as std::stable_sort requires; equal persons answer false and keep
                // their order.
                return result < 0;
            });
            expected.push_back(2);
            EXPECT_EQ(sorted, expected);
        }
    }
    ComPtr<ISortOrder> order;
    ASSERT_EQ(new_SortOrder(1, TRUE, &order), S_OK);
    ComPtr<ISortOrder2> whole;
    ASSERT_EQ(order.As(&whole), S_OK);
    // An empty sort needs no arrays. A negative count is refused as an argument even though the
    // arrays are null too, while a count of 1 with null arrays gives E_POINTER.
    EXPECT_EQ(whole->sort_Persons(0, nullptr, nullptr), S_OK);
    EXPECT_EQ(whole->sort_Persons(-1, nullptr, nullptr), E_INVALIDARG);
    EXPECT_EQ(whole->sort_Persons(1, nullptr, nullptr), E_POINTER);
}

TEST_F(OrdersTest, FamiliesOrderByHusbandThenWifeUnderKeyZero) {
    CPerson *h1 = person(1, u"", u""), *h2 = person(2, u"", u"");
    CPerson *w1 = person(3, u"", u""), *w2 = person(4, u"", u"");
    w1->set_Sex(2);
    w2->set_Sex(2);
    // As husband and wife ids, a is 1 and 3, b is 1 and 4, and c is 2 and 3. Between a and b the
    // wives decide; between c and b the husbands do, although c has the lower wife.
    core::CFamily* familyA = tree_->new_Family(w1, h1);
    core::CFamily* familyC = tree_->new_Family(w1, h2);
    IFamily* a = familyA;
    IFamily* b = tree_->new_Family(w2, h1);
    IFamily* c = familyC;
    ComPtr<ISortOrder> up, down;
    ASSERT_EQ(new_SortOrder(0, TRUE, &up), S_OK);
    ASSERT_EQ(new_SortOrder(0, FALSE, &down), S_OK);
    LONG result = 0;
    ASSERT_EQ(up->order_Families(a, b, &result), S_OK);
    EXPECT_LT(result, 0);
    ASSERT_EQ(up->order_Families(c, b, &result), S_OK);
    EXPECT_GT(result, 0);
    ASSERT_EQ(down->order_Families(a, b, &result), S_OK);
    EXPECT_GT(result, 0);

    // The other keys order by the marriage first: c married before a.
    familyA->marriage().date() = CJulianDate(1, 5, 1960);
    familyC->marriage().date() = CJulianDate(1, 5, 1950);
    ComPtr<ISortOrder> byDate;
    ASSERT_EQ(new_SortOrder(1, TRUE, &byDate), S_OK);
    ASSERT_EQ(byDate->order_Families(c, a, &result), S_OK);
    EXPECT_LT(result, 0);
    // Key zero ignores the dates: c still follows a, because husband 2 follows husband 1.
    ASSERT_EQ(up->order_Families(c, a, &result), S_OK);
    EXPECT_GT(result, 0);
}

TEST_F(OrdersTest, OrdersDescribeThemselvesAndUnknownKeysAreRefused) {
    ComPtr<ISortOrder> order;
    ASSERT_EQ(new_SortOrder(2, FALSE, &order), S_OK);
    LONG key = -1;
    order->get_Key(&key);
    EXPECT_EQ(key, 2);
    ComPtr<IStringable> text;
    ASSERT_EQ(order.As(&text), S_OK);
    const char16_t* description = nullptr;
    ASSERT_EQ(text->get_String(&description), S_OK);
    // The text names both key and direction, and get_Caption below shows the same text beside its
    // kind.
    EXPECT_EQ(std::u16string(description), u"Sortiert nach: Vornamen,absteigend");
    ComPtr<IObjectInfo> info;
    ASSERT_EQ(order.As(&info), S_OK);
    const char16_t *kind = nullptr, *shown = nullptr;
    ASSERT_EQ(info->get_Caption(&kind, &shown), S_OK);
    EXPECT_EQ(std::u16string(kind), u"Sortierung");
    EXPECT_EQ(std::u16string(shown), u"Sortiert nach: Vornamen,absteigend");
    ComPtr<IUnknown> properties;
    EXPECT_EQ(info->get_Properties(&properties), E_FAIL);
    // A non-null start value that is never dereferenced; the refused key must reset it to null.
    ISortOrder* none = reinterpret_cast<ISortOrder*>(1);
    EXPECT_EQ(new_SortOrder(4, TRUE, &none), E_INVALIDARG);
    EXPECT_EQ(none, nullptr);
}

TEST_F(OrdersTest, PersonOrdersCompareIdsAndFallBackToThemWithoutEvents) {
    CPerson *three = person(3, u"", u""), *five = person(5, u"", u"");
    for (LONG kind : {0, 1, 4, 5, 6, 7}) {
        SCOPED_TRACE(kind);
        ComPtr<IPersonOrder> order;
        ASSERT_EQ(new_PersonOrder(kind, &order), S_OK);
        ASSERT_NE(order, nullptr);
        // With neither birth nor death dates, each kind falls back to 3 before 5. Asking both ways
        // round rules out an order that always says yes.
        EXPECT_TRUE(order->is_Less(three->person_Face(), five->person_Face()));
        EXPECT_FALSE(order->is_Less(five->person_Face(), three->person_Face()));
    }
    // With both birth dates the birth orders follow them; the death order still falls back to the ids.
    three->details().birth.date() = CJulianDate(1, 1, 1950);
    five->details().birth.date() = CJulianDate(1, 1, 1940);
    five->details().death.date() = CJulianDate(1, 1, 2000);
    for (LONG kind : {1, 4}) {
        ComPtr<IPersonOrder> order;
        ASSERT_EQ(new_PersonOrder(kind, &order), S_OK);
        EXPECT_TRUE(order->is_Less(five->person_Face(), three->person_Face())) << kind;
    }
    ComPtr<IPersonOrder> byDeath;
    ASSERT_EQ(new_PersonOrder(5, &byDeath), S_OK);
    EXPECT_TRUE(byDeath->is_Less(three->person_Face(), five->person_Face()));
    IPersonOrder* none = reinterpret_cast<IPersonOrder*>(1);
    // Unlike an unknown sort key, an unknown kind succeeds with a null order, so callers must test
    // the pointer and not just the result.
    EXPECT_EQ(new_PersonOrder(9, &none), S_OK);
    EXPECT_EQ(none, nullptr);
}

// Lists and dialogs reach both kinds of order through the tree: a sorts-before test by kind and a comparer by
// key and direction.
TEST_F(OrdersTest, TheTreeHandsOutBothKindsOfOrder) {
    ComPtr<IStandardEvents> standard;
    ASSERT_EQ(treeFace_.As(&standard), S_OK);
    // The elder has the higher id, so an order that fell back to ids would fail the check below.
    CPerson* younger = person(3, u"", u"", CJulianDate(1, 1, 1950));
    CPerson* elder = person(5, u"", u"", CJulianDate(1, 1, 1940));

    ComPtr<IUnknown> object;
    ASSERT_EQ(standard->get_Event(4, &object), S_OK);
    ComPtr<IPersonOrder> byBirth;
    ASSERT_EQ(object.As(&byBirth), S_OK);
    EXPECT_TRUE(byBirth->is_Less(elder->person_Face(), younger->person_Face()));

    // Key 1 with 0 for descending: the birth of 1940 now sorts after that of 1950, hence a
    // positive result.
    ASSERT_EQ(standard->new_Comparer(1, 0, &object), S_OK);
    ComPtr<ISortOrder> descending;
    ASSERT_EQ(object.As(&descending), S_OK);
    LONG result = 0;
    ASSERT_EQ(descending->order_Persons(elder->person_Face(), younger->person_Face(), &result), S_OK);
    EXPECT_GT(result, 0);

    // The pointer held the previous comparer, so the null shows that the refusal cleared it. An
    // event number without an order, as 8 here, also gives null but with S_OK.
    EXPECT_EQ(standard->new_Comparer(4, 1, &object), E_INVALIDARG);
    EXPECT_EQ(object, nullptr);
    EXPECT_EQ(standard->get_Event(8, &object), S_OK);
    EXPECT_EQ(object, nullptr);
}

}  // namespace
