// Read-only storages over folders of the shell namespace, and the placeholder shell folder.
#include <string>

#include "streams/BasicStorageIn.h"
#include "streams/Guard.h"
#include "streams/ShellFolder.h"
#include "streams/StreamLog.h"

namespace streams {

namespace {

// Item lists that the shell hands out, freed with its task allocator.
class CItemList {
public:
    explicit CItemList(IMalloc* allocator) : allocator_(allocator) {}
    ~CItemList() {
        if (item_) allocator_->Free(item_);
    }
    CItemList(const CItemList&) = delete;
    CItemList& operator=(const CItemList&) = delete;

    PIDLIST_RELATIVE* operator&() { return &item_; }
    PCUIDLIST_RELATIVE get() const { return item_; }

private:
    IMalloc* allocator_;
    PIDLIST_RELATIVE item_ = nullptr;
};

// Entry names are display names that the folder parses; there is no full name and the base text is empty.
class CShellStorageIn final : public CBasicStorageIn {
public:
    CShellStorageIn(ComPtr<IShellFolder> folder, ComPtr<IMalloc> allocator, HWND owner, int readerBufferSize)
        : CBasicStorageIn(u"", u'\\', readerBufferSize),
          folder_(std::move(folder)),
          allocator_(std::move(allocator)),
          owner_(owner) {}

    HRESULT get_FullName(char16_t*, int*, const char16_t*) override { return E_NOTIMPL; }

    HRESULT open_Stream(IStream** out, const char16_t* name) override {
        if (!out) return E_POINTER;
        *out = nullptr;
        CItemList item(allocator_.Get());
        HRESULT hr = parse(name, &item, nullptr);
        if (FAILED(hr)) return hr;
        return folder_->BindToStorage(item.get(), context_, com::iid_of<IStream>,
                                      reinterpret_cast<void**>(out));
    }

    // The attributes the shell reports are not looked at: binding fails for what is not a folder.
    HRESULT open_Storage(IStorageIn** out, const char16_t* name) override {
        if (!out) return E_POINTER;
        *out = nullptr;
        CItemList item(allocator_.Get());
        ULONG attributes = SFGAO_FOLDER;
        HRESULT hr = parse(name, &item, &attributes);
        if (FAILED(hr)) return hr;
        ComPtr<IShellFolder> sub;
        hr = folder_->BindToObject(item.get(), context_, IID_IShellFolder, &sub);
        if (FAILED(hr)) return hr;
        return make_Export<CShellStorageIn>(out, std::move(sub), allocator_, owner_, get_ReaderBufferSize());
    }

private:
    HRESULT parse(const char16_t* name, PIDLIST_RELATIVE* item, ULONG* attributes) {
        if (!name) return E_POINTER;
        std::u16string text(name);  // the shell takes a writable text
        return folder_->ParseDisplayName(owner_, context_, text.data(), nullptr, item, attributes);
    }

    ComPtr<IShellFolder> folder_;
    ComPtr<IMalloc> allocator_;
    IBindCtx* context_ = nullptr;  // never set
    HWND owner_;
};

// Holds an object and implements no folder operation.
class CEmptyShellFolder final : public CShellFolderBase {
public:
    explicit CEmptyShellFolder(IUnknown* object) : object_(object) {}

private:
    ComPtr<IUnknown> object_;
};

HRESULT log_PidlFailure(HRESULT hr) {
    return streams::log_Failure(hr);
}

}  // namespace

}  // namespace streams

using namespace streams;

extern "C" {

HRESULT CreateStorageInOnShell(IStorageIn** out, IShellFolder* folder, HWND owner, int readerBufferSize) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    ComPtr<IShellFolder> held(folder);
    if (!held) {
        HRESULT hr = get_DesktopFolder(&held);
        if (FAILED(hr)) return hr;
    }
    ComPtr<IMalloc> allocator;
    HRESULT hr = SHGetMalloc(&allocator);
    if (FAILED(hr)) return hr;
    return make_Export<CShellStorageIn>(out, std::move(held), std::move(allocator), owner, readerBufferSize);
}

HRESULT CreateStorageInOnPIDL(IStorageIn** out, LPCITEMIDLIST item, HWND owner, int readerBufferSize) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    ComPtr<IShellFolder> desktop;
    HRESULT hr = get_DesktopFolder(&desktop);
    if (FAILED(hr)) return log_PidlFailure(hr);
    ComPtr<IMalloc> allocator;
    hr = SHGetMalloc(&allocator);
    if (FAILED(hr)) return log_PidlFailure(hr);
    ComPtr<IShellFolder> folder;
    hr = desktop->BindToObject(item, nullptr, IID_IShellFolder, &folder);
    if (FAILED(hr)) return log_PidlFailure(hr);
    return make_Export<CShellStorageIn>(out, std::move(folder), std::move(allocator), owner,
                                        readerBufferSize);
}

HRESULT CreateShellFolder(IShellFolder** out, IUnknown* object) {
    return make_Export<CEmptyShellFolder>(out, object);
}

}  // extern "C"
