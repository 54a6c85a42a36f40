// The broadcasters of the edit dialogs and of the objects around them: each operation of the face goes to
// the listeners advised at the host's connection container. Child states reach IChildState listeners until
// one fails; busy events reach every IBusyEvents listener whatever each answers.
#pragma once

#include "model/IBusyEvents.h"
#include "model/IChildState.h"
#include "model/IStateEvents.h"
#include "platform/com/ListenerRelays.h"

class CStateRelayFace final : public com::CRelayFace<IStateEvents> {
public:
    using CRelayFace::CRelayFace;
    HRESULT set_Modified(BOOL flag, IUnknown* reporter, LONG_PTR arg) override {
        return relay(&IChildState::set_Modified, flag, reporter, arg);
    }
    HRESULT set_Valid(BOOL flag, IUnknown* reporter, LONG_PTR arg) override {
        return relay(&IChildState::set_Valid, flag, reporter, arg);
    }
    IConnectionPointContainer* get_Connections() override { return host()->get_RelayContainer(); }
};

// Face is IBusyEvents (a listener that passes on) or IBusyNotify (the broadcaster itself).
template <class Face>
class CBusyRelayFace final : public com::CRelayFace<Face> {
public:
    using com::CRelayFace<Face>::CRelayFace;
    HRESULT begin_Busy(const char16_t* text) override {
        return this->template relay<IBusyEvents, com::RelayRule::EveryListener>(&IBusyEvents::begin_Busy,
                                                                                text);
    }
    HRESULT end_Busy() override {
        return this->template relay<IBusyEvents, com::RelayRule::EveryListener>(&IBusyEvents::end_Busy);
    }
    HRESULT set_Progress(IUnknown* object, LONG_PTR context) override {
        return this->template relay<IBusyEvents, com::RelayRule::EveryListener>(&IBusyEvents::set_Progress,
                                                                                object, context);
    }
};
