// Streams that copy what passes through them: the tee streams, the demultiplexer and the progress stream.
#include <algorithm>
#include <vector>

#include "streams/Guard.h"
#include "streams/StreamBase.h"
#include "streams/WriteAll.h"

namespace streams {

namespace {

// Reads from the source and writes what it read to the copy; a failing copy is reported.
class CTeeInputStream final : public CFilterStream {
public:
    CTeeInputStream(IStream* source, IStream* copy) : CFilterStream(source), copy_(copy) {}

    // The source's count is handed out before the copy is written. When the copy fails, the caller
    // gets a failure although `buffer` is filled and the source has moved on by `*read` bytes.
    HRESULT Read(void* buffer, ULONG count, ULONG* read) override {
        ULONG got = 0;
        HRESULT hr = get_Target()->Read(buffer, count, &got);
        if (read) *read = got;
        // Only a failure code skips the copy. A read that ends in another success code such as
        // S_FALSE still has its bytes copied.
        if (FAILED(hr) || !copy_ || got == 0) return hr;
        HRESULT copied = write_All(copy_.Get(), static_cast<const BYTE*>(buffer), got);
        return FAILED(copied) ? copied : hr;
    }

private:
    ComPtr<IStream> copy_;
};

// Writes to the target and what the target took to the copy; a failing copy is reported.
class CTeeOutputStream final : public CFilterStream {
public:
    CTeeOutputStream(IStream* target, IStream* copy) : CFilterStream(target), copy_(copy) {}

    HRESULT Write(const void* buffer, ULONG count, ULONG* written) override {
        ULONG taken = 0;
        HRESULT hr = get_Target()->Write(buffer, count, &taken);
        // This number becomes the length read from `buffer` for the copy, so it must not exceed
        // what the caller supplied.
        taken = std::min(taken, count);
        if (written) *written = taken;
        // The copy follows what was taken, not what was offered. If the target takes 3 of 10
        // bytes, the copy gets those 3, and a caller that sends the remaining 7 again does not
        // duplicate anything in the copy.
        if (FAILED(hr) || !copy_ || taken == 0) return hr;
        HRESULT copied = write_All(copy_.Get(), static_cast<const BYTE*>(buffer), taken);
        return FAILED(copied) ? copied : hr;
    }

private:
    ComPtr<IStream> copy_;
};

// Writes the same bytes to every target, from the last to the first; the first target's result counts.
class CDemuxStream final : public CStreamBase {
public:
    CDemuxStream(IStream** targets, ULONG count) : targets_(targets, targets + count) {}

    // Each pass overwrites `hr` and `taken`, so after the reverse walk they hold the outcome of
    // `targets_[0]`. With three targets, a failure of the third or second neither stops the loop
    // nor reaches the caller. A null entry counts as E_POINTER, and an empty list gives S_OK with
    // zero bytes written.
    HRESULT Write(const void* buffer, ULONG count, ULONG* written) override {
        HRESULT hr = S_OK;
        ULONG taken = 0;
        for (auto it = targets_.rbegin(); it != targets_.rend(); ++it) {
            taken = 0;
            hr = *it ? (*it)->Write(buffer, count, &taken) : E_POINTER;
        }
        if (written) *written = taken;
        return hr;
    }

protected:
    // IStream without its base ISequentialStream.
    void* walk_Faces(REFIID iid) override {
        // Answering null for this one interface hides it from callers that ask for it, while the
        // base class resolves the others.
        return iid == __uuidof(ISequentialStream) ? nullptr : CStreamBase::walk_Faces(iid);
    }

private:
    std::vector<ComPtr<IStream>> targets_;
};

// Reports the bytes read and written so far to two optional sinks.
class CProgressStream final : public CFilterStream {
public:
    CProgressStream(IStream* target, IProgressNotify* readProgress, IProgressNotify* writeProgress)
        : CFilterStream(target), readProgress_(readProgress), writeProgress_(writeProgress) {}

    // The total grows only after a successful read, and the sink is told the running total rather
    // than the size of this read. Its answer becomes the result of the call, so a sink can make a
    // read fail whose bytes have already arrived.
    HRESULT Read(void* buffer, ULONG count, ULONG* read) override {
        ULONG got = 0;
        HRESULT hr = get_Target()->Read(buffer, count, &got);
        if (read) *read = got;
        if (FAILED(hr)) return hr;
        readTotal_ += got;
        return report(readProgress_.Get(), readTotal_, hr);
    }

    HRESULT Write(const void* buffer, ULONG count, ULONG* written) override {
        ULONG taken = 0;
        HRESULT hr = get_Target()->Write(buffer, count, &taken);
        if (written) *written = taken;
        if (FAILED(hr)) return hr;
        writeTotal_ += taken;
        return report(writeProgress_.Get(), writeTotal_, hr);
    }

    // Both totals are cleared before the target changes, so counting starts anew for the new
    // stream. The sinks see a zero first, and their answers are ignored here.
    HRESULT reset_Stream(IStream* target) override {
        readTotal_ = writeTotal_ = 0;
        report(readProgress_.Get(), 0, S_OK);
        report(writeProgress_.Get(), 0, S_OK);
        return reset_Target(target);
    }

    // Repeats the final totals to both sinks before the target is closed; what they answer does
    // not affect the result.
    HRESULT close_Stream() override {
        report(readProgress_.Get(), readTotal_, S_OK);
        report(writeProgress_.Get(), writeTotal_, S_OK);
        return close_Target();
    }

private:
    // Without a sink the stream's own result passes through unchanged.
    static HRESULT report(IProgressNotify* sink, ULONGLONG total, HRESULT hr) {
        if (!sink) return hr;
        // The total is 64 bits wide but the sink takes 32, so it stops at the maximum: 0x100000005
        // is reported as 0xFFFFFFFF, where a plain cast would wrap round to 5.
        DWORD value = static_cast<DWORD>(std::min<ULONGLONG>(total, 0xFFFFFFFFu));
        return sink->OnProgress(value, value, TRUE, TRUE);
    }

    ComPtr<IProgressNotify> readProgress_;
    ComPtr<IProgressNotify> writeProgress_;
    ULONGLONG readTotal_ = 0;
    ULONGLONG writeTotal_ = 0;
};

}  // namespace

}  // namespace streams

using namespace streams;

extern "C" {

HRESULT CreateTeeInputStream(IResettableStream** out, IStream* source, IStream* copy) {
    return make_Export<CTeeInputStream>(out, source, copy);
}

HRESULT CreateTeeOutputStream(IResettableStream** out, IStream* target, IStream* copy) {
    return make_Export<CTeeOutputStream>(out, target, copy);
}

HRESULT CreateDemuxStream(IStream** out, IStream** targets, ULONG count) {
    // The constructor builds its list from `targets` to `targets + count`, which a null array
    // permits only when the count is zero.
    if (!targets && count > 0) {
        if (out) *out = nullptr;
        return E_INVALIDARG;
    }
    return make_Export<CDemuxStream>(out, targets, count);
}

HRESULT CreateProgressStream(IResettableStream** out, IStream* target, IProgressNotify* readProgress,
                             IProgressNotify* writeProgress) {
    return make_Export<CProgressStream>(out, target, readProgress, writeProgress);
}

}  // extern "C"
