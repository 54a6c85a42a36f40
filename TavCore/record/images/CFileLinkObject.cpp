/*
 * Lets callers read and change a CFileLink held elsewhere through result codes, passing path
 * changes on to the link and taking the base folder from the owner where the caller gives none.
 */
#include "TavCore/record/images/CFileLinkObject.h"

#include "TavCore/record/images/BaseFolder.h"
#include "TavCore/record/images/CFileLink.h"

CFileLinkObject::CFileLinkObject(CFileLink* link, IUnknown* owner) : link_(link), owner_(owner) {}

CFileLinkObject::~CFileLinkObject() = default;

HRESULT CFileLinkObject::get_Path(const char16_t** path) {
    // The pointer leads into the link's own text, so a later change of the link ends its use.
    if (!path) return E_POINTER;
    *path = link_->path_.c_str();
    return S_OK;
}

HRESULT CFileLinkObject::get_FullPath(const char16_t* base, const char16_t** path) {
    if (!path) return E_POINTER;
    *path = link_->get_FullPath(base);
    // An empty link still answers S_OK, with a null path.
    return S_OK;
}

HRESULT CFileLinkObject::update_Path(const char16_t* path) {
    const char16_t* folder = nullptr;
    if (FAILED(images::get_BaseFolder(owner_.Get(), &folder)) || !folder) return E_FAIL;
    link_->put_RelativePath(path, folder);
    return S_OK;
}

HRESULT CFileLinkObject::put_Path(const char16_t* path) {
    link_->put_Path(path);
    return S_OK;
}

HRESULT CFileLinkObject::put_RelativePath(const char16_t* base, const char16_t* path) {
    // The link takes the path first, the reverse of this method's order.
    link_->put_RelativePath(path, base);
    return S_OK;
}

HRESULT CFileLinkObject::move_Base(const char16_t* newBase, const char16_t* oldBase) {
    link_->move_Base(newBase, oldBase);
    return S_OK;
}

HRESULT CFileLinkObject::get_String(const char16_t** text) {
    return static_cast<IFileLink*>(this)->get_Path(text);
}
