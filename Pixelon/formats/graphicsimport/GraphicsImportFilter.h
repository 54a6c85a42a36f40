// One graphics import filter installed on the machine as a format filter: files of its extensions are read
// through the filter library into metafile pictures. It only imports.
#pragma once

#include "Pixelon/formats/CImageFormatFilter.h"
#include "Pixelon/formats/outside/OutsideFilters.h"
#include "platform/com/SharedHold.h"

namespace pixelon {

class CGraphicsImportFilter : public com::SharedHold<CImageFormatFilter> {
public:
    // The entry belongs to the registry, which the owner (the filter manager) keeps alive.
    CGraphicsImportFilter(COutsideFilter* entry, COutsideFilterRegistry* registry, IUnknown* owner);

    // A metafile picture named after the path; E_FAIL (logged) when the filter refuses the file.
    HRESULT load_File(IUnknown** out, const char16_t* path) override;
    HRESULT save_File(const char16_t* path, IUnknown* image) override;

private:
    // A second holder beside the owner's list also holds the owner.
    void on_Shared() override;
    void on_Unshared() override;

    COutsideFilter* entry_;
    COutsideFilterRegistry* registry_;
    IUnknown* owner_;
};

// The filter over one installed filter; owner and registry may be null.
HRESULT create_GraphicsImportFilter(COutsideFilter& entry, IImageFilter** out, IUnknown* owner = nullptr,
                                    COutsideFilterRegistry* registry = nullptr);

}  // namespace pixelon
