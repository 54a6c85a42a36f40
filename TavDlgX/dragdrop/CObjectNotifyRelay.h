// The relay of IObjectNotify: each event goes to the IDialogEvents listeners advised at the host's container,
// in advise order, until one fails (its result is the answer). A member of its host, whose count it shares.
#pragma once

#include "model/IObjectNotify.h"
#include "platform/com/ListenerRelays.h"

class CObjectNotifyRelay final : public com::CRelayFace<IObjectNotify> {
public:
    using CRelayFace::CRelayFace;
    HRESULT OnDialogEvent(IUnknown* source) override { return relay(&IDialogEvents::OnDialogEvent, source); }
    HRESULT OnPersonDropped(IDataObject* data) override {
        return relay(&IDialogEvents::OnPersonDropped, data);
    }
    HRESULT OnDialogNotify(IUnknown* source, LONG_PTR arg) override {
        return relay(&IDialogEvents::OnDialogNotify, source, arg);
    }
    HRESULT OnDialogChange(IUnknown* source, LONG_PTR arg) override {
        return relay(&IDialogEvents::OnDialogChange, source, arg);
    }
    HRESULT OnObjectSelected(IUnknown* object) override {
        return relay(&IDialogEvents::OnObjectSelected, object);
    }
    HRESULT OnDialogMessage(IUnknown* source, LONG_PTR first, LONG_PTR second, LONG_PTR third) override {
        return relay(&IDialogEvents::OnDialogMessage, source, first, second, third);
    }
    IConnectionPointContainer* get_Connections() override { return host()->get_RelayContainer(); }
};
