// Fixtures of the stream library's tests: an in-memory stream that can deliver in small pieces or fail on
// purpose, and helpers that read everything from a reader or stream.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/com/ComObject.h"
#include "streams/streams.h"

namespace streams::test {

using Bytes = std::vector<BYTE>;

inline Bytes bytes_Of(std::string_view text) {
    return Bytes(text.begin(), text.end());
}

// A growable byte stream. readPiece limits the bytes one Read delivers; failReadAt and failWriteAt make Read
// or Write fail once that many bytes have passed.
class CMemoryStream final : public com::ComObject<IStream> {
public:
    explicit CMemoryStream(Bytes data = {}) : data_(std::move(data)) {}

    Bytes data_;
    std::size_t position_ = 0;
    ULONG readPiece = 0xFFFFFFFF;
    std::size_t failReadAt = SIZE_MAX;
    std::size_t failWriteAt = SIZE_MAX;
    HRESULT failure = STG_E_READFAULT;
    int reads = 0;
    int writes = 0;
    ULONG lastReadRequest = 0;

    HRESULT Read(void* buffer, ULONG count, ULONG* read) override {
        ++reads;
        lastReadRequest = count;
        if (read) *read = 0;
        if (position_ >= failReadAt) return failure;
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
        return k < count ? STG_E_WRITEFAULT : S_OK;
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
    HRESULT CopyTo(IStream*, ULARGE_INTEGER, ULARGE_INTEGER*, ULARGE_INTEGER*) override { return E_NOTIMPL; }
    HRESULT Commit(DWORD) override { return S_OK; }
    HRESULT Revert() override { return E_NOTIMPL; }
    HRESULT LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return E_NOTIMPL; }
    HRESULT UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return E_NOTIMPL; }
    HRESULT Stat(STATSTG* stat, DWORD) override {
        *stat = STATSTG{};
        stat->type = STGTY_STREAM;
        stat->cbSize.QuadPart = data_.size();
        return S_OK;
    }
    HRESULT Clone(IStream**) override { return E_NOTIMPL; }
};

inline ComPtr<CMemoryStream> memory_Stream(Bytes data = {}) {
    return com::make_object<CMemoryStream>(std::move(data));
}

// Everything a reader delivers until it ends or fails, and the code that ended it.
struct ReadResult {
    std::u16string text;
    HRESULT last = S_OK;
};

inline ReadResult read_All(IReader* reader, ULONG chunk = 100) {
    ReadResult result;
    std::vector<char16_t> buffer(chunk);
    for (int guard = 0; guard < 1000000; ++guard) {
        ULONG read = 0;
        result.last = reader->Read(buffer.data(), chunk, &read);
        result.text.append(buffer.data(), read);
        if (result.last != S_OK || read == 0) break;
    }
    return result;
}

// Reads bytes through a reader made by the given factory call.
template <class Make>
ReadResult decode(const Bytes& data, Make make, ULONG readPiece = 0xFFFFFFFF) {
    auto source = memory_Stream(data);
    source->readPiece = readPiece;
    ComPtr<IReader> reader;
    HRESULT hr = make(&reader, source.Get());
    EXPECT_EQ(hr, S_OK);
    if (FAILED(hr)) return {};
    return read_All(reader.Get());
}

// The text a writer made by the given factory call writes, as bytes (after the writer is released).
template <class Make>
Bytes encode(std::u16string_view text, Make make) {
    auto target = memory_Stream();
    {
        ComPtr<IWriter> writer;
        EXPECT_EQ(make(&writer, static_cast<IStream*>(target.Get())), S_OK);
        if (!writer) return {};
        ULONG written = 0;
        EXPECT_EQ(writer->Write(text.data(), static_cast<ULONG>(text.size()), &written), S_OK);
        EXPECT_EQ(written, text.size());
    }
    return target->data_;
}

// The collected text of a char writer.
inline std::u16string text_Of(ICharWriter* writer) {
    const char16_t* text = nullptr;
    ULONG length = 0;
    writer->get_Text(&text, &length);
    return std::u16string(text, length);
}

}  // namespace streams::test
