// Connection points: the interfaces through which a source object announces events to advised sinks,
// and IPropertyNotifySink, the sink of property changes.
#pragma once

#include "platform/com/enum.h"

using DISPID = LONG;

// Dispatch ids of the stock properties and notifications the libraries send.
inline constexpr DISPID DISPID_UNKNOWN = -1;
inline constexpr DISPID DISPID_VALUE = 0;
inline constexpr DISPID DISPID_ENABLED = -514;
inline constexpr DISPID DISPID_CAPTION = -518;
inline constexpr DISPID DISPID_PICTURE = -523;
inline constexpr DISPID DISPID_REFRESH = -550;

// One advised sink of a connection point and its cookie.
struct CONNECTDATA {
    // A raw pointer whose reference is counted by hand: plain assignment of the struct adds none,
    // which is why enumerators copy it through the EnumItemTraits below.
    IUnknown* pUnk;
    DWORD dwCookie;
};
using LPCONNECTDATA = CONNECTDATA*;

struct IConnectionPoint;
// IConnectionPoint hands out its container, which is defined further down, so the name has to be
// known first.
struct IConnectionPointContainer;

// com::EnumItem reads CONNECTDATA from the second parameter of Next, so Next must keep the form
// (ULONG, T*, ULONG*) and must not be overloaded.
struct IEnumConnections : IUnknown {
    TAV_INTERFACE(IEnumConnections, IUnknown, "B196B287-BAB4-101A-B69C-00AA00341D07")
    virtual HRESULT Next(ULONG count, CONNECTDATA* items, ULONG* fetched) = 0;
    virtual HRESULT Skip(ULONG count) = 0;
    virtual HRESULT Reset() = 0;
    virtual HRESULT Clone(IEnumConnections** out) = 0;
};

struct IConnectionPoint : IUnknown {
    TAV_INTERFACE(IConnectionPoint, IUnknown, "B196B286-BAB4-101A-B69C-00AA00341D07")
    virtual HRESULT GetConnectionInterface(IID* iid) = 0;
    virtual HRESULT GetConnectionPointContainer(IConnectionPointContainer** out) = 0;
    virtual HRESULT Advise(IUnknown* sink, DWORD* cookie) = 0;
    virtual HRESULT Unadvise(DWORD cookie) = 0;
    virtual HRESULT EnumConnections(IEnumConnections** out) = 0;
};

// The items are interface pointers, so an enumerator from enum.h uses the EnumItemTraits for I*
// here and each copy handed out carries a reference.
struct IEnumConnectionPoints : IUnknown {
    TAV_INTERFACE(IEnumConnectionPoints, IUnknown, "B196B285-BAB4-101A-B69C-00AA00341D07")
    virtual HRESULT Next(ULONG count, IConnectionPoint** items, ULONG* fetched) = 0;
    virtual HRESULT Skip(ULONG count) = 0;
    virtual HRESULT Reset() = 0;
    virtual HRESULT Clone(IEnumConnectionPoints** out) = 0;
};

struct IConnectionPointContainer : IUnknown {
    TAV_INTERFACE(IConnectionPointContainer, IUnknown, "B196B284-BAB4-101A-B69C-00AA00341D07")
    virtual HRESULT EnumConnectionPoints(IEnumConnectionPoints** out) = 0;
    virtual HRESULT FindConnectionPoint(REFIID iid, IConnectionPoint** out) = 0;
};

struct IPropertyNotifySink : IUnknown {
    TAV_INTERFACE(IPropertyNotifySink, IUnknown, "9BFBBC02-EFF1-101A-84ED-00AA00341D07")
    virtual HRESULT OnChanged(DISPID id) = 0;
    virtual HRESULT OnRequestEdit(DISPID id) = 0;
};

inline constexpr const IID& IID_IConnectionPoint = IConnectionPoint::tav_iid;
inline constexpr const IID& IID_IConnectionPointContainer = IConnectionPointContainer::tav_iid;
inline constexpr const IID& IID_IEnumConnections = IEnumConnections::tav_iid;
inline constexpr const IID& IID_IEnumConnectionPoints = IEnumConnectionPoints::tav_iid;
inline constexpr const IID& IID_IPropertyNotifySink = IPropertyNotifySink::tav_iid;

// An enumerator of connections holds a reference on each sink it keeps and hands out.
template <>
struct com::EnumItemTraits<CONNECTDATA> {
    // Without this specialisation the general template would accept the trivially copyable
    // CONNECTDATA and copy the sink with no reference. The old content of `to` is overwritten
    // without a release, so it must not own a sink. For one sink, building the enumerator adds one
    // reference and each Next that delivers it adds another; a clone shares the store and adds
    // none.
    static void copy(CONNECTDATA& to, const CONNECTDATA& from) {
        to = from;
        if (to.pUnk) to.pUnk->AddRef();
    }
    // Gives back the one reference that copy took. Clearing the pointer makes a second destroy of
    // the same item do nothing; the cookie is left as it was.
    static void destroy(CONNECTDATA& item) {
        if (item.pUnk) item.pUnk->Release();
        item.pUnk = nullptr;
    }
};
