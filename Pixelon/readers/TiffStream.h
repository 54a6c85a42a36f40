// TIFF over an IStream: a reader of the first page, a writer of one RGBA page and a writer of many pages.
#pragma once

#include <memory>

#include "Pixelon/codecs/TiffSupport.h"
#include "Pixelon/pixels/Rows.h"
#include "Pixelon/readers/IImageReader.h"
#include "platform/com/ComObject.h"

namespace pixelon {

using TiffHandle = std::unique_ptr<TIFF, TiffCloser>;

class CTiffStreamReader final : public com::ComObject<IImageReader> {
public:
    HRESULT open(IUnknown* source) override;
    HRESULT close() override;
    HRESULT get_Size(int* width, int* height) override;
    HRESULT read_Rows(BYTE** rows, unsigned count, unsigned* done) override;

private:
    TiffHandle tif_;
    RowsHolder image_;
    int width_ = 0;
    int height_ = 0;
    int position_ = 0;
};

// Rows of RGBA pages; shared by the single-page and the multi-page writer.
class CTiffPages {
public:
    HRESULT open_Stream(IUnknown* target);
    // Sets the tags of a new page; page numbers are given to pages of a multi-page file.
    void begin_Page(int width, int height, int pageNumber);
    HRESULT write_Rows(BYTE** rows, unsigned count);
    // Writes the directory of the open page.
    HRESULT end_Page();
    HRESULT close_Stream();
    bool has_Page() const { return width_ > 0 && height_ > 0; }
    bool is_Open() const { return tif_ != nullptr; }

private:
    TiffHandle tif_;
    int width_ = 0;
    int height_ = 0;
    int position_ = 0;
    HRESULT failure_ = S_OK;
};

class CTiffStreamWriter final : public com::ComObject<IImageWriter> {
public:
    ~CTiffStreamWriter() override;
    HRESULT open(IUnknown* target, int width, int height) override;
    HRESULT close() override;
    HRESULT write_Rows(BYTE** rows, unsigned count) override;

private:
    CTiffPages pages_;
};

class CTiffPageWriter final : public com::ComObject<IMultiPageImageWriter> {
public:
    ~CTiffPageWriter() override;
    HRESULT begin_Page(int width, int height) override;
    HRESULT end_Page() override;
    HRESULT open(IUnknown* stream) override;
    HRESULT close() override;
    HRESULT write_Rows(BYTE** rows, unsigned count) override;

private:
    CTiffPages pages_;
    int pageCount_ = 0;
};

}  // namespace pixelon
