/*
 * Wraps an attachment in an object that has the same interfaces and passes calls on to it.
 * IAttachment calls go straight to the wrapped object, and image calls go to the display interface
 * looked up once at construction. The information, icon and root calls pass through forward, which
 * looks up the interface each time. A reference made over null stays usable as an object, but its
 * forwarded calls fail.
 */
#include "TavCore/record/pairs/ObjectPairs.h"

#include "TavCore/foundation/module/CoreModule.h"

namespace {
// The attachment's own text, handed on as the display image's.
HRESULT as_Bstr(HRESULT hr, const char16_t* text, BSTR* out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    // The result borrows the given characters instead of allocating a BSTR, so the receiver must
    // neither free nor change it. A null text becomes the empty text.
    if (FAILED(hr)) return hr;
    *out = const_cast<BSTR>(text ? text : u"");
    return S_OK;
}
}  // namespace

CAttachmentRef::CAttachmentRef(IAttachment* attachment) : attachment_(attachment) {
    // When the attachment offers no display image, image_ stays null, and walk_Faces and the image
    // calls go by that.
    if (attachment) attachment->QueryInterface(com::iid_of<IDisplayImage>, com::void_pp(&image_));
}

HRESULT new_AttachmentRef(IAttachment** out, IAttachment* attachment) {
    return com::create_object<CAttachmentRef, com::FailureAs<E_INVALIDARG>>(out, attachment);
}

// Hides IDisplayImage when the wrapped attachment lacks it, so a query for it finds out at once
// instead of getting a face whose image calls all fail.
void* CAttachmentRef::walk_Faces(REFIID iid) {
    return !image_ && iid == com::iid_of<IDisplayImage> ? nullptr : ComExtension::walk_Faces(iid);
}

// Params come from the method pointer and Args from the call, so the two need only be convertible.
// The interface is held just for the call. E_NOINTERFACE covers both a null attachment and one
// without the interface, and the operation has not run then, which is why several callers clear
// their outputs beforehand.
template <class I, class... Params, class... Args>
HRESULT CAttachmentRef::forward(HRESULT (I::*operation)(Params...), Args... args) {
    com::ComPtr<I> face;
    if (!attachment_ || FAILED(attachment_->QueryInterface(com::iid_of<I>, com::void_pp(&face))) || !face)
        return E_NOINTERFACE;
    return (face.Get()->*operation)(args...);
}

// ---- IAttachment

HRESULT CAttachmentRef::get_Path(const char16_t** path) {
    return attachment_ ? attachment_->get_Path(path) : E_FAIL;
}
HRESULT CAttachmentRef::get_FullPath(const char16_t* base, const char16_t** path) {
    return attachment_ ? attachment_->get_FullPath(base, path) : E_FAIL;
}
HRESULT CAttachmentRef::update_Path(const char16_t* path) {
    return attachment_ ? attachment_->update_Path(path) : E_FAIL;
}
HRESULT CAttachmentRef::put_Path(const char16_t* path) {
    return attachment_ ? attachment_->put_Path(path) : E_FAIL;
}
HRESULT CAttachmentRef::put_RelativePath(const char16_t* base, const char16_t* path) {
    return attachment_ ? attachment_->put_RelativePath(base, path) : E_FAIL;
}
HRESULT CAttachmentRef::move_Base(const char16_t* newBase, const char16_t* oldBase) {
    return attachment_ ? attachment_->move_Base(newBase, oldBase) : E_FAIL;
}
HRESULT CAttachmentRef::get_File(const char16_t** file) {
    return attachment_ ? attachment_->get_File(file) : E_FAIL;
}
HRESULT CAttachmentRef::file_Exists() {
    return attachment_ ? attachment_->file_Exists() : E_FAIL;
}

// ---- IParentLink

HRESULT CAttachmentRef::get_Parent(IUnknown** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    // The wrapped attachment itself is the parent, not the object that owns it. The query adds a
    // reference, which the caller must release.
    return attachment_ ? attachment_->QueryInterface(IID_IUnknown, com::void_pp(out)) : E_FAIL;
}

HRESULT CAttachmentRef::get_Root(IFamilyTree** out) {
    if (out) *out = nullptr;
    HRESULT hr = forward(&IParentLink::get_Root, out);
    // A missing parent link is reported as a call that is not implemented; other results of the
    // attachment pass unchanged.
    return hr == E_NOINTERFACE ? E_NOTIMPL : hr;
}

HRESULT CAttachmentRef::get_Members(IUnknown** out) {
    if (out) *out = nullptr;
    return E_FAIL;
}

// ---- IDisplayImage

HRESULT CAttachmentRef::get_Path(BSTR* path) {
    const char16_t* file = nullptr;
    return as_Bstr(get_File(&file), file, path);
}
HRESULT CAttachmentRef::get_FileName(BSTR* name) {
    const char16_t* path = nullptr;
    return as_Bstr(get_Path(&path), path, name);
}
HRESULT CAttachmentRef::is_Empty() {
    // Without a display image this call and the image calls below answer E_FAIL and leave their
    // outputs untouched.
    return image_ ? image_->is_Empty() : E_FAIL;
}
HRESULT CAttachmentRef::get_Size(int* width, int* height) {
    return image_ ? image_->get_Size(width, height) : E_FAIL;
}
HRESULT CAttachmentRef::get_Rows(void** rows) {
    return image_ ? image_->get_Rows(rows) : E_FAIL;
}
HRESULT CAttachmentRef::draw(HDC dc, const RECT* bounds) {
    return image_ ? image_->draw(dc, bounds) : E_FAIL;
}
HRESULT CAttachmentRef::get_Dimensions(int* width, int* height) {
    return image_ ? image_->get_Dimensions(width, height) : E_FAIL;
}
HRESULT CAttachmentRef::get_Data(void** rows) {
    return image_ ? image_->get_Data(rows) : E_FAIL;
}
HRESULT CAttachmentRef::draw_Scaled(HDC dc, const RECT* bounds) {
    return image_ ? image_->draw_Scaled(dc, bounds) : E_FAIL;
}
HRESULT CAttachmentRef::release_Image() {
    return image_ ? image_->release_Image() : E_FAIL;
}

// ---- IObjectInfo and IIconSource

HRESULT CAttachmentRef::query_Object(REFIID iid, void** out) {
    // Cleared before forwarding, because forward can return without reaching the attachment and
    // would leave the caller's old pointer in place.
    if (out) *out = nullptr;
    return forward(&IObjectInfo::query_Object, iid, out);
}
HRESULT CAttachmentRef::get_Caption(const char16_t** kind, const char16_t** text) {
    return forward(&IObjectInfo::get_Caption, kind, text);
}
HRESULT CAttachmentRef::get_Properties(IUnknown** collection) {
    if (collection) *collection = nullptr;
    return forward(&IObjectInfo::get_Properties, collection);
}
HRESULT CAttachmentRef::get_Icon(HICON* icon) {
    if (icon) *icon = nullptr;
    return forward(&IIconSource::get_Icon, icon);
}
HRESULT CAttachmentRef::get_IconId(LONG* id) {
    // An id of 0 is what the caller finds when the attachment has no icon interface.
    if (id) *id = 0;
    return forward(&IIconSource::get_IconId, id);
}

// The module gets this reference, not the wrapped attachment, so IAttachment calls made on it come
// back through the forwarding methods above.
bool CAttachmentRef::Configure(HWND owner, IUnknown* other, LONG_PTR context) {
    return SUCCEEDED(core::CCoreModule::get().configure_Object(
        com::iid_of<IAttachment>, static_cast<IAttachment*>(this), other, context, owner));
}
