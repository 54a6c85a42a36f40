// Exports an object to a path.
#pragma once

#include "platform/com/unknown.h"

// Offers one export call whose nodiscard result lets the compiler warn a caller that drops a
// failure.
struct IExport : IUnknown {
    TAV_INTERFACE(IExport, IUnknown, "70F68F92-1F80-4F8F-87C6-BE7F84D39375")
    [[nodiscard]] virtual HRESULT Export(const char16_t* path, LONG_PTR context, HWND owner) = 0;
};

inline constexpr const IID& IID_IExport = IExport::tav_iid;
