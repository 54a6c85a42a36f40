// A connection callback over a plain function and one 32-bit argument, made on the stack for one Fire.
//
//     CCallbackAdapter changed(&notify_PropertyChanged, DISPID_PICTURE);
//     connections.Fire(IID_IPropertyNotifySink, &changed);
#pragma once

#include "platform/com/IConnectionCallback.h"
#include "platform/com/StaticObject.h"

// A stack object: nothing is counted or freed.
class CCallbackAdapter final : public com::StaticObject<com::ComObject<IConnectionCallback>> {
public:
    using Function = HRESULT (*)(IUnknown* sink, LONG argument);

    CCallbackAdapter(Function function, LONG argument) : function_(function), argument_(argument) {}

    HRESULT notify_Sink(const CONNECTDATA*, IUnknown* sink) override { return function_(sink, argument_); }

private:
    Function function_;
    LONG argument_;
};

// The sink's first operation with the argument: OnChanged of the IPropertyNotifySink that a connection point
// for IID_IPropertyNotifySink holds.
inline HRESULT notify_PropertyChanged(IUnknown* sink, LONG dispid) {
    return sink ? static_cast<IPropertyNotifySink*>(sink)->OnChanged(dispid) : E_POINTER;
}
