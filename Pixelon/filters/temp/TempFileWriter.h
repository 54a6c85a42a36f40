// A row writer into a stream in a format that the image model writes only to files: the rows gather in a
// true-colour bitmap, and close saves it to a temporary file named with the filter's extension, copies the
// file into the stream and deletes it. A drawing writer hands the bitmap to the filter's own save as a
// picture that draws itself: the metafile filters record that drawing.
#pragma once

#include "Pixelon/filters/IImageFilter.h"
#include "Pixelon/pixels/IImage.h"
#include "Pixelon/pixels/Rows.h"
#include "Pixelon/readers/IImageReader.h"
#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"
#include "platform/com/stream.h"

namespace pixelon {

class CTempFileWriter final : public com::ComObject<IImageWriter> {
public:
    explicit CTempFileWriter(IExportFilter* filter, bool drawing = false)
        : filter_(filter), drawing_(drawing) {}
    ~CTempFileWriter() override;
    // The target must answer IStream. Rows never written stay opaque black.
    HRESULT open(IUnknown* target, int width, int height) override;
    // Writes the file into the stream; the first failure of the save or the copy, else S_OK.
    HRESULT close() override;
    // Rows past the height are dropped.
    HRESULT write_Rows(BYTE** rows, unsigned count) override;

private:
    ComPtr<IExportFilter> filter_;
    bool drawing_;
    ComPtr<IStream> stream_;
    ComPtr<IImage> image_;
    Rows rows_ = nullptr;  // the bitmap's own
    int width_ = 0;
    int height_ = 0;
    int position_ = 0;
};

}  // namespace pixelon
