// Loads and saves an object's settings and opens its settings dialog. The results are flags, not HRESULTs.
#pragma once

#include "TavCommon/settings/IProperties.h"
#include "platform/com/unknown.h"

struct IConfigurable : IUnknown {
    TAV_INTERFACE(IConfigurable, IUnknown, "C246D246-8C5C-4365-B831-016B6F6D6BC4")
    virtual bool load_Settings(IProperties* store) = 0;
    virtual bool save_Settings(IProperties* store) = 0;
    // True when the user confirmed the dialog.
    virtual bool Configure(HWND owner, IUnknown* object, LONG_PTR context) = 0;
};

inline constexpr const IID& IID_IConfigurable = IConfigurable::tav_iid;
