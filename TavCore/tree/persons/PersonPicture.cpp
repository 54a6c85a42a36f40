// The person as a picture: its first picture, resolved against the tree's folder and loaded on first use.
#include "TavCore/record/images/CImage.h"
#include "TavCore/record/images/CImageLink.h"
#include "TavCore/tree/CFamilyTree.h"
#include "TavCore/tree/persons/CPerson.h"
#include "TavCore/tree/persons/CPersonExtra.h"
#include "platform/com/bstr.h"

namespace core {

// Null without a tree or when get_Folder fails; the callers hand that null on to the picture list
// untested.
const char16_t* CPerson::picture_Base() const {
    const char16_t* folder = nullptr;
    if (!tree_ || FAILED(tree_->get_Folder(&folder))) return nullptr;
    return folder;
}

// The has_Picture test must come first, because extra_ is then used without a null test. An image
// that load_Primary returns but that is not loaded also becomes null, so callers need only one
// test.
CImage* CPerson::loaded_Picture() {
    if (!has_Picture()) return nullptr;
    CImage* image = extra_->get_Pictures().load_Primary(picture_Base());
    return image && image->is_Loaded() ? image : nullptr;
}

// E_FAIL means here that there is a picture, so compare with S_OK. Nothing is loaded for the
// answer: a person that is not empty can still fail in get_Size or draw.
HRESULT CPerson::is_Empty() {
    return has_Picture() ? E_FAIL : S_OK;
}

HRESULT CPerson::get_Path(BSTR* path) {
    if (!path) return E_POINTER;
    *path = nullptr;
    if (!has_Picture()) return E_FAIL;
    // The list's pointer goes out with only its const cast away; no copy is made here.
    const char16_t* full = extra_->get_Pictures().get_PrimaryFullPath(picture_Base());
    *path = const_cast<BSTR>(full);
    return full ? S_OK : E_FAIL;
}

// Leaves out picture_Base, so unlike get_Path it does not depend on the tree's folder.
HRESULT CPerson::get_FileName(BSTR* name) {
    if (!name) return E_POINTER;
    *name = nullptr;
    if (!has_Picture()) return E_FAIL;
    *name = const_cast<BSTR>(extra_->get_Pictures().get_PrimaryPath());
    return *name ? S_OK : E_FAIL;
}

// Either pointer may be null; without a loaded picture the sizes asked for become 0.
HRESULT CPerson::get_Size(int* width, int* height) {
    CImage* image = loaded_Picture();
    if (width) *width = image ? int(image->get_Width()) : 0;
    if (height) *height = image ? int(image->get_Height()) : 0;
    return image ? S_OK : E_FAIL;
}

HRESULT CPerson::get_Rows(void** rows) {
    if (!rows) return E_POINTER;
    CImage* image = loaded_Picture();
    *rows = image ? image->get_ImageRows(false) : nullptr;
    return *rows ? S_OK : E_FAIL;
}

HRESULT CPerson::draw(HDC dc, const RECT* bounds) {
    // Null bounds are refused before loaded_Picture, so such a call loads nothing.
    CImage* image = bounds ? loaded_Picture() : nullptr;
    return image && image->draw(dc, *bounds) ? S_OK : E_FAIL;
}

HRESULT CPerson::get_Dimensions(int* width, int* height) {
    CImage* image = loaded_Picture();
    LONG w = 0, h = 0;
    // The image's own result is passed on, and sizes it may have written before failing are
    // replaced by 0.
    const HRESULT hr = image ? image->get_ImageSize(&w, &h) : E_FAIL;
    if (width) *width = SUCCEEDED(hr) ? int(w) : 0;
    if (height) *height = SUCCEEDED(hr) ? int(h) : 0;
    return hr;
}

HRESULT CPerson::get_Data(void** rows) {
    if (!rows) return E_POINTER;
    CImage* image = loaded_Picture();
    *rows = image ? const_cast<BYTE**>(image->get_Data()) : nullptr;
    return *rows ? S_OK : E_FAIL;
}

HRESULT CPerson::draw_Scaled(HDC dc, const RECT* bounds) {
    CImage* image = bounds ? loaded_Picture() : nullptr;
    return image && image->draw_Scaled(dc, *bounds) ? S_OK : E_FAIL;
}

HRESULT CPerson::release_Image() {
    // Only a picture already loaded is let go; one never loaded stays unloaded.
    const auto link = has_Picture() ? extra_->get_Pictures().link_At(0) : nullptr;
    if (CImage* image = link ? link->get_Image() : nullptr) image->release_Reader();
    // Having nothing to release counts as success too.
    return S_OK;
}

}  // namespace core
