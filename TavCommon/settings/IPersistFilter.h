// A document that loads and saves itself in the formats of its own file filters.
#pragma once

#include "TavCommon/settings/IFileFilters.h"
#include "streams/storages.h"

struct IPersistFilter : IUnknown {
    TAV_INTERFACE(IPersistFilter, IUnknown, "A2C84BC7-8998-4EAF-B8D7-B9518AB8A887")
    // Reads the source in the format of the chosen filter's class id.
    virtual HRESULT Load(IInputSource* source, REFCLSID format, HWND owner) = 0;
    virtual HRESULT Save(IOutputSink* sink, REFCLSID format, HWND owner) = 0;
    // The link text of the document's file.
    virtual HRESULT set_Link(const char16_t* link) = 0;
    virtual HRESULT get_ImportFilters(IFileFilters** out) = 0;
    virtual HRESULT get_ExportFilters(IFileFilters** out) = 0;
};

inline constexpr const IID& IID_IPersistFilter = IPersistFilter::tav_iid;
