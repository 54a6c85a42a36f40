/*
 * Moves whole images between files and COM objects by way of CRgbImg: loading reads the file into
 * a heap image and hands out its IImage, saving takes the pixels of the given object and writes
 * them. The name, extension and format GUID come from the constructor; the texts are returned as
 * pointers into the filter's own strings, so they must not be used after the filter is gone.
 * Row-wise writing is left to the virtual writer methods, which the public create_Writer picks by
 * interface ID.
 */
#include "Pixelon/filters/CImageFilterBase.h"

#include "Pixelon/base/GeneralRef.h"
#include "Pixelon/model/CRgbImg.h"
#include "Pixelon/pixels/IImage.h"
#include "platform/com/ConnectionContainer.h"
#include "platform/gdi/IDisplayImage.h"
#include "platform/text/text.h"
#include "streams/streams.h"

namespace pixelon {

namespace {

bool file_Exists(const char16_t* path) {
    GeneralRef general;
    return general && general->file_Exists(path);
}

// The pixels of an image object: its own rows, or those of a display image on white.
bool fill_From(IUnknown* source, CRgbImg& image) {
    ComPtr<IImage> face;
    int width = 0, height = 0;
    void* rows = nullptr;
    // An object that answers IImage is used through that face alone: without a size or rows the
    // fill fails, and IDisplayImage is not tried.
    if (SUCCEEDED(source->QueryInterface(IID_IImage, reinterpret_cast<void**>(face.GetAddressOf())))) {
        if (FAILED(face->get_Size(&width, &height)) || FAILED(face->get_Bits(&rows)) || !rows) return false;
        return image.attach_Rows(static_cast<Rows>(rows), width, height);
    }
    ComPtr<IDisplayImage> display;
    if (FAILED(source->QueryInterface(IID_IDisplayImage, reinterpret_cast<void**>(display.GetAddressOf()))) ||
        FAILED(display->get_Size(&width, &height)) || !image.create(width, height))
        return false;
    // White goes down before the rows are asked for, so a display image that gives no rows still
    // succeeds, as a white picture of its size.
    image.fill(0xFFFFFFFF);
    if (SUCCEEDED(display->get_Rows(&rows)) && rows) {
        CRgbImg shown;
        shown.attach_Rows(static_cast<Rows>(rows), width, height);
        image.copy_From(&shown);
    }
    return true;
}

}  // namespace

CImageFilterBase::CImageFilterBase(std::u16string name, std::vector<std::u16string> extensions,
                                   const GUID& format)
    : name_(std::move(name)), extensions_(std::move(extensions)), format_(format) {
    // The container is aggregated: listeners find the connection points through the filter.
    com::create_AggregatedConnectionContainer(container_.GetAddressOf(), get_Unknown());
}

HRESULT CImageFilterBase::accepts(const char16_t* path) {
    if (!path) return S_FALSE;
    // A path with an asterisk, such as "*.png", is accepted as a pattern without a look at the
    // disk.
    if (text::view(path).find(u'*') != std::u16string_view::npos) return S_OK;
    return file_Exists(path) ? S_OK : S_FALSE;
}

HRESULT CImageFilterBase::get_Extensions(IStringList** out) {
    if (!out) return E_INVALIDARG;
    return streams::create_TextList(out, extensions_);
}

HRESULT CImageFilterBase::load_File(IUnknown** out, const char16_t* path) {
    if (!out || !path) return E_INVALIDARG;
    *out = nullptr;
    CRgbImg* image = NewRgbImg();
    if (!image) return E_INVALIDARG;
    // Until get_Image succeeds the image belongs to this method, so both failure exits must
    // destroy it by hand.
    if (!image->read_File(path)) {
        image->destroy();
        return STG_E_FILENOTFOUND;
    }
    ComPtr<IImage> face;
    if (!image->get_Image(face.GetAddressOf(), true)) {
        image->destroy();
        return E_INVALIDARG;
    }
    *out = face.Detach();
    return S_OK;
}

HRESULT CImageFilterBase::get_Extension(const char16_t** out) {
    if (!out) return E_INVALIDARG;
    *out = extensions_.empty() ? u"" : extensions_.front().c_str();
    return S_OK;
}

HRESULT CImageFilterBase::save_File(const char16_t* path, IUnknown* image) {
    if (!path || !image) return E_INVALIDARG;
    CRgbImg pixels;
    if (!fill_From(image, pixels)) return E_FAIL;
    return pixels.write_File(path) ? S_OK : E_FAIL;
}

HRESULT CImageFilterBase::create_Writer(REFIID iid, void** out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    // Overload resolution takes the one-argument call to the protected virtual, not back to this
    // method.
    if (iid == IID_IImageWriter) return create_Writer(out);
    if (iid == IID_IMultiPageImageWriter) return create_MultiPageWriter(out);
    return E_NOINTERFACE;
}

HRESULT CImageFilterBase::get_String(const char16_t** text) {
    if (!text) return E_POINTER;
    *text = name_.c_str();
    return S_OK;
}

HRESULT CImageFilterBase::get_Caption(const char16_t** kind, const char16_t** text) {
    if (kind) *kind = name_.c_str();
    return S_OK;
}

HRESULT CImageFilterBase::get_Properties(IUnknown** collection) {
    if (collection) *collection = nullptr;
    return S_OK;
}

HRESULT CImageFilterBase::GetClassID(CLSID* id) {
    if (!id) return E_POINTER;
    *id = format_;
    return S_OK;
}

// The relays are members, not bases, so their interfaces have to be answered here by address.
void* CImageFilterBase::query_Face(REFIID iid) {
    if (iid == IID_IBusyNotify) return static_cast<IBusyNotify*>(&busy_);
    if (iid == IID_IProgressSrc) return static_cast<IProgressSrc*>(&progress_);
    return nullptr;
}

}  // namespace pixelon
