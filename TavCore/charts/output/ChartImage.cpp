// The chart image object: the chart rendered anti-aliased in draft into band pixels (bottom row first, the
// order of the image library's true-colour images), shown through IDisplayImage; the image library's image
// object over the same rows answers IImage, IImageBits and IPersistStream.
#include <memory>
#include <vector>

#include "Pixelon/model/CRgbImg.h"
#include "Pixelon/model/ImageObject.h"
#include "TavCore/charts/output/ChartBitmap.h"
#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"

namespace TavGraph {

namespace {

class CChartImage final : public com::ComObject<IDisplayImage> {
public:
    ~CChartImage() override {
        // The image object lends the image; it goes first.
        object_ = nullptr;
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
        if (!image_ || !image_->attach_Rows(rows_.data(), pixels_.width(), pixels_.height())) return false;
        return SUCCEEDED(pixelon::create_ImageObject(&object_, image_, false)) && object_;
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

protected:
    IUnknown* get_Inner() const override { return object_.Get(); }

private:
    bool has_Image() const { return image_ && image_->is_Valid(); }

    CBandPixels pixels_;
    std::vector<BYTE*> rows_;
    pixelon::CRgbImg* image_ = nullptr;
    com::ComPtr<IImage> object_;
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
