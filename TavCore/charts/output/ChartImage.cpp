// The chart image object: the chart rendered anti-aliased in draft into band pixels (bottom row first, the
// order of the image library's true-colour images) under a true-colour image of the image library, shown
// through IDisplayImage and saved through IImage.
#include <memory>
#include <vector>

#include "Pixelon/model/CRgbImg.h"
#include "Pixelon/pixels/IImage.h"
#include "TavCore/charts/output/ChartBitmap.h"
#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"

namespace TavGraph {

namespace {

class CChartImage final : public com::ComObject<IDisplayImage, IImage> {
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
    HRESULT get_Rows(void** rows) override {
        if (!rows) return E_INVALIDARG;
        if (!has_Image()) return E_FAIL;
        *rows = image_->get_Rows();
        return S_OK;
    }
    HRESULT draw(HDC dc, const RECT* r) override {
        if (!has_Image() || !r) return E_FAIL;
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

private:
    bool has_Image() const { return image_ && image_->is_Valid(); }

    CBandPixels pixels_;
    std::vector<BYTE*> rows_;
    pixelon::CRgbImg* image_ = nullptr;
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
