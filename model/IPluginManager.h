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
    [[nodiscard]] virtual HRESULT apply_Plugin(IUnknown* selection, IUnknown* target, IUnknown* context,
                                               HWND owner) = 0;

    // The manager of the plug-in library adds these; a manager without plug-in files (the core's own) has no
    // folder and no dialog and answers E_NOTIMPL.
    // select_Plugin, then find_Plugin of the chosen class.
    virtual HRESULT choose_Plugin(IPluginFilter** out, IUnknown* context, HWND owner) { return E_NOTIMPL; }
    // The class id of the filter the user chooses.
    virtual HRESULT select_Plugin(GUID* out, IUnknown* context, HWND owner) { return E_NOTIMPL; }
    // Drops the loaded list and empties the plug-in folder.
    [[nodiscard]] virtual HRESULT reset_Plugins() { return E_NOTIMPL; }
    // Loads the folder's plug-in files unless a list is loaded already.
    [[nodiscard]] virtual HRESULT load_Plugins(const char16_t* folder) { return E_NOTIMPL; }
    // The listeners' relays (IPluginManagerEvents); the first failing listener's result.
    virtual HRESULT fire_Changed() { return E_NOTIMPL; }
    virtual HRESULT fire_BeforeApply(IUnknown* target, IUnknown* filter) { return E_NOTIMPL; }
    virtual HRESULT fire_AfterApply(IUnknown* target, IUnknown* filter) { return E_NOTIMPL; }
};

// What listeners of a plug-in manager hear (advised through its connection container).
struct IPluginManagerEvents : IUnknown {
    TAV_INTERFACE(IPluginManagerEvents, IUnknown, "F09E6831-EC1D-475A-A8C8-29122FA7AD12")
    // The plug-in folder or the loaded list changed.
    virtual HRESULT on_Changed(IPluginManager* manager) = 0;
    virtual HRESULT on_BeforeApply(IUnknown* target, IUnknown* filter, IPluginManager* manager) = 0;
    virtual HRESULT on_AfterApply(IUnknown* target, IUnknown* filter, IPluginManager* manager) = 0;
};

// The manager's wrapper of a plug-in's filter hands out the plug-in's own object.
struct IFilterEntry : IUnknown {
    TAV_INTERFACE(IFilterEntry, IUnknown, "A490F3EA-E178-487E-8D0F-1AE47F8EE812")
    virtual HRESULT get_Filter(IUnknown** out) = 0;
};

// How a caller hands objects to a filter before applying it: one object per interface id.
struct IObjectSource : IUnknown {
    TAV_INTERFACE(IObjectSource, IUnknown, "F07CE404-4BFC-4B11-897F-67274A9A6273")
    // Replaces (and releases) an object stored under the same id.
    [[nodiscard]] virtual HRESULT put(REFIID iid, IUnknown* object) = 0;
    [[nodiscard]] virtual HRESULT clear() = 0;
};

// The filter's view of the objects handed in.
struct IObjectLookup : IUnknown {
    TAV_INTERFACE(IObjectLookup, IUnknown, "D3FA0672-39B7-4738-8862-340203D091C4")
    // S_OK when an object is stored under the id, S_FALSE when not.
    virtual HRESULT has(REFIID iid) = 0;
    // The stored object asked for the id; without one, the filter's own answer.
    virtual HRESULT get(REFIID iid, void** out) = 0;
};

// Lets a host preset the person a filter starts from.
struct IPersonTarget : IUnknown {
    TAV_INTERFACE(IPersonTarget, IUnknown, "C525DFB3-8525-4512-B4DE-52DD18B4E144")
    // The person of the filter's target tree with the id; E_FAIL without a target.
    [[nodiscard]] virtual HRESULT set_PersonId(LONG id) = 0;
    [[nodiscard]] virtual HRESULT set_Person(IUnknown* person) = 0;
    virtual HRESULT reserved() = 0;
};

// A filter that works on a whole tree; the value goes through to the filter unchanged.
struct ITreeFilter : IUnknown {
    TAV_INTERFACE(ITreeFilter, IUnknown, "77D80DBD-25D1-439C-994E-4EFF8BABF11C")
    [[nodiscard]] virtual HRESULT apply(IUnknown* target, LONG_PTR value, HWND owner) = 0;
};

// A filter that works on the objects handed to it and writes for the target.
struct IObjectFilter : IUnknown {
    TAV_INTERFACE(IObjectFilter, IUnknown, "31C66505-60B2-4F37-92C5-7B241F52EC26")
    [[nodiscard]] virtual HRESULT apply(IUnknown* objects, IUnknown* target, LONG_PTR value, HWND owner) = 0;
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
inline constexpr const IID& IID_IPluginManagerEvents = IPluginManagerEvents::tav_iid;
inline constexpr const IID& IID_IFilterEntry = IFilterEntry::tav_iid;
inline constexpr const IID& IID_IObjectSource = IObjectSource::tav_iid;
inline constexpr const IID& IID_IObjectLookup = IObjectLookup::tav_iid;
inline constexpr const IID& IID_IPersonTarget = IPersonTarget::tav_iid;
