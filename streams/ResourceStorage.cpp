// The read-only storage over the resources of a module, and the stream that reads one resource.
#include <algorithm>
#include <cstring>

#include "platform/invariant.h"
#include "platform/resources/resources.h"
#include "platform/win/error.h"
#include "streams/BasicStorageIn.h"
#include "streams/Guard.h"
#include "streams/ResourceLocators.h"
#include "streams/StreamBase.h"
#include "streams/StreamLog.h"

namespace streams {

namespace {

// Reads the bytes of one resource, which stays loaded and locked until the next reset or the end.
class CResourceInputStream final : public CStreamBase {
public:
    ~CResourceInputStream() override { free_Resource(); }

    // Like the byte input stream: S_OK, with 0 bytes at the end.
    HRESULT Read(void* buffer, ULONG count, ULONG* read) override {
        ULONG k = std::min(length_ - position_, count);
        if (k > 0 && !buffer) return STG_E_INVALIDPOINTER;
        if (k > 0) std::memcpy(buffer, data_ + position_, k);
        position_ += k;
        if (read) *read = k;
        return S_OK;
    }

    // A resource that cannot be loaded or locked leaves the stream empty; the reset still succeeds.
    HRESULT reset_Resource(HINSTANCE module, HRSRC resource) {
        free_Resource();
        DWORD size = SizeofResource(module, resource);
        HGLOBAL loaded = LoadResource(module, resource);
        if (!loaded) {
            log_Reset("The resource could not be loaded: ");
            return S_OK;
        }
        const BYTE* data = static_cast<const BYTE*>(LockResource(loaded));
        if (!data) {
            log_Reset("The resource could not be locked: ");
            FreeResource(loaded);
            return S_OK;
        }
        module_ = module;
        resource_ = resource;
        loaded_ = loaded;
        data_ = data;
        length_ = size;
        return S_OK;
    }

private:
    void free_Resource() {
        if (loaded_) FreeResource(loaded_);
        module_ = nullptr;
        resource_ = nullptr;
        loaded_ = nullptr;
        data_ = nullptr;
        length_ = position_ = 0;
    }

    static void log_Reset(const char* message) {
        CLogMethod method(get_Logger());
        log_Error(method.get_Context().get_Text() + " " + message + CLogLastError().get_Text());
    }

    HINSTANCE module_ = nullptr;
    HRSRC resource_ = nullptr;
    HGLOBAL loaded_ = nullptr;
    const BYTE* data_ = nullptr;
    ULONG length_ = 0;
    ULONG position_ = 0;
};

// Entries are resources of one module named by paths with forward slashes below the base.
class CResourceStorageIn final : public CBasicStorageIn {
public:
    CResourceStorageIn(ComPtr<IResourceLocator> locator, std::u16string base, HINSTANCE module,
                       int readerBufferSize)
        : CBasicStorageIn(std::move(base), u'/', readerBufferSize),
          locator_(std::move(locator)),
          module_(module) {}

    HRESULT open_Stream(IStream** out, const char16_t* name) override {
        if (!out) return E_POINTER;
        *out = nullptr;
        std::u16string full;
        HRESULT hr = join_Entry(full, name);
        if (FAILED(hr)) return hr;
        HRSRC resource = nullptr;
        hr = locator_->find_Resource(&resource, full.c_str(), module_);
        if (FAILED(hr)) return hr;
        return CreateResourceInputStream(out, module_, resource);
    }

    HRESULT open_Storage(IStorageIn** out, const char16_t* name) override {
        if (!out) return E_POINTER;
        *out = nullptr;
        std::u16string base;
        HRESULT hr = join_Storage(base, name);
        if (FAILED(hr)) return hr;
        return make_Export<CResourceStorageIn>(out, locator_, std::move(base), module_,
                                               get_ReaderBufferSize());
    }

private:
    ComPtr<IResourceLocator> locator_;
    HINSTANCE module_;  // the caller keeps the module loaded
};

}  // namespace

}  // namespace streams

using namespace streams;

extern "C" {

HRESULT CreateStorageInOnResourceW(IStorageIn** out, IResourceLocator* locator, const char16_t* path,
                                   HINSTANCE module, int readerBufferSize) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    return guard_Export([&] {
        std::u16string base = join_StorageName(u"", path ? path : u"", u'/');
        if (!fits_Path(base)) return E_INVALIDARG;
        ComPtr<IResourceLocator> held(locator);
        if (!held) held = make_DefaultResourceLocator(0);
        return make_Export<CResourceStorageIn>(out, std::move(held), std::move(base), module,
                                               readerBufferSize);
    });
}

HRESULT CreateResourceInputStream(IStream** out, HINSTANCE module, HRSRC resource) {
    HRESULT hr = make_Export<CResourceInputStream>(out);
    if (FAILED(hr)) return hr;
    return tav::down_cast<CResourceInputStream*>(*out)->reset_Resource(module, resource);
}

}  // extern "C"
