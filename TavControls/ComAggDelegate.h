// A component identity with its own reference count for an object of the library that is no component
// itself. The delegate does not own the object it serves (its inner part); the inner part's owner makes the
// delegate, keeps it and deletes it with itself. Counting is not atomic: UI thread only.
#pragma once

#include "platform/com/LeanObject.h"
#include "platform/win/export.h"

// What the delegate serves: interface requests and the step when the last reference goes.
class IAggInner {
public:
    virtual HRESULT QueryInterface(REFIID iid, void** out) = 0;
    virtual void FinalRelease() = 0;

protected:
    ~IAggInner() = default;
};

// The count is the object template's; the last Release does not delete the delegate, and the count starts
// again from zero.
class TAV_EXPORT CComAggDelegate : public com::LeanObject<IUnknown> {
public:
    explicit CComAggDelegate(IAggInner* inner) : inner_(inner) {}
    ~CComAggDelegate() override = default;

    // Every request goes to the inner part (logged at DEBUG).
    HRESULT QueryInterface(REFIID iid, void** out) override;

    // The identity itself; inner parts hand this out for IUnknown.
    IUnknown* get_Identity() { return this; }
    LONG get_Count() const { return static_cast<LONG>(get_RefCount()); }

protected:
    // Writes the debug line and lets the inner part finish.
    void final_Release() override;

private:
    IAggInner* inner_;
};

using ComAggDelegate = CComAggDelegate;
