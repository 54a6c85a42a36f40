// A row reader over a stream in a format that the image model reads only from files: open copies the stream
// into a temporary file named with the filter's extension, loads it through the import filter and deletes
// the file; the rows then come from the loaded image.
#pragma once

#include "Pixelon/filters/IImageFilter.h"
#include "Pixelon/pixels/IImage.h"
#include "Pixelon/pixels/Rows.h"
#include "Pixelon/readers/IImageReader.h"
#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"

namespace pixelon {

class CTempFileReader final : public com::ComObject<IImageReader> {
public:
    explicit CTempFileReader(IImportFilter* filter) : filter_(filter) {}
    ~CTempFileReader() override;
    // The source must answer IStream; it is read from its current position to its end.
    HRESULT open(IUnknown* source) override;
    HRESULT close() override;
    HRESULT get_Size(int* width, int* height) override;
    // S_FALSE with no rows once the image is read to its end.
    HRESULT read_Rows(BYTE** rows, unsigned count, unsigned* done) override;

private:
    ComPtr<IImportFilter> filter_;
    ComPtr<IImage> image_;
    Rows rows_ = nullptr;  // the image's own
    int width_ = 0;
    int height_ = 0;
    int position_ = 0;
};

}  // namespace pixelon
