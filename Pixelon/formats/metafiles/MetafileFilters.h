// The metafile format filters: CEmfFilter imports enhanced, Windows and placeable Windows metafiles as
// metafile pictures and exports any picture as an enhanced metafile; CWmfFilter exports as a Windows
// metafile, with the placeable header when asked to.
#pragma once

#include "Pixelon/formats/CImageFormatFilter.h"

namespace pixelon {

class CEmfFilter : public CImageFormatFilter {
public:
    CEmfFilter();

    // A metafile picture named after the path; one that could not be read is empty and not valid.
    HRESULT load_File(IUnknown** out, const char16_t* path) override;
    // Copies a metafile picture's metafile, else records one drawing of the picture at its size.
    HRESULT save_File(const char16_t* path, IUnknown* image) override;
    // A temporary-file writer whose rows are saved through this filter as one drawing of them.
    HRESULT create_Writer(void** out) override;
    using CImageFormatFilter::create_Writer;

protected:
    CEmfFilter(const char16_t* extensionText, const char16_t* name);
};

class CWmfFilter : public CEmfFilter {
public:
    explicit CWmfFilter(bool placeable);

    // Converts a metafile picture's metafile, else records one drawing of the picture at its size (without
    // the placeable header).
    HRESULT save_File(const char16_t* path, IUnknown* image) override;

private:
    bool placeable_;
};

// The EMF filter, or with wmf the WMF export filter that writes the placeable header.
HRESULT create_EmfFilter(bool wmf, IImageFilter** out);

}  // namespace pixelon
