#include "TavCore/notes/CNoteAttachment.h"

#include "TavCore/core/CoreFactories.h"
#include "TavCore/model/ITreeClass.h"
#include "TavCore/module/CoreModule.h"
#include "TavCore/notes/CNoteRecord.h"
#include "TavCore/notes/OwnerTree.h"
#include "general/IGeneral.h"

CNoteAttachment::CNoteAttachment(CNoteRecord* record, IUnknown* owner)
    : tree_(owning_Tree(owner)), record_(record), owner_(owner) {}

// The tree is asked on every call rather than once at construction, so a changed folder takes
// effect with the next resolved path.
const char16_t* CNoteAttachment::base_Folder() const {
    const char16_t* folder = nullptr;
    ComPtr<ITreeClass> tree;
    if (tree_ && SUCCEEDED(tree_->QueryInterface(IID_PPV_ARGS(&tree)))) tree->get_Folder(&folder);
    return folder;
}

HRESULT CNoteAttachment::get_Path(const char16_t** path) {
    if (!path) return E_POINTER;
    *path = record_->get_Path();
    return S_OK;
}

HRESULT CNoteAttachment::get_FullPath(const char16_t* base, const char16_t** path) {
    if (!path) return E_POINTER;
    const char16_t* stored = record_->get_Path();
    *path = nullptr;
    // An empty stored path succeeds with a null result, so callers must test the pointer as well
    // as the HRESULT, as file_Exists does.
    if (!*stored) return S_OK;
    // Without a base, or when combine_Path gives null, the stored path is returned as it stands.
    const char16_t* joined = base && *base ? core::general().combine_Path(base, stored) : nullptr;
    // The copy in full_ keeps the text valid after this call. The next resolving call overwrites
    // it, get_File and file_Exists included, so a caller that needs the path longer must copy it.
    full_ = joined ? joined : stored;
    *path = full_.c_str();
    return S_OK;
}

HRESULT CNoteAttachment::update_Path(const char16_t* path) {
    record_->put_RelativePath(base_Folder(), path);
    return S_OK;
}

HRESULT CNoteAttachment::put_Path(const char16_t* path) {
    // A null path leaves the record unchanged and still reports success.
    if (path) record_->put_Path(path);
    return S_OK;
}

HRESULT CNoteAttachment::put_RelativePath(const char16_t* base, const char16_t* path) {
    record_->put_RelativePath(base, path);
    return S_OK;
}

HRESULT CNoteAttachment::move_Base(const char16_t*, const char16_t*) {
    return E_NOTIMPL;
}

HRESULT CNoteAttachment::get_File(const char16_t** file) {
    return get_FullPath(base_Folder(), file);
}

HRESULT CNoteAttachment::file_Exists() {
    const char16_t* file = nullptr;
    return SUCCEEDED(get_File(&file)) && file && core::general().file_Exists(file) ? S_OK : E_FAIL;
}

HRESULT create_NoteAttachment(CNoteRecord* record, IUnknown* owner, IAttachment** out) {
    return com::create_object<CNoteAttachment, com::FailureAs<E_INVALIDARG>>(out, record, owner);
}
