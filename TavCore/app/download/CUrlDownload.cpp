/*
 * Pulls a URL through a stream into a target stream or a file. save opens a partial file and calls
 * fetch, which opens the URL with a CDownloadStatus as its callback and passes the stream to copy,
 * which moves the data piece by piece. The progress object is shared by the copy loop and the
 * callback, and both ask it whether to stop. A stop noticed on either side leaves fetch as
 * E_ABORT, and save then removes the partial file.
 */
#include "TavCore/app/download/CUrlDownload.h"

#include "TavCore/foundation/module/CoreModule.h"
#include "general/GuiBridge.h"
#include "general/IGeneral.h"
#include "platform/text/text.h"
#include "platform/win/error.h"
#include "platform/win/file.h"
#include "streams/streams.h"

namespace {

constexpr ULONG kDownloadPiece = 1024;
constexpr LONG kDownloadRange = 0;

// Without a progress object nothing can cancel, so a null pointer counts as "go on".
bool is_Canceled(IProgressSrc* progress) {
    return progress && progress->is_Canceled() != 0;
}

// Writes the whole buffer; a target that takes nothing is a failure.
HRESULT write_All(IStream* target, const BYTE* data, ULONG count) {
    // Write may take less than it was offered, so the loop moves on by what was taken: of 1024
    // bytes with 1000 written, the next round offers the last 24.
    while (count > 0) {
        ULONG written = 0;
        HRESULT hr = target->Write(data, count, &written);
        if (FAILED(hr)) return hr;
        if (written == 0) return STG_E_MEDIUMFULL;
        data += written;
        count -= written;
    }
    return S_OK;
}

}  // namespace

CUrlDownload::~CUrlDownload() = default;

HRESULT CUrlDownload::copy(IStream* target, IStream* source, IProgressSrc* progress) {
    if (!target || !source) return E_POINTER;
    BYTE piece[kDownloadPiece];
    for (;;) {
        // Asked before every read, so a cancel waits for at most one piece of 1024 bytes. What was
        // already written stays in the target; clearing it up is the caller's task.
        if (is_Canceled(progress)) return E_ABORT;
        // Read tells the end of the data (nothing read) apart from a failure, which CopyTo would hide.
        ULONG read = 0;
        HRESULT hr = source->Read(piece, kDownloadPiece, &read);
        if (FAILED(hr)) return hr;
        // The end is a read of zero bytes, not a short one. If reads fill the piece, 2500 bytes
        // arrive as 1024, 1024 and 452, and a fourth read ends the loop.
        if (read == 0) return S_OK;
        hr = write_All(target, piece, read);
        if (FAILED(hr)) return hr;
    }
}

HRESULT CUrlDownload::fetch(IStream* target, const char16_t* url, IProgressSrc* progress) {
    // Declared before the stream, so it is destroyed after it: the stream has only a plain pointer
    // to this stack object and must be released first.
    CDownloadStatus status(progress, owner_, url);
    ComPtr<IStream> source;
    HRESULT hr = CreateStreamOnURLW(&source, url, &status);
    if (SUCCEEDED(hr)) hr = copy(target, source.Get(), progress);
    // A callback that refused to go on aborted the transfer: that is the user's cancel.
    if (FAILED(hr) && !status.is_Alive()) return E_ABORT;
    return hr;
}

HRESULT CUrlDownload::save(const char16_t* path, const char16_t* url, IProgressSrc* progress) {
    if (!path || !*path) return E_INVALIDARG;
    // Beside the target, so that the rename stays on its file system.
    const std::u16string partial = std::u16string(path) + u".download";
    HRESULT hr;
    {
        ComPtr<IStream> file;
        hr = CreateStreamOnFileW(&file, partial.c_str(), GENERIC_WRITE);
        if (FAILED(hr)) return hr;
        hr = fetch(file.Get(), url, progress);
        // The commit counts as part of the download: if it fails, the target is not replaced.
        if (SUCCEEDED(hr)) hr = file->Commit(STGC_DEFAULT);
    }
    if (SUCCEEDED(hr) && !MoveFileExW(partial.c_str(), path, MOVEFILE_REPLACE_EXISTING))
        hr = HRESULT_FROM_WIN32(GetLastError());
    if (FAILED(hr)) core::general().delete_File(partial.c_str());
    return hr;
}

CDownloadStatus::CDownloadStatus(IProgressSrc* progress, HWND owner, const char16_t* url)
    : progress_(progress), owner_(owner), url_(url ? url : u"") {}

CDownloadStatus::~CDownloadStatus() = default;

HRESULT CDownloadStatus::OnStartBinding(DWORD, IBinding*) {
    if (!is_Alive()) return E_FAIL;
    if (progress_) progress_->begin(url_.c_str());
    return S_OK;
}

HRESULT CDownloadStatus::GetPriority(LONG*) {
    return E_NOTIMPL;
}

HRESULT CDownloadStatus::OnLowResource(DWORD) {
    return E_NOTIMPL;
}

HRESULT CDownloadStatus::OnProgress(ULONG progress, ULONG progressMax, ULONG statusCode, LPCWSTR statusText) {
    if (!is_Alive()) return E_FAIL;
    // Only the UI thread pumps. The cancel is read after this, so one that comes in while pumping
    // is already seen by the return below.
    if (ui::IGuiServices* gui = general::get_Gui(); gui && gui->is_UiThread()) gui->pump();
    if (!progress_) return S_OK;
    switch (statusCode) {
        case BINDSTATUS_BEGINDOWNLOADDATA:
            progress_->add_Range(kDownloadRange, 0, 100, nullptr);
            break;
        case BINDSTATUS_DOWNLOADINGDATA:
            // A total of 0 means the size is unknown, and the position stays where it is, as
            // MulDiv cannot divide by it. Otherwise 512 of 2048 bytes gives 25 in the range of 0
            // to 100.
            if (progressMax > 0)
                progress_->set_Pos(kDownloadRange,
                                   MulDiv(static_cast<int>(progress), 100, static_cast<int>(progressMax)));
            break;
        case BINDSTATUS_ENDDOWNLOADDATA:
            progress_->end_Range(kDownloadRange);
            break;
        default:
            progress_->set_Message(statusText);
            break;
    }
    return progress_->is_Canceled();
}

HRESULT CDownloadStatus::OnStopBinding(HRESULT, LPCWSTR) {
    if (!is_Alive()) return E_FAIL;
    if (progress_) progress_->end();
    return S_OK;
}

HRESULT CDownloadStatus::GetBindInfo(DWORD*, BINDINFO*) {
    return E_NOTIMPL;
}

// Nothing is taken here, because copy reads the data from the stream itself.
HRESULT CDownloadStatus::OnDataAvailable(DWORD, DWORD, FORMATETC*, STGMEDIUM*) {
    return S_OK;
}

HRESULT CDownloadStatus::OnObjectAvailable(REFIID, IUnknown*) {
    return E_NOTIMPL;
}

// Windows of this platform are the GUI layer's; an owner handle is taken as living while the download runs.
bool CDownloadStatus::is_Alive() {
    return !is_Canceled(progress_.Get());
}
