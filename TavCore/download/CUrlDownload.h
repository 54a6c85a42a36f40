// Fetches a URL into a file or a stream on the calling thread, reporting progress and stopping when the user
// cancels or the owner window goes away.
#pragma once

#include <string>

#include "platform/com/ComPtr.h"
#include "platform/com/IProgressSrc.h"
#include "platform/com/bindstatuscallback.h"
#include "platform/com/stream.h"
#include "platform/win/types.h"

class CUrlDownload {
public:
    virtual HRESULT copy(IStream* target, IStream* source, IProgressSrc* progress);
    virtual HRESULT fetch(IStream* target, const char16_t* url, IProgressSrc* progress);
    // Deletes the file when the fetch fails.
    virtual HRESULT save(const char16_t* path, const char16_t* url, IProgressSrc* progress);
    virtual ~CUrlDownload();

    HWND owner_ = nullptr;
};

// The status of one download, on the stack: reference counts are fixed.
class CDownloadStatus : public IBindStatusCallback {
public:
    CDownloadStatus(IProgressSrc* progress, HWND owner, const char16_t* url);
    virtual ~CDownloadStatus();
    // The user did not cancel and the owner window still exists.
    virtual bool is_Alive();

    com::ComPtr<IProgressSrc> progress_;
    HWND owner_ = nullptr;
    std::u16string url_;
};
