// The guard of an object whose owner frees it (a dialog that lives and dies with its window): a small counted
// object that outlives it. A holder that may outlive the object keeps the guard instead of a face, and asks
// it for the face at each use; once the owner disposes the object, the guard answers E_UNEXPECTED.
//
//     ComPtr<IObjectGuard> guard;
//     dialog->get_Guard(&guard);
//     ...
//     HRESULT hr = com::call_Guarded<IEditDialog>(guard.Get(), &IEditDialog::apply);  // E_UNEXPECTED later
#pragma once

#include "platform/com/LeanObject.h"

struct IObjectGuard : IUnknown {
    TAV_INTERFACE(IObjectGuard, IUnknown, "6A0C9E51-3D2B-4F7A-9C1E-5B8D2E4F7A10")
    // The guarded object's interface with one reference; E_UNEXPECTED and null once it is disposed.
    virtual HRESULT get_Object(REFIID iid, void** out) = 0;
    // S_OK while the object lives, S_FALSE once it is disposed.
    virtual HRESULT is_Alive() = 0;
};

// An object that hands out a guard of itself.
struct IGuardedObject : IUnknown {
    TAV_INTERFACE(IGuardedObject, IUnknown, "C4E1B7A2-5F3D-4E8B-A6C9-1D2E3F4A5B60")
    // The object's guard with one reference.
    virtual HRESULT get_Guard(IObjectGuard** out) = 0;
};

namespace com {

class CObjectGuard final : public LeanObject<IObjectGuard> {
public:
    // The object is not counted: its owner frees it and calls dispose first.
    explicit CObjectGuard(IUnknown* object) : object_(object) {}

    HRESULT get_Object(REFIID iid, void** out) override {
        if (!out) return E_POINTER;
        *out = nullptr;
        return object_ ? object_->QueryInterface(iid, out) : E_UNEXPECTED;
    }
    HRESULT is_Alive() override { return object_ ? S_OK : S_FALSE; }

    // The object is going: every later call answers E_UNEXPECTED.
    void dispose() { object_ = nullptr; }

private:
    IUnknown* object_;
};

// Calls an operation of the guarded object's Face: E_UNEXPECTED when the object is gone (or the guard is
// null), E_NOINTERFACE when it has no such face.
template <class Face, class... Params, class... Args>
HRESULT call_Guarded(IObjectGuard* guard, HRESULT (Face::*operation)(Params...), Args&&... args) {
    if (!guard) return E_UNEXPECTED;
    ComPtr<Face> face;
    const HRESULT hr = guard->get_Object(iid_of<Face>, reinterpret_cast<void**>(face.GetAddressOf()));
    if (FAILED(hr) || !face) return FAILED(hr) ? hr : E_NOINTERFACE;
    return (face.Get()->*operation)(std::forward<Args>(args)...);
}

}  // namespace com
