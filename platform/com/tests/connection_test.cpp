// Connection-point containers, firing and the relays over them.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/com/ConnectionContainer.h"
#include "platform/com/ListenerRelays.h"

namespace {

struct IRingEvents : IUnknown {
    TAV_INTERFACE(IRingEvents, IUnknown, "7D3C0A11-0000-4000-8000-000000000001")
    virtual HRESULT on_Ring(int number) = 0;
};
struct IOtherEvents : IUnknown {
    TAV_INTERFACE(IOtherEvents, IUnknown, "7D3C0A11-0000-4000-8000-000000000002")
};

// A listener that writes its name to a shared log and answers what it is told to.
class CListener final : public com::ComObject<IRingEvents, IOtherEvents> {
public:
    // The log is borrowed, so it has to outlive every event sent to the listener.
    CListener(std::string name, std::vector<std::string>* log) : name_(std::move(name)), log_(log) {}
    HRESULT on_Ring(int) override {
        // The name is logged before the hook runs, so a nested event would add its entries after
        // this one. The answer is read last, which lets the hook still change it.
        log_->push_back(name_);
        if (during) during();
        return answer;
    }
    HRESULT answer = S_OK;
    std::function<void()> during;

private:
    std::string name_;
    std::vector<std::string>* log_;
};

class ComConnections : public ::testing::Test {
protected:
    // Can be called again within a test to start over with an empty container, as the table test
    // below does for each case.
    void SetUp() override {
        ASSERT_EQ(com::create_ConnectionContainer(&container_), S_OK);
        ASSERT_EQ(container_->FindConnectionPoint(com::iid_of<IRingEvents>, &point_), S_OK);
    }
    ComPtr<CListener> listener(const std::string& name) { return com::make_object<CListener>(name, &log_); }
    DWORD advise(const ComPtr<CListener>& sink) {
        DWORD cookie = 0;
        EXPECT_EQ(point_->Advise(sink->get_Unknown(), &cookie), S_OK);
        return cookie;
    }
    // Uses the default rule: the relay stops at the first failing listener and returns its code.
    HRESULT ring() { return com::relay_Event(container_.Get(), &IRingEvents::on_Ring, 1); }
    // Under this rule a failure stops nothing and is not passed on; the relay reaches everyone and
    // answers S_OK.
    HRESULT ring_Busy() {
        return com::relay_Event<IRingEvents, com::RelayRule::EveryListener>(container_.Get(),
                                                                            &IRingEvents::on_Ring, 1);
    }

    ComPtr<IConnectionPointContainer> container_;
    ComPtr<IConnectionPoint> point_;
    std::vector<std::string> log_;
};

TEST_F(ComConnections, RelaysReachListenersInAdviseOrderAndStopAtAFailure) {
    struct Case {
        HRESULT b;
        bool busy;
        std::vector<std::string> called;
        HRESULT result;
    };
    // A failure from B keeps C from being called. S_FALSE counts as success, so the relay goes on
    // and the last answer, C's 7, becomes the result. In the busy case B and C both fail, yet all
    // three are called and the result is S_OK.
    for (const Case& c :
         {Case{S_OK, false, {"A", "B", "C"}, S_OK}, Case{E_FAIL, false, {"A", "B"}, E_FAIL},
          Case{S_FALSE, false, {"A", "B", "C"}, 7}, Case{E_FAIL, true, {"A", "B", "C"}, S_OK}}) {
        // Gives each case a new container; otherwise the listeners of the case before would still
        // be called.
        SetUp();
        log_.clear();
        auto a = listener("A"), b = listener("B"), cl = listener("C");
        b->answer = c.b;
        cl->answer = c.busy ? E_FAIL : 7;
        // Replaces the 7 set above for the first case, where everyone answers S_OK. In the second
        // case the 7 stays, and would show up as the result if C were wrongly reached.
        if (c.b == S_OK) cl->answer = S_OK;
        advise(a), advise(b), advise(cl);
        EXPECT_EQ(c.busy ? ring_Busy() : ring(), c.result) << "B answers " << c.b;
        EXPECT_EQ(log_, c.called);
    }
}

TEST_F(ComConnections, NobodyListeningAndMissingPoints) {
    EXPECT_EQ(ring(), S_OK);
    // The relay makes the point it asks for; Fire does not.
    ComPtr<IConnectionPointContainer> fresh;
    ASSERT_EQ(com::create_ConnectionContainer(&fresh), S_OK);
    EXPECT_EQ(com::relay_Event(fresh.Get(), &IRingEvents::on_Ring, 1), S_OK);
    // Fails whenever it is given a sink, so an S_OK from firing proves that no sink was visited.
    struct CFailingCall final : com::StaticObject<com::ComObject<IConnectionCallback>> {
        HRESULT notify_Sink(const CONNECTDATA*, IUnknown*) override { return E_FAIL; }
    } call;
    // Nobody has asked this container for an IOtherEvents point, and firing does not create one.
    EXPECT_EQ(com::fire_Connections(com::iid_of<IOtherEvents>, container_.Get(), &call), E_NOINTERFACE);
    EXPECT_EQ(com::fire_Connections(com::iid_of<IRingEvents>, container_.Get(), &call), S_OK);
    ComPtr<IConnectionPoint> made;
    EXPECT_EQ(fresh->FindConnectionPoint(com::iid_of<IRingEvents>, &made), S_OK);
    EXPECT_EQ(com::fire_Connections(com::iid_of<IRingEvents>, fresh.Get(), &call), S_OK);
    EXPECT_EQ(com::relay_Event(nullptr, &IRingEvents::on_Ring, 1), S_OK);
}

// The points of a container draw their cookies from one counter: the three calls alternate between
// two points and still get 1, 2 and 3.
TEST_F(ComConnections, CookiesAreNumberedPerContainer) {
    ComPtr<IConnectionPoint> other;
    ASSERT_EQ(container_->FindConnectionPoint(com::iid_of<IOtherEvents>, &other), S_OK);
    auto x = listener("X"), y = listener("Y");
    DWORD cookies[3] = {};
    EXPECT_EQ(point_->Advise(x->get_Unknown(), &cookies[0]), S_OK);
    EXPECT_EQ(other->Advise(y->get_Unknown(), &cookies[1]), S_OK);
    EXPECT_EQ(point_->Advise(y->get_Unknown(), &cookies[2]), S_OK);
    EXPECT_EQ(cookies[0], 1u);
    EXPECT_EQ(cookies[1], 2u);
    EXPECT_EQ(cookies[2], 3u);
    // A sink without the point's interface: the query's error, the number used up.
    struct CDeaf final : com::ComObject<IUnknown> {};
    auto deaf = com::make_object<CDeaf>();
    DWORD cookie = 0;
    EXPECT_EQ(point_->Advise(deaf->get_Unknown(), &cookie), E_NOINTERFACE);
    // The output is written even though the call failed. Number 4 therefore belongs to no
    // connection, and the Unadvise below has to fail.
    EXPECT_EQ(cookie, 4u);
    EXPECT_EQ(point_->Unadvise(4), E_FAIL);
    EXPECT_EQ(point_->Unadvise(0), E_FAIL);
    EXPECT_EQ(point_->Unadvise(1), S_OK);
    // A cookie is good for one removal; the second attempt finds nothing.
    EXPECT_EQ(point_->Unadvise(1), E_FAIL);
}

TEST_F(ComConnections, SeventeenListenersAreAllReachedOnce) {
    std::vector<ComPtr<CListener>> all;
    for (int i = 0; i < 17; ++i)
        advise(all.emplace_back(listener(std::to_string(i))));
    EXPECT_EQ(ring(), S_OK);
    ASSERT_EQ(log_.size(), 17u);
    EXPECT_EQ(log_.back(), "16");
    // The same through the point's enumerator: 16, then 1.
    ComPtr<IEnumConnections> connections;
    ASSERT_EQ(point_->EnumConnections(&connections), S_OK);
    // Room for 16 of the 17 connections, so one is left for the next call.
    CONNECTDATA items[16] = {};
    ULONG fetched = 0;
    EXPECT_EQ(connections->Next(16, items, &fetched), S_OK);
    EXPECT_EQ(fetched, 16u);
    // Each entry fetched carries a reference that the caller has to give back.
    for (auto& item : items)
        item.pUnk->Release();
    // Asks for four with one left: S_FALSE reports the short batch, and only the first entry was
    // filled.
    EXPECT_EQ(connections->Next(4, items, &fetched), S_FALSE);
    EXPECT_EQ(fetched, 1u);
    items[0].pUnk->Release();
    EXPECT_EQ(connections->Skip(1), S_FALSE);
    EXPECT_EQ(connections->Reset(), S_OK);
    // After the reset, skipping exactly all 17 still counts as complete; S_FALSE comes only when
    // fewer remain than were asked for.
    EXPECT_EQ(connections->Skip(17), S_OK);
}

// Listeners that come and go while an event runs: the case of a dialog closing from inside a listener.
TEST_F(ComConnections, ListenersMayComeAndGoDuringARelay) {
    auto a = listener("A"), b = listener("B"), c = listener("C"), late = listener("late");
    const DWORD cookieA = advise(a);
    const DWORD cookieB = advise(b);
    advise(c);
    DWORD cookieLate = 0;
    // Preset to an error so that a hook that never ran fails the checks below.
    HRESULT unadviseSelf = E_UNEXPECTED, unadviseOther = E_UNEXPECTED, adviseLate = E_UNEXPECTED;
    HRESULT inner = E_UNEXPECTED;
    a->during = [&] {
        unadviseSelf = point_->Unadvise(cookieA);
        adviseLate = point_->Advise(late->get_Unknown(), &cookieLate);
        // The same event again from inside a listener reaches nobody.
        inner = ring();
    };
    // Cookies are consecutive, here 1 for A, 2 for B and 3 for C, so cookieB + 1 is C's. B removes
    // C before its turn comes.
    b->during = [&] { unadviseOther = point_->Unadvise(cookieB + 1); };
    EXPECT_EQ(ring(), S_OK);
    // C was removed in time and is not called. The late listener joined during the relay and has
    // to wait for the next event. A and B appear once, so the nested ring reached neither.
    EXPECT_EQ(log_, (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(unadviseSelf, S_OK);
    EXPECT_EQ(unadviseOther, S_OK);
    EXPECT_EQ(adviseLate, S_OK);
    EXPECT_EQ(inner, S_OK);
    // Afterwards the gone stay gone and the late one stays.
    log_.clear();
    // The hooks are cleared because a second run would remove the same cookies again and advise
    // the late listener twice.
    a->during = nullptr;
    b->during = nullptr;
    EXPECT_EQ(ring(), S_OK);
    EXPECT_EQ(log_, (std::vector<std::string>{"B", "late"}));
    EXPECT_EQ(point_->Unadvise(cookieLate), S_OK);
}

TEST_F(ComConnections, ContainersAnswerTheirFacesAndHandOutPoints) {
    ComPtr<com::IConnectionFire> fire;
    EXPECT_EQ(container_->QueryInterface(IID_PPV_ARGS(&fire)), S_OK);
    ComPtr<IOtherEvents> none;
    EXPECT_EQ(container_->QueryInterface(IID_PPV_ARGS(&none)), E_NOINTERFACE);
    EXPECT_EQ(none, nullptr);
    ComPtr<IConnectionPointContainer> back;
    EXPECT_EQ(point_->GetConnectionPointContainer(&back), S_OK);
    EXPECT_EQ(back.Get(), container_.Get());
    IID iid{};
    EXPECT_EQ(point_->GetConnectionInterface(&iid), S_OK);
    EXPECT_EQ(iid, com::iid_of<IRingEvents>);
    ComPtr<IEnumConnectionPoints> points;
    ASSERT_EQ(container_->EnumConnectionPoints(&points), S_OK);
    // A raw pointer, since Next hands out a reference that is released by hand below.
    IConnectionPoint* first = nullptr;
    ULONG fetched = 0;
    EXPECT_EQ(points->Next(1, &first, &fetched), S_OK);
    EXPECT_EQ(first, point_.Get());
    first->Release();

    // Aggregated: the faces are the outer object's.
    struct COuter final : com::ComObject<IUnknown> {};
    auto outer = com::make_object<COuter>();
    ComPtr<IUnknown> inner;
    // What comes back is the container's own IUnknown, which keeps it alive; its other faces pass
    // identity and counting on to the outer object.
    ASSERT_EQ(com::create_AggregatedConnectionContainer(&inner, outer->get_Unknown()), S_OK);
    ComPtr<IConnectionPointContainer> face;
    ASSERT_EQ(inner->QueryInterface(IID_PPV_ARGS(&face)), S_OK);
    ComPtr<IUnknown> identity;
    ASSERT_EQ(face->QueryInterface(IID_PPV_ARGS(&identity)), S_OK);
    EXPECT_EQ(identity.Get(), outer->get_Unknown());
    // These two count on the outer object and do not keep the container alive, so they are dropped
    // while inner still holds it.
    identity = nullptr;
    face = nullptr;
    ComPtr<IUnknown> refused;
    // Without an outer object there is nothing to delegate to, so the call is refused.
    EXPECT_EQ(com::create_AggregatedConnectionContainer(&refused, nullptr), E_INVALIDARG);
    EXPECT_EQ(com::create_ConnectionContainer(nullptr), E_INVALIDARG);
}

TEST_F(ComConnections, AMemberContainerStartsAfreshWhenRenewed) {
    com::CConnectionContainerMember member;
    ASSERT_NE(member.get_Container(), nullptr);
    ComPtr<IConnectionPoint> point;
    ASSERT_EQ(member.get_Container()->FindConnectionPoint(com::iid_of<IRingEvents>, &point), S_OK);
    auto a = listener("A");
    DWORD cookie = 0;
    ASSERT_EQ(point->Advise(a->get_Unknown(), &cookie), S_OK);
    // The old point is still held here and still has its listener, but the relay asks the new
    // container, where nobody has advised.
    member.renew_Container();
    EXPECT_EQ(com::relay_Event(member.get_Container(), &IRingEvents::on_Ring, 1), S_OK);
    EXPECT_TRUE(log_.empty());
}

}  // namespace
