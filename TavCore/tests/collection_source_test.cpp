// Collection sources and snapshots over a tree's persons: a snapshot keeps its items while the data change,
// a source shows the change; the event faces, and the aggregated form.
#include <gtest/gtest.h>

#include "TavCore/foundation/collections/CCollectionSource.h"
#include "TavCore/tests/tree_fixtures.h"
#include "model/IObjectCollection.h"
#include "model/IObjectList.h"

namespace coretest {
namespace {

// Checks how a tree's persons are delivered through snapshots, wrapped sources and an aggregated
// source. The getters persons_Of and failing are handed to the objects under test, which call them
// with the tree to obtain a collection. The tests change the tree between creating an object and
// reading it, and count_Of counts whatever list comes back, so the numbers show when the persons
// were read. CSink and COuter play the event listener and the outer object.
LONG count_Of(IUnknown* collection) {
    ComPtr<IObjectList> list;
    EXPECT_EQ(collection->QueryInterface(IID_PPV_ARGS(&list)), S_OK);
    LONG count = -1;
    EXPECT_EQ(list->get_Count(&count), S_OK);
    return count;
}

// Getter for snapshots and sources: finds the person manager on the object passed in and returns a
// failed query unchanged. The cast is needed because the getter's signature has an IUnknown out,
// while get_Persons delivers an IObjectCollection, itself an IUnknown.
HRESULT persons_Of(IUnknown* source, IUnknown** out) {
    ComPtr<IPersonManager> manager;
    HRESULT hr = source->QueryInterface(IID_PPV_ARGS(&manager));
    return FAILED(hr) ? hr : manager->get_Persons(reinterpret_cast<IObjectCollection**>(out));
}

HRESULT failing(IUnknown*, IUnknown** out) {
    *out = nullptr;
    return E_FAIL;
}

// Counts its calls and answers each with the result given at construction, so a test can make a
// chosen listener fail.
class CSink final : public com::ComObject<ICollectionSourceEvents> {
public:
    explicit CSink(HRESULT result) : result_(result) {}
    HRESULT fire(IUnknown*) override {
        ++heard_;
        return result_;
    }
    HRESULT result_;
    int heard_ = 0;
};

class CollectionSources : public ::testing::Test {
protected:
    CollectionSources() : object_(new_Tree()), tree_(*tree_Of(object_.Get())) {}
    // Going through IPersonManager gives the conversion to IUnknown one definite path. The pointer
    // is borrowed: no reference is added.
    IUnknown* persons() { return static_cast<IPersonManager*>(&tree_); }

    // Must stay before tree_: members are initialized in order of declaration, and tree_ is bound
    // to the object held here.
    ComPtr<IFamilyTree> object_;
    core::CFamilyTree& tree_;
};

TEST_F(CollectionSources, SnapshotKeepsItsItemsSourceShowsTheChange) {
    ComPtr<IUnknown> made;
    ASSERT_EQ(new_CollectionSnapshot(&made, persons(), &persons_Of, nullptr), S_OK);
    ComPtr<IObjectSnapshot> snapshot;
    ASSERT_EQ(made->QueryInterface(IID_PPV_ARGS(&snapshot)), S_OK);
    LONG count = -1;
    EXPECT_EQ(snapshot->get_Count(&count), S_OK);
    EXPECT_EQ(count, 0);  // the tree is still empty
    ComPtr<IObjectList> empty;
    // An empty snapshot still delivers a list, with count 0, and not null.
    ASSERT_EQ(snapshot->get_Collection(&empty), S_OK);
    EXPECT_EQ(count_Of(empty.Get()), 0);

    add_Persons(tree_, {{1, 1}, {2, 2}});
    ASSERT_EQ(new_CollectionSnapshot(&made, persons(), &persons_Of, nullptr), S_OK);
    ASSERT_EQ(made->QueryInterface(IID_PPV_ARGS(&snapshot)), S_OK);
    ComPtr<ICollectionSource> source;
    ASSERT_EQ(wrap_Collection(&source, persons()), S_OK);
    // Added after both objects were made over two persons: the snapshot must stay at 2, while the
    // source, asked below, must answer 3.
    add_Persons(tree_, {{3, 1}});

    EXPECT_EQ(snapshot->get_Count(&count), S_OK);
    EXPECT_EQ(count, 2);
    ComPtr<IObjectList> kept;
    ASSERT_EQ(snapshot->get_Collection(&kept), S_OK);
    snapshot.Reset();
    made.Reset();  // the list keeps the snapshot alive
    EXPECT_EQ(count_Of(kept.Get()), 2);
    ComPtr<IUnknown> current;
    ASSERT_EQ(source->get_Collection(&current), S_OK);
    EXPECT_EQ(count_Of(current.Get()), 3);
}

TEST_F(CollectionSources, SnapshotItemsByIndexAndFailingGetter) {
    add_Persons(tree_, {{1, 1}, {2, 2}});
    ComPtr<IUnknown> made;
    ASSERT_EQ(new_CollectionSnapshot(&made, persons(), &persons_Of, nullptr), S_OK);
    ComPtr<IObjectSnapshot> snapshot;
    ASSERT_EQ(made->QueryInterface(IID_PPV_ARGS(&snapshot)), S_OK);
    // Snapshot items count from zero: with two persons, 0 and 1 are valid, while 2 and -1 are
    // refused and leave the item null.
    for (auto [index, result] : {std::pair{0L, S_OK}, {1L, S_OK}, {2L, E_INVALIDARG}, {-1L, E_INVALIDARG}}) {
        ComPtr<IUnknown> item;
        EXPECT_EQ(snapshot->get_Item(&item, index), result) << index;
        EXPECT_EQ(item != nullptr, result == S_OK);
    }
    // A failing getter does not make the creation fail; the snapshot is simply empty.
    ASSERT_EQ(new_CollectionSnapshot(&made, persons(), &failing, nullptr), S_OK);
    ASSERT_EQ(made->QueryInterface(IID_PPV_ARGS(&snapshot)), S_OK);
    LONG count = -1;
    snapshot->get_Count(&count);
    EXPECT_EQ(count, 0);
}

TEST_F(CollectionSources, EachEventFaceReachesItsOwnSinksUntilOneFails) {
    ComPtr<ICollectionSource> source;
    ASSERT_EQ(wrap_Collection(&source, persons()), S_OK);
    auto failing = com::make_object<CSink>(E_FAIL);
    auto second = com::make_object<CSink>(S_OK);
    advise(source.Get(), com::iid_of<ICollectionSourceEvents>, failing.Get());
    advise(source.Get(), com::iid_of<ICollectionSourceEvents>, second.Get());
    ComPtr<ICollectionSourceEvents> events;
    ASSERT_EQ(source->QueryInterface(IID_PPV_ARGS(&events)), S_OK);
    EXPECT_EQ(events->fire(nullptr), E_FAIL);
    // The sum is enough: E_FAIL means the failing sink was reached, so a total of 1 proves that
    // the other was not called.
    EXPECT_EQ(failing->heard_ + second->heard_, 1);
    // The second event interface keeps sinks of its own, so firing it succeeds and leaves the
    // total at 1.
    ComPtr<ICollectionSourceEvents2> other;
    ASSERT_EQ(source->QueryInterface(IID_PPV_ARGS(&other)), S_OK);
    EXPECT_EQ(other->fire(nullptr), S_OK);  // nobody listens there
    EXPECT_EQ(failing->heard_ + second->heard_, 1);
}

// Offers IStringable, so a query for it that succeeds on the aggregated source must have been
// passed on to this object.
class COuter final : public com::ComObject<IStringable> {
public:
    HRESULT get_String(const char16_t** text) override { return E_NOTIMPL; }
};

TEST_F(CollectionSources, AggregatedSourceCountsOnItsOuterObject) {
    add_Persons(tree_, {{1, 1}});
    // Declared before the inner object and its interfaces, so this reference is the last to be
    // released; the aggregated source relies on the outer object for its lifetime.
    auto outer = com::make_object<COuter>();
    ComPtr<IUnknown> inner;
    ASSERT_EQ(new_CollectionSource(&inner, persons(), &persons_Of, outer.Get()), S_OK);
    ComPtr<ICollectionSource> source;
    // The inner IUnknown answers for the source itself, whereas interfaces obtained from it pass
    // their queries to the outer object.
    ASSERT_EQ(inner->QueryInterface(IID_PPV_ARGS(&source)), S_OK);
    ComPtr<IStringable> back;
    EXPECT_EQ(source->QueryInterface(IID_PPV_ARGS(&back)), S_OK);  // asked of the outer object
    EXPECT_EQ(back.Get(), static_cast<IStringable*>(outer.Get()));
    ComPtr<IUnknown> collection;
    ASSERT_EQ(source->get_Collection(&collection), S_OK);
    EXPECT_EQ(count_Of(collection.Get()), 1);
}

}  // namespace
}  // namespace coretest
