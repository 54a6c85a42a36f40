/*
 * Copies streams block by block and hands calls down a chain of streams to the target at its end.
 * A filter passes a reset or close to its target through the free functions at the bottom, which
 * ask the target for IResettableStream first. The call thus goes from link to link until a proxy
 * takes or drops its target, or a link without that interface answers E_NOTIMPL. A proxy has to be
 * given a target before other calls can get through, and again after a close.
 */
#include "streams/StreamBase.h"

#include <algorithm>
#include <memory>

#include "streams/WriteAll.h"

namespace streams {

HRESULT CStreamBase::CopyTo(IStream* target, ULARGE_INTEGER count, ULARGE_INTEGER* read,
                            ULARGE_INTEGER* written) {
    constexpr ULONG kBlock = 1024;
    ULONGLONG totalRead = 0, totalWritten = 0;
    // Without a target nothing is read, and both totals come out as zero.
    if (target) {
        std::unique_ptr<BYTE[]> block(new (std::nothrow) BYTE[kBlock]);
        if (!block) return E_OUTOFMEMORY;
        bool going = true;
        while (going && totalRead < count.QuadPart) {
            // The minimum is taken in 64 bits, since count may exceed a ULONG; the result is at
            // most 1024, so the cast loses nothing. A count of 2500 asks for 1024, 1024 and 452.
            ULONG want = static_cast<ULONG>(std::min<ULONGLONG>(kBlock, count.QuadPart - totalRead));
            ULONG got = 0;
            // Zero bytes must end the loop as well, because a stream may report its end with a
            // success code.
            if (FAILED(Read(block.get(), want, &got)) || got == 0) break;
            totalRead += got;
            // A target that takes part of the block is offered the rest; a failure ends the copy.
            ULONG done = 0;
            going = SUCCEEDED(write_All(target, block.get(), got, &done));
            // Added even when the write failed, so a block of 1024 of which 300 were accepted
            // counts as 1024 read and 300 written.
            totalWritten += done;
        }
    }
    if (read) read->QuadPart = totalRead;
    if (written) written->QuadPart = totalWritten;
    return S_OK;
}

// Proxy: forwards to the current target.
#define TAV_PROXY_FORWARD(call) return target_ ? target_->call : E_FAIL

// Without a target the call fails before *read is touched, so callers should set it beforehand.
HRESULT CStreamProxy::Read(void* buffer, ULONG count, ULONG* read) {
    TAV_PROXY_FORWARD(Read(buffer, count, read));
}
HRESULT CStreamProxy::Write(const void* buffer, ULONG count, ULONG* written) {
    TAV_PROXY_FORWARD(Write(buffer, count, written));
}
HRESULT CStreamProxy::Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* newPosition) {
    TAV_PROXY_FORWARD(Seek(move, origin, newPosition));
}
HRESULT CStreamProxy::SetSize(ULARGE_INTEGER size) {
    TAV_PROXY_FORWARD(SetSize(size));
}
// Uses the target's own CopyTo, not the block loop of the base class.
HRESULT CStreamProxy::CopyTo(IStream* target, ULARGE_INTEGER count, ULARGE_INTEGER* read,
                             ULARGE_INTEGER* written) {
    TAV_PROXY_FORWARD(CopyTo(target, count, read, written));
}
HRESULT CStreamProxy::Commit(DWORD flags) {
    TAV_PROXY_FORWARD(Commit(flags));
}
HRESULT CStreamProxy::Revert() {
    TAV_PROXY_FORWARD(Revert());
}
HRESULT CStreamProxy::LockRegion(ULARGE_INTEGER offset, ULARGE_INTEGER count, DWORD type) {
    TAV_PROXY_FORWARD(LockRegion(offset, count, type));
}
HRESULT CStreamProxy::UnlockRegion(ULARGE_INTEGER offset, ULARGE_INTEGER count, DWORD type) {
    TAV_PROXY_FORWARD(UnlockRegion(offset, count, type));
}
HRESULT CStreamProxy::Stat(STATSTG* stat, DWORD flags) {
    TAV_PROXY_FORWARD(Stat(stat, flags));
}

#undef TAV_PROXY_FORWARD

// A null target is accepted and leaves the proxy as close_Stream does.
HRESULT CStreamProxy::reset_Stream(IStream* target) {
    target_ = target;
    return S_OK;
}

HRESULT CStreamProxy::close_Stream() {
    target_ = nullptr;
    return S_OK;
}

CFilterStream::CFilterStream(IStream* target) : target_(target) {
    // The inline Read and Write use target_ without a test, so it must not stay null.
    if (!target_) target_ = com::make_object<CStreamProxy>();
}

HRESULT CFilterStream::reset_Target(IStream* target) {
    // Qualified because the member reset_Stream would otherwise hide the free function.
    return streams::reset_Stream(target_.Get(), target);
}

HRESULT CFilterStream::close_Target() {
    return streams::close_Stream(target_.Get());
}

HRESULT reset_Stream(IStream* stream, IStream* target) {
    ComPtr<IResettableStream> resettable;
    // CStreamBase withholds this interface unless answers_Resettable is overridden, so plain
    // sources and sinks end here, as does a null stream.
    if (!stream || FAILED(stream->QueryInterface(IID_PPV_ARGS(&resettable)))) return E_NOTIMPL;
    return resettable->reset_Stream(target);
}

HRESULT close_Stream(IStream* stream) {
    ComPtr<IResettableStream> resettable;
    if (!stream || FAILED(stream->QueryInterface(IID_PPV_ARGS(&resettable)))) return E_NOTIMPL;
    return resettable->close_Stream();
}

}  // namespace streams
