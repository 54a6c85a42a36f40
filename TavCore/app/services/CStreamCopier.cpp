/*
 * Moves bytes through one small buffer, a read and then a write per round, until the size from
 * Stat is used up or, without a size, until a read brings nothing. A progress object on the stack
 * spans the loop, so cancel and errors also close the progress section and the wait cursor.
 * Cancelling is noticed between pieces, not within one.
 */
#include "TavCore/app/services/CStreamCopier.h"

#include <algorithm>
#include <vector>

#include "TavCore/app/services/ServiceTexts.h"
#include "TavCore/foundation/module/LinkedModule.h"
#include "general/IGeneral.h"
#include "platform/com/IProgressSrc.h"
#include "platform/com/stream.h"

namespace {

constexpr ULONG kCopyPiece = 1024;
constexpr LONG kCopyRange = 1;

// One progress section on the owner's progress source (none when it has none), with the wait cursor, and a
// range of a given length shown as a percentage.
class CCopyProgress {
public:
    // The length is at least 1 because advance divides by it.
    CCopyProgress(IUnknown* owner, ULONGLONG length) : length_(std::max<ULONGLONG>(length, 1)) {
        if (owner) owner->QueryInterface(IID_PPV_ARGS(&source_));
        if (source_) {
            source_->begin(linked::load_String(core::kTextUpdateProgress));
            source_->add_Range(kCopyRange, 0, 100, nullptr);
        }
        linked::general().begin_WaitCursor();
    }
    ~CCopyProgress() {
        if (source_) {
            source_->end_Range(kCopyRange);
            source_->end();
        }
        linked::general().end_WaitCursor();
    }
    // A copy would end the same progress section and wait cursor a second time.
    CCopyProgress(const CCopyProgress&) = delete;
    CCopyProgress& operator=(const CCopyProgress&) = delete;

    bool is_Canceled() const { return source_ && source_->is_Canceled() != 0; }
    void advance(ULONG bytes) {
        // For a source of 4096 bytes the length is 8192: the first read shows 12 percent, its
        // write 25. With an unknown size the length is 2048, so one full piece reaches 100 and the
        // limit holds it there.
        done_ = std::min(done_ + bytes, length_);
        if (source_) source_->set_Pos(kCopyRange, static_cast<LONG>(done_ * 100 / length_));
    }
    void report_Read(ULONG bytes) {
        if (source_)
            source_->set_Message(linked::format_String(core::kTextBytesRead, static_cast<int>(bytes)));
    }

private:
    ComPtr<IProgressSrc> source_;
    ULONGLONG length_;
    ULONGLONG done_ = 0;
};

}  // namespace

HRESULT CStreamCopier::copy_Stream(ISequentialStream* target, IStream* source, IUnknown* progressOwner) {
    if (!target || !source) return E_POINTER;
    STATSTG stat{};
    // A failed Stat is treated like a size of 0: the copy then runs until an empty read.
    const ULONGLONG size = SUCCEEDED(source->Stat(&stat, STATFLAG_NONAME)) ? stat.cbSize.QuadPart : 0;
    // Each byte counts once when read and once when written.
    CCopyProgress progress(progressOwner, 2 * (size ? size : kCopyPiece));
    std::vector<BYTE> buffer(kCopyPiece);
    ULONGLONG left = size;
    while (!size || left) {
        if (progress.is_Canceled()) return E_FAIL;
        // A size of 2500 is read as 1024, 1024 and 452 bytes.
        const ULONG wanted = size ? static_cast<ULONG>(std::min<ULONGLONG>(left, kCopyPiece)) : kCopyPiece;
        ULONG read = 0;
        HRESULT hr = source->Read(buffer.data(), wanted, &read);
        if (FAILED(hr)) return hr;
        // A source that ends before its stated size would leave a cut copy behind a success.
        if (!read) return size ? STG_E_READFAULT : hr;
        // A count above the request would make Write run past the buffer and let the unsigned
        // remainder wrap.
        read = std::min(read, wanted);
        progress.advance(read);
        ULONG written = 0;
        hr = target->Write(buffer.data(), read, &written);
        if (FAILED(hr)) return hr;
        progress.advance(written);
        progress.report_Read(read);
        if (size) left -= read;
    }
    return S_OK;
}

HRESULT create_StreamCopier(IStreamCopier** out) {
    return com::create_object<CStreamCopier, com::FailureAs<E_INVALIDARG>>(out);
}
