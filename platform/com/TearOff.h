// Tear-offs: small objects made when a face is asked for, each with a count of its own, that hold their owner
// and answer every other id (IUnknown included) as the owner does. The owner keeps no memory for a face that
// is seldom asked for, and the identity rules hold: the IUnknown of a tear-off is the owner's.
//
//     class CTextTearOff final : public com::TearOff<CTextValue, IText> {
//     public:
//         using TearOff::TearOff;
//         HRESULT get_Text(const char16_t** text) override { return owner()->get_Text(text); }
//     };
//
//     HRESULT query_TearOff(REFIID iid, void** out) override {            // in the owner's class
//         return com::tear_Off<CTextTearOff, CConfigTearOff>(this, iid, out);
//     }
#pragma once

#include <atomic>
#include <utility>

#include "platform/com/LeanObject.h"
#include "platform/com/guard.h"
#include "platform/invariant.h"

namespace com {

template <class Owner, class... Faces>
class TearOff : public Faces... {
    static_assert(sizeof...(Faces) > 0, "a tear-off serves at least one interface");

public:
    explicit TearOff(Owner* owner) : owner_(owner) {}
    TearOff(const TearOff&) = delete;
    TearOff& operator=(const TearOff&) = delete;

    // Its own faces as itself; everything else, IUnknown first of all, as the owner answers it.
    HRESULT QueryInterface(REFIID iid, void** out) override {
        if (!out) return E_POINTER;
        if (void* face = iid == IID_IUnknown ? nullptr : detail::match_Faces<Faces...>(this, iid)) {
            *out = face;
            AddRef();
            return S_OK;
        }
        return owner_->QueryInterface(iid, out);
    }
    ULONG AddRef() override { return refs_.fetch_add(1, std::memory_order_relaxed) + 1; }
    ULONG Release() override {
        const ULONG held = refs_.fetch_sub(1, std::memory_order_acq_rel);
        TAV_ASSERT(held > 0);
        const ULONG left = held - 1;
        if (left == 0) delete this;
        return left;
    }

    // Whether the tear-off serves iid (one of its faces or their bases).
    static bool serves(REFIID iid) { return (detail::names_Chain<Faces>(iid) || ...); }

protected:
    virtual ~TearOff() = default;
    Owner* owner() const { return owner_.Get(); }

private:
    ComPtr<Owner> owner_;
    std::atomic<ULONG> refs_{0};
};

// Makes a `T` over `args` and stores its face for iid with one reference in out: S_OK, or the failure
// (E_OUTOFMEMORY, an HRESULT the constructor threw) with out null. T must serve iid.
template <class T, class... Args>
HRESULT make_TearOff(REFIID iid, void** out, Args&&... args) noexcept {
    *out = nullptr;
    return guard([&] { return make_object<T>(std::forward<Args>(args)...)->QueryInterface(iid, out); });
}

// Makes the first of the tear-off classes that serves iid, as a tear-off of owner: S_OK with the face and its
// one reference in out, E_NOINTERFACE when none serves iid, E_OUTOFMEMORY when memory runs out.
template <class... TearOffs, class Owner>
HRESULT tear_Off(Owner* owner, REFIID iid, void** out) noexcept {
    HRESULT hr = E_NOINTERFACE;
    *out = nullptr;
    ((hr = hr == E_NOINTERFACE && TearOffs::serves(iid) ? make_TearOff<TearOffs>(iid, out, owner) : hr), ...);
    return hr;
}

}  // namespace com
