#include "TavCore/reports/ReportFile.h"

#include "platform/win/error.h"
#include "platform/win/file.h"
#include "streams/streams.h"

namespace core {

CReportFile::~CReportFile() {
    stream_.Reset();
    if (!committed_ && !scratch_.empty()) DeleteFileW(scratch_.c_str());
}

HRESULT CReportFile::open(const char16_t* path) {
    if (!path || !*path) return E_INVALIDARG;
    target_ = path;
    scratch_ = target_ + u".tmp";
    // Readable too: a writer may move what it wrote. Opening keeps an old scratch file, so it is emptied.
    HRESULT hr = CreateStreamOnFileW(&stream_, scratch_.c_str(), GENERIC_READ | GENERIC_WRITE);
    if (FAILED(hr)) {
        scratch_.clear();
        return hr;
    }
    hr = stream_->SetSize(ULARGE_INTEGER{});
    if (SUCCEEDED(hr)) hr = stream_->Seek(LARGE_INTEGER{}, STREAM_SEEK_SET, nullptr);
    if (FAILED(hr)) {
        stream_.Reset();
        DeleteFileW(scratch_.c_str());
        scratch_.clear();
    }
    return hr;
}

HRESULT CReportFile::commit() {
    if (!stream_) return E_UNEXPECTED;
    // Closing the handle first: the move must see the whole file.
    stream_.Reset();
    if (!MoveFileExW(scratch_.c_str(), target_.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED))
        return HRESULT_FROM_WIN32(GetLastError());
    committed_ = true;
    return S_OK;
}

}  // namespace core
