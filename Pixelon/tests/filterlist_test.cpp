// File-filter lists: static tables, the combiner of several lists and the list that enumerates each filter
// once.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Pixelon/filters/FilterListCombiner.h"
#include "Pixelon/filters/StaticFileFilters.h"
#include "Pixelon/filters/UniqueFilterList.h"
#include "general/IGeneral.h"
#include "platform/com/guid.h"
#include "platform/text/text.h"

namespace {

constexpr GUID JPEG = com::make_guid("B96B3CAE-0728-11D3-9D7B-0000F81EF32E");
constexpr GUID PNG = com::make_guid("B96B3CAF-0728-11D3-9D7B-0000F81EF32E");

struct Entry {
    std::u16string key, name;
    GUID format;
};

// Makes a new object for each entry, so two equal entries become two separate objects. The tests
// of the unique list therefore depend on a comparison of contents, not of pointers.
ComPtr<IFileFilters> list_Of(const std::vector<Entry>& entries) {
    std::vector<ComPtr<IFilterInfo>> items;
    for (const Entry& e : entries)
        items.push_back(com::make_object<pixelon::CFilterEntry>(e.key, e.name, e.format));
    return com::make_object<pixelon::CFilterEntryList>(std::move(items));
}

// The entries differ in the key alone: count 2 with prefix a gives *.a0 and *.a1, both with the
// same name and format.
std::vector<Entry> numbered(int count, const std::u16string& prefix) {
    std::vector<Entry> out;
    for (int i = 0; i < count; ++i)
        out.push_back({u"*." + prefix + text::widen(std::to_string(i)), u"Format", PNG});
    return out;
}

ComPtr<IEnumFilterInfo> enum_Of(IFileFilters* filters) {
    ComPtr<IFilterInfoList> list;
    // EXPECT rather than ASSERT, because a failing ASSERT returns without a value and so cannot
    // stand in a function that returns something.
    EXPECT_EQ(filters->get_Filters(&list), S_OK);
    ComPtr<IEnumFilterInfo> e;
    EXPECT_EQ(list->get_Enum(&e), S_OK);
    return e;
}

// The keys of one Next call and its result.
struct Fetched {
    HRESULT result;
    std::vector<std::u16string> keys;
};

// Turns one Next call into plain strings that can be compared. Next hands out a reference with
// each item and the raw array does not give it back, so each item is released here, after its key
// has been copied.
Fetched next(IEnumFilterInfo* e, ULONG count) {
    std::vector<IFilterInfo*> items(count);
    // Starts above any count the tests ask for; the loop below relies on Next storing the real
    // number, also when it delivers fewer items than requested.
    ULONG fetched = 99;
    Fetched out{e->Next(count, items.data(), &fetched), {}};
    for (ULONG i = 0; i < fetched; ++i) {
        const char16_t* key = nullptr;
        items[i]->get_Key(&key);
        out.keys.emplace_back(key);
        items[i]->Release();
    }
    return out;
}

using Keys = std::vector<std::u16string>;

TEST(FilterListCombiner, NextFillsAcrossListsThenReportsTheShortFetch) {
    ComPtr<IFileFiltersManager> combiner;
    ASSERT_EQ(CreateFileFilterManager(&combiner), S_OK);
    ASSERT_EQ(combiner->add_Filters(list_Of(numbered(2, u"a")).Get()), S_OK);
    ASSERT_EQ(combiner->add_Filters(list_Of(numbered(3, u"b")).Get()), S_OK);
    ComPtr<IEnumFilterInfo> e = enum_Of(combiner.Get());

    // Four of the five entries: a0 and a1 use up the first list and b0 and b1 come from the
    // second. The request is met in full, hence S_OK although a list ended on the way.
    Fetched first = next(e.Get(), 4);
    EXPECT_EQ(first.result, S_OK);
    EXPECT_EQ(first.keys, (Keys{u"*.a0", u"*.a1", u"*.b0", u"*.b1"}));
    ComPtr<IEnumFilterInfo> clone;
    ASSERT_EQ(e->Clone(&clone), S_OK);
    // The clone was taken at position 4. Reading b2 through the original must not move the clone,
    // which then delivers b2 itself; one item for a request of four gives S_FALSE.
    for (IEnumFilterInfo* each : {e.Get(), clone.Get()}) {
        Fetched second = next(each, 4);
        EXPECT_EQ(second.result, S_FALSE);
        EXPECT_EQ(second.keys, Keys{u"*.b2"});
    }
    EXPECT_EQ(e->Skip(1), E_NOTIMPL);
    ASSERT_EQ(e->Reset(), S_OK);
    EXPECT_EQ(next(e.Get(), 1).keys, Keys{u"*.a0"});
}

TEST(FilterListCombiner, CountsAndIndexesAcrossLists) {
    ComPtr<IFileFiltersManager> combiner;
    ASSERT_EQ(CreateFileFilterManager(&combiner), S_OK);
    ComPtr<IFilterInfoList> list;
    ASSERT_EQ(combiner->get_Filters(&list), S_OK);
    // Starts at -1 so that the expected 0 must have been written by the call.
    int count = -1;
    EXPECT_EQ(list->get_Count(&count), S_OK);
    EXPECT_EQ(count, 0);
    ComPtr<IFilterInfo> item;
    // Item numbers start at 1, so in an empty list even the first number is out of range.
    EXPECT_EQ(list->get_Item(1, &item), E_FAIL);

    ComPtr<IFileFilters> twice = list_Of(numbered(2, u"a"));
    ASSERT_EQ(combiner->add_Filters(twice.Get()), S_OK);
    // Adding the same list object again is accepted and its entries count twice; the combiner does
    // not remove duplicates. Item 3 is then the first entry of the second addition, since 3 - 2 =
    // 1.
    ASSERT_EQ(combiner->add_Filters(twice.Get()), S_OK);
    // The list is fetched again after the additions, so the test does not depend on whether one
    // fetched earlier would follow them.
    ASSERT_EQ(combiner->get_Filters(&list), S_OK);
    EXPECT_EQ(list->get_Count(&count), S_OK);
    EXPECT_EQ(count, 4);
    const std::pair<int, const char16_t*> items[] = {{1, u"*.a0"}, {2, u"*.a1"}, {3, u"*.a0"}, {4, u"*.a1"}};
    for (const auto& [index, key] : items) {
        ASSERT_EQ(list->get_Item(index, &item), S_OK);
        const char16_t* got = nullptr;
        item->get_Key(&got);
        EXPECT_EQ(std::u16string(got), key) << index;
    }
    EXPECT_EQ(list->get_Item(0, &item), E_FAIL);
    EXPECT_EQ(list->get_Item(5, &item), E_FAIL);
    EXPECT_EQ(combiner->add_Filters(nullptr), E_INVALIDARG);
}

// Two entries are equal when key and name match without regard to case and the format is the same;
// a difference in name or format alone keeps both. The first spelling is the one delivered.
// get_Count does not take part in this and reports 2 in each case, so it must not be used to
// predict how many items the enumerator gives.
TEST(UniqueFilterList, DeliversEqualEntriesOnceWhileCountingThemAll) {
    const Entry jpeg{u"*.jpeg;*.jpg", u"JPEG File Interchange Format", JPEG};
    struct Case {
        const char* what;
        std::vector<Entry> entries;
        Keys delivered;
    };
    const Case cases[] = {
        {"the same entry twice", {jpeg, jpeg}, {u"*.jpeg;*.jpg"}},
        {"keys differing in case",
         {jpeg, {u"*.JPEG;*.JPG", u"jpeg file interchange format", JPEG}},
         {u"*.jpeg;*.jpg"}},
        {"another format",
         {jpeg, {u"*.jpeg;*.jpg", u"JPEG File Interchange Format", PNG}},
         {u"*.jpeg;*.jpg", u"*.jpeg;*.jpg"}},
        {"another name", {jpeg, {u"*.jpeg;*.jpg", u"JPEG", JPEG}}, {u"*.jpeg;*.jpg", u"*.jpeg;*.jpg"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ComPtr<IFileFilters> unique;
        ASSERT_EQ(CreateUniqueFileFilters(&unique, list_Of(c.entries).Get()), S_OK);
        ComPtr<IFilterInfoList> list;
        ASSERT_EQ(unique->get_Filters(&list), S_OK);
        int count = 0;
        EXPECT_EQ(list->get_Count(&count), S_OK);
        EXPECT_EQ(count, 2);
        ComPtr<IEnumFilterInfo> e = enum_Of(unique.Get());
        EXPECT_EQ(next(e.Get(), 5).keys, c.delivered);
        // Reset does not make the enumerator forget what it has delivered: the second pass meets
        // the same entries, drops them all and ends with S_FALSE and no items.
        ASSERT_EQ(e->Reset(), S_OK);
        Fetched again = next(e.Get(), 5);
        EXPECT_EQ(again.result, S_FALSE);
        EXPECT_TRUE(again.keys.empty());
    }
}

TEST(UniqueFilterList, RefillsAcrossTheSourceAndClonesKeepTheirPlace) {
    std::vector<Entry> entries = numbered(30, u"x");
    // The source is now x0 to x11, a second x3, then x12 to x29: 31 entries, 30 of them different.
    entries.insert(entries.begin() + 12, entries[3]);
    ComPtr<IFileFilters> unique;
    ASSERT_EQ(CreateUniqueFileFilters(&unique, list_Of(entries).Get()), S_OK);
    ComPtr<IEnumFilterInfo> e = enum_Of(unique.Get());
    // Twenty unique items take 21 source entries: twelve up to x11, the repeated x3, which is
    // dropped, and eight more up to x19. Next must go on reading after a drop instead of returning
    // 19.
    Fetched first = next(e.Get(), 20);
    EXPECT_EQ(first.result, S_OK);
    ASSERT_EQ(first.keys.size(), 20u);
    EXPECT_EQ(first.keys[19], u"*.x19");
    ComPtr<IEnumFilterInfo> clone;
    ASSERT_EQ(e->Clone(&clone), S_OK);
    // Both readers get x20 to x29. If they shared one record of delivered entries, the second
    // would get nothing, because the first has just taken these ten.
    for (IEnumFilterInfo* each : {e.Get(), clone.Get()}) {
        Fetched rest = next(each, 20);
        EXPECT_EQ(rest.result, S_FALSE);
        ASSERT_EQ(rest.keys.size(), 10u);
        EXPECT_EQ(rest.keys.front(), u"*.x20");
    }
    EXPECT_EQ(e->Skip(1), E_NOTIMPL);
    // A pointer that is not null, and is not dereferenced, shows that the failing call clears its
    // output.
    IFileFilters* none = reinterpret_cast<IFileFilters*>(1);
    EXPECT_EQ(CreateUniqueFileFilters(&none, nullptr), E_INVALIDARG);
    EXPECT_EQ(none, nullptr);
}

TEST(StaticFileFilters, ListsTheTableUpToTheEndRow) {
    // The row of zero and null pointers ends the table and is not an entry itself, so the count is
    // 2.
    const CFileFilter table[] = {{7, u"*.png", &PNG}, {8, u"*.jpg;*.jpeg", &JPEG}, {0, nullptr, nullptr}};
    ComPtr<IFileFilters> filters;
    ASSERT_EQ(CreateStaticFileFilters(&filters, table), S_OK);
    ComPtr<IFilterInfoList> list;
    ASSERT_EQ(filters->get_Filters(&list), S_OK);
    int count = 0;
    EXPECT_EQ(list->get_Count(&count), S_OK);
    EXPECT_EQ(count, 2);
    ComPtr<IFilterInfo> item;
    ASSERT_EQ(list->get_Item(2, &item), S_OK);
    const char16_t *key = nullptr, *name = nullptr;
    item->get_Key(&key);
    item->get_Name(&name);
    EXPECT_EQ(std::u16string(key), u"*.jpg;*.jpeg");
    EXPECT_NE(std::u16string(name), u"");
    // An entry reports its format as its class id, through IPersist.
    ComPtr<IPersist> persist;
    ASSERT_EQ(item->QueryInterface(IID_PPV_ARGS(&persist)), S_OK);
    CLSID format{};
    persist->GetClassID(&format);
    EXPECT_EQ(format, JPEG);
    EXPECT_EQ(CreateStaticFileFilters(&filters, nullptr), E_INVALIDARG);
}

// The messages library keeps its texts as message tables: a row's name is its message in the chosen language,
// and only a number without any text shows as the number.
TEST(StaticFileFilters, NamesComeFromTheMessagesOfTheChosenLanguage) {
    IGeneral* general = NewGeneral();
    const std::u16string messages = text::from_Utf8(TAV_MESSAGES_MODULE);
    const CFileFilter table[] = {
        {4425, u"*.emf", &PNG}, {4435, u"*.pdf", &JPEG}, {59999, u"*.x", &PNG}, {0, nullptr, nullptr}};
    // Builds a new list on each call, so the result is right whether names are looked up on
    // creation or in get_Name. A row without a name is left out, which makes the comparison with
    // three names fail.
    auto names = [&] {
        std::vector<std::u16string> found;
        ComPtr<IFileFilters> filters;
        ComPtr<IFilterInfoList> list;
        EXPECT_EQ(CreateStaticFileFilters(&filters, table), S_OK);
        EXPECT_EQ(filters->get_Filters(&list), S_OK);
        for (int i = 1; i <= 3; ++i) {
            ComPtr<IFilterInfo> item;
            const char16_t* name = nullptr;
            if (SUCCEEDED(list->get_Item(i, &item)) && SUCCEEDED(item->get_Name(&name)) && name)
                found.emplace_back(name);
        }
        return found;
    };
    // The filter lists are not given the general object, so the chosen language reaches them
    // through shared state; that is why the test sets it again at the end. Number 59999 has no
    // text and comes back as its own digits.
    ASSERT_TRUE(general->set_Language(0x07, messages.c_str()));
    EXPECT_EQ(names(), (std::vector<std::u16string>{u"Erweiterte Metadatei", u"PDF-Dokument", u"59999"}));
    ASSERT_TRUE(general->set_Language(0x09, messages.c_str()));
    EXPECT_EQ(names()[0], u"Enhanced metafile");
    general->set_Language(0x07, nullptr);
    general->release();
}

}  // namespace
