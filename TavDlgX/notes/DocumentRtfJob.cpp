/*
 * Packs a document import into a job that feeds a pipe. create_DocumentRtfJob checks and stores
 * the filter and path; produce wraps the pipe's writer in a write-only stream and runs the filter
 * on it, so the bytes the filter writes go straight to the pipe's writer and its result becomes
 * the job's.
 */
#include "TavDlgX/notes/DocumentRtfJob.h"

#include "platform/com/ComObject.h"
#include "platform/com/stream.h"

namespace tavdlgx {

namespace {

// A stream that only writes, into the pipe.
class CPipeWriterStream final : public com::ComObject<IStream> {
public:
    // Borrows the writer without taking a reference, so the stream must not be used once the
    // writer is gone.
    explicit CPipeWriterStream(IPipeWriter* writer) : writer_(writer) {}

    HRESULT Read(void*, ULONG, ULONG* read) override {
        if (read) *read = 0;
        return STG_E_ACCESSDENIED;
    }
    HRESULT Write(const void* bytes, ULONG count, ULONG* written) override {
        if (written) *written = 0;
        if (!bytes && count) return STG_E_INVALIDPOINTER;
        ULONG put = 0;
        // An empty write succeeds without reaching the pipe. put carries the accepted count out
        // even when the pipe's write fails.
        const HRESULT hr = count ? writer_->Write(bytes, count, &put) : S_OK;
        if (written) *written = put;
        return hr;
    }
    HRESULT Seek(LARGE_INTEGER, DWORD, ULARGE_INTEGER*) override { return STG_E_INVALIDFUNCTION; }
    HRESULT SetSize(ULARGE_INTEGER) override { return STG_E_INVALIDFUNCTION; }
    HRESULT CopyTo(IStream*, ULARGE_INTEGER, ULARGE_INTEGER*, ULARGE_INTEGER*) override { return E_NOTIMPL; }
    HRESULT Commit(DWORD) override { return S_OK; }
    HRESULT Revert() override { return E_NOTIMPL; }
    HRESULT LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return STG_E_INVALIDFUNCTION; }
    HRESULT UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return STG_E_INVALIDFUNCTION; }
    HRESULT Stat(STATSTG* stat, DWORD) override {
        if (!stat) return STG_E_INVALIDPOINTER;
        *stat = {};
        stat->type = STGTY_STREAM;
        stat->grfMode = STGM_WRITE;
        return S_OK;
    }
    HRESULT Clone(IStream** out) override {
        if (out) *out = nullptr;
        return E_NOTIMPL;
    }

private:
    IPipeWriter* writer_;
};

class CDocumentRtfJob final : public com::ComObject<IPipeJob> {
public:
    // Keeps its own reference to the filter and its own copy of the path, so the caller may let go
    // of both before produce runs.
    CDocumentRtfJob(IDocumentImport* filter, std::u16string path) : filter_(filter), path_(std::move(path)) {}

    HRESULT produce(IPipeWriter* writer) override {
        if (!writer) return E_INVALIDARG;
        auto stream = com::make_object<CPipeWriterStream>(writer);
        return filter_->import_Document(stream.Get(), path_.c_str());
    }

private:
    ComPtr<IDocumentImport> filter_;
    std::u16string path_;
};

}  // namespace

// On success the caller owns the one reference that Detach hands over; a null filter or an empty
// path leaves *out null.
HRESULT create_DocumentRtfJob(IPipeJob** out, IDocumentImport* filter, const char16_t* path) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    if (!filter || !path || !*path) return E_INVALIDARG;
    *out = com::make_object<CDocumentRtfJob>(filter, path).Detach();
    return S_OK;
}

}  // namespace tavdlgx
