// A folder of the file system as a writable structured storage: sub-storages are sub-folders and streams
// are files. Element names may hold separators, but never leave the storage's folder.
#pragma once

#include <string>

#include "platform/com/ComObject.h"
#include "platform/com/stream.h"

namespace streams {

class CFolderStorage final : public com::ComObject<IStorage> {
public:
    // A storage without parent is named by its folder path; a child by the name it was opened with.
    CFolderStorage(CFolderStorage* parent, std::u16string name, DWORD mode);

    // The parent's full path, a backslash and the name; the name alone without parent.
    std::u16string get_FullPath() const;

    HRESULT CreateStream(LPCOLESTR name, DWORD mode, DWORD reserved1, DWORD reserved2,
                         IStream** out) override;
    HRESULT OpenStream(LPCOLESTR name, void* reserved1, DWORD mode, DWORD reserved2, IStream** out) override;
    HRESULT CreateStorage(LPCOLESTR name, DWORD mode, DWORD reserved1, DWORD reserved2,
                          IStorage** out) override;
    HRESULT OpenStorage(LPCOLESTR name, IStorage* priority, DWORD mode, SNB exclude, DWORD reserved,
                        IStorage** out) override;
    HRESULT CopyTo(DWORD, const IID*, SNB, IStorage*) override { return E_NOTIMPL; }
    HRESULT MoveElementTo(LPCOLESTR, IStorage*, LPCOLESTR, DWORD) override { return E_NOTIMPL; }
    // Nothing is buffered.
    HRESULT Commit(DWORD) override { return S_OK; }
    HRESULT Revert() override { return E_NOTIMPL; }
    HRESULT EnumElements(DWORD reserved1, void* reserved2, DWORD reserved3, IEnumSTATSTG** out) override;
    HRESULT DestroyElement(LPCOLESTR name) override;
    HRESULT RenameElement(LPCOLESTR oldName, LPCOLESTR newName) override;
    HRESULT SetElementTimes(LPCOLESTR name, const FILETIME* created, const FILETIME* accessed,
                            const FILETIME* modified) override;
    HRESULT SetClass(REFCLSID clsid) override;
    HRESULT SetStateBits(DWORD bits, DWORD mask) override;
    HRESULT Stat(STATSTG* stat, DWORD flags) override;

private:
    // The path of an element; STG_E_INVALIDNAME for a missing name or one that leaves the folder.
    HRESULT get_ElementPath(std::u16string& path, LPCOLESTR name) const;

    ComPtr<CFolderStorage> parent_;
    std::u16string name_;
    GUID clsid_{};
    DWORD mode_;
    DWORD stateBits_ = 0;
};

// The enumerator of a folder storage's elements.
HRESULT create_FolderEnumerator(IEnumSTATSTG** out, CFolderStorage* storage);

}  // namespace streams
