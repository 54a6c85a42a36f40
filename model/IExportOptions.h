// The GEDCOM export settings of the options object: shown for a selection and the tree it is taken from.
#pragma once

#include "platform/com/unknown.h"
#include "platform/win/types.h"

struct IExportOptions : IUnknown {
    TAV_INTERFACE(IExportOptions, IUnknown, "6A23A052-0586-4814-A05D-DD6643D7F738")
    // E_INVALIDARG for a null selection or a tree that is none; else the settings' answer.
    virtual HRESULT edit_Export(IUnknown* selection, IUnknown* tree, HWND parent) = 0;
};

inline constexpr const IID& IID_IExportOptions = IExportOptions::tav_iid;
