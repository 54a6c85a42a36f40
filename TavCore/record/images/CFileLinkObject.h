// The object face of a stored file link: works on the link in place, keeps its owner alive and asks the owner
// for the base folder. The attachment objects build on it.
#pragma once

#include "model/IFileLink.h"
#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"
#include "platform/win/types.h"
#include "streams/stringable.h"

class CFileLink;

class CFileLinkObject : public com::ComObject<IFileLink, IStringable> {
public:
    // The link must outlive the object; the owner, when given, is kept alive by it.
    CFileLinkObject(CFileLink* link, IUnknown* owner);
    ~CFileLinkObject() override;

    HRESULT get_Path(const char16_t** path) override;
    HRESULT get_FullPath(const char16_t* base, const char16_t** path) override;
    // E_FAIL, leaving the link, when there is no owner or the owner gives no folder.
    HRESULT update_Path(const char16_t* path) override;
    HRESULT put_Path(const char16_t* path) override;
    HRESULT put_RelativePath(const char16_t* base, const char16_t* path) override;
    HRESULT move_Base(const char16_t* newBase, const char16_t* oldBase) override;
    // The path as get_Path of the class built on this one gives it.
    HRESULT get_String(const char16_t** text) override;

    CFileLink* link_ = nullptr;
    com::ComPtr<IUnknown> owner_;
};
