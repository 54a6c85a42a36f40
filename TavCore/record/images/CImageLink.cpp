/*
 * Keeps a file path together with the image loaded from it, which is read at the first load and
 * then reused. A failed load clears a flag, so later loads answer null at once. set_Path,
 * set_RelativePath and a successful drop_Files go through drop_Image, which raises the flag again.
 * load_File and save_File need an image that is already loaded; they do not load one.
 */
#include "TavCore/record/images/CImageLink.h"

#include "Pixelon/pixels/IImage.h"
#include "TavCore/record/images/BaseFolder.h"
#include "TavCore/record/images/CImage.h"
#include "platform/com/ComPtr.h"

namespace {

// Runs the operation on the loaded image's pixel object.
template <typename Operation>
HRESULT with_Image(CImage* image, Operation operation) {
    if (!image) return E_FAIL;
    com::ComPtr<IUnknown> object;
    HRESULT hr = image->query_Image(&object);
    if (FAILED(hr)) return hr;
    com::ComPtr<IImage> pixels;
    hr = object->QueryInterface(com::iid_of<IImage>, &pixels);
    return FAILED(hr) ? hr : operation(pixels.Get());
}

}  // namespace

CImageLink::CImageLink() : mayLoad_(1) {}

CImageLink::~CImageLink() = default;

// The image is dropped even when the copy fails, while drop_Files keeps it on failure.
bool CImageLink::copy_AndRelease(const char16_t* base) {
    bool copied = CFileLink::copy_AndRelease(base);
    drop_Image();
    return copied;
}

bool CImageLink::drop_Files(HGLOBAL drop, const char16_t* base) {
    if (!CFileLink::drop_Files(drop, base)) return false;
    drop_Image();
    return true;
}

CImageHandle* CImageLink::load(const char16_t* base) {
    if (image_ || path_.empty() || !mayLoad_) return image_.get();
    auto image = std::make_unique<CImage>();
    const char16_t* full = get_FullPath(base);
    if (full && image->load(full))
        image_ = std::move(image);
    else
        mayLoad_ = 0;
    return image_.get();
}

CImageHandle* CImageLink::load_From(IUnknown* object) {
    const char16_t* base = nullptr;
    if (FAILED(images::get_BaseFolder(object, &base))) return nullptr;
    return load(base);
}

void CImageLink::set_Path(const char16_t* path) {
    drop_Image();
    put_Path(path);
}

void CImageLink::set_RelativePath(const char16_t* base, const char16_t* path) {
    drop_Image();
    put_RelativePath(path, base);
}

// Call this after the path is set, since path_Changed clears the form. A form equal to the implied
// one is stored as empty, so a non-empty kept form marks a real difference.
void CImageLink::keep_Form(std::u16string_view form) {
    if (form.empty() || form == images::file_Form(path_))
        form_.clear();
    else
        form_ = form;
}

void CImageLink::drop_Image() {
    image_.reset();
    mayLoad_ = 1;
}

// Takes the flag from the image when there is one. Without an image it allows a new load, even
// after a failed one.
void CImageLink::refresh_Flag() {
    mayLoad_ = image_ ? BYTE(image_->is_Loaded()) : 1;
}

bool CImageLink::is_Empty() const {
    return mayLoad_ && !image_ && path_.empty();
}

HRESULT CImageLink::load_File(const char16_t* path) {
    return with_Image(image_.get(), [path](IImage* pixels) { return pixels->load_File(path); });
}

HRESULT CImageLink::save_File(const char16_t* path) {
    return with_Image(image_.get(), [path](IImage* pixels) { return pixels->save_File(path); });
}
