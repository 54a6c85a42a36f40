// Connection points, the relay of events to listeners and the connections an object makes.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "TavCommon/connections/AdviseList.h"
#include "TavCommon/connections/CCallbackAdapter.h"
#include "TavCommon/connections/CInConnections.h"
#include "TavCommon/connections/COutConnections.h"
#include "TavCommon/connections/CPropertyNotifySink.h"
#include "platform/com/ConnectionContainer.h"
#include "platform/com/StaticObject.h"

namespace {

// A source object with connection points: unknown ids go to its connection container.
class CSource final : public com::ComObject<IUnknown> {
public:
    CSource() { connections.Create(get_Unknown()); }
    void fire_Changed(DISPID id = DISPID_PICTURE) {
        CCallbackAdapter changed(&notify_PropertyChanged, id);
        connections.Fire(IID_IPropertyNotifySink, &changed);
    }
    CInConnections connections;

protected:
    void* query_Face(REFIID iid) override {
        void* face = nullptr;
        // The container hands out its faces with a reference on this object; query_Face must not add one.
        if (SUCCEEDED(connections.GetUnknown()->QueryInterface(iid, &face)) && face) Release();
        return face;
    }
};

// Records the notifications it gets; fails from a given call on when asked to.
class CListener final : public CPropertyNotifySink {
public:
    HRESULT OnChanged(DISPID id) override {
        calls.push_back(id);
        if (onChanged) onChanged();
        return fail ? E_FAIL : S_OK;
    }
    std::vector<DISPID> calls;
    bool fail = false;
    std::function<void()> onChanged;
};

TEST(CommonConnections, FireWithoutListenersCallsNothing) {
    auto source = com::make_object<CSource>();
    source->fire_Changed();
    // A point made but never advised on.
    ComPtr<IConnectionPointContainer> container;
    ASSERT_EQ(source->QueryInterface(IID_PPV_ARGS(&container)), S_OK);
    ComPtr<IConnectionPoint> point;
    ASSERT_EQ(container->FindConnectionPoint(IID_IPropertyNotifySink, &point), S_OK);
    source->fire_Changed();
    // The container's face, asked once and kept, is the one its owner answers.
    EXPECT_EQ(source->connections.GetContainer(), container.Get());
    EXPECT_EQ(source->connections.GetContainer(), container.Get());
    // Before Create there is nothing to fire on.
    CInConnections none;
    CCallbackAdapter changed(&notify_PropertyChanged, DISPID_PICTURE);
    none.Fire(IID_IPropertyNotifySink, &changed);
    EXPECT_EQ(none.GetUnknown(), nullptr);
    EXPECT_EQ(none.GetContainer(), nullptr);
}

TEST(CommonConnections, RelayReachesEveryListenerInOrderAndStopsAtTheFirstFailure) {
    auto source = com::make_object<CSource>();
    std::vector<std::unique_ptr<CListener>> listeners;
    for (int i = 0; i < 40; ++i) {
        listeners.push_back(std::make_unique<CListener>());
        ASSERT_EQ(listeners.back()->AdvisePropertyNotifySink(source.Get()), S_OK);
        EXPECT_NE(listeners.back()->get_Cookie(), 0u);
    }
    source->fire_Changed();
    for (const auto& listener : listeners)
        EXPECT_EQ(listener->calls, std::vector<DISPID>{DISPID_PICTURE});

    listeners[20]->fail = true;
    source->fire_Changed(DISPID_REFRESH);
    for (int i = 0; i < 40; ++i) {
        auto expected = i <= 20 ? std::vector<DISPID>{DISPID_PICTURE, DISPID_REFRESH}
                                : std::vector<DISPID>{DISPID_PICTURE};
        EXPECT_EQ(listeners[i]->calls, expected) << "listener " << i;
    }
    for (auto& listener : listeners)
        EXPECT_EQ(listener->UnadvisePropertyNotifySink(source.Get()), S_OK);
}

TEST(CommonConnections, ListenersMayUnadviseWhileAnEventIsFired) {
    auto source = com::make_object<CSource>();
    CListener first, second;
    ASSERT_EQ(first.AdvisePropertyNotifySink(source.Get()), S_OK);
    ASSERT_EQ(second.AdvisePropertyNotifySink(source.Get()), S_OK);
    first.onChanged = [&] {
        first.UnadvisePropertyNotifySink(source.Get());
        second.UnadvisePropertyNotifySink(source.Get());
    };
    source->fire_Changed();
    // A listener unadvised while the event runs is not called any more; the next event reaches nobody.
    EXPECT_EQ(second.calls.size(), 0u);
    source->fire_Changed();
    EXPECT_EQ(first.calls.size(), 1u);
    EXPECT_EQ(second.calls.size(), 0u);
}

// A connection point over a fixed number of connections whose enumerator records what it is asked for.
class CCountingPoint final : public com::ComObject<IConnectionPoint> {
public:
    class CEnum final : public com::ComObject<IEnumConnections> {
    public:
        CEnum(IUnknown* sink, ULONG total, std::vector<ULONG>* requests)
            : sink_(sink), total_(total), requests_(requests) {}
        HRESULT Next(ULONG count, CONNECTDATA* items, ULONG* fetched) override {
            requests_->push_back(count);
            ULONG n = std::min(count, total_ - position_);
            for (ULONG i = 0; i < n; ++i) {
                sink_->AddRef();
                items[i] = {sink_, ++position_};
            }
            if (fetched) *fetched = n;
            return n == count ? S_OK : S_FALSE;
        }
        HRESULT Skip(ULONG) override { return E_NOTIMPL; }
        HRESULT Reset() override { return E_NOTIMPL; }
        HRESULT Clone(IEnumConnections**) override { return E_NOTIMPL; }

    private:
        IUnknown* sink_;
        ULONG total_;
        ULONG position_ = 0;
        std::vector<ULONG>* requests_;
    };

    CCountingPoint(IUnknown* sink, ULONG total) : sink_(sink), total_(total) {}
    HRESULT GetConnectionInterface(IID*) override { return E_NOTIMPL; }
    HRESULT GetConnectionPointContainer(IConnectionPointContainer**) override { return E_NOTIMPL; }
    HRESULT Advise(IUnknown*, DWORD*) override { return E_NOTIMPL; }
    HRESULT Unadvise(DWORD) override { return E_NOTIMPL; }
    HRESULT EnumConnections(IEnumConnections** out) override {
        return com::create_object<CEnum>(out, sink_, total_, &requests);
    }
    std::vector<ULONG> requests;

private:
    IUnknown* sink_;
    ULONG total_;
};

// Counts the calls and fails at one of them.
class CCountingCallback final : public com::StaticObject<com::ComObject<IConnectionCallback>> {
public:
    explicit CCountingCallback(DWORD failAt) : failAt_(failAt) {}
    HRESULT notify_Sink(const CONNECTDATA* data, IUnknown*) override {
        cookies.push_back(data->dwCookie);
        return data->dwCookie == failAt_ ? E_FAIL : S_OK;
    }
    std::vector<DWORD> cookies;

private:
    DWORD failAt_;
};

TEST(CommonConnections, ListenersAreFetchedSixteenAtATime) {
    CListener sink;
    struct Case {
        ULONG total;
        DWORD failAt;
        std::vector<ULONG> requests;
        std::size_t calls;
    };
    for (const Case& c : {Case{40, 0, {16, 16, 16, 16}, 40}, Case{32, 0, {16, 16, 16}, 32},
                          Case{0, 0, {16}, 0}, Case{40, 18, {16, 16}, 18}, Case{40, 3, {16}, 3}}) {
        auto point = com::make_object<CCountingPoint>(&sink, c.total);
        CCountingCallback callback(c.failAt);
        HRESULT hr = com::walk_Connections(point.Get(), &callback);
        EXPECT_EQ(point->requests, c.requests) << c.total << " connections, failing at " << c.failAt;
        EXPECT_EQ(callback.cookies.size(), c.calls);
        EXPECT_EQ(hr, c.failAt ? E_FAIL : S_OK);
    }
}

TEST(CommonConnections, PointsRefuseSinksWithoutTheirInterface) {
    auto source = com::make_object<CSource>();
    auto other = com::make_object<CSource>();
    ComPtr<IConnectionPointContainer> container;
    ASSERT_EQ(source->QueryInterface(IID_PPV_ARGS(&container)), S_OK);
    ComPtr<IConnectionPoint> point;
    ASSERT_EQ(container->FindConnectionPoint(IID_IPropertyNotifySink, &point), S_OK);
    DWORD cookie = 7;
    EXPECT_EQ(point->Advise(other->get_Unknown(), &cookie), E_NOINTERFACE);
    EXPECT_EQ(point->Unadvise(cookie), E_FAIL);
    EXPECT_EQ(point->Unadvise(12345), E_FAIL);
    // The point leads back to its source, and no further once the source is gone.
    ComPtr<IConnectionPointContainer> back;
    ASSERT_EQ(point->GetConnectionPointContainer(&back), S_OK);
    EXPECT_TRUE(com::is_SameObject(back.Get(), source->get_Unknown()));
    back = nullptr;
    container = nullptr;
    source = nullptr;
    EXPECT_EQ(point->GetConnectionPointContainer(&back), E_UNEXPECTED);
}

TEST(CommonConnections, OutgoingConnectionsAreKeptByPairAndUndoneTogether) {
    auto first = com::make_object<CSource>();
    auto second = com::make_object<CSource>();
    CListener sink;
    {
        COutConnections connections;
        EXPECT_TRUE(connections.Advise(first->get_Unknown(), &sink, IID_IPropertyNotifySink));
        // A second advise of the same pair replaces the first.
        EXPECT_TRUE(connections.Advise(first->get_Unknown(), &sink, IID_IPropertyNotifySink));
        EXPECT_TRUE(connections.Advise(second->get_Unknown(), &sink, IID_IPropertyNotifySink));
        first->fire_Changed();
        EXPECT_EQ(sink.calls.size(), 1u);

        EXPECT_TRUE(connections.Unadvise(first->get_Unknown()));
        first->fire_Changed();
        EXPECT_EQ(sink.calls.size(), 1u);
        // Nothing recorded is no failure.
        EXPECT_TRUE(connections.Unadvise(first->get_Unknown()));
        EXPECT_TRUE(connections.Unadvise(first->get_Unknown(), IID_IPropertyNotifySink));

        second->fire_Changed();
        EXPECT_EQ(sink.calls.size(), 2u);
        // A source without connection points cannot be advised on.
        CListener plain;
        EXPECT_FALSE(connections.Advise(&plain, &sink, IID_IPropertyNotifySink));
    }
    // The connections went with the list.
    second->fire_Changed();
    EXPECT_EQ(sink.calls.size(), 2u);
}

TEST(CommonConnections, ClearUndoesEveryConnection) {
    auto source = com::make_object<CSource>();
    CListener sink;
    COutConnections connections;
    ASSERT_TRUE(connections.Advise(source->get_Unknown(), &sink, IID_IPropertyNotifySink));
    connections.Clear();
    source->fire_Changed();
    EXPECT_TRUE(sink.calls.empty());
}

TEST(CommonConnections, SinkCookieIsResetEvenWhenTheObjectCannotUnadvise) {
    // The source keeps the sink until it goes, so the sink outlives it.
    CListener sink;
    auto source = com::make_object<CSource>();
    EXPECT_EQ(sink.AdvisePropertyNotifySink(nullptr), E_INVALIDARG);
    ASSERT_EQ(sink.AdvisePropertyNotifySink(source.Get()), S_OK);
    ASSERT_NE(sink.get_Cookie(), 0u);
    // An object without connection points.
    CListener plain;
    EXPECT_EQ(sink.UnadvisePropertyNotifySink(&plain), E_NOINTERFACE);
    EXPECT_EQ(sink.get_Cookie(), 0u);
    EXPECT_EQ(sink.UnadvisePropertyNotifySink(nullptr), E_INVALIDARG);
}

TEST(CommonConnections, AdaptorAnswersItsOwnInterfacesAndCountsNothing) {
    CPropertyNotifyAdaptor adaptor;
    void* face = nullptr;
    EXPECT_EQ(adaptor.QueryInterface(IID_IPropertyNotifySink, &face), S_OK);
    EXPECT_EQ(face, static_cast<IPropertyNotifySink*>(&adaptor));
    EXPECT_EQ(adaptor.QueryInterface(IID_IConnectionPointContainer, &face), E_NOINTERFACE);
    EXPECT_EQ(face, nullptr);
    EXPECT_EQ(adaptor.AddRef(), 2u);
    EXPECT_EQ(adaptor.Release(), 1u);
    EXPECT_EQ(adaptor.OnChanged(DISPID_PICTURE), S_OK);
    EXPECT_EQ(adaptor.OnRequestEdit(DISPID_PICTURE), S_OK);
}

}  // namespace

namespace {

struct IThirdSink : IUnknown {
    TAV_INTERFACE(IThirdSink, IUnknown, "A61D4C20-0000-4000-8000-000000000003")
};
struct IFourthSink : IUnknown {
    TAV_INTERFACE(IFourthSink, IUnknown, "A61D4C20-0000-4000-8000-000000000004")
};

// A listener of three interfaces.
class CTripleSink final : public com::ComObject<IPropertyNotifySink, IThirdSink, IFourthSink> {
public:
    HRESULT OnChanged(DISPID) override { return S_OK; }
    HRESULT OnRequestEdit(DISPID) override { return S_OK; }
};

// The number of sinks advised at the source's point for iid.
ULONG connections_Of(CSource* source, REFIID iid) {
    ComPtr<IConnectionPointContainer> container;
    EXPECT_EQ(source->QueryInterface(IID_PPV_ARGS(&container)), S_OK);
    ComPtr<IConnectionPoint> point;
    EXPECT_EQ(container->FindConnectionPoint(iid, &point), S_OK);
    ComPtr<IEnumConnections> all;
    EXPECT_EQ(point->EnumConnections(&all), S_OK);
    ULONG count = 0;
    CONNECTDATA item{};
    while (all->Next(1, &item, nullptr) == S_OK) {
        item.pUnk->Release();
        ++count;
    }
    return count;
}

}  // namespace

TEST(CommonConnections, TheConnectionMapUndoesByPairSourceOrAll) {
    auto source = com::make_object<CSource>();
    auto sink = com::make_object<CTripleSink>();
    ComPtr<common::IConnectionMap> map;
    ASSERT_EQ(common::CreateAdviseList(&map), S_OK);
    const IID* iids[] = {&IID_IPropertyNotifySink, &com::iid_of<IThirdSink>, &com::iid_of<IFourthSink>};

    // The same pair twice: one advise in place.
    EXPECT_EQ(map->advise(source->get_Unknown(), sink->get_Unknown(), IID_IPropertyNotifySink), S_OK);
    EXPECT_EQ(map->advise(source->get_Unknown(), sink->get_Unknown(), IID_IPropertyNotifySink), S_OK);
    EXPECT_EQ(connections_Of(source.Get(), IID_IPropertyNotifySink), 1u);

    // No container: the query's code, and an empty record that a disconnect removes.
    CListener plain;
    EXPECT_EQ(map->advise(&plain, sink->get_Unknown(), IID_IPropertyNotifySink), E_NOINTERFACE);
    EXPECT_EQ(map->unadvise(&plain, IID_IPropertyNotifySink), S_OK);
    EXPECT_EQ(map->unadvise(&plain, IID_IPropertyNotifySink), S_FALSE);

    // One source under three interfaces goes at once.
    for (const IID* iid : iids)
        EXPECT_EQ(map->advise(source->get_Unknown(), sink->get_Unknown(), *iid), S_OK);
    EXPECT_EQ(map->unadvise_All(source->get_Unknown()), S_OK);
    for (const IID* iid : iids)
        EXPECT_EQ(connections_Of(source.Get(), *iid), 0u);
    EXPECT_EQ(map->unadvise_All(source->get_Unknown()), S_FALSE);

    // The map's last release undoes what is left; an empty map clears with S_FALSE.
    for (const IID* iid : iids)
        EXPECT_EQ(map->advise(source->get_Unknown(), sink->get_Unknown(), *iid), S_OK);
    map = nullptr;
    for (const IID* iid : iids)
        EXPECT_EQ(connections_Of(source.Get(), *iid), 0u);
    ASSERT_EQ(common::CreateAdviseList(&map), S_OK);
    EXPECT_EQ(map->clear(), S_FALSE);
    EXPECT_EQ(map->advise(nullptr, sink->get_Unknown(), IID_IPropertyNotifySink), E_INVALIDARG);
}
