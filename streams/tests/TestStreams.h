// Fixtures of the stream library's tests: an in-memory stream that can deliver in small pieces or fail on
// purpose, and helpers that read everything from a reader or stream.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/com/ComObject.h"
#include "platform/testing/MemoryStream.h"
#include "streams/streams.h"

namespace streams::test {

using tavtest::Bytes;
using tavtest::bytes_Of;
using tavtest::CMemoryStream;
using tavtest::memory_Stream;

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
