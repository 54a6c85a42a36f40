// A stream that collects what an XML writer writes in UTF-16 as wide text in memory. It lives in its owner:
// the last Release ends the text with a zero instead of deleting the object.
#pragma once

#include <string>

#include "platform/com/LeanObject.h"
#include "platform/com/stream.h"

namespace core {

class CStringOutStream final : public com::LeanObject<IStream> {
public:
    CStringOutStream() = default;

    HRESULT Read(void*, ULONG, ULONG*) override { return E_NOTIMPL; }
    // Appends count / 2 characters; an odd last byte is dropped.
    HRESULT Write(const void* data, ULONG count, ULONG* written) override;
    HRESULT Seek(LARGE_INTEGER, DWORD, ULARGE_INTEGER*) override { return E_NOTIMPL; }
    HRESULT SetSize(ULARGE_INTEGER) override { return E_NOTIMPL; }
    HRESULT CopyTo(IStream*, ULARGE_INTEGER, ULARGE_INTEGER*, ULARGE_INTEGER*) override { return E_NOTIMPL; }
    HRESULT Commit(DWORD) override { return E_NOTIMPL; }
    HRESULT Revert() override { return E_NOTIMPL; }
    HRESULT LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return E_NOTIMPL; }
    HRESULT UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return E_NOTIMPL; }
    HRESULT Stat(STATSTG*, DWORD) override { return E_NOTIMPL; }
    HRESULT Clone(IStream**) override { return E_NOTIMPL; }

    // The text, ended by a zero once the last reference went.
    const char16_t* get_Buffer() const { return text_.c_str(); }
    const std::u16string& text() const { return text_; }

private:
    void final_Release() override { text_.push_back(u'\0'); }

    std::u16string text_;
};

}  // namespace core
