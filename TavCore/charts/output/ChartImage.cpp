// The chart image object: the chart rendered anti-aliased in draft into band pixels (bottom row first, the
// order of the image library's true-colour images) under a true-colour image of the image library, shown
// through IDisplayImage, saved through IImage, and written as JPEG into a stream.
#include <memory>
#include <vector>

#include "Pixelon/model/CRgbImg.h"
#include "Pixelon/pixels/IImage.h"
#include "Pixelon/services/FilterManagers.h"
#include "TavCore/charts/output/ChartBitmap.h"
#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"
#include "platform/com/persist.h"

namespace TavGraph {

namespace {

class CChartImage final
    : public com::ComObject<IDisplayImage, IImage, IImageBits, IPersistStreamInit, IPersistStream> {
public:
    ~CChartImage() override {
        if (image_) image_->destroy();
    }

    // Renders the chart and builds the true-colour image on the mapped rows; false when either fails.
    bool make(CGraphTree& chart, int width, int height) {
        if (!render_Bands(chart, width, height, BandOptions{false, false, true}, nullptr, pixels_))
            return false;
        BYTE* base = pixels_.map_Rows(0, pixels_.height());
        if (!base) return false;
        for (int y = 0; y < pixels_.height(); ++y)
            rows_.push_back(base + static_cast<std::size_t>(y) * pixels_.stride());
        image_ = NewRgbImg();
        return image_ && image_->attach_Rows(rows_.data(), pixels_.width(), pixels_.height());
    }

    HRESULT is_Empty() override { return has_Image() ? E_FAIL : S_OK; }
    HRESULT get_Path(BSTR*) override { return E_NOTIMPL; }
    HRESULT get_FileName(BSTR*) override { return E_NOTIMPL; }
    HRESULT get_Size(int* width, int* height) override {
        if (!width || !height) return E_INVALIDARG;
        if (!has_Image()) return E_FAIL;
        *width = image_->get_Width(), *height = image_->get_Height();
        return S_OK;
    }
    HRESULT get_Rows(void** rows) override { return get_Rows(rows, true); }
    HRESULT draw(HDC dc, const RECT* r) override {
        if (!has_Image() || !r) return E_FAIL;
        put_InOrder(true);
        return image_->stretch(dc, r->left, r->top, r->right - r->left, r->bottom - r->top) ? S_OK : E_FAIL;
    }
    HRESULT get_Dimensions(int* width, int* height) override { return get_Size(width, height); }
    HRESULT get_Data(void** rows) override { return get_Rows(rows); }
    HRESULT draw_Scaled(HDC dc, const RECT* r) override { return draw(dc, r); }
    HRESULT release_Image() override { return S_OK; }

    // IImage: the same size and rows; saved in the format of the path's extension.
    HRESULT get_Bits(void** rows) override { return get_Rows(rows); }
    HRESULT load_File(const char16_t*) override { return E_NOTIMPL; }
    HRESULT save_File(const char16_t* path) override {
        if (!has_Image() || !path) return E_FAIL;
        return image_->write_File(path) ? S_OK : E_FAIL;
    }

    // IImageBits: the rows top-down in RGBA, or in the device's order (bottom-up BGRA); the pixels are
    // turned in place when the order changes.
    HRESULT set_Rows(void*, int, int, DWORD) override { return E_NOTIMPL; }
    HRESULT create_Bits(int, int, DWORD) override { return E_NOTIMPL; }
    HRESULT get_Rows(void** rows, bool deviceOrder) override {
        if (!rows) return E_INVALIDARG;
        if (!has_Image()) return E_FAIL;
        put_InOrder(deviceOrder);
        *rows = image_->get_Rows();
        return S_OK;
    }
    HRESULT set_Format(const GUID* format) override {
        if (!format) return E_POINTER;
        format_ = *format;
        return S_OK;
    }
    HRESULT get_Format(GUID* format) override {
        if (!format) return E_POINTER;
        *format = format_;
        return S_OK;
    }

    // IPersistStream: written as JPEG; a failed write is the answer.
    HRESULT GetClassID(CLSID*) override { return E_FAIL; }
    HRESULT IsDirty() override { return S_FALSE; }
    HRESULT Load(IStream*) override { return E_NOTIMPL; }
    HRESULT Save(IStream* stream, BOOL clearDirty) override {
        if (!has_Image()) return E_FAIL;
        com::ComPtr<IImageFilterManager> exports;
        com::ComPtr<IPersistStream> writer;
        HRESULT hr = CreateExportFiltersW(&exports, 0);
        if (SUCCEEDED(hr))
            hr = exports->get_PersistStream(&writer, &ImageFormatJPEG, static_cast<IImage*>(this));
        return SUCCEEDED(hr) ? writer->Save(stream, clearDirty) : hr;
    }
    HRESULT GetSizeMax(ULARGE_INTEGER*) override { return E_NOTIMPL; }
    // IPersistStreamInit: a new start lets the picture go.
    HRESULT InitNew() override {
        if (image_) image_->destroy();
        image_ = nullptr;
        rows_.clear();
        pixels_.unmap();
        return S_OK;
    }

private:
    bool has_Image() const { return image_ && image_->is_Valid(); }
    void put_InOrder(bool device) {
        if (device == deviceOrder_) return;
        image_->flip();
        image_->swap_RedBlue();
        deviceOrder_ = device;
    }

    CBandPixels pixels_;
    std::vector<BYTE*> rows_;
    pixelon::CRgbImg* image_ = nullptr;
    bool deviceOrder_ = true;  // as rendered
    GUID format_ = ImageFormatJPEG;
};

}  // namespace

HRESULT create_Image(CGraphTree& chart, int width, int height, IDisplayImage** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    com::ComPtr<CChartImage> image = com::make_object<CChartImage>();
    if (!image->make(chart, width, height)) return E_FAIL;
    *out = image.Detach();
    return S_OK;
}

}  // namespace TavGraph
