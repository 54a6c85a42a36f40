// The tree's notifications and the collections it hands out.
#include <numeric>

#include "TavCore/record/events/CEventTypeList.h"
#include "TavCore/tests/tree_fixtures.h"
#include "model/IEnumObjects.h"
#include "model/IObjectCollection.h"
#include "model/IObjectList.h"
#include "platform/com/EnumCursor.h"

using namespace coretest;

namespace {

// Each call queries the tree anew and returns an owning pointer, so the temporary keeps the
// interface alive until the full expression that uses it ends. EXPECT is used because ASSERT needs
// a function returning void.
ComPtr<IStructureNotify> structure_Notify(IFamilyTree* tree) {
    ComPtr<IStructureNotify> notify;
    EXPECT_EQ(tree->QueryInterface(IID_PPV_ARGS(&notify)), S_OK);
    return notify;
}

// Counts additions only; the other events answer S_OK and leave no trace.
class CChangeListener final : public com::ComObject<IChangeEvents> {
public:
    HRESULT OnItemChanged(IUnknown*, LONG_PTR) override { return S_OK; }
    HRESULT OnItemAdded(IUnknown* item) override {
        ++added;
        return S_OK;
    }
    HRESULT OnItemRenamed(IUnknown*, LONG_PTR) override { return S_OK; }
    HRESULT OnItemRemoved(IUnknown*) override { return S_OK; }
    int added = 0;
};

// Samples the person's text cache from inside the callback, which lets the test check the order of
// two steps within one notification and not just the final state.
class CFeatureListener final : public com::ComObject<IFeatureEvents> {
public:
    explicit CFeatureListener(core::CPerson* person) : person_(person) {}
    HRESULT OnFeatureChanged(LONG_PTR, LONG_PTR, IUnknown*) override {
        cachedWhenHeard_ = person_->has_CachedTexts();
        return S_OK;
    }
    HRESULT OnFeaturesReset(IUnknown*) override { return S_OK; }
    // Starts as true so that a listener that is never called fails the test as well.
    bool cachedWhenHeard_ = true;

private:
    // Not counted: the person has to outlive every notification sent to this listener.
    core::CPerson* person_;
};

}  // namespace

TEST(TreeNotify, RelaysToEveryListenerInOrderUntilOneFails) {
    ComPtr<IFamilyTree> tree = new_Tree();
    std::vector<int> calls;
    std::vector<ComPtr<CStructureListener>> listeners;
    for (int i = 0; i < 17; ++i) {
        // The index doubles as the listener's id in the shared call log, so the log shows both who
        // was called and in what order.
        listeners.push_back(com::make_object<CStructureListener>(&calls, i));
        advise(tree.Get(), com::iid_of<IStructureEvents>, listeners.back().Get());
    }
    // Seventeen listeners: two fetches, every one called in order.
    EXPECT_EQ(structure_Notify(tree.Get())->OnCreateChild(nullptr, nullptr), S_OK);
    std::vector<int> expected(17);
    std::iota(expected.begin(), expected.end(), 0);
    EXPECT_EQ(calls, expected);

    // With a failing second listener the third never hears.
    ComPtr<IFamilyTree> other = new_Tree();
    // The log is shared with the first part and still holds 0 to 16.
    calls.clear();
    auto first = com::make_object<CStructureListener>(&calls, 1);
    // It records its id before returning the error, which is why 2 appears in the log below.
    auto failing = com::make_object<CStructureListener>(&calls, 2, E_ACCESSDENIED);
    auto third = com::make_object<CStructureListener>(&calls, 3);
    for (IUnknown* sink : {static_cast<IUnknown*>(first.Get()), static_cast<IUnknown*>(failing.Get()),
                           static_cast<IUnknown*>(third.Get())})
        advise(other.Get(), com::iid_of<IStructureEvents>, sink);
    // The relay hands back the failing listener's own code, not a general failure.
    EXPECT_EQ(structure_Notify(other.Get())->OnDeleteChild(nullptr, nullptr), E_ACCESSDENIED);
    EXPECT_EQ(calls, (std::vector<int>{1, 2}));

    // Without listeners a relay succeeds.
    ComPtr<IFamilyTree> quiet = new_Tree();
    EXPECT_EQ(structure_Notify(quiet.Get())->OnNewImage(nullptr, nullptr), S_OK);
}

TEST(TreeNotify, NewChildIsAnnouncedAndResetConnectionsDropsListeners) {
    ComPtr<IFamilyTree> tree = new_Tree();
    std::vector<int> calls;
    auto listener = com::make_object<CStructureListener>(&calls, 1);
    advise(tree.Get(), com::iid_of<IStructureEvents>, listener.Get());
    ComPtr<IFamily> root;
    ASSERT_EQ(tree->QueryInterface(IID_PPV_ARGS(&root)), S_OK);
    IPerson* child = nullptr;
    ASSERT_EQ(root->new_Child(0, &child), S_OK);
    // Creating the child through the family reaches a listener advised on the tree, exactly once.
    EXPECT_EQ(calls, (std::vector<int>{1}));

    ASSERT_EQ(tree->reset_Connections(), S_OK);
    ASSERT_EQ(root->new_Child(0, &child), S_OK);
    // The second child is still created, but the log keeps only the entry made before the reset.
    EXPECT_EQ(calls, (std::vector<int>{1}));
}

// A list of persons keeps the point it advised on and unadvises when it goes, after the document has reset
// the tree's connections: the old point must still be there to answer.
TEST(TreeNotify, APointHeldAcrossAResetStillAnswers) {
    ComPtr<IFamilyTree> tree = new_Tree();
    ComPtr<IConnectionPointContainer> container;
    ASSERT_EQ(tree->QueryInterface(IID_PPV_ARGS(&container)), S_OK);
    ComPtr<IConnectionPoint> point;
    ASSERT_EQ(container->FindConnectionPoint(com::iid_of<IStructureEvents>, &point), S_OK);
    std::vector<int> calls;
    auto listener = com::make_object<CStructureListener>(&calls, 1);
    DWORD cookie = 0;
    ASSERT_EQ(point->Advise(listener.Get(), &cookie), S_OK);
    ASSERT_EQ(tree->reset_Connections(), S_OK);
    // The reset dropped the listener; the old container still answers through the held faces.
    EXPECT_EQ(point->Unadvise(cookie), E_FAIL);
    ComPtr<IConnectionPointContainer> again;
    EXPECT_EQ(point->GetConnectionPointContainer(&again), S_OK);
    again = nullptr;
    container = nullptr;
    // The point is released last, when the test no longer holds either container pointer.
    point = nullptr;
    std::vector<int> none;
    EXPECT_EQ(calls, none);
}

TEST(TreeNotify, ChangesOfTheSharedEventTypesReachTheTreesListeners) {
    ComPtr<IFamilyTree> tree = new_Tree();
    auto listener = com::make_object<CChangeListener>();
    advise(tree.Get(), com::iid_of<IChangeEvents>, listener.Get());
    core::CEventTypeList* types = tree_Of(tree.Get())->data().personTypes_;
    // Looking up an unknown name creates the type, and that creation is what raises the added
    // event.
    types->find_EventType(u"_XYZ_TEST");
    EXPECT_EQ(listener->added, 1);
    // A type that exists is not made again.
    types->find_EventType(u"_xyz_test");
    EXPECT_EQ(listener->added, 1);
}

TEST(TreeNotify, FeatureChangesDropThePersonsTextsFirst) {
    ComPtr<IFamilyTree> tree = new_Tree();
    core::CPerson* person = tree_Of(tree.Get())->new_Person(4, 0);
    person->display_Text();
    // Without a filled cache at this point, the final check would pass without proving anything.
    ASSERT_TRUE(person->has_CachedTexts());
    auto listener = com::make_object<CFeatureListener>(person);
    advise(tree.Get(), com::iid_of<IFeatureEvents>, listener.Get());
    ComPtr<IFeatureEvents> sink;
    ASSERT_EQ(tree->QueryInterface(IID_PPV_ARGS(&sink)), S_OK);
    // The event is fed to the tree's own sink by hand; no feature really changes. The tree has to
    // drop the texts before passing the event on, or a listener reading the person would get the
    // old ones.
    ASSERT_EQ(sink->OnFeatureChanged(0, 0, nullptr), S_OK);
    EXPECT_FALSE(listener->cachedWhenHeard_);
}

TEST(TreeCollections, EnumeratesInBatchesAndOutlivesTheTree) {
    // Declared outside the block so that it is still held after the test's tree and manager
    // pointers are released.
    ComPtr<IObjectCollection> persons;
    {
        ComPtr<IFamilyTree> tree = new_Tree();
        // Ids go in from 20 down to 1, so the ascending order checked later cannot come from
        // insertion order.
        for (LONG id = 20; id >= 1; --id)
            tree_Of(tree.Get())->new_Person(id, 0);
        ComPtr<IPersonManager> manager;
        ASSERT_EQ(tree->QueryInterface(IID_PPV_ARGS(&manager)), S_OK);
        ASSERT_EQ(manager->get_Persons(&persons), S_OK);
    }
    LONG count = 0;
    ASSERT_EQ(persons->get_Count(&count), S_OK);
    EXPECT_EQ(count, 20);
    ComPtr<IUnknown> item;
    // Positions count from 1, so with 20 persons both 0 and 21 are out of range.
    EXPECT_EQ(persons->get_Item(0, &item), E_FAIL);
    EXPECT_EQ(persons->get_Item(21, &item), E_FAIL);
    ASSERT_EQ(persons->get_Item(1, &item), S_OK);
    LONG id = 0;
    // A plain cast without a query: it relies on the collection handing out each person's IPerson
    // pointer as its IUnknown.
    static_cast<IPerson*>(item.Get())->get_Id(&id);
    EXPECT_EQ(id, 1);

    ComPtr<IEnumObjects> enumerator;
    ASSERT_EQ(persons->QueryInterface(IID_PPV_ARGS(&enumerator)), S_OK);
    IUnknown* batch[16] = {};
    struct Step {
        HRESULT result;
        ULONG fetched;
    };
    // Twenty items in batches of 16: a full batch gives S_OK, the remaining 4 give S_FALSE, and an
    // exhausted enumerator gives S_FALSE with 0.
    for (Step step : {Step{S_OK, 16}, Step{S_FALSE, 4}, Step{S_FALSE, 0}}) {
        // Preset to a value no step expects, so Next has to write the count even when it is 0.
        ULONG fetched = 99;
        EXPECT_EQ(enumerator->Next(16, batch, &fetched), step.result);
        EXPECT_EQ(fetched, step.fetched);
    }

    // The cursor of the tree's own code walks the same items.
    ComPtr<IObjectList> list;
    ASSERT_EQ(persons->QueryInterface(IID_PPV_ARGS(&list)), S_OK);
    std::vector<LONG> ids;
    // The enumerator above is already at its end, yet the cursor has to deliver all 20 from the
    // first item.
    for (com::CursorOf<IObjectCollection> cursor(persons.Get()); !cursor.at_End(); cursor.advance()) {
        static_cast<IPerson*>(cursor.get())->get_Id(&id);
        ids.push_back(id);
    }
    ASSERT_EQ(ids.size(), 20u);
    EXPECT_TRUE(std::is_sorted(ids.begin(), ids.end()));
    LONG listed = 0;
    EXPECT_EQ(list->get_Count(&listed), S_OK);
    EXPECT_EQ(listed, 20);
}

TEST(TreeNotify, AForwarderPassesEveryCallToItsOwnersImplementation) {
    std::vector<int> calls;
    // S_FALSE differs from the usual S_OK, so the checks below show that the result comes from the
    // handler and not from the forwarder.
    auto handler = com::make_object<CStructureListener>(&calls, 5, S_FALSE);
    core::CStructureRelay<IStructureEvents, core::CEventForwarder> forwarder(handler.Get());
    EXPECT_EQ(forwarder.OnCreateChild(nullptr, nullptr), S_FALSE);
    EXPECT_EQ(forwarder.OnNewImage(nullptr, nullptr), S_FALSE);
    EXPECT_EQ(calls, (std::vector<int>{5, 5}));
    // Not counted: a connection made with it never keeps its owner alive.
    EXPECT_EQ(forwarder.AddRef(), 2u);
    EXPECT_EQ(forwarder.Release(), 1u);
    EXPECT_EQ(forwarder.get_Target(), handler.Get());
}
