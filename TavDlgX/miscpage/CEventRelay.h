// Passes an embedded dialog's messages, busy state and modified state on to its host: the listener is
// connected to the source for IMessageEvents, IBusyEvents and IChildState for as long as the relay lives.
//
//     CEventRelay relay(hostedDialog, static_cast<IEditDialog*>(this));
#pragma once

#include "TavCommon/connections/AdviseList.h"
#include "platform/com/ComPtr.h"

class CEventRelay {
public:
    CEventRelay(IUnknown* source, IUnknown* listener);
    ~CEventRelay();
    CEventRelay(const CEventRelay&) = delete;
    CEventRelay& operator=(const CEventRelay&) = delete;

    // The first failure of the three connections, else S_OK.
    HRESULT result() const { return result_; }

private:
    ComPtr<IUnknown> source_;
    ComPtr<IUnknown> listener_;
    ComPtr<common::IAdviseList> connections_;
    HRESULT result_ = S_OK;
};
