// A component identity with its own reference count for an object of the library that is no component
// itself. The delegate does not own the object it serves (its inner part); the inner part's owner makes the
// delegate, keeps it and deletes it with itself. Counting is not atomic: UI thread only.
#pragma once

#include "platform/com/unknown.h"
#include "platform/win/export.h"

// What the delegate serves: interface requests and the step when the last reference goes.
class IAggInner {
public:
    virtual HRESULT QueryInterface(REFIID iid, void** out) = 0;
    virtual void FinalRelease() = 0;

protected:
    ~IAggInner() = default;
};

class TAV_EXPORT CComAggDelegate : public IUnknown {
public:
    explicit CComAggDelegate(IAggInner* inner);
    virtual ~CComAggDelegate() = default;
    CComAggDelegate(const CComAggDelegate&) = delete;
    CComAggDelegate& operator=(const CComAggDelegate&) = delete;

    // The delegating interface: forwards to the controlling unknown.
    HRESULT QueryInterface(REFIID iid, void** out) override;
    ULONG AddRef() override;
    ULONG Release() override;

    // The identity itself; inner parts hand this out for IUnknown.
    IUnknown* get_Identity() { return &identity_; }
    LONG get_Count() const { return count_; }

protected:
    // Writes the debug line and lets the inner part finish.
    virtual void final_Release();

private:
    class Identity final : public IUnknown {
    public:
        explicit Identity(CComAggDelegate& owner) : owner_(owner) {}
        HRESULT QueryInterface(REFIID iid, void** out) override;
        ULONG AddRef() override;
        ULONG Release() override;

    private:
        CComAggDelegate& owner_;
    };

    IAggInner* inner_;
    IUnknown* controlling_;
    LONG count_ = 0;
    Identity identity_;
};

using ComAggDelegate = CComAggDelegate;
