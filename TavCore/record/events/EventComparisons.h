// Comparing and copying events, notes and picture lists attribute by attribute. A comparison
// chain runs each step only while the result is still equal, so the first differing attribute decides.
#pragma once

#include "platform/com/ComPtr.h"
#include "platform/win/types.h"

class ComparisonChain {
public:
    ComparisonChain(IUnknown* a, IUnknown* b, LONG* result);

    // One attribute of both objects: get fetches it from an object (HRESULT get(IUnknown*, Value&)), compare
    // gives the three-way result of two values. When the first object lacks the attribute it counts as
    // equal; when only the second lacks it, the first is less.
    template <class Value, class Get, class Compare>
    ComparisonChain& step(Get get, Compare compare) {
        if (*result_ != 0) return *this;
        Value first{}, second{};
        if (FAILED(get(a_.Get(), first))) return *this;
        *result_ = FAILED(get(b_.Get(), second)) ? -1 : compare(first, second);
        return *this;
    }

    com::ComPtr<IUnknown> a_;
    com::ComPtr<IUnknown> b_;
    // Owned by the caller: negative, 0 or positive.
    LONG* result_ = nullptr;
};

class AttributeCopy {
public:
    AttributeCopy(IUnknown* target, IUnknown* source);

    // The source's attribute object copied into the target's (copy_Object); nothing when either has none.
    // get fetches it: HRESULT get(IUnknown*, ComPtr<Attribute>&).
    template <class Attribute, class Get>
    AttributeCopy& step(Get get) {
        com::ComPtr<Attribute> from, into;
        if (FAILED(get(source_.Get(), from)) || !from) return *this;
        if (FAILED(get(target_.Get(), into)) || !into) return *this;
        copy_Into(into.Get(), from.Get());
        return *this;
    }

    com::ComPtr<IUnknown> target_;
    com::ComPtr<IUnknown> source_;

private:
    static void copy_Into(IUnknown* target, IUnknown* source);
};

// The three-way order of two events, attribute by attribute.
HRESULT compare_Events(IUnknown* event, IUnknown* other, LONG* result);
// Place, cause, date, images, note and sources of the source event into the target event.
HRESULT copy_Event(IUnknown* source, IUnknown* target);
// Text and file of the source note into the target note.
HRESULT copy_Note(IUnknown* source, IUnknown* target);
// The target picture list emptied, then given each of the source's pictures.
HRESULT copy_ImageList(IUnknown* source, IUnknown* target);
