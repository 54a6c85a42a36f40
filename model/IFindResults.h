// The search steps of a person finder: a read-only list of IFindResult objects, level 0 first.
#pragma once

#include "model/IFindResult.h"
#include "platform/com/unknown.h"

struct IEnumFindResults : IUnknown {
    TAV_INTERFACE(IEnumFindResults, IUnknown, "DF620757-5BD8-4F6A-AFD4-2D3A4AF9809B")
    // S_FALSE when fewer than count steps were left.
    virtual HRESULT Next(ULONG count, IFindResult** items, ULONG* fetched) = 0;
    virtual HRESULT Skip(ULONG count) = 0;
    virtual HRESULT Reset() = 0;
    virtual HRESULT Clone(IEnumFindResults** out) = 0;
};

// The typed face of the list; the list answers IObjectList as well.
struct IFindResultList : IUnknown {
    TAV_INTERFACE(IFindResultList, IUnknown, "D0FD64C2-D09A-4F46-B9E8-6F58D2D9C90B")
    virtual HRESULT get_Count(LONG* count) = 0;
    // Counted from 1; E_FAIL outside 1 to the count.
    virtual HRESULT get_Item(LONG index, IFindResult** item) = 0;
    virtual HRESULT get_Enum(IEnumFindResults** out) = 0;
};

struct IFindResults : IUnknown {
    TAV_INTERFACE(IFindResults, IUnknown, "EBCE579B-0CAF-4FD9-9063-1290FDD22416")
    // A new list over the steps as they are now.
    virtual HRESULT get_Results(IFindResultList** out) = 0;
};

inline constexpr const IID& IID_IFindResults = IFindResults::tav_iid;
inline constexpr const IID& IID_IFindResultList = IFindResultList::tav_iid;
inline constexpr const IID& IID_IEnumFindResults = IEnumFindResults::tav_iid;
