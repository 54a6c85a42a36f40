// A format filter as the filter manager sees it: the files it accepts and its extensions (IImageFilter),
// loading and row readers (IImportFilter), saving and row writers (IExportFilter).
#pragma once

#include "Pixelon/readers/IImageReader.h"
#include "platform/com/unknown.h"

struct IStringList;

struct IImageFilter : IUnknown {
    TAV_INTERFACE(IImageFilter, IUnknown, "554B00C3-3932-448D-8E6D-67A32015317C")
    // S_OK for a pattern with '*' or an existing file, else S_FALSE.
    virtual HRESULT accepts(const char16_t* path) = 0;
    // The extensions without dots, in the filter's order.
    virtual HRESULT get_Extensions(IStringList** out) = 0;
};

struct IImportFilter : IUnknown {
    TAV_INTERFACE(IImportFilter, IUnknown, "FE767592-1F58-49F3-A7E7-2669E0E112F4")
    virtual HRESULT load_File(IUnknown** out, const char16_t* path) = 0;
    // The first extension, valid while the filter lives.
    virtual HRESULT get_Extension(const char16_t** out) = 0;
    virtual HRESULT create_Reader(IImageReader** out) = 0;
};

struct IExportFilter : IUnknown {
    TAV_INTERFACE(IExportFilter, IUnknown, "A22FCFAF-23F8-4437-81A0-99F0B4D533B0")
    virtual HRESULT save_File(const char16_t* path, IUnknown* image) = 0;
    virtual HRESULT get_Extension(const char16_t** out) = 0;
    // IImageWriter or IMultiPageImageWriter.
    virtual HRESULT create_Writer(REFIID iid, void** out) = 0;
};

inline constexpr const IID& IID_IImageFilter = IImageFilter::tav_iid;
inline constexpr const IID& IID_IImportFilter = IImportFilter::tav_iid;
inline constexpr const IID& IID_IExportFilter = IExportFilter::tav_iid;
