/*
 * Wraps images as COM objects behind IImage. One class stands over a CRgbImg, which it may own or
 * create on demand, and adds bit access, a format and saving to a stream. The other forwards to a
 * display image and borrows its rows for the length of a save. The two factory functions at the
 * end are the way in, and row tables handed out remain the property of the image behind them.
 */
#include "Pixelon/model/ImageObject.h"

#include "Pixelon/model/CRgbImg.h"
#include "Pixelon/readers/WholeImageWriters.h"
#include "platform/com/ComObject.h"
#include "platform/com/persist.h"
#include "platform/gdi/IDisplayImage.h"

namespace pixelon {

namespace {

// The image may be null at first: load_File and create_Bits then make one, while the size, bits
// and save operations fail. The chosen format decides which stream writer Save uses; save_File
// ignores it and passes only the path on.
class CImageObject final : public com::ComObject<IImage, IImageBits, IPersistStream> {
public:
    CImageObject(CRgbImg* image, bool owns) : image_(image), owns_(owns) {}
    ~CImageObject() override {
        if (owns_ && image_) image_->destroy();
    }

    HRESULT get_Size(int* width, int* height) override {
        if (!width || !height) return E_INVALIDARG;
        if (!image_) return E_FAIL;
        *width = image_->get_Width();
        *height = image_->get_Height();
        return S_OK;
    }
    // Lends the image's own row table; creating or loading at another size replaces it, so callers
    // must ask again afterwards.
    HRESULT get_Bits(void** rows) override {
        if (!rows) return E_INVALIDARG;
        if (!image_) return E_FAIL;
        *rows = image_->get_Rows();
        return S_OK;
    }
    HRESULT load_File(const char16_t* path) override {
        if (!ensure_Image()) return E_FAIL;
        return image_->read_File(path) ? S_OK : E_FAIL;
    }
    HRESULT save_File(const char16_t* path) override {
        if (!image_) return E_POINTER;
        return image_->write_File(path) ? S_OK : E_FAIL;
    }

    HRESULT set_Rows(void*, int, int, DWORD) override { return E_NOTIMPL; }
    HRESULT create_Bits(int width, int height, DWORD flags) override {
        // Only the low byte of the flags must be zero: 0x100 is accepted and 0x01 refused.
        if (flags & 0xFF) return E_INVALIDARG;
        if (!ensure_Image()) return E_FAIL;
        return image_->create(width, height) ? S_OK : E_FAIL;
    }
    // Turns the pixels over only when the requested order differs from the one recorded. Asking
    // for device order twice converts once, and asking for the other order then restores the rows,
    // since both steps undo themselves. The change is made in the shared image, so everyone
    // holding its rows sees it.
    HRESULT get_Rows(void** rows, bool deviceOrder) override {
        HRESULT hr = get_Bits(rows);
        if (FAILED(hr)) return hr;
        // Only the contents move, so the row table handed out stays valid.
        if (deviceOrder != deviceOrder_) {
            image_->flip();
            image_->swap_RedBlue();
            deviceOrder_ = deviceOrder;
        }
        return S_OK;
    }
    HRESULT set_Format(const GUID* format) override {
        if (!format) return E_INVALIDARG;
        format_ = *format;
        return S_OK;
    }
    HRESULT get_Format(GUID* format) override {
        if (!format) return E_INVALIDARG;
        *format = format_;
        return S_OK;
    }

    // Answers with the format set by set_Format, JPEG at first, and not with an identifier of this
    // class.
    HRESULT GetClassID(CLSID* id) override {
        if (!id) return E_POINTER;
        *id = format_;
        return S_OK;
    }
    HRESULT IsDirty() override { return S_FALSE; }
    HRESULT Load(IStream*) override { return E_NOTIMPL; }
    // Only JPEG and PNG have stream writers; any other format writes nothing.
    HRESULT Save(IStream* stream, BOOL) override {
        if (format_ == ImageFormatJPEG) return write_JpegStream(stream, get_Unknown(), nullptr);
        if (format_ == ImageFormatPNG) return write_PngStream(stream, get_Unknown(), nullptr);
        return E_NOTIMPL;
    }
    HRESULT GetSizeMax(ULARGE_INTEGER*) override { return E_NOTIMPL; }

private:
    // An image made here belongs to this object whatever the constructor was told, so owns_ is set
    // and the destructor ends it. False only when NewRgbImg returns null.
    bool ensure_Image() {
        if (!image_) {
            image_ = NewRgbImg();
            owns_ = true;
        }
        return image_ != nullptr;
    }

    CRgbImg* image_;
    bool owns_;
    GUID format_ = ImageFormatJPEG;
    // The order the rows were last put in by get_Rows, not a wish for the next call.
    bool deviceOrder_ = false;
};

// IImage over a display image: size and rows come from the source; saving goes through the codec of the
// path's extension.
class CImageOnDisplay final : public com::ComObject<IImage, IDisplayImage> {
public:
    explicit CImageOnDisplay(IDisplayImage* source) : source_(source) {}

    HRESULT get_Size(int* width, int* height) override { return source_->get_Size(width, height); }
    HRESULT get_Bits(void** rows) override { return source_->get_Rows(rows); }
    HRESULT load_File(const char16_t*) override { return E_NOTIMPL; }
    HRESULT save_File(const char16_t* path) override {
        int width = 0, height = 0;
        void* rows = nullptr;
        if (FAILED(source_->get_Size(&width, &height)) || FAILED(source_->get_Rows(&rows)) || !rows)
            return E_FAIL;
        CRgbImg image;
        // Attaching borrows the rows without copying, so the local image leaves them alone when it
        // goes out of scope.
        image.attach_Rows(static_cast<Rows>(rows), width, height);
        return image.write_File(path) ? S_OK : E_FAIL;
    }

    HRESULT is_Empty() override { return source_->is_Empty(); }
    HRESULT get_Path(BSTR* path) override { return source_->get_Path(path); }
    HRESULT get_FileName(BSTR* name) override { return source_->get_FileName(name); }
    // Gives the same rows as get_Bits; both ask the source for get_Rows.
    HRESULT get_Rows(void** rows) override { return source_->get_Rows(rows); }
    HRESULT draw(HDC dc, const RECT* bounds) override { return source_->draw(dc, bounds); }
    HRESULT get_Dimensions(int* width, int* height) override {
        return source_->get_Dimensions(width, height);
    }
    HRESULT get_Data(void** rows) override { return source_->get_Data(rows); }
    HRESULT draw_Scaled(HDC dc, const RECT* bounds) override { return source_->draw_Scaled(dc, bounds); }
    HRESULT release_Image() override { return source_->release_Image(); }

private:
    ComPtr<IDisplayImage> source_;
};

}  // namespace

HRESULT create_ImageObject(IImage** out, CRgbImg* image, bool owns) {
    return com::create_object<CImageObject, com::FailureAs<E_INVALIDARG>>(out, image, owns);
}

}  // namespace pixelon

HRESULT CreateRgbImageOnImage(IImage** out, IDisplayImage* source) {
    // Refused here because CImageOnDisplay calls its source without testing it. The result is
    // cleared first so that the caller is not left with an old pointer.
    if (!source) {
        if (out) *out = nullptr;
        return E_INVALIDARG;
    }
    return com::create_object<pixelon::CImageOnDisplay, com::FailureAs<E_INVALIDARG>>(out, source);
}
