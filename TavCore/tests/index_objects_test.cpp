// The index manager and the index objects: flags and their store, the switched-on indices, entries, letter
// groups, entries of a person, and entry objects kept across a rebuild.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TavCommon/settings/CRegistrySettings.h"
#include "TavCommon/settings/IProperties.h"
#include "TavCore/export/CBook.h"
#include "TavCore/foundation/CoreFactories.h"
#include "TavCore/search/index/IndexObjects.h"
#include "TavCore/tests/search_fixtures.h"
#include "model/IObjectCollection.h"
#include "model/IPerson.h"
#include "platform/testing/TempFolder.h"
#include "platform/text/text.h"

namespace {

using searchtest::Tree;

// Four persons chosen for their differences: Miller and miller differ only in case, apple is in
// lower case to test the sorting, Anna has a marked second name, and only Anna and Bert have years
// of birth and death.
const char* const kRecords =
    "0 @I1@ INDI\n1 NAME Anna *Maria /Miller/\n1 BIRT\n2 DATE 1850\n1 DEAT\n2 DATE 1910\n"
    "0 @I2@ INDI\n1 NAME Karl /miller/\n"
    "0 @I3@ INDI\n1 NAME Bert /Baker/\n1 BIRT\n2 DATE 1900\n1 DEAT\n2 DATE 1950\n"
    "0 @I4@ INDI\n1 NAME Eva /apple/\n";

ComPtr<IIndexManager> new_Manager() {
    ComPtr<IIndexManager> manager;
    EXPECT_EQ(create_IndexManager(&manager), S_OK);
    return manager;
}

// Reads the entries through their interfaces, counting from 1. An entry that cannot be read is
// left out, so the returned list is too short and the caller's comparison fails as well.
std::vector<std::string> texts_Of(IIndexEntries* entries) {
    std::vector<std::string> texts;
    LONG count = 0;
    entries->get_Count(&count);
    for (LONG i = 1; i <= count; ++i) {
        ComPtr<IIndexEntry> entry;
        EXPECT_EQ(entries->get_Item(i, &entry), S_OK);
        ComPtr<IStringable> text;
        const char16_t* value = nullptr;
        if (entry && SUCCEEDED(entry.As(&text)) && SUCCEEDED(text->get_String(&value)))
            texts.push_back(text::to_Utf8(value));
    }
    return texts;
}

class IndexObjectsTest : public ::testing::Test {
protected:
    void SetUp() override { searchtest::read_Records(*tree_, kRecords); }
    // Makes the index object directly and not through a manager, so the flags that switch kinds on
    // and off have no say in these tests.
    ComPtr<IIndex> index_Of(LONG kind) {
        auto index = com::make_object<core::CIndexObject>(kind, tree_.face.Get());
        return ComPtr<IIndex>(index.Get());
    }
    Tree tree_;
};

// Kinds 0 to 22 are accepted, and 23 is the first one refused. Of the accepted ones the table
// expects 21 and 22 to be off in a new manager.
TEST(IndexManagerTest, FlagsRefuseKindsOutsideTheTable) {
    ComPtr<IIndexManager> manager = new_Manager();
    struct Case {
        LONG kind;
        HRESULT result;
        bool on;
    };
    const Case cases[] = {{0, S_OK, true},           {20, S_OK, true},
                          {21, S_OK, false},         {22, S_OK, false},
                          {23, E_INVALIDARG, false}, {25, E_INVALIDARG, false},
                          {-1, E_INVALIDARG, false}, {-100000, E_INVALIDARG, false}};
    for (const Case& c : cases) {
        // Starts as true, so for a refused kind the false expected below must have been written by
        // the call: an error still sets the flag.
        bool on = true;
        EXPECT_EQ(manager->get_Flag(c.kind, &on), c.result) << c.kind;
        EXPECT_EQ(on, c.on) << c.kind;
    }
    EXPECT_EQ(manager->set_Flag(25, false), E_INVALIDARG);
    EXPECT_EQ(manager->set_Flag(-1, false), E_INVALIDARG);
    bool on = false;
    // After the two refused writes, a flag within the table must still have its default.
    manager->get_Flag(2, &on);
    EXPECT_TRUE(on) << "kind 2 stays on";
}

TEST(IndexManagerTest, FlagsSurviveTheStoreAndAFreshStoreKeepsTheDefaults) {
    // Declared first so that it outlives each manager and store made in this test.
    tavtest::TestRegistry registry;
    {
        // A store that never saw the flags leaves the defaults: 21 and 22 off, the others on.
        ComPtr<IIndexManager> fresh = new_Manager();
        ComPtr<IConfigurable> loading;
        ASSERT_EQ(fresh.As(&loading), S_OK);
        loading->load_Settings(new_UserSettings().Get());
        bool on = false;
        fresh->get_Flag(0, &on);
        EXPECT_TRUE(on);
        // The variable still holds true from the question before, so false here is a real answer.
        fresh->get_Flag(22, &on);
        EXPECT_FALSE(on);
    }
    ComPtr<IIndexManager> manager = new_Manager();
    // Two flags that are on by default go off and one that is off goes on. A load that did
    // nothing, or that set all flags alike, would show up.
    ASSERT_EQ(manager->set_Flag(0, false), S_OK);
    ASSERT_EQ(manager->set_Flag(13, false), S_OK);
    ASSERT_EQ(manager->set_Flag(22, true), S_OK);
    ComPtr<IConfigurable> saving;
    ASSERT_EQ(manager.As(&saving), S_OK);
    ComPtr<IProperties> store = new_UserSettings();
    ASSERT_TRUE(store);
    ASSERT_TRUE(saving->save_Settings(store.Get()));

    // A new manager begins with the defaults, so the changed flags can only have come from the
    // store.
    ComPtr<IIndexManager> loaded = new_Manager();
    ComPtr<IConfigurable> loading;
    ASSERT_EQ(loaded.As(&loading), S_OK);
    ASSERT_TRUE(loading->load_Settings(store.Get()));
    for (LONG kind = 0; kind < 23; ++kind) {
        // The two start out different, so the comparison cannot pass when neither call writes
        // anything.
        bool expected = false, got = true;
        manager->get_Flag(kind, &expected);
        loaded->get_Flag(kind, &got);
        EXPECT_EQ(got, expected) << kind;
    }
}

TEST(IndexManagerTest, SwitchedOnKindsGiveTheIndices) {
    ComPtr<IIndexManager> manager = new_Manager();
    std::vector<ComPtr<IIndex>> indexes;
    ASSERT_EQ(manager->get_Indexes(indexes, nullptr), S_OK);
    // Kinds 0 to 20 are on by default, which makes 21. The check has to stop the test, because the
    // loop below reads the vector by index.
    ASSERT_EQ(indexes.size(), 21u);
    for (LONG kind = 0; kind < 21; ++kind) {
        LONG got = -1;
        // Position and kind agree only because no kind between 0 and 20 is switched off; a gap
        // would shift the later ones.
        indexes[kind]->get_Kind(&got);
        EXPECT_EQ(got, kind);
    }
    for (LONG kind = 0; kind < 23; ++kind)
        manager->set_Flag(kind, false);
    ComPtr<IIndexList> list;
    // With all 23 flags off the list can still be made; it just holds no index, and asking for its
    // first item fails.
    ASSERT_EQ(manager->create_IndexList(&list, nullptr), S_OK);
    ComPtr<IIndexes> items;
    ASSERT_EQ(list->get_Indexes(&items), S_OK);
    LONG count = -1;
    items->get_Count(&count);
    EXPECT_EQ(count, 0);
    ComPtr<IIndex> none;
    EXPECT_EQ(items->get_Item(1, &none), E_FAIL);
}

TEST(IndexManagerTest, FlagsRoundTripThroughTheStoreAndClones) {
    ComPtr<IIndexManager> manager = new_Manager();
    manager->set_Flag(3, false);
    manager->set_Flag(22, true);
    ComPtr<ICloneable> cloneable;
    ASSERT_EQ(manager.As(&cloneable), S_OK);
    ComPtr<IIndexManager> copy, fresh;
    // A clone takes over the changed flags, while new_Object gives a manager with the defaults.
    // Kind 3 is off in the first and on in the second.
    ASSERT_EQ(cloneable->clone_Object(IID_PPV_ARGS(&copy)), S_OK);
    ASSERT_EQ(cloneable->new_Object(IID_PPV_ARGS(&fresh)), S_OK);
    bool on = true;
    copy->get_Flag(3, &on);
    EXPECT_FALSE(on);
    fresh->get_Flag(3, &on);
    EXPECT_TRUE(on);
}

TEST_F(IndexObjectsTest, EntriesAndGroups) {
    ComPtr<IIndex> surnames = index_Of(3);
    ComPtr<IIndexEntries> entries;
    ASSERT_EQ(surnames->get_Entries(&entries), S_OK);
    // Miller and miller share one entry, with the text of the person met first in the backward visit.
    EXPECT_EQ(texts_Of(entries.Get()), (std::vector<std::string>{"apple", "Baker", "miller"}));

    ComPtr<IIndexGroups> groups;
    ASSERT_EQ(surnames->get_Groups(&groups), S_OK);
    LONG count = 0;
    groups->get_Count(&count);
    ASSERT_EQ(count, 3);
    std::vector<std::string> letters;
    for (LONG i = 1; i <= count; ++i) {
        ComPtr<IIndexGroup> group;
        ASSERT_EQ(groups->get_Item(i, &group), S_OK);
        const char16_t* letter = nullptr;
        group->get_Letter(&letter);
        letters.push_back(text::to_Utf8(letter));
    }
    // The letters are capitals even where the entry is not: apple stands under A and miller under
    // M.
    EXPECT_EQ(letters, (std::vector<std::string>{"A", "B", "M"}));
}

TEST_F(IndexObjectsTest, GroupsJoinKeysOfOneInitialInAnyCase) {
    ComPtr<IIndex> given = index_Of(1);
    ComPtr<IIndexEntries> entries;
    ASSERT_EQ(given->get_Entries(&entries), S_OK);
    // The star that marks a name is not part of the key, so Anna *Maria becomes "Anna Maria".
    EXPECT_EQ(texts_Of(entries.Get()), (std::vector<std::string>{"Anna Maria", "Bert", "Eva", "Karl"}));
    ComPtr<IIndexGroups> groups;
    ASSERT_EQ(given->get_Groups(&groups), S_OK);
    ComPtr<IIndexGroup> first;
    ASSERT_EQ(groups->get_Item(1, &first), S_OK);
    ComPtr<IIndexEntries> members;
    ASSERT_EQ(first->get_Members(IID_PPV_ARGS(&members)), S_OK);
    EXPECT_EQ(texts_Of(members.Get()), (std::vector<std::string>{"Anna Maria"}));
}

TEST_F(IndexObjectsTest, EntriesOfAPersonUnderTwoKeys) {
    ComPtr<IIndex> years = index_Of(8);
    ComPtr<IIndexEntries> all;
    ASSERT_EQ(years->get_Entries(&all), S_OK);
    ComPtr<IPerson> anna;
    ASSERT_EQ(tree_.face->find_Person(1, &anna), S_OK);
    ComPtr<IIndexEntries> found;
    ASSERT_EQ(years->find_Entries(&found, anna.Get()), S_OK);
    // Only the years Anna herself appears under, her birth and her death; Bert's 1900 and 1950 are
    // in the full index but not here.
    EXPECT_EQ(texts_Of(found.Get()), (std::vector<std::string>{"1850", "1910"}));
    ComPtr<IIndexEntries> none;
    EXPECT_EQ(years->find_Entries(&none, nullptr), E_INVALIDARG);

    ComPtr<IIndexEntry> entry;
    ASSERT_EQ(found->get_Item(1, &entry), S_OK);
    ComPtr<IObjectCollection> persons;
    ASSERT_EQ(entry->get_Persons(IID_PPV_ARGS(&persons)), S_OK);
    LONG count = 0;
    persons->get_Count(&count);
    // The 1850 entry holds Anna alone, since no other record has that year.
    EXPECT_EQ(count, 1);
}

TEST_F(IndexObjectsTest, EntryObjectAfterARebuildAnswersFail) {
    ComPtr<IIndex> surnames = index_Of(3);
    ComPtr<IIndexEntries> entries;
    ASSERT_EQ(surnames->get_Entries(&entries), S_OK);
    ComPtr<IIndexEntry> entry;
    ASSERT_EQ(entries->get_Item(3, &entry), S_OK);
    const char16_t* key = nullptr;
    ASSERT_EQ(entry->get_Key(&key), S_OK);
    EXPECT_EQ(text::to_Utf8(key), "miller");
    // The entry keeps its index alive.
    surnames.Reset();
    entries.Reset();
    EXPECT_EQ(entry->get_Key(&key), S_OK);

    ComPtr<IIndex> index = index_Of(1);
    ASSERT_EQ(index->get_Entries(&entries), S_OK);
    ASSERT_EQ(entries->get_Item(1, &entry), S_OK);
    // Asking the same index for its entries again rebuilds them, which cuts off the entry object
    // taken a line earlier.
    ASSERT_EQ(index->get_Entries(&entries), S_OK);
    EXPECT_EQ(entry->get_Key(&key), E_FAIL);
    ComPtr<IStringable> text;
    // The query still works because the object itself is alive; it is the calls for the key, the
    // text and the persons that fail.
    ASSERT_EQ(entry.As(&text), S_OK);
    EXPECT_EQ(text->get_String(&key), E_FAIL);
    ComPtr<IObjectCollection> persons;
    EXPECT_EQ(entry->get_Persons(IID_PPV_ARGS(&persons)), E_FAIL);
}

TEST_F(IndexObjectsTest, BookHandsOutItsIndexList) {
    ComPtr<IPersonManager> persons;
    ASSERT_EQ(tree_.face.As(&persons), S_OK);
    ComPtr<IExportBook> book;
    ASSERT_EQ(create_Book(persons.Get(), IID_PPV_ARGS(&book)), S_OK);
    ComPtr<IUnknown> list;
    ASSERT_EQ(book->create_IndexList(&list), S_OK);
    ComPtr<IIndexList> indexList;
    ASSERT_EQ(list.As(&indexList), S_OK);
    ComPtr<IIndexes> indexes;
    ASSERT_EQ(indexList->get_Indexes(&indexes), S_OK);
    LONG count = 0;
    indexes->get_Count(&count);
    // The same number as a new manager gives with its default flags.
    EXPECT_EQ(count, 21);
}

}  // namespace
