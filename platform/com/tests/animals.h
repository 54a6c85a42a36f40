// Interfaces the object tests implement: one with a base of its own beside two plain ones.
#pragma once

#include "platform/com/ComPtr.h"
#include "platform/com/unknown.h"

namespace tavtest {

struct IAnimal : IUnknown {
    TAV_INTERFACE(IAnimal, IUnknown, "6A1F0C11-0000-4000-8000-000000000001")
    virtual int get_Legs() = 0;
};
struct IDog : IAnimal {
    TAV_INTERFACE(IDog, IAnimal, "6A1F0C11-0000-4000-8000-000000000002")
    virtual int bark() = 0;
};
struct INamed : IUnknown {
    TAV_INTERFACE(INamed, IUnknown, "6A1F0C11-0000-4000-8000-000000000003")
    virtual const char* get_Name() = 0;
};
struct IUnused : IUnknown {
    TAV_INTERFACE(IUnused, IUnknown, "6A1F0C11-0000-4000-8000-000000000004")
};

// The face I of an object, with QueryInterface's result in *hr when asked.
template <class I>
com::ComPtr<I> query(IUnknown* from, HRESULT* hr = nullptr) {
    com::ComPtr<I> out;
    const HRESULT r = from->QueryInterface(__uuidof(I), &out);
    if (hr) *hr = r;
    return out;
}

}  // namespace tavtest
