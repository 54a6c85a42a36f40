// The plug-in faces: a plug-in manager lists, finds and applies filters; a filter names itself with a path
// ("group/category/name"), its module and a class id, and is applied either to a whole tree or to objects for
// a target. Filter collections answer IObjectList as well.
#pragma once

#include "platform/com/unknown.h"
#include "platform/win/types.h"

struct IPluginFilter : IUnknown {
    TAV_INTERFACE(IPluginFilter, IUnknown, "25A30669-CFD7-4F63-985D-7D00DECB5C4C")
    // Either out pointer may be null; the path stays owned by the filter.
    virtual HRESULT get_Path(const char16_t** path, HMODULE* module) = 0;
    virtual HRESULT show_Info(IUnknown* context, HWND owner) = 0;
    virtual HRESULT get_ClassID(GUID* id) = 0;
};

struct IEnumFilters : IUnknown {
    TAV_INTERFACE(IEnumFilters, IUnknown, "8F9EBC95-2A71-494C-9C84-9C7EECD1330A")
    virtual HRESULT Next(ULONG count, IPluginFilter** items, ULONG* fetched) = 0;
    virtual HRESULT Skip(ULONG count) = 0;
    virtual HRESULT Reset() = 0;
    virtual HRESULT Clone(IEnumFilters** out) = 0;
};

// Items count from 1; asked for IEnumFilters it hands out a new enumerator.
struct IFilterCollection : IUnknown {
    TAV_INTERFACE(IFilterCollection, IUnknown, "D37B0010-0175-4158-9813-C2814D749B8D")
    virtual HRESULT get_Count(int* count) = 0;
    virtual HRESULT get_Item(int index, IPluginFilter** item) = 0;
    virtual HRESULT get__NewEnum(IEnumFilters** out) = 0;
};

struct IPluginManager : IUnknown {
    TAV_INTERFACE(IPluginManager, IUnknown, "EAF1C503-69B1-4680-A5B1-7C6CC2D1173C")
    // The first filter of the class; CLSID_SelectPlugin lets the user choose. E_FAIL when none matches.
    virtual HRESULT find_Plugin(IPluginFilter** out, const GUID* classId, HWND owner) = 0;
    virtual HRESULT get_Plugins(IFilterCollection** out) = 0;
    // The user chooses a filter, which is applied to the target (to the selection's persons for object
    // filters).
    virtual HRESULT apply_Plugin(IUnknown* selection, IUnknown* target, IUnknown* context, HWND owner) = 0;
};

// A filter that works on a whole tree; the value goes through to the filter unchanged.
struct ITreeFilter : IUnknown {
    TAV_INTERFACE(ITreeFilter, IUnknown, "77D80DBD-25D1-439C-994E-4EFF8BABF11C")
    virtual HRESULT apply(IUnknown* target, LONG_PTR value, HWND owner) = 0;
};

// A filter that works on the objects handed to it and writes for the target.
struct IObjectFilter : IUnknown {
    TAV_INTERFACE(IObjectFilter, IUnknown, "31C66505-60B2-4F37-92C5-7B241F52EC26")
    virtual HRESULT apply(IUnknown* objects, IUnknown* target, LONG_PTR value, HWND owner) = 0;
};

// Asked of find_Plugin, lets the user choose the filter.
inline constexpr GUID CLSID_SelectPlugin = {
    0xD8935D28, 0xA8EE, 0x483B, {0x98, 0x18, 0x2B, 0xC1, 0x85, 0x85, 0x6A, 0x7D}};

inline constexpr const IID& IID_IPluginFilter = IPluginFilter::tav_iid;
inline constexpr const IID& IID_IEnumFilters = IEnumFilters::tav_iid;
inline constexpr const IID& IID_IFilterCollection = IFilterCollection::tav_iid;
inline constexpr const IID& IID_IPluginManager = IPluginManager::tav_iid;
inline constexpr const IID& IID_ITreeFilter = ITreeFilter::tav_iid;
inline constexpr const IID& IID_IObjectFilter = IObjectFilter::tav_iid;
