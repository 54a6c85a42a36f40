// The broadcasting face of a change producer: each event is relayed unchanged to every listener advised for
// the listener interface, sixteen fetched at a time, stopping at the first that fails. The owner supplies
// the connection-point container; the producer's notify interface lists the events and derives its
// implementation from this template.
#pragma once

#include "platform/com/connection.h"

template <class Notify, class Listener>
class CEventRelay : public Notify {
public:
    // The owner's container, without a reference.
    virtual IConnectionPointContainer* get_Connections() = 0;

protected:
    // Calls the event on every listener advised for the listener interface: S_OK without listeners, else the
    // last listener's result or the first failure.
    template <class... Args>
    HRESULT relay(HRESULT (Listener::*event)(Args...), Args... args);
};
