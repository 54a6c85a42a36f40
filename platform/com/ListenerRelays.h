// Relaying an event to the listeners advised at a connection-point container for the listener interface L,
// in the order they were advised:
//
//     return com::relay_Event(container, &IStructureEvents::OnCreateChild, child, family);
//
// With RelayRule::StopAtFailure (the rule of almost every event) the first failing listener ends the walk and
// its result is returned; otherwise the result of the last listener, S_OK when there is none. With
// RelayRule::EveryListener (the busy events) every listener is called and the result is S_OK.
//
// The relay faces are members of the object that owns the container: their QueryInterface, AddRef and Release
// are the owner's, so a listener holding a face keeps the owner alive.
#pragma once

#include "platform/com/ComPtr.h"
#include "platform/com/ConnectionContainer.h"
#include "platform/com/IBusyNotify.h"
#include "platform/com/IProgressSrc.h"
#include "platform/com/MemberFace.h"

namespace com {

enum class RelayRule { StopAtFailure, EveryListener };

// Hands every listener advised at the container for iid to the callback; the point is made on the way. S_OK
// without a call when the container is null or nobody listens.
HRESULT relay_Connections(IConnectionPointContainer* container, REFIID iid, IConnectionCallback* callback);

template <class L, RelayRule Rule = RelayRule::StopAtFailure, class... Params, class... Args>
HRESULT relay_Event(IConnectionPointContainer* container, HRESULT (L::*event)(Params...), Args... args) {
    auto call = [&](L* listener) {
        HRESULT hr = (listener->*event)(args...);
        return Rule == RelayRule::StopAtFailure ? hr : S_OK;
    };
    CCallOnSink<L, decltype(call)> callback(call);
    HRESULT result = relay_Connections(container, iid_of<L>, &callback);
    return Rule == RelayRule::StopAtFailure ? result : S_OK;
}

// What a relay face needs of its owner.
class IRelayHost {
public:
    // The owner's connection-point container, without a reference (null while it has none).
    virtual IConnectionPointContainer* get_RelayContainer() = 0;
    // The owner's identity, whose count the faces share.
    virtual IUnknown* get_RelayIdentity() = 0;
    // Called before a change of the model is relayed (the tree marks itself modified).
    virtual void on_ModelChange() {}

protected:
    ~IRelayHost() = default;
};

// The one relay face: each operation of Face is passed to the same operation of the listeners of the host's
// container.
template <class Face>
class CRelayFace : public MemberFace<Face> {
public:
    explicit CRelayFace(IRelayHost* host) : MemberFace<Face>(host->get_RelayIdentity()), host_(host) {}

protected:
    template <class L, RelayRule Rule = RelayRule::StopAtFailure, class... Params, class... Args>
    HRESULT relay(HRESULT (L::*event)(Params...), Args... args) {
        return relay_Event<L, Rule>(host_->get_RelayContainer(), event, args...);
    }
    // A change of the model: the owner hears of it first.
    template <class L, class... Params, class... Args>
    HRESULT relay_Change(HRESULT (L::*event)(Params...), Args... args) {
        host_->on_ModelChange();
        return relay_Event<L>(host_->get_RelayContainer(), event, args...);
    }
    IRelayHost* host() const { return host_; }

private:
    IRelayHost* host_;
};

// The host of an object that aggregates its container (create_AggregatedConnectionContainer): its inner
// unknown is asked for the container face at each event, as the container may come after the faces.
class CAggregatedRelayHost : public IRelayHost {
public:
    CAggregatedRelayHost(IUnknown* owner, const ComPtr<IUnknown>& container)
        : owner_(owner), container_(container) {}
    IConnectionPointContainer* get_RelayContainer() override;
    IUnknown* get_RelayIdentity() override { return owner_; }

private:
    IUnknown* owner_;
    const ComPtr<IUnknown>& container_;
};

// IBusyNotify to every listener whatever each answers; S_OK.
//
//     ComPtr<IUnknown> container_;                      // com::create_AggregatedConnectionContainer
//     com::CBusyRelay busy_{get_Unknown(), container_};  // answered for IID_IBusyNotify
class CBusyRelay final : private CAggregatedRelayHost, public CRelayFace<IBusyNotify> {
public:
    CBusyRelay(IUnknown* owner, const ComPtr<IUnknown>& container)
        : CAggregatedRelayHost(owner, container), CRelayFace(this) {}
    HRESULT begin_Busy(const char16_t* text) override;
    HRESULT end_Busy() override;
    HRESULT set_Progress(IUnknown* object, LONG_PTR context) override;
};

// IProgressSrc to its listeners until one fails.
class CProgressRelay final : private CAggregatedRelayHost, public CRelayFace<IProgressSrc> {
public:
    CProgressRelay(IUnknown* owner, const ComPtr<IUnknown>& container)
        : CAggregatedRelayHost(owner, container), CRelayFace(this) {}
    HRESULT begin(const char16_t* caption) override;
    HRESULT end() override;
    HRESULT set_Action(const char16_t* text) override;
    HRESULT set_Message(const char16_t* text) override;
    HRESULT add_Range(LONG id, LONG minimum, LONG maximum, const char16_t* caption) override;
    HRESULT end_Range(LONG id) override;
    HRESULT set_Pos(LONG id, LONG position) override;
    HRESULT is_Canceled() override;
};

}  // namespace com
