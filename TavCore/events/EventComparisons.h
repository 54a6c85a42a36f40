// Comparing and copying events, event lists, notes and picture lists attribute by attribute. A comparison
// chain runs each step only while the result is still equal, so the first differing attribute decides.
#pragma once

#include "platform/com/ComPtr.h"
#include "platform/win/types.h"

class ComparisonChain {
public:
    ComparisonChain(IUnknown* a, IUnknown* b, LONG* result);

    com::ComPtr<IUnknown> a_;
    com::ComPtr<IUnknown> b_;
    // Owned by the caller: negative, 0 or positive.
    LONG* result_ = nullptr;
};

class AttributeCopy {
public:
    AttributeCopy(IUnknown* target, IUnknown* source);

    com::ComPtr<IUnknown> target_;
    com::ComPtr<IUnknown> source_;
};

HRESULT compare_EventLists(IUnknown* list, IUnknown* other, LONG* result);
HRESULT copy_EventList(IUnknown* source, IUnknown* target);
HRESULT copy_Event(IUnknown* source, IUnknown* target);
HRESULT copy_Note(IUnknown* source, IUnknown* target);
HRESULT copy_ImageList(IUnknown* source, IUnknown* target);
