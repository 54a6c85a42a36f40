// Relays of IBusyNotify and IProgressSrc: every call is passed on to the listeners connected to an object's
// connection container (ConnectionContainer.h), in order, until one fails.
//
//     class CFilter : public com::ComObject<IImageFilter, ...> {
//         ComPtr<IUnknown> container_;                   // com::CreateConnectionContainer(&container_, this)
//         com::CBusyRelay busy_{this, container_};        // answered for IID_IBusyNotify
//         com::CProgressRelay progress_{this, container_};
//     };
#pragma once

#include "platform/com/ComPtr.h"
#include "platform/com/IBusyNotify.h"
#include "platform/com/IProgressSrc.h"

namespace com {

// Members of the object that owns the container: QueryInterface, AddRef and Release are the owner's, so a
// listener holding the relay keeps the owner alive; the calls go to the container's point for the interface.
template <class Face>
class CRelayFace : public Face {
public:
    CRelayFace(IUnknown* owner, const ComPtr<IUnknown>& container) : owner_(owner), container_(container) {}
    HRESULT QueryInterface(REFIID iid, void** out) override { return owner_->QueryInterface(iid, out); }
    ULONG AddRef() override { return owner_->AddRef(); }
    ULONG Release() override { return owner_->Release(); }

protected:
    IUnknown* owner_;
    const ComPtr<IUnknown>& container_;
};

class CBusyRelay final : public CRelayFace<IBusyNotify> {
public:
    using CRelayFace::CRelayFace;
    HRESULT begin_Busy(const char16_t* text) override;
    HRESULT end_Busy() override;
    HRESULT set_Progress(IUnknown* object, LONG_PTR context) override;
};

class CProgressRelay final : public CRelayFace<IProgressSrc> {
public:
    using CRelayFace::CRelayFace;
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
