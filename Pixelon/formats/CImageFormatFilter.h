// The format filter of one raster format that the image model reads and writes itself. Loading gives a bitmap
// picture; saving takes the pixels of any picture. In both directions the codec is chosen by the path's
// extension, not by the filter. Subclasses add the row-wise stream readers and writers of their format.
#pragma once

#include <set>
#include <string>

#include "Pixelon/filters/CImageFilterBase.h"
#include "platform/text/text.h"

namespace pixelon {

class CImageFormatFilter : public CImageFilterBase {
public:
    // extensionText: extensions separated by blanks, the first being the default; classId: the format GUID.
    CImageFormatFilter(const char16_t* extensionText, const char16_t* name, const GUID* classId);

    // The extension set in case-insensitive order.
    HRESULT get_Extensions(IStringList** out) override;
    HRESULT get_Extension(const char16_t** out) override;

    // A bitmap picture named after the path; any failure to read reports STG_E_FILENOTFOUND.
    HRESULT load_File(IUnknown** out, const char16_t* path) override;
    // The object's rows, or its drawing on white, in the format of the path's extension.
    HRESULT save_File(const char16_t* path, IUnknown* image) override;

    // Row readers and writers over temporary files, through this filter's load_File and the bitmap's save.
    HRESULT create_Reader(IImageReader** out) override;

protected:
    HRESULT create_Writer(void** out) override;
    using CImageFilterBase::create_Writer;

private:
    struct NoCaseLess {
        bool operator()(const std::u16string& a, const std::u16string& b) const {
            return text::compare_NoCase(a, b) < 0;
        }
    };
    using ExtensionSet = std::set<std::u16string, NoCaseLess>;
    ExtensionSet extensions_;
    std::u16string defaultExtension_;
};

}  // namespace pixelon
