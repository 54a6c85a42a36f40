// Fetches a URL into a file or a stream on the calling thread, reporting progress and stopping when the user
// cancels or the owner window goes away.
#pragma once

#include <string>

#include "platform/com/ComPtr.h"
#include "platform/com/IProgressSrc.h"
#include "platform/com/StaticObject.h"
#include "platform/com/bindstatuscallback.h"
#include "platform/com/stream.h"
#include "platform/win/types.h"

class CUrlDownload {
public:
    // Copies until the end of the source: S_OK at its end, the source's failure, or E_ABORT on a cancel.
    virtual HRESULT copy(IStream* target, IStream* source, IProgressSrc* progress);
    virtual HRESULT fetch(IStream* target, const char16_t* url, IProgressSrc* progress);
    // Writes a temporary file beside the target and renames it over the target only when the download is
    // complete: a failed or cancelled one leaves the previous file as it was.
    virtual HRESULT save(const char16_t* path, const char16_t* url, IProgressSrc* progress);
    virtual ~CUrlDownload();

    HWND owner_ = nullptr;
};

// The status of one download, on the stack: reference counts are fixed.
class CDownloadStatus : public com::StaticObject<com::LeanObject<IBindStatusCallback>> {
public:
    CDownloadStatus(IProgressSrc* progress, HWND owner, const char16_t* url);
    virtual ~CDownloadStatus();

    HRESULT OnStartBinding(DWORD reserved, IBinding* binding) override;
    HRESULT GetPriority(LONG* priority) override;
    HRESULT OnLowResource(DWORD reserved) override;
    HRESULT OnProgress(ULONG progress, ULONG progressMax, ULONG statusCode, LPCWSTR statusText) override;
    HRESULT OnStopBinding(HRESULT result, LPCWSTR error) override;
    HRESULT GetBindInfo(DWORD* bindFlags, BINDINFO* info) override;
    HRESULT OnDataAvailable(DWORD flags, DWORD size, FORMATETC* format, STGMEDIUM* medium) override;
    HRESULT OnObjectAvailable(REFIID iid, IUnknown* object) override;

    // The user did not cancel and the owner window still exists.
    virtual bool is_Alive();

    com::ComPtr<IProgressSrc> progress_;
    HWND owner_ = nullptr;
    std::u16string url_;
};
