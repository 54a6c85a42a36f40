// Streams for tests: a stub whose operations all answer E_NOTIMPL, for fakes that override what they need,
// and a growable byte stream in memory that can deliver in small pieces or fail on purpose.
//
//     auto stream = tavtest::memory_Stream("<a/>");
//     stream->readPiece = 1;                       // one byte a Read
//     stream->failWriteAt = 0;                     // every Write fails with writeFailure
//     EXPECT_EQ(stream->text(), "...");
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "platform/com/ComObject.h"
#include "platform/com/stream.h"

namespace tavtest {

using Bytes = std::vector<BYTE>;

inline Bytes bytes_Of(std::string_view text) {
    return Bytes(text.begin(), text.end());
}

// Every operation of an IStream (or of an interface derived from it) answers E_NOTIMPL.
template <class I = IStream>
class StreamStub : public com::ComObject<I> {
public:
    HRESULT Read(void*, ULONG, ULONG*) override { return E_NOTIMPL; }
    HRESULT Write(const void*, ULONG, ULONG*) override { return E_NOTIMPL; }
    HRESULT Seek(LARGE_INTEGER, DWORD, ULARGE_INTEGER*) override { return E_NOTIMPL; }
    HRESULT SetSize(ULARGE_INTEGER) override { return E_NOTIMPL; }
    HRESULT CopyTo(IStream*, ULARGE_INTEGER, ULARGE_INTEGER*, ULARGE_INTEGER*) override { return E_NOTIMPL; }
    HRESULT Commit(DWORD) override { return E_NOTIMPL; }
    HRESULT Revert() override { return E_NOTIMPL; }
    HRESULT LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return E_NOTIMPL; }
    HRESULT UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return E_NOTIMPL; }
    HRESULT Stat(STATSTG*, DWORD) override { return E_NOTIMPL; }
    HRESULT Clone(IStream**) override { return E_NOTIMPL; }
};

// A growable byte stream. readPiece limits the bytes one Read delivers; failReadAt and failWriteAt make Read
// or Write fail (with readFailure, writeFailure) once that many bytes have passed.
class CMemoryStream final : public StreamStub<IStream> {
public:
    explicit CMemoryStream(Bytes data = {}) : data_(std::move(data)) {}
    explicit CMemoryStream(std::string_view text) : data_(bytes_Of(text)) {}

    Bytes data_;
    std::size_t position_ = 0;
    ULONG readPiece = 0xFFFFFFFF;
    std::size_t failReadAt = SIZE_MAX;
    std::size_t failWriteAt = SIZE_MAX;
    HRESULT readFailure = STG_E_READFAULT;
    HRESULT writeFailure = STG_E_WRITEFAULT;
    int reads = 0;
    int writes = 0;
    ULONG lastReadRequest = 0;

    // The content as text.
    std::string text() const { return std::string(data_.begin(), data_.end()); }

    HRESULT Read(void* buffer, ULONG count, ULONG* read) override {
        ++reads;
        lastReadRequest = count;
        if (read) *read = 0;
        if (position_ >= failReadAt) return readFailure;
        std::size_t end = std::min({data_.size(), position_ + std::min(count, readPiece), failReadAt});
        std::size_t k = end > position_ ? end - position_ : 0;
        if (k) std::memcpy(buffer, data_.data() + position_, k);
        position_ += k;
        if (read) *read = static_cast<ULONG>(k);
        return k ? S_OK : S_FALSE;
    }
    HRESULT Write(const void* buffer, ULONG count, ULONG* written) override {
        ++writes;
        if (written) *written = 0;
        std::size_t room = failWriteAt > position_ ? failWriteAt - position_ : 0;
        std::size_t k = std::min<std::size_t>(count, room);
        if (position_ + k > data_.size()) data_.resize(position_ + k);
        if (k) std::memcpy(data_.data() + position_, buffer, k);
        position_ += k;
        if (written) *written = static_cast<ULONG>(k);
        return k < count ? writeFailure : S_OK;
    }
    HRESULT Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* newPosition) override {
        LONGLONG base = origin == STREAM_SEEK_SET   ? 0
                        : origin == STREAM_SEEK_CUR ? LONGLONG(position_)
                                                    : LONGLONG(data_.size());
        position_ = static_cast<std::size_t>(base + move.QuadPart);
        if (newPosition) newPosition->QuadPart = position_;
        return S_OK;
    }
    HRESULT SetSize(ULARGE_INTEGER size) override {
        data_.resize(size.QuadPart);
        return S_OK;
    }
    HRESULT Commit(DWORD) override { return S_OK; }
    HRESULT Stat(STATSTG* stat, DWORD) override {
        *stat = STATSTG{};
        stat->type = STGTY_STREAM;
        stat->cbSize.QuadPart = data_.size();
        return S_OK;
    }
};

inline ComPtr<CMemoryStream> memory_Stream(Bytes data = {}) {
    return com::make_object<CMemoryStream>(std::move(data));
}

inline ComPtr<CMemoryStream> memory_Stream(std::string_view text) {
    return com::make_object<CMemoryStream>(text);
}

}  // namespace tavtest
