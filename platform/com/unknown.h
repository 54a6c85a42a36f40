// IUnknown and the interface-to-IID trait.
//
// An interface names its IID once, inside its declaration:
//
//     struct IReader : IUnknown {
//         TAV_INTERFACE(IReader, IUnknown, "06CA5CBD-A449-4648-AAE7-47BB2810AC82")
//         virtual HRESULT Read(char16_t* buffer, ULONG count, ULONG* read) = 0;
//     };
//
// and code finds it from the type: __uuidof(IReader), com::iid_of<IReader>. The base named in the macro lets
// an object that implements IReader also answer QueryInterface for every interface IReader derives from.
#pragma once

#include <type_traits>

#include "platform/com/guid.h"

struct IUnknown;

namespace com {

// The IID of an interface type. Specialise this for an interface whose declaration cannot carry the macro.
template <class I>
struct InterfaceTraits {
    static_assert(std::is_same_v<typename I::TavSelf, I>, "interface declares no TAV_INTERFACE of its own");
    static constexpr const IID& iid() { return I::tav_iid; }
    using Base = typename I::TavBaseInterface;
};

template <>
struct InterfaceTraits<IUnknown>;

template <class I>
inline constexpr const IID& iid_of = InterfaceTraits<I>::iid();

template <class I>
concept HasIid = requires {
    InterfaceTraits<I>::iid();
};

}  // namespace com

#define __uuidof(I) (::com::iid_of<std::remove_cv_t<std::remove_pointer_t<I>>>)

#define TAV_INTERFACE(Name, BaseInterface, text)           \
    static constexpr IID tav_iid = ::com::make_guid(text); \
    using TavSelf = Name;                                  \
    using TavBaseInterface = BaseInterface;

// An interface derived from two interfaces holds IUnknown twice: this names IUnknown's methods once more, so
// that a call through the joined interface reaches one function, which the implementation's override serves.
#define TAV_ONE_UNKNOWN()                                                       \
    HRESULT QueryInterface(REFIID iid, void** out) override = 0;                \
    ULONG AddRef() override = 0;                                                \
    ULONG Release() override = 0;                                               \
    template <class Q>                                                          \
    HRESULT QueryInterface(Q** out) {                                           \
        return QueryInterface(::com::iid_of<Q>, reinterpret_cast<void**>(out)); \
    }

// The interfaces of this layer are plain abstract structs: no data, no virtual destructor, as a COM vtable.
struct IUnknown {
    static constexpr IID tav_iid = com::make_guid("00000000-0000-0000-C000-000000000046");
    virtual HRESULT QueryInterface(REFIID iid, void** out) = 0;
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;

    // Typed QueryInterface: ptr->QueryInterface(&pReader).
    template <class Q>
    HRESULT QueryInterface(Q** out) {
        return QueryInterface(com::iid_of<Q>, reinterpret_cast<void**>(out));
    }

protected:
    ~IUnknown() = default;
};

template <>
struct com::InterfaceTraits<IUnknown> {
    static constexpr const IID& iid() { return IUnknown::tav_iid; }
    using Base = void;
};

using LPUNKNOWN = IUnknown*;
inline constexpr const IID& IID_IUnknown = IUnknown::tav_iid;
