// Feature lists and the feature catalog: interning, lookup, renames, the lists of a catalog, their events and
// the catalog the tree aggregates.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "TavCore/record/features/CFeatureCatalog.h"
#include "TavCore/record/features/FeatureTable.h"
#include "TavCore/record/values/CTextValue.h"
#include "TavCore/tests/tree_fixtures.h"
#include "model/IEnumFeatureLists.h"
#include "model/IEnumFeatures.h"
#include "model/IFeatureCollection.h"
#include "model/IFeatureListCollection.h"
#include "platform/com/EnumCursor.h"
#include "platform/testing/TempFolder.h"

using namespace coretest;

namespace {

// A null feature, a failed get_Text and a null text fold into "(none)", so a lookup that found
// nothing can be compared like any other text. The empty feature gives "" and stays distinct from
// it.
std::u16string text_Of(IFeature* feature) {
    const char16_t* text = nullptr;
    return feature && SUCCEEDED(feature->get_Text(&text)) && text ? text : u"(none)";
}

// The texts of a list's features, walked through its enumerator.
std::vector<std::u16string> texts_Of(IFeatureList* list) {
    ComPtr<IFeatureCollection> features;
    // EXPECT and not ASSERT in the helpers that return a value: a failing ASSERT leaves with a
    // bare return, which compiles in void functions only.
    EXPECT_EQ(list->get_Features(&features), S_OK);
    std::vector<std::u16string> texts;
    for (com::CursorOf<IFeatureCollection> cursor(features.Get()); !cursor.at_End(); cursor.advance())
        texts.push_back(text_Of(cursor.get()));
    return texts;
}

// The null first argument makes a catalog that stands alone, without a tree around it; such a
// catalog names itself as its parent.
ComPtr<IFeatureCatalog> new_Catalog() {
    ComPtr<IUnknown> unknown;
    EXPECT_EQ(core::new_FeatureCatalog(nullptr, &unknown), S_OK);
    ComPtr<IFeatureCatalog> catalog;
    EXPECT_EQ(unknown->QueryInterface(IID_PPV_ARGS(&catalog)), S_OK);
    return catalog;
}

// Asking makes the list when the catalog has none of that kind yet, and later calls get the same
// one. A call is therefore no pure read: the list then shows up in get_Lists.
ComPtr<IFeatureList> list_Of(IFeatureCatalog* catalog, LONG kind) {
    ComPtr<IFeatureList> list;
    EXPECT_EQ(catalog->get_List(kind, &list), S_OK);
    return list;
}

// get_Feature interns: a text the list lacks is filed by the call. Tests that must leave the list
// as it is ask find_Feature instead.
ComPtr<IFeature> feature_Of(IFeatureList* list, const char16_t* text) {
    ComPtr<IFeature> feature;
    EXPECT_EQ(list->get_Feature(text, &feature), S_OK);
    return feature;
}

// Records what it hears as "changed <first text> <source>" or "reset <source>".
class CFeatureListener final : public com::ComObject<IFeatureEvents> {
public:
    // The feature travels as an integer in both arguments. Its text is read while the event runs,
    // so "changed Bonn" for a rename to Bonn also proves that the new text was in place before the
    // listeners heard of it.
    HRESULT OnFeatureChanged(LONG_PTR first, LONG_PTR second, IUnknown* source) override {
        EXPECT_EQ(first, second);
        heard.push_back(u"changed " + text_Of(reinterpret_cast<IFeature*>(first)));
        sources.push_back(source);
        return S_OK;
    }
    HRESULT OnFeaturesReset(IUnknown* source) override {
        heard.push_back(u"reset");
        sources.push_back(source);
        return S_OK;
    }
    std::vector<std::u16string> heard;
    // Runs parallel to heard, one source per event. The pointers hold no reference, so a test
    // compares them while it still holds the list they came from.
    std::vector<IUnknown*> sources;
};

// Starts each test with a list of kind 6 that holds Berlin and Bern. The members are built in the
// order they are declared, and each needs the one before it. The catalog has to stay a member: a
// list does not keep its catalog alive and loses its parent with it.
class FeatureListTest : public ::testing::Test {
protected:
    ComPtr<IFeatureCatalog> catalog_ = new_Catalog();
    ComPtr<IFeatureList> places_ = list_Of(catalog_.Get(), 6);
    ComPtr<IFeature> berlin_ = feature_Of(places_.Get(), u"Berlin");
    ComPtr<IFeature> bern_ = feature_Of(places_.Get(), u"Bern");
};

TEST_F(FeatureListTest, KeepsEachTextOnceInCodeUnitOrder) {
    EXPECT_EQ(feature_Of(places_.Get(), u"Berlin"), berlin_);
    ComPtr<IFeature> lower = feature_Of(places_.Get(), u"berlin");
    // Texts are told apart by code unit, so a difference in case alone makes a second feature.
    EXPECT_NE(lower, berlin_);
    // The empty text is the process's one empty feature, which no list holds.
    EXPECT_EQ(feature_Of(places_.Get(), u""), get_EmptyFeature());
    EXPECT_EQ(feature_Of(places_.Get(), nullptr), get_EmptyFeature());
    // Berlin comes before Bern because l < n at the fourth unit, and berlin comes last because B
    // (0x42) < b (0x62). That there are three texts also shows that asking for the empty text
    // filed nothing.
    EXPECT_EQ(texts_Of(places_.Get()), (std::vector<std::u16string>{u"Berlin", u"Bern", u"berlin"}));

    ComPtr<IFeatureCollection> features;
    ASSERT_EQ(places_->get_Features(&features), S_OK);
    LONG count = 0;
    EXPECT_EQ(features->get_Count(&count), S_OK);
    EXPECT_EQ(count, 3);
    // Items are counted from 1, so with three features 0 and 4 are the nearest indexes outside the
    // range.
    for (LONG index : {0L, 4L}) {
        ComPtr<IFeature> item;
        EXPECT_EQ(features->get_Item(index, &item), E_FAIL) << index;
    }
    ComPtr<IFeature> second;
    ASSERT_EQ(features->get_Item(2, &second), S_OK);
    EXPECT_EQ(second, bern_);
    EXPECT_EQ(places_->get_Feature(u"x", nullptr), E_INVALIDARG);
}

TEST_F(FeatureListTest, FindsTheFirstTextNotLessThanTheOneAsked) {
    // S_OK means the exact text, S_FALSE the next one after it, E_FAIL that nothing follows. Berm
    // lies between Berlin and Bern (l < m < n) and so finds Bern; bern sorts behind both
    // capitalised texts and finds nothing, which text_Of turns into "(none)".
    const struct {
        const char16_t* asked;
        HRESULT result;
        const char16_t* found;
    } cases[] = {
        {u"Berlin", S_OK, u"Berlin"}, {u"Ber", S_FALSE, u"Berlin"}, {u"Berm", S_FALSE, u"Bern"},
        {u"", S_FALSE, u"Berlin"},    {u"Bern", S_OK, u"Bern"},     {u"Zz", E_FAIL, u"(none)"},
        {u"bern", E_FAIL, u"(none)"},
    };
    for (const auto& c : cases) {
        // The trace shows the row's index in the table.
        SCOPED_TRACE(&c - cases);
        ComPtr<IFeature> found;
        EXPECT_EQ(places_->find_Feature(c.asked, &found), c.result);
        EXPECT_EQ(text_Of(found.Get()), c.found);
    }
}

TEST_F(FeatureListTest, RenameMovesTheFeatureAndDropsTheOneItReplaces) {
    auto listener = com::make_object<CFeatureListener>();
    advise(places_.Get(), IID_IFeatureEvents, listener.Get());

    // A rename to the text the feature already has succeeds but changes nothing, so no event goes
    // out.
    EXPECT_EQ(places_->rename_Feature(u"Bern", bern_.Get()), S_OK);
    EXPECT_TRUE(listener->heard.empty());

    // The list let go of the former Berlin: ours is the last reference.
    ASSERT_EQ(places_->rename_Feature(u"Berlin", bern_.Get()), S_OK);
    EXPECT_EQ(text_Of(bern_.Get()), u"Berlin");
    EXPECT_EQ(texts_Of(places_.Get()), (std::vector<std::u16string>{u"Berlin"}));
    EXPECT_EQ(feature_Of(places_.Get(), u"Berlin"), bern_);
    // Release returns the references that are left. After the extra AddRef a result of 1 means
    // that berlin_ alone still holds the feature.
    berlin_->AddRef();
    EXPECT_EQ(berlin_->Release(), 1u);
    EXPECT_EQ(listener->heard, (std::vector<std::u16string>{u"changed Berlin"}));
    EXPECT_TRUE(com::is_SameObject(listener->sources.at(0), places_.Get()));
}

TEST_F(FeatureListTest, LookupsFollowRenamesInTheListAndItsClones) {
    ComPtr<ICloneable> cloneable;
    ASSERT_EQ(places_->QueryInterface(IID_PPV_ARGS(&cloneable)), S_OK);
    ComPtr<IFeatureList> clone;
    ASSERT_EQ(cloneable->clone_Object(IID_PPV_ARGS(&clone)), S_OK);
    // Bern moves to a free text in the list, then back in the clone.
    ASSERT_EQ(places_->rename_Feature(u"Potsdam", bern_.Get()), S_OK);
    // The two lists share the features but file them in tables of their own. The feature now reads
    // Potsdam while the clone still has it under Bern, so the clone does not find it under its
    // present text and refuses the rename.
    ASSERT_EQ(clone->rename_Feature(u"Bern", bern_.Get()), E_INVALIDARG);
    for (IFeatureList* list : {places_.Get(), clone.Get()}) {
        SCOPED_TRACE(list == places_.Get() ? "list" : "clone");
        ComPtr<IFeature> found;
        EXPECT_EQ(list->find_Feature(u"Berlin", &found), S_OK);
        EXPECT_EQ(found, berlin_);
    }
    EXPECT_EQ(feature_Of(places_.Get(), u"Potsdam"), bern_);
    ComPtr<IFeature> found;
    // Bern is free in the list now. The search moves on to the next text, Potsdam, which is the
    // renamed feature; hence S_FALSE together with bern_.
    EXPECT_EQ(places_->find_Feature(u"Bern", &found), S_FALSE);
    EXPECT_EQ(found, bern_);
    // The freed text gets a new feature; the one that moved away does not come back for it.
    ComPtr<IFeature> newBern = feature_Of(places_.Get(), u"Bern");
    EXPECT_NE(newBern, bern_);
    EXPECT_EQ(text_Of(newBern.Get()), u"Bern");
    EXPECT_EQ(feature_Of(places_.Get(), u"Bern"), newBern);
    EXPECT_EQ(texts_Of(places_.Get()), (std::vector<std::u16string>{u"Berlin", u"Bern", u"Potsdam"}));
    // The clone still files the moved feature under its former text.
    EXPECT_EQ(feature_Of(clone.Get(), u"Bern"), bern_);
    // The clone holds no Potsdam of its own, so the first of these calls files a new feature and
    // the second gets that one again.
    EXPECT_EQ(feature_Of(clone.Get(), u"Potsdam"), feature_Of(clone.Get(), u"Potsdam"));
    EXPECT_NE(feature_Of(clone.Get(), u"Potsdam"), bern_);
}

TEST_F(FeatureListTest, RenamesOnlyAFeatureItHoldsUnderItsText) {
    ComPtr<IFeatureList> names = list_Of(catalog_.Get(), 0);
    // Kind 0 interns for itself: this Berlin has the same text as berlin_ but is another object.
    ComPtr<IFeature> otherBerlin = feature_Of(names.Get(), u"Berlin");
    ComPtr<IFeature> loose;
    // Has the text of an entry the list does hold, so a check by text alone would let it through.
    // The rename must also compare the object.
    ASSERT_EQ(create_TextValue(u"Bern", &loose), S_OK);
    const struct {
        const char* what;
        IFeature* feature;
    } cases[] = {
        {"the shared empty feature", get_EmptyFeature()},
        {"a feature of another list", otherBerlin.Get()},
        {"a feature of no list", loose.Get()},
        {"no feature", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(places_->rename_Feature(u"Potsdam", c.feature), E_INVALIDARG);
        // A refused rename leaves no trace: Potsdam is not filed and both entries keep their
        // place.
        EXPECT_EQ(texts_Of(places_.Get()), (std::vector<std::u16string>{u"Berlin", u"Bern"}));
    }
    EXPECT_EQ(text_Of(get_EmptyFeature()), u"");
    EXPECT_EQ(text_Of(otherBerlin.Get()), u"Berlin");
    EXPECT_EQ(text_Of(loose.Get()), u"Bern");
    EXPECT_EQ(places_->rename_Feature(nullptr, bern_.Get()), E_INVALIDARG);
}

TEST_F(FeatureListTest, ACloneSharesTheEntriesAndTheListenersANewListNeither) {
    auto listener = com::make_object<CFeatureListener>();
    // The listener is advised on the original before the clone is made, so what it hears from the
    // clone's rename shows that the clone took the listeners along.
    advise(places_.Get(), IID_IFeatureEvents, listener.Get());
    ComPtr<ICloneable> cloneable;
    ASSERT_EQ(places_->QueryInterface(IID_PPV_ARGS(&cloneable)), S_OK);

    ComPtr<IFeatureList> clone;
    ASSERT_EQ(cloneable->clone_Object(IID_PPV_ARGS(&clone)), S_OK);
    EXPECT_EQ(feature_Of(clone.Get(), u"Bern"), bern_);
    ASSERT_EQ(clone->rename_Feature(u"Bonn", bern_.Get()), S_OK);
    EXPECT_EQ(listener->heard, (std::vector<std::u16string>{u"changed Bonn"}));
    ComPtr<IFeatureCatalog> parent;
    EXPECT_EQ(clone->get_Parent(&parent), S_OK);
    EXPECT_EQ(parent, catalog_);

    // new_Object gives an empty list that belongs to no catalog, which is why get_Parent fails for
    // it while the clone still names the catalog.
    ComPtr<IFeatureList> fresh;
    ASSERT_EQ(cloneable->new_Object(IID_PPV_ARGS(&fresh)), S_OK);
    EXPECT_TRUE(texts_Of(fresh.Get()).empty());
    EXPECT_EQ(fresh->get_Parent(&parent), E_INVALIDARG);
    EXPECT_EQ(parent, nullptr);
    EXPECT_EQ(cloneable->clone_Object(IID_IFeatureList, nullptr), E_INVALIDARG);
}

// The texts a list answers through each of its ordered faces: the enumerator, the items by index and the
// nearest-text search walked from the first text on.
struct OrderedFaces {
    std::vector<std::u16string> walked, indexed, searched;
};

// Collects the three views separately, so that a mismatch tells which of them lost the order. The
// index walk runs from 1 to count inclusive.
OrderedFaces ordered_Faces(IFeatureList* list) {
    OrderedFaces faces;
    faces.walked = texts_Of(list);
    ComPtr<IFeatureCollection> features;
    EXPECT_EQ(list->get_Features(&features), S_OK);
    LONG count = 0;
    EXPECT_EQ(features->get_Count(&count), S_OK);
    for (LONG index = 1; index <= count; ++index) {
        ComPtr<IFeature> item;
        EXPECT_EQ(features->get_Item(index, &item), S_OK);
        faces.indexed.push_back(text_Of(item.Get()));
    }
    // Each text's successor is the first text not less than the text with one more code unit.
    std::u16string asked;
    // The empty text asks for the first entry. Each further question is greater than the last
    // answer, so the walk moves forward until the search fails behind the last text.
    for (;;) {
        ComPtr<IFeature> found;
        if (FAILED(list->find_Feature(asked.c_str(), &found))) break;
        faces.searched.push_back(text_Of(found.Get()));
        // U+0001 is the smallest unit that can be appended, since a zero would end the string
        // passed by c_str. From Ann the search asks for Ann plus U+0001, which still sorts before
        // Anna, so no text is skipped.
        asked = faces.searched.back() + u'\x01';
    }
    return faces;
}

// The texts a read files come in no order, again and again, and differ only in case; between them the lists
// are asked in order. Every face answers the texts once each, in code-unit order, and each text keeps its
// one feature.
TEST(FeatureListOrder, TextsAddedInAnyOrderAreListedOnceInCodeUnitOrder) {
    // The catalog is a temporary and goes at the end of this statement. The list lives on without
    // a parent and interns as before.
    ComPtr<IFeatureList> list = list_Of(new_Catalog().Get(), 0);
    // The map orders its keys by code unit, as the list should. Its values are plain pointers; the
    // list's own references keep the features alive.
    std::map<std::u16string, IFeature*> expected;
    // A fixed seed, reduced with % rather than a library distribution, gives the same texts in
    // every run.
    std::mt19937 random(7);
    const std::vector<std::u16string> stems = {
        u"Anna",         u"anna",         u"ANNA",        u"Ann",         u"Anne", u"Zoe",
        u"\u00c4gidius", u"\u00e4gidius", u"Marie Luise", u"marie luise", u"Z",    u"a"};
    const auto add = [&](const std::u16string& text) {
        ComPtr<IFeature> feature = feature_Of(list.Get(), text.c_str());
        ASSERT_NE(feature, nullptr);
        EXPECT_EQ(text_Of(feature.Get()), text);
        // emplace leaves an entry that is already there untouched, so known is the feature the
        // text got the first time.
        const auto known = expected.emplace(text, feature.Get()).first;
        EXPECT_EQ(known->second, feature.Get()) << "a text asked again gets its first feature";
    };
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE(round);
        for (int step = 0; step < 25; ++step) {
            const std::u16string& stem = stems[random() % stems.size()];
            // Two of three texts get a space and a letter. That makes at most 12 + 12 * 26 = 324
            // different texts for 1000 additions, so many are asked again.
            add(random() % 3 ? stem + u" " + std::u16string(1, char16_t(u'a' + random() % 26)) : stem);
        }
        // The order is asked in rounds 0, 4 and so on up to 36, which leaves 100 additions between
        // two checks. The 75 additions of rounds 37 to 39 are not followed by an ordered question,
        // so the exact search below meets them as they were filed.
        if (round % 4) continue;
        std::vector<std::u16string> texts;
        for (const auto& [text, feature] : expected)
            texts.push_back(text);
        const OrderedFaces faces = ordered_Faces(list.Get());
        EXPECT_EQ(faces.walked, texts);
        EXPECT_EQ(faces.indexed, texts);
        EXPECT_EQ(faces.searched, texts);
    }
    // The exact search answers the very feature, without ordering questions in between.
    for (const auto& [text, feature] : expected) {
        ComPtr<IFeature> found;
        EXPECT_EQ(list->find_Feature(text.c_str(), &found), S_OK);
        EXPECT_EQ(found.Get(), feature);
    }
}

// An enumerator stands on the text it hands out next: texts filed after that one while it walks are met,
// texts before it are not.
TEST(FeatureListOrder, AnEnumeratorMeetsTheTextsFiledAheadOfIt) {
    ComPtr<IFeatureList> list = list_Of(new_Catalog().Get(), 6);
    for (const char16_t* text : {u"Kiel", u"Bonn", u"Rom"})
        feature_Of(list.Get(), text);
    ComPtr<IFeatureCollection> features;
    ASSERT_EQ(list->get_Features(&features), S_OK);
    ComPtr<IEnumFeatures> walk;
    ASSERT_EQ(features->get_Enum(&walk), S_OK);
    std::vector<std::u16string> walked;
    for (;;) {
        ComPtr<IFeature> feature;
        ULONG fetched = 0;
        // Anything but S_OK ends the walk, including the S_FALSE an enumerator gives when it has
        // fewer items than asked for.
        if (walk->Next(1, &feature, &fetched) != S_OK) break;
        walked.push_back(text_Of(feature.Get()));
        // Bonn and Kiel are out and the walk stands on Rom. Aachen and Lima sort before Rom and
        // are missed, Sofia and Zug come after it and are met, and Kiel is already filed, so it
        // adds nothing.
        if (walked.size() == 2)
            for (const char16_t* text : {u"Aachen", u"Zug", u"Lima", u"Sofia", u"Kiel"})
                feature_Of(list.Get(), text);
    }
    EXPECT_EQ(walked, (std::vector<std::u16string>{u"Bonn", u"Kiel", u"Rom", u"Sofia", u"Zug"}));
}

// Lists asked in order from several threads at once, after a read filed their texts unordered: each thread
// sees the one order.
TEST(FeatureListOrder, ReadersOnSeveralThreadsSeeTheOneOrder) {
    ComPtr<IFeatureList> list = list_Of(new_Catalog().Get(), 1);
    std::vector<std::u16string> texts;
    // The last three characters spell out i, so no two texts are equal, while the first letter
    // after N jumps about and keeps them unsorted. For i = 261: 261 * 7919 % 26 = 15 gives p, then
    // 1, A and b, together Np1Ab.
    for (int i = 0; i < 3000; ++i)
        texts.push_back(u"N" + std::u16string(1, char16_t(u'a' + (i * 7919) % 26)) +
                        std::u16string(1, char16_t(u'0' + i % 10)) +
                        std::u16string(1, char16_t(u'A' + i / 10 % 26)) +
                        std::u16string(1, char16_t(u'a' + i / 260)));
    for (const std::u16string& text : texts)
        feature_Of(list.Get(), text.c_str());
    std::sort(texts.begin(), texts.end());
    texts.erase(std::unique(texts.begin(), texts.end()), texts.end());
    // Sized before the threads start: each one writes to its own element through a reference,
    // which a growing vector would invalidate.
    std::vector<std::vector<std::u16string>> seen(4);
    std::vector<std::thread> readers;
    for (auto& sight : seen)
        readers.emplace_back([&list, &sight] {
            // The search for the first text needs the order, so the threads may well ask for it at
            // the same moment, before any of them walks the list.
            ComPtr<IFeature> first;
            list->find_Feature(u"", &first);
            sight = texts_Of(list.Get());
        });
    // The results may be read only after the join; until then a thread can still be writing its
    // element.
    for (std::thread& reader : readers)
        reader.join();
    for (const auto& sight : seen)
        EXPECT_EQ(sight, texts);
}

// The table beneath the lists against a plain ordered map: texts filed, renamed to a free text or onto one
// filed before, in many sizes, every lookup and the order checked after each change.
TEST(FeatureTable, FilesRenamesAndOrdersAsAnOrderedMapWould) {
    core::CFeatureTable table;
    std::map<std::u16string, IFeature*> model;
    std::mt19937 random(11);
    // Capitals at even places and small letters at odd ones, each out of three. Value 5 gives
    // length 6 and the text CcBaAc. Different values can give the same text, so callers must
    // expect one that is already filed.
    const auto text_For = [&](unsigned value) {
        std::u16string text;
        // Short and long texts, a few too long for the table's blocks.
        const unsigned length = value % 97 == 0 ? 3000 + value % 7 : 1 + value % 13;
        for (unsigned i = 0; i < length; ++i)
            text.push_back(char16_t(u'a' + (value >> (i % 5)) % 3 + (i % 2 ? 0 : u'A' - u'a')));
        return text;
    };
    // For every text of the model the exact search, the position and the lower bound must lead to
    // the same entry. Positions count from 0 here, unlike the collection's items, and the one
    // behind the last gives null. A failing ASSERT leaves the lambda, not the test.
    const auto check = [&] {
        ASSERT_EQ(table.size(), model.size());
        std::size_t index = 0;
        for (const auto& [text, feature] : model) {
            const core::CFeatureTable::Entry* entry = table.find(text);
            ASSERT_NE(entry, nullptr);
            EXPECT_EQ(entry->feature.Get(), feature);
            ASSERT_EQ(table.at(index++), entry);
            EXPECT_EQ(table.lower_bound(text), entry);
        }
        EXPECT_EQ(table.at(index), nullptr);
    };
    for (int step = 0; step < 3000; ++step) {
        SCOPED_TRACE(step);
        const std::u16string text = text_For(random() % 4000);
        // Three of four steps file a text, the others rename. An empty model has to file: there is
        // nothing to rename, and % by its size would divide by zero.
        if (model.empty() || random() % 4) {
            if (table.find(text)) continue;
            ComPtr<IFeature> feature;
            ASSERT_EQ(create_TextValue(text.c_str(), &feature), S_OK);
            // The model keeps a plain pointer; after the step the table's entry holds the
            // reference that keeps the feature alive.
            model.emplace(text, feature.Get());
            EXPECT_EQ(table.add(text, core::CFeatureTable::hash_Of(text), feature)->feature, feature);
        } else {
            auto moved = std::next(model.begin(), static_cast<long>(random() % model.size()));
            if (moved->first == text) continue;
            IFeature* feature = moved->second;
            // The room for the new text is prepared first and handed to rename, and the entry is
            // looked up under its former text after that.
            void* room = table.prepare_Rename(text);
            table.rename(table.find(moved->first), text, room);
            // The old key goes only now because the rename above still reads it through moved. The
            // assignment that follows overwrites a text already filed: with A and B filed,
            // renaming A to B leaves one entry, B, with A's feature, and the table must shrink
            // likewise.
            model.erase(moved);
            model[text] = feature;
        }
        // A check looks up every entry, so it runs at each 50th step and after step 2900 at each.
        // Steps that left by continue changed nothing and skip it.
        if (step % 50 == 0 || step > 2900) check();
    }
    check();
}

TEST(FeatureTable, EqualTextsHashAlikeAndTextsThatDifferOnlyInCaseApart) {
    using core::CFeatureTable;
    // One text is a string of its own and the other a literal, so equal hashes must come from the
    // units and not from the address.
    EXPECT_EQ(CFeatureTable::hash_Of(std::u16string(u"Anna Maria")), CFeatureTable::hash_Of(u"Anna Maria"));
    EXPECT_NE(CFeatureTable::hash_Of(u"Anna Maria"), CFeatureTable::hash_Of(u"anna maria"));
    EXPECT_NE(CFeatureTable::hash_Of(u""), 0u);
    CFeatureTable table;
    // An empty table answers every kind of lookup with null.
    EXPECT_EQ(table.find(u"Anna"), nullptr);
    EXPECT_EQ(table.lower_bound(u""), nullptr);
    EXPECT_EQ(table.at(0), nullptr);
    // The table files the empty text like any other; it is the list above it that answers that
    // text with the shared feature.
    for (const char16_t* text : {u"anna", u"Anna", u"ANNA", u"Ann", u""}) {
        ComPtr<IFeature> feature;
        ASSERT_EQ(create_TextValue(text, &feature), S_OK);
        table.add(text, CFeatureTable::hash_Of(text), feature);
    }
    std::vector<std::u16string> listed;
    table.for_Each([&](const CFeatureTable::Entry& entry) { listed.emplace_back(entry.text()); });
    EXPECT_EQ(listed, (std::vector<std::u16string>{u"", u"ANNA", u"Ann", u"Anna", u"anna"}));
    // upper_bound wants a text strictly greater: behind Ann comes Anna, behind the last text
    // nothing.
    EXPECT_EQ(table.upper_bound(u"Ann")->text(), u"Anna");
    EXPECT_EQ(table.upper_bound(u"anna"), nullptr);
}

TEST(FeatureCatalog, MakesOneListPerKindOfTheCaptionTable) {
    ComPtr<IFeatureCatalog> catalog = new_Catalog();
    // 12 is accepted further down, so 13 is the first kind past the end.
    for (LONG kind : {-1L, 13L, 1000L}) {
        // Starts as a pointer that is not null, so a null afterwards proves that the failing call
        // cleared it. A ComPtr would not do here, as it would try to release the made-up address.
        IFeatureList* list = reinterpret_cast<IFeatureList*>(1);
        EXPECT_EQ(catalog->get_List(kind, &list), E_INVALIDARG) << kind;
        EXPECT_EQ(list, nullptr);
    }
    std::vector<std::u16string> captions;
    // Asked from the highest kind down, so that the collection's order below can be told from the
    // order of creation.
    for (LONG kind : {12L, 6L, 0L}) {
        ComPtr<IFeatureList> list = list_Of(catalog.Get(), kind);
        EXPECT_EQ(list_Of(catalog.Get(), kind), list);
        ComPtr<IStringable> text;
        ASSERT_EQ(list->QueryInterface(IID_PPV_ARGS(&text)), S_OK);
        const char16_t* caption = nullptr;
        ASSERT_EQ(text->get_String(&caption), S_OK);
        captions.emplace_back(caption);
        EXPECT_FALSE(captions.back().empty());
    }
    EXPECT_NE(captions[0], captions[1]);
    EXPECT_NE(captions[1], captions[2]);

    ComPtr<IFeatureListCollection> lists;
    ASSERT_EQ(catalog->get_Lists(&lists), S_OK);
    std::vector<std::u16string> inOrder;
    for (com::CursorOf<IFeatureListCollection> cursor(lists.Get()); !cursor.at_End(); cursor.advance()) {
        const char16_t* caption = nullptr;
        ComPtr<IStringable> text;
        ASSERT_EQ(cursor.get()->QueryInterface(IID_PPV_ARGS(&text)), S_OK);
        text->get_String(&caption);
        inOrder.emplace_back(caption);
    }
    // The lists come by rising kind, 0, 6, 12, and the kinds nobody asked for are absent.
    EXPECT_EQ(inOrder, (std::vector<std::u16string>{captions[2], captions[1], captions[0]}));
}

TEST(FeatureCatalog, FindsTheListThatHoldsTheVeryFeature) {
    ComPtr<IFeatureCatalog> catalog = new_Catalog();
    ComPtr<IFeatureList> names = list_Of(catalog.Get(), 0), places = list_Of(catalog.Get(), 6);
    ComPtr<IFeature> name = feature_Of(names.Get(), u"Paris");
    ComPtr<IFeature> place = feature_Of(places.Get(), u"Paris");
    ComPtr<IFeature> loose;
    ASSERT_EQ(create_TextValue(u"Paris", &loose), S_OK);
    // Four of the rows carry a feature; three of those read Paris, so only the object itself can
    // decide which list it belongs to. A feature in no list gives E_FAIL, no feature at all
    // E_INVALIDARG.
    const struct {
        IFeature* feature;
        HRESULT result;
        IFeatureList* list;
    } cases[] = {
        {name.Get(), S_OK, names.Get()},  {place.Get(), S_OK, places.Get()},
        {loose.Get(), E_FAIL, nullptr},   {get_EmptyFeature(), E_FAIL, nullptr},
        {nullptr, E_INVALIDARG, nullptr},
    };
    for (const auto& c : cases) {
        ComPtr<IFeatureList> found;
        EXPECT_EQ(catalog->find_ListOf(c.feature, &found), c.result);
        EXPECT_EQ(found.Get(), c.list);
    }
}

TEST(FeatureCatalog, PassesItsListsEventsToItsListeners) {
    ComPtr<IFeatureCatalog> catalog = new_Catalog();
    auto listener = com::make_object<CFeatureListener>();
    // Advised before the catalog has a list, so lists made later have to pass their events on as
    // well. The source stays the list and does not become the catalog.
    advise(catalog.Get(), IID_IFeatureEvents, listener.Get());
    ComPtr<IFeatureList> places = list_Of(catalog.Get(), 6);
    ComPtr<IFeature> bern = feature_Of(places.Get(), u"Bern");
    ASSERT_EQ(places->rename_Feature(u"Bonn", bern.Get()), S_OK);
    ComPtr<IFeatureNotify> notify;
    ASSERT_EQ(places->QueryInterface(IID_PPV_ARGS(&notify)), S_OK);
    ASSERT_EQ(notify->OnFeaturesReset(places.Get()), S_OK);
    EXPECT_EQ(listener->heard, (std::vector<std::u16string>{u"changed Bonn", u"reset"}));
    for (IUnknown* source : listener->sources)
        EXPECT_TRUE(com::is_SameObject(source, places.Get()));
}

TEST(FeatureCatalog, DescribesItselfWithoutTouchingTheCaption) {
    ComPtr<IFeatureCatalog> catalog = new_Catalog();
    ComPtr<IObjectInfo> info;
    ASSERT_EQ(catalog->QueryInterface(IID_PPV_ARGS(&info)), S_OK);
    // Both pointers are set beforehand: the call succeeds and still leaves them as they were.
    const char16_t* kind = u"kept";
    const char16_t* text = u"kept too";
    EXPECT_EQ(info->get_Caption(&kind, &text), S_OK);
    EXPECT_EQ(std::u16string(kind), u"kept");
    EXPECT_EQ(std::u16string(text), u"kept too");

    ComPtr<IUnknown> parent;
    ASSERT_EQ(catalog->get_Parent(&parent), S_OK);
    EXPECT_TRUE(com::is_SameObject(parent.Get(), catalog.Get()));
    ComPtr<IClassInfo> classInfo;
    ASSERT_EQ(catalog->QueryInterface(IID_PPV_ARGS(&classInfo)), S_OK);
    EXPECT_EQ(std::u16string(classInfo->get_ClassName()), u"FeatureList");
}

TEST(FeatureCatalog, AListThatOutlivesItsCatalogHasNoParent) {
    ComPtr<IFeatureList> list = list_Of(new_Catalog().Get(), 3);
    ComPtr<IFeatureCatalog> parent;
    EXPECT_EQ(list->get_Parent(&parent), E_INVALIDARG);
    EXPECT_EQ(parent, nullptr);
    EXPECT_EQ(feature_Of(list.Get(), u"von").Get() != nullptr, true);
}

TEST(TreeFeatures, TheTreeAggregatesItsCatalogAndANewDocumentGetsAFreshOne) {
    ComPtr<IFamilyTree> tree = new_Tree();
    ComPtr<IFeatureCatalog> catalog;
    ASSERT_EQ(tree->QueryInterface(IID_PPV_ARGS(&catalog)), S_OK);
    ComPtr<IUnknown> parent;
    ASSERT_EQ(catalog->get_Parent(&parent), S_OK);
    EXPECT_TRUE(com::is_SameObject(parent.Get(), tree.Get()));
    // The tree answers its own parent link; the catalog's is reached through the catalog.
    ComPtr<IParentLink> link;
    ASSERT_EQ(tree->QueryInterface(IID_PPV_ARGS(&link)), S_OK);
    EXPECT_NE(static_cast<void*>(link.Get()), static_cast<void*>(catalog.Get()));

    // The tree's own catalog face reaches the same lists; a tree's listeners hear its lists.
    core::CFamilyTree& object = *tree_Of(tree.Get());
    ComPtr<IFeatureList> places = list_Of(catalog.Get(), 6);
    EXPECT_EQ(list_Of(object.feature_Catalog(), 6), places);
    auto listener = com::make_object<CFeatureListener>();
    advise(tree.Get(), IID_IFeatureEvents, listener.Get());
    ComPtr<IFeature> bern = feature_Of(places.Get(), u"Bern");
    ASSERT_EQ(places->rename_Feature(u"Bonn", bern.Get()), S_OK);
    EXPECT_EQ(listener->heard, (std::vector<std::u16string>{u"changed Bonn"}));

    ComPtr<IPersistStreamInit> init;
    ASSERT_EQ(tree->QueryInterface(IID_PPV_ARGS(&init)), S_OK);
    // InitNew exchanges the catalog. The old one is still held here, so the comparison of fresh
    // with catalog cannot be fooled by a reused address.
    ASSERT_EQ(init->InitNew(), S_OK);
    ComPtr<IFeatureCatalog> fresh;
    ASSERT_EQ(tree->QueryInterface(IID_PPV_ARGS(&fresh)), S_OK);
    EXPECT_NE(fresh, catalog);
    ComPtr<IFeatureList> freshPlaces = list_Of(object.feature_Catalog(), 6);
    EXPECT_NE(freshPlaces, places);
    EXPECT_EQ(list_Of(fresh.Get(), 6), freshPlaces);
    EXPECT_TRUE(texts_Of(freshPlaces.Get()).empty());
    // The old catalog stays for its holders as long as the tree, without its lists; a held list keeps its
    // features.
    ComPtr<IFeatureListCollection> oldLists;
    ASSERT_EQ(catalog->get_Lists(&oldLists), S_OK);
    // Starts at -1 so that the 0 below must have been written by the call.
    LONG count = -1;
    EXPECT_EQ(oldLists->get_Count(&count), S_OK);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(texts_Of(places.Get()), (std::vector<std::u16string>{u"Bonn"}));
}

TEST(TreeFeatures, AFileThatOpensBringsAFreshCatalogOneThatFailsKeepsTheOldOne) {
    StandInFormat format;
    tavtest::TempFolder folder;
    folder.file("family.ged", "STAND-IN\n1 0\n");
    folder.file("broken.ged", "not a family file\n");
    ComPtr<IFamilyTree> tree = new_Tree();
    ComPtr<IDocumentFile> document;
    ASSERT_EQ(tree->QueryInterface(IID_PPV_ARGS(&document)), S_OK);
    // Taken once and used across both opens: the tree's own face leads to the lists of whichever
    // catalog is current.
    IFeatureCatalog* catalog = tree_Of(tree.Get())->feature_Catalog();
    const struct {
        const char* file;
        HRESULT result;
        bool fresh;
    } cases[] = {{"broken.ged", E_FAIL, false}, {"family.ged", S_OK, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        // Held over the open, so that a new list cannot come to lie at the old one's address and
        // pass for it.
        ComPtr<IFeatureList> before = list_Of(catalog, 6);
        EXPECT_EQ(document->FileOpen(folder.wide(c.file).c_str(), nullptr), c.result);
        EXPECT_EQ(list_Of(catalog, 6) != before, c.fresh);
    }
}

TEST(TreeFeatures, ACopiedTreeHasItsOwnCatalogOverTheSameFeatures) {
    ComPtr<IFamilyTree> tree = new_Tree();
    ComPtr<IFeature> bern = feature_Of(list_Of(tree_Of(tree.Get())->feature_Catalog(), 6).Get(), u"Bern");
    ComPtr<ICloneable> cloneable;
    ASSERT_EQ(tree->QueryInterface(IID_PPV_ARGS(&cloneable)), S_OK);
    ComPtr<IFamilyTree> copy;
    ASSERT_EQ(cloneable->clone_Object(IID_PPV_ARGS(&copy)), S_OK);
    // Drops the original, so what follows must work from the copy alone.
    tree = nullptr;

    ComPtr<IFeatureCatalog> catalog;
    ASSERT_EQ(copy->QueryInterface(IID_PPV_ARGS(&catalog)), S_OK);
    ComPtr<IUnknown> parent;
    ASSERT_EQ(catalog->get_Parent(&parent), S_OK);
    EXPECT_TRUE(com::is_SameObject(parent.Get(), copy.Get()));
    ComPtr<IFeatureList> places;
    // Found by the object: the copy's list has the very feature of the original and not a new one
    // with the same text.
    EXPECT_EQ(catalog->find_ListOf(bern.Get(), &places), S_OK);
    EXPECT_EQ(feature_Of(places.Get(), u"Bern"), bern);
}

}  // namespace
