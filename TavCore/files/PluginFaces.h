// What the tree's import asks of the plug-in library: its manager finds a filter by class, and the filter
// fills a tree.
#pragma once

#include "platform/com/unknown.h"

struct IPluginManager : IUnknown {
    TAV_INTERFACE(IPluginManager, IUnknown, "EAF1C503-69B1-4680-A5B1-7C6CC2D1173C")
    // The plug-in object of the class; a failure when none matches.
    virtual HRESULT find_Plugin(IUnknown** out, REFCLSID classId, LONG_PTR owner) = 0;
};

struct ITreeFilter : IUnknown {
    TAV_INTERFACE(ITreeFilter, IUnknown, "77D80DBD-25D1-439C-994E-4EFF8BABF11C")
    virtual HRESULT apply(IUnknown* target, LONG_PTR first, LONG_PTR second) = 0;
};

inline constexpr const IID& IID_IPluginManager = IPluginManager::tav_iid;
inline constexpr const IID& IID_ITreeFilter = ITreeFilter::tav_iid;
