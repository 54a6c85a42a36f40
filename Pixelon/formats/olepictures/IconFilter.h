// The icon format filter: loads icon files as OLE pictures and saves any object that is an OLE picture.
#pragma once

#include "Pixelon/filters/CImageFilterBase.h"

namespace pixelon {

inline constexpr GUID ImageFormatIcon = com::make_guid("B96B3CB5-0728-11D3-9D7B-0000F81EF32E");

class CIconFilter : public CImageFilterBase {
public:
    CIconFilter();

    // A COleImagePicture of the file; one that cannot be read still comes back, without content.
    HRESULT load_File(IUnknown** out, const char16_t* path) override;
    // E_NOINTERFACE for an object without IPicture.
    HRESULT save_File(const char16_t* path, IUnknown* image) override;
};

}  // namespace pixelon
