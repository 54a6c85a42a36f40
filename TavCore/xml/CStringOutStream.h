// A stream that collects what an XML writer writes in UTF-16 as wide text in memory. It lives in its owner:
// the last Release ends the text with a zero instead of deleting the object.
#pragma once

#include <string>

#include "platform/com/stream.h"

namespace core {

class CStringOutStream final : public IStream {
public:
    CStringOutStream() = default;
    virtual ~CStringOutStream() = default;
    CStringOutStream(const CStringOutStream&) = delete;
    CStringOutStream& operator=(const CStringOutStream&) = delete;

    HRESULT QueryInterface(REFIID iid, void** out) override;
    ULONG AddRef() override { return static_cast<ULONG>(++count_); }
    ULONG Release() override;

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
    LONG count_ = 0;
    std::u16string text_;
};

}  // namespace core
