// Property bags: named values read and written as variants, and the error log they may report to.
#pragma once

#include "platform/com/excepinfo.h"
#include "platform/com/variant.h"

using CLIPFORMAT = WORD;

// Receives an EXCEPINFO for each property that failed.
struct IErrorLog : IUnknown {
    TAV_INTERFACE(IErrorLog, IUnknown, "3127CA40-446E-11CE-8135-00AA004BB851")
    virtual HRESULT AddError(LPCOLESTR propertyName, EXCEPINFO* info) = 0;
};

struct IPropertyBag : IUnknown {
    TAV_INTERFACE(IPropertyBag, IUnknown, "55272A00-42CB-11CE-8135-00AA004BB851")
    // The value comes back in the type the caller put into *value (VT_EMPTY: the bag's own type).
    virtual HRESULT Read(LPCOLESTR name, VARIANT* value, IErrorLog* log) = 0;
    virtual HRESULT Write(LPCOLESTR name, VARIANT* value) = 0;
};

// The kind of a property in PROPBAG2::dwType.
enum : DWORD {
    PROPBAG2_TYPE_UNDEFINED = 0,
    PROPBAG2_TYPE_DATA = 1,
    PROPBAG2_TYPE_URL = 2,
    PROPBAG2_TYPE_OBJECT = 3,
    PROPBAG2_TYPE_STREAM = 4,
    PROPBAG2_TYPE_STORAGE = 5,
    PROPBAG2_TYPE_MONIKER = 6,
};

// The description of one property; pstrName is task memory (CoTaskMemFree) when a bag hands it out.
struct PROPBAG2 {
    DWORD dwType;
    VARTYPE vt;
    CLIPFORMAT cfType;
    DWORD dwHint;
    LPOLESTR pstrName;
    CLSID clsid;
};

struct IPropertyBag2 : IUnknown {
    TAV_INTERFACE(IPropertyBag2, IUnknown, "22F55882-280B-11D0-A8A9-00A0C90C2004")
    // Reads count properties at once; results receives one HRESULT for each.
    virtual HRESULT Read(ULONG count, PROPBAG2* properties, IErrorLog* log, VARIANT* values,
                         HRESULT* results) = 0;
    virtual HRESULT Write(ULONG count, PROPBAG2* properties, VARIANT* values) = 0;
    virtual HRESULT CountProperties(ULONG* count) = 0;
    // Describes up to count properties from index first; *fetched receives how many.
    virtual HRESULT GetPropertyInfo(ULONG first, ULONG count, PROPBAG2* properties, ULONG* fetched) = 0;
    virtual HRESULT LoadObject(LPCOLESTR name, DWORD hint, IUnknown* object, IErrorLog* log) = 0;
};

inline constexpr const IID& IID_IErrorLog = IErrorLog::tav_iid;
inline constexpr const IID& IID_IPropertyBag = IPropertyBag::tav_iid;
inline constexpr const IID& IID_IPropertyBag2 = IPropertyBag2::tav_iid;
