// The person object: a new person's state, its age, texts, sort orders, features, collections and faces.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "TavCore/record/values/ReligionCodes.h"
#include "TavCore/tests/tree_fixtures.h"
#include "TavCore/tree/persons/CFamily.h"
#include "TavCore/tree/persons/CPerson.h"
#include "TavCore/tree/persons/CPersonExtra.h"
#include "TavCore/tree/persons/PersonTexts.h"
#include "model/IAddressSet.h"
#include "model/IConfigurable.h"
#include "model/IFamily.h"
#include "model/IFamilyManager.h"
#include "model/IFeature.h"
#include "model/IFeatureList.h"
#include "model/IItemCollection.h"
#include "model/IName.h"
#include "model/INote.h"
#include "model/IObjectCollection.h"
#include "model/ISourceOwner.h"
#include "model/ISourceable.h"
#include "model/IText.h"
#include "platform/com/bstr.h"
#include "platform/gdi/IDisplayImage.h"
#include "platform/testing/FixedClock.h"
#include "platform/text/text.h"

using namespace coretest;
using core::CFamily;
using core::CPerson;

namespace {

// Each test gets a fresh tree. Persons are made through it and kept as raw pointers, so a pointer
// is good only while something still holds the tree.
class PersonTest : public ::testing::Test {
protected:
    // face_ has to be declared before tree_: members are initialised in this order, and tree_
    // refers to the object that face_ holds.
    ComPtr<IFamilyTree> face_ = new_Tree();
    core::CFamilyTree& tree_ = *tree_Of(face_.Get());

    // Ids are chosen by the test, so expected orders and texts can name them. Without names given,
    // both names are empty texts, not null.
    CPerson* person(LONG id, LONG sex = 0, const char16_t* given = u"", const char16_t* surname = u"") {
        CPerson* p = tree_.new_Person(id, sex);
        p->set_Names(given, surname);
        return p;
    }
    // The tree's reference count, read without changing it.
    ULONG tree_Refs() {
        // Release returns the count after its own decrement, which is the count before the AddRef:
        // 3 goes to 4 and 3 is returned. face_ must not be null here.
        face_->AddRef();
        return face_->Release();
    }
};

// A string cannot be built from a null pointer, so null becomes a visible text that fails the
// comparison instead of crashing.
std::u16string text_Of(const char16_t* text) {
    return text ? text : u"(null)";
}

TEST_F(PersonTest, NewPersonHasNoDataAndIsLiving) {
    CPerson* p = person(1);
    // Starts at 0 so that the -1 below proves the call wrote the value even though it answers
    // S_FALSE.
    LONG age = 0;
    EXPECT_EQ(p->get_Age(&age), S_FALSE);
    EXPECT_EQ(age, -1);
    EXPECT_EQ(p->is_Living(), S_OK);
    EXPECT_EQ(p->check_State(0), S_OK);
    EXPECT_EQ(p->has_Events(), S_FALSE);
    EXPECT_EQ(p->has_Note(), S_FALSE);
    EXPECT_EQ(p->has_Images(), S_FALSE);
    EXPECT_EQ(p->has_Families(), S_FALSE);
    EXPECT_EQ(p->check_State(1), S_OK) << "an empty person is a placeholder";
    EXPECT_EQ(p->check_State(2), E_FAIL);

    ComPtr<IUnknown> parent;
    ASSERT_EQ(p->get_Parent(&parent), S_OK);
    ComPtr<IFamily> root;
    ASSERT_EQ(face_.As(&root), S_OK);
    // This compares addresses, not objects: an object with several interfaces has several IUnknown
    // bases, and get_Parent must give the one that belongs to the family face.
    EXPECT_EQ(parent.Get(), static_cast<IUnknown*>(root.Get()));

    // A cleared living flag records the death by itself.
    p->put_Living(0);
    // The answer for a dead person is E_FAIL, not S_FALSE as in the has_ methods, so a caller has
    // to compare with S_OK.
    EXPECT_EQ(p->is_Living(), E_FAIL);
    EXPECT_EQ(p->has_Events(), S_OK);
}

TEST_F(PersonTest, AgeCountsToTodayDeathOrBurial) {
    CJulianDate today;
    today.set_Today();
    // An age of -1 stands for no known age and also selects the expected result, S_FALSE instead
    // of S_OK.
    struct Case {
        const char* name;
        CJulianDate birth, death, burial;
        BYTE living;
        LONG age;
    };
    // The living cases are born on 1 January of a year counted back from this one, so their
    // birthday has been reached on whatever day the test runs and the age is the plain difference
    // of years.
    const WORD year = today.get_Year();
    // An unfinished year does not count: from 15 June 1900 to 14 June 1950 is 49 years, one day
    // later it is 50, and a burial on 1 January 1980 gives 80 - 1 = 79. For a living person 125 is
    // the highest age given; at 126 the age counts as unknown.
    const Case cases[] = {
        {"no birth year", {}, {1, 1, 1950}, {}, 0, -1},
        {"living, born 30 years ago", {1, 1, WORD(year - 30)}, {}, {}, 1, 30},
        {"living, born 126 years ago", {1, 1, WORD(year - 126)}, {}, {}, 1, -1},
        {"living, born 125 years ago", {1, 1, WORD(year - 125)}, {}, {}, 1, 125},
        {"dead without a date", {15, 6, 1900}, {}, {}, 0, -1},
        {"death the day before the birthday", {15, 6, 1900}, {14, 6, 1950}, {}, 0, 49},
        {"death on the birthday", {15, 6, 1900}, {15, 6, 1950}, {}, 0, 50},
        {"burial when the death has no date", {15, 6, 1900}, {}, {1, 1, 1980}, 0, 79},
        {"a death date ends a life even with the flag set", {15, 6, 1900}, {1, 7, 1940}, {}, 1, 40},
    };
    LONG id = 1;
    for (const Case& c : cases) {
        CPerson* p = person(id++);
        // The dates go straight into the person's record. An empty date in the table leaves that
        // event undated.
        p->details().birth.date() = c.birth;
        p->details().death.date() = c.death;
        p->details().burial.date() = c.burial;
        p->put_Living(c.living);
        LONG age = 0;
        EXPECT_EQ(p->get_Age(&age), c.age < 0 ? S_FALSE : S_OK) << c.name;
        EXPECT_EQ(age, c.age) << c.name;
    }
}

// The day ages count to moves with the clock: the evening before a birthday and the day itself.
TEST_F(PersonTest, ALivingPersonsAgeMovesOnOnTheBirthday) {
    CPerson* p = person(1);
    p->details().birth.date() = CJulianDate{17, 12, 1984};
    p->put_Living(1);
    // In 2026 the difference of years is 42, less one until 17 December. The third entry goes back
    // a day, so an age kept from the second call would show up as 42 instead of 41.
    const struct {
        WORD day;
        LONG age;
    } days[] = {{16, 41}, {17, 42}, {16, 41}};
    for (const auto& d : days) {
        // The clock object lives for one pass of the loop, so each age is read under its own date.
        const tavtest::FixedClock clock(2026, 12, d.day);
        LONG age = 0;
        EXPECT_EQ(p->get_Age(&age), S_OK);
        EXPECT_EQ(age, d.age) << "on the " << d.day << "th";
    }
}

TEST_F(PersonTest, DisplayAndSearchTextsAreCachedUntilReset) {
    CPerson* p = person(12, 2, u"Anna", u"Berg");
    const char16_t* text = nullptr;
    ASSERT_EQ(p->get_String(&text), S_OK);
    EXPECT_EQ(text_Of(text), u"12 Anna Berg");
    // The search text has a fixed order: id, given name, nickname, surname, surname prefix,
    // suffix, with one space between them. An empty part keeps its space, hence two spaces where
    // the nickname would be and two at the end for prefix and suffix.
    EXPECT_EQ(p->search_Text(), u"12 Anna  Berg  ");

    // Changes made on the name record do not touch the person's cached texts; whoever makes them
    // has to call reset_Texts afterwards.
    p->name().set_SurnamePrefix(u"von", tree_.feature_Catalog());
    p->name().set_NameSuffix(u"jr.", tree_.feature_Catalog());
    p->name().set_Nickname(u"Anni", tree_.feature_Catalog());
    p->get_String(&text);
    EXPECT_EQ(text_Of(text), u"12 Anna Berg") << "the old text stays until the cache is reset";
    EXPECT_EQ(p->reset_Texts(), S_OK);
    p->get_String(&text);
    EXPECT_EQ(text_Of(text), u"12 Anna von Berg jr.");
    EXPECT_EQ(p->search_Text(), u"12 Anna Anni Berg von jr.");

    // An empty text and null differ here: the empty given name replaces "Anna", while the null
    // surname leaves "Berg" in place, as the next display text shows.
    p->set_Names(u"", nullptr);
    p->clear_DisplayText();
    EXPECT_EQ(p->display_Text(), u"12 von Berg jr.");
    EXPECT_EQ(p->search_Text(), u"12 Anna Anni Berg von jr.") << "only the display text was cleared";
}

TEST_F(PersonTest, SortOrders) {
    struct Row {
        LONG id;
        const char16_t *given, *surname;
        CJulianDate birth;
    };
    // The names differ in case and umlauts, and persons 1 and 5 share a birth date, so each order
    // has ties or near ties to settle. The rows are in no sorted order themselves.
    const Row rows[] = {
        {5, u"anna", u"Zorn", {1, 2, 1900}},  {3, u"Ännchen", u"berg", {}},
        {4, u"Anna", u"zorn", {1, 1, 1900}},  {1, u"Bernd", u"Berg", {1, 2, 1900}},
        {2, u"änne", u"Ölz", {31, 12, 1899}},
    };
    std::vector<CPerson*> persons;
    for (const Row& r : rows) {
        persons.push_back(person(r.id, 0, r.given, r.surname));
        persons.back()->details().birth.date() = r.birth;
    }
    struct Order {
        const char* name;
        // The comparers have the signature qsort expects: each argument points to an array
        // element, which is itself a CPerson pointer.
        int (*compare)(const void*, const void*);
        std::vector<LONG> ids;
    };
    // Traced for the given names: "Anna" (4) and "anna" (5) are equal and go by id, then "Bernd"
    // (1), then "Ännchen" (3) before "änne" (2), because c comes before e once case is ignored. By
    // birth, 3 has no date, 2 is from 1899, 4 from January 1900, and 1 and 5 tie.
    const Order orders[] = {
        {"ids", &compare_Ids, {1, 2, 3, 4, 5}},
        // No birth date first, then by date, equal dates by id.
        {"birth", &compare_ByKey, {3, 2, 4, 1, 5}},
        // Equal names without case by id; "Ä" folds beyond ASCII and sorts after "B".
        {"given name", &compare_GivenName, {4, 5, 1, 3, 2}},
        {"surname", &compare_Surname, {1, 3, 4, 5, 2}},
    };
    for (const Order& o : orders) {
        // Each order starts from the same unsorted list, so the result of one cannot help the
        // next.
        std::vector<CPerson*> sorted = persons;
        // std::sort does not keep equal elements in order. The comparers must therefore settle
        // ties by id themselves, or the expected lists would not be certain. The lambda passes the
        // addresses of the elements, as the comparers expect pointers to pointers.
        std::sort(sorted.begin(), sorted.end(),
                  [&](CPerson* const& a, CPerson* const& b) { return o.compare(&a, &b) < 0; });
        std::vector<LONG> ids;
        for (CPerson* p : sorted)
            ids.push_back(p->id());
        EXPECT_EQ(ids, o.ids) << o.name;
    }
    EXPECT_EQ(text_Of(get_SexNames(0)), u"unbekannt");
    EXPECT_EQ(text_Of(get_SexNames(2)), u"weiblich");
    // An index beyond the names gives null, so callers must test the result before using it as
    // text.
    EXPECT_EQ(get_SexNames(3), nullptr);
}

// The sort by number keeps equal numbers in their order, at any length: a few persons sorted in place, more
// by comparisons, many by the digits of their numbers, negative numbers and both ends of the range among
// them.
TEST_F(PersonTest, SortByNumberKeepsEqualNumbersInTheirOrder) {
    // A fixed seed gives the same numbers on each run, so a failure can be repeated. The
    // arithmetic is unsigned, where overflow wraps by definition.
    std::uint32_t seed = 12345;
    auto next = [&seed] { return seed = seed * 1103515245u + 12345u; };
    // The counts are picked to reach the different ways of sorting; 0 also checks that an empty
    // range is accepted.
    for (const std::size_t count : {std::size_t(0), std::size_t(7), std::size_t(200), std::size_t(3000)}) {
        SCOPED_TRACE(count);
        // These persons belong to no tree. This vector owns them and has to outlive the plain
        // pointer lists that are sorted.
        std::vector<std::unique_ptr<CPerson>> owned;
        std::vector<CPerson*> persons;
        for (std::size_t i = 0; i < count; ++i) {
            const std::uint32_t draw = next();
            // Each fifth person gets a number from -8 to 7, which makes many duplicates. The
            // others get the draw without its lowest bit, from 0 up to the largest LONG.
            LONG id = i % 5 == 0 ? LONG(draw % 16) - 8 : LONG(draw >> 1);
            // Both ends of the range occur more than once in the longer lists: with 200 persons
            // the largest number is at 1, 98 and 195, the smallest at 2, 91 and 180.
            if (i % 97 == 1) id = std::numeric_limits<LONG>::max();
            if (i % 89 == 2) id = std::numeric_limits<LONG>::min();
            owned.push_back(std::make_unique<CPerson>(nullptr, id));
            persons.push_back(owned.back().get());
        }
        // The lists hold pointers, so comparing them also compares the order of persons with equal
        // numbers. A stable sort by id is the reference for that.
        std::vector<CPerson*> expected = persons;
        std::stable_sort(expected.begin(), expected.end(),
                         [](const CPerson* a, const CPerson* b) { return a->id() < b->id(); });
        core::sort_ByNumber(persons.data(), persons.data() + persons.size());
        EXPECT_EQ(persons, expected);
        // A sorted list stays as it is.
        core::sort_ByNumber(persons.data(), persons.data() + persons.size());
        EXPECT_EQ(persons, expected);
    }
}

TEST_F(PersonTest, FeaturesComeFromTheTreeLists) {
    CPerson* a = person(1);
    CPerson* b = person(2);
    const char16_t* text = nullptr;
    // A person without a place answers S_OK with an empty text, not with null.
    EXPECT_EQ(a->get_PlaceText(&text), S_OK);
    EXPECT_EQ(text_Of(text), u"");

    // Both persons get the same text so that the later pointer comparison can show they share one
    // feature.
    ASSERT_EQ(a->put_Place(u"Ulm"), S_OK);
    ASSERT_EQ(b->put_Place(u"Ulm"), S_OK);
    ASSERT_EQ(a->put_Occupation(u"Bäcker"), S_OK);
    ASSERT_EQ(a->set_ExtraFeature(u"blond", tree_.feature_Catalog()), S_OK);
    a->get_PlaceText(&text);
    EXPECT_EQ(text_Of(text), u"Ulm");
    a->get_OccupationText(&text);
    EXPECT_EQ(text_Of(text), u"Bäcker");
    EXPECT_EQ(text_Of(a->get_ExtraText()), u"blond");

    ComPtr<IFeature> placeA, placeB;
    ComPtr<IFeatureList> places, occupations;
    // The call hands out the feature and the list it comes from. Either output may be null, as the
    // next calls for the place and the occupation do.
    EXPECT_EQ(a->get_Place(&placeA, &places), S_OK);
    EXPECT_EQ(b->get_Place(&placeB, nullptr), S_OK);
    EXPECT_EQ(placeA.Get(), placeB.Get()) << "one shared feature per text";
    ASSERT_TRUE(places);
    EXPECT_EQ(a->get_Occupation(nullptr, &occupations), S_OK);
    EXPECT_TRUE(occupations);
    EXPECT_NE(places.Get(), occupations.Get());

    // The copy has to bring the extra feature along as well as the place.
    CPerson copy(*a);
    copy.get_PlaceText(&text);
    EXPECT_EQ(text_Of(text), u"Ulm");
    EXPECT_EQ(text_Of(copy.get_ExtraText()), u"blond");
}

// The name object works on the person's own name record with the tree's lists.
TEST_F(PersonTest, NameObjectChangesThePersonsName) {
    CPerson* p = person(7, 1, u"Karl", u"Berg");
    ComPtr<IName> name;
    ASSERT_EQ(p->get_Name(&name), S_OK);
    // Part 2 is the surname, as the read from the person's own record right after it shows.
    ASSERT_EQ(name->set_Part(2, u"Stein"), S_OK);
    EXPECT_EQ(text_Of(p->name().get_Surname()), u"Stein");
    p->reset_Texts();
    EXPECT_EQ(p->display_Text(), u"7 Karl Stein");
    ComPtr<IFeature> feature;
    ComPtr<IFeatureList> pool;
    ASSERT_EQ(name->get_PartValue(2, &feature, &pool), S_OK);
    EXPECT_TRUE(pool) << "the name object has the tree's lists";
}

TEST_F(PersonTest, PicturesMakeImagesAndAnEmptyFirstEntryDoesNot) {
    CPerson* p = person(1);
    EXPECT_EQ(p->has_Images(), S_FALSE);
    // This makes a first entry that has no path yet. Code that only counted entries would now
    // report a picture.
    p->extra()->get_Pictures().ensure_Primary();
    EXPECT_EQ(p->has_Images(), S_FALSE) << "a first entry without a path is no picture";
    // The path alone decides: no file is made here, yet the person has images and is no longer a
    // placeholder.
    p->extra()->get_Pictures().set_PrimaryPath(u"bild.jpg");
    EXPECT_EQ(p->has_Images(), S_OK);
    EXPECT_EQ(p->check_State(1), E_FAIL);
    CPerson copy(*p);
    EXPECT_EQ(copy.has_Images(), S_OK);
}

// The person's picture face is the reverse of has_Images; a file that cannot be read has no size.
TEST_F(PersonTest, PictureFaceShowsTheFirstPicture) {
    CPerson* p = person(1);
    ComPtr<IDisplayImage> picture;
    // The face is fetched before a path is set and used again afterwards, so it has to look at the
    // person's current pictures on each call.
    ASSERT_EQ(p->QueryInterface(IID_PPV_ARGS(&picture)), S_OK);
    EXPECT_EQ(picture->is_Empty(), S_OK);
    BSTR path = nullptr;
    EXPECT_EQ(picture->get_Path(&path), E_FAIL);

    // The path and the file name are the person's own texts: nothing for the caller to free.
    p->extra()->get_Pictures().set_PrimaryPath(u"/nowhere/bild.jpg");
    EXPECT_EQ(picture->is_Empty(), E_FAIL);
    ASSERT_EQ(picture->get_Path(&path), S_OK);
    EXPECT_EQ(text::view(path), u"/nowhere/bild.jpg");
    ASSERT_EQ(picture->get_FileName(&path), S_OK);
    // The pointers are compared, not the texts: get_FileName gives the stored path itself, folders
    // included.
    EXPECT_EQ(path, p->extra()->get_Pictures().get_PrimaryPath());
    // Both start at 1 to show that a failing get_Size still sets them to 0.
    int width = 1, height = 1;
    EXPECT_EQ(picture->get_Size(&width, &height), E_FAIL);
    EXPECT_EQ(width, 0);
    EXPECT_EQ(height, 0);
    RECT bounds{0, 0, 10, 10};
    EXPECT_EQ(picture->draw(nullptr, &bounds), E_FAIL);
    EXPECT_EQ(picture->release_Image(), S_OK);
}

TEST_F(PersonTest, ReligionNoteAndRefNumber) {
    CPerson* p = person(1);
    // The index is looked up by code, so the test does not depend on the order of the religion
    // table. The assertion stops the test if the lookup gives 0 or less.
    const LONG index = find_ReligionCode(u"RK");
    ASSERT_GT(index, 0);
    p->put_Religion(index);
    const char16_t* text = nullptr;
    ASSERT_EQ(p->get_ReligionText(&text), S_OK);
    EXPECT_EQ(text_Of(text), text_Of(get_ReligionName(index)));

    p->put_NoteText(u"Notiz");
    EXPECT_EQ(p->has_Note(), S_OK);
    EXPECT_EQ(p->check_State(1), E_FAIL);
    // The note object works on the person's own record and holds the tree.
    const ULONG refs = tree_Refs();
    ComPtr<INote> note;
    ASSERT_EQ(p->get_Note(&note), S_OK);
    EXPECT_EQ(tree_Refs(), refs + 1);
    ComPtr<IText> noteText;
    ASSERT_EQ(note.As(&noteText), S_OK);
    ASSERT_EQ(noteText->get_Text(&text), S_OK);
    EXPECT_EQ(text_Of(text), u"Notiz");
    // Writing through the note's text face changes the person's record at once; no separate save
    // is needed.
    ASSERT_EQ(noteText->put_Text(u"Neu"), S_OK);
    EXPECT_EQ(text_Of(p->details().note.get_Text()), u"Neu");
    // Null clears the note, even while a note object for it is still held.
    p->put_NoteText(nullptr);
    EXPECT_EQ(p->has_Note(), S_FALSE);
}

TEST_F(PersonTest, ParentsChildrenAndFamilies) {
    CPerson* father = person(1, 1);
    CPerson* mother = person(2, 2);
    CPerson* second = person(3, 2);
    // The partners are passed with the woman first. Both families share the father, so his
    // children come from two families.
    CFamily* first = tree_.new_Family(mother, father);
    CFamily* other = tree_.new_Family(second, father);
    ASSERT_TRUE(first && other);
    // 12 goes in before 11, although 11 is expected first below: the family's own order decides,
    // not the order of insertion.
    for (LONG id : {12, 11})
        first->insert_Child(person(id));
    other->insert_Child(person(10));
    CPerson* child = tree_.find_PersonById(11);

    // A parent family needs both partners. With the father alone there is no match, although he
    // has two families.
    child->set_Parents(father, nullptr);
    ComPtr<IFamily> family;
    EXPECT_EQ(child->get_ParentFamily(&family), E_FAIL) << "only a father";
    child->set_Parents(father, mother);
    ASSERT_EQ(child->get_ParentFamily(&family), S_OK);
    EXPECT_EQ(family.Get(), static_cast<IFamily*>(first));

    // In family order (by the other partner's id), within a family by the family's child order.
    ComPtr<IObjectCollection> children;
    ASSERT_EQ(father->get_Children(&children), S_OK);
    LONG count = 0;
    children->get_Count(&count);
    std::vector<LONG> ids;
    // The collection counts from 1, so the last valid index is the count itself.
    for (LONG i = 1; i <= count; ++i) {
        ComPtr<IUnknown> item;
        ASSERT_EQ(children->get_Item(i, &item), S_OK);
        ComPtr<IPerson> p;
        ASSERT_EQ(item.As(&p), S_OK);
        LONG id = 0;
        p->get_Id(&id);
        ids.push_back(id);
    }
    // The family with partner 2 comes before the one with partner 3, which gives 11 and 12, then
    // 10. Sorting all children by id would have put 10 first.
    EXPECT_EQ(ids, (std::vector<LONG>{11, 12, 10}));

    ComPtr<IFamilyManager> manager;
    ASSERT_EQ(father->get_FamilySource(&manager), S_OK);
    ComPtr<IItemCollection> families;
    ASSERT_EQ(manager->get_Families(&families), S_OK);
}

// Every face a person hands out holds the tree, which owns the person.
TEST_F(PersonTest, HandedOutFacesHoldTheTree) {
    CPerson* p = person(1, 1);
    tree_.new_Family(person(2, 2), p);
    // Read after the family is made, so that only the faces fetched below change the count.
    const ULONG refs = tree_Refs();

    ComPtr<IConfigurable> one, two;
    ASSERT_EQ(p->QueryInterface(IID_PPV_ARGS(&one)), S_OK);
    ASSERT_EQ(p->QueryInterface(IID_PPV_ARGS(&two)), S_OK);
    EXPECT_NE(one.Get(), two.Get()) << "each query makes a new tear-off";
    EXPECT_FALSE(one->load_Settings(nullptr));
    EXPECT_EQ(tree_Refs(), refs + 2);

    ComPtr<IItemCollection> families;
    ComPtr<IObjectCollection> children;
    ComPtr<IAddressSet> addresses;
    ComPtr<ISourceOwner> citations;
    ASSERT_EQ(p->get_Families(&families), S_OK);
    ASSERT_EQ(p->get_Children(&children), S_OK);
    ASSERT_EQ(p->get_Address(&addresses), S_OK);
    ASSERT_EQ(p->QueryInterface(IID_PPV_ARGS(&citations)), S_OK);
    // Two tear-offs, the families, the children, the addresses and the citations: six faces, one
    // reference each.
    EXPECT_EQ(tree_Refs(), refs + 6);

    // The faces still work after the caller has let the tree go.
    face_ = nullptr;
    LONG count = 0;
    EXPECT_EQ(families->get_Count(&count), S_OK);
    EXPECT_EQ(count, 1);
    ComPtr<ISourceable> sources, again;
    ASSERT_EQ(citations->get_Sources(&sources), S_OK);
    ASSERT_EQ(p->get_Sources(&again), S_OK);
    // Both ways lead to the same sources object, so a change made through one is seen through the
    // other.
    EXPECT_EQ(sources.Get(), again.Get()) << "made once";
}

}  // namespace
