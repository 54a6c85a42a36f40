// The file of a note record seen as an attachment: the record's stored path, resolved against the folder of
// the owner's tree. It holds the owner and its tree, so the record outlives it.
#pragma once

#include <string>

#include "TavCore/model/IAttachment.h"
#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"

class CNoteRecord;

class CNoteAttachment final : public com::ComObject<IAttachment> {
public:
    CNoteAttachment(CNoteRecord* record, IUnknown* owner);

    // IFileLink
    HRESULT get_Path(const char16_t** path) override;
    HRESULT get_FullPath(const char16_t* base, const char16_t** path) override;
    // Relative to the tree's folder.
    HRESULT update_Path(const char16_t* path) override;
    HRESULT put_Path(const char16_t* path) override;
    HRESULT put_RelativePath(const char16_t* base, const char16_t* path) override;
    HRESULT move_Base(const char16_t* newBase, const char16_t* oldBase) override;

    // IAttachment: the path resolved against the tree's folder.
    HRESULT get_File(const char16_t** file) override;
    // S_OK when that file exists, else E_FAIL.
    HRESULT file_Exists() override;

private:
    // The folder of the owner's tree; null when there is none.
    const char16_t* base_Folder() const;

    // declared first: released after the owner
    com::ComPtr<IUnknown> tree_;
    CNoteRecord* record_;
    com::ComPtr<IUnknown> owner_;
    // the last resolved path
    std::u16string full_;
};
