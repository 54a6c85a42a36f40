// Buffers, copying, and the filter-chain rule of resettable streams.
#include <gtest/gtest.h>

#include "streams/tests/TestStreams.h"

namespace streams::test {
namespace {

// A writer that records the size of every Write and takes everything.
class CRecordingWriter final : public com::ComObject<IWriter> {
public:
    // One entry for each call, refused ones included, since the count is stored before failure is
    // looked at.
    std::vector<ULONG> calls;
    std::u16string text;
    // While this holds a failure code, Write returns it, reports 0 units and leaves the text as it
    // was.
    HRESULT failure = S_OK;
    HRESULT Write(const char16_t* units, ULONG count, ULONG* written) override {
        calls.push_back(count);
        if (written) *written = FAILED(failure) ? 0 : count;
        if (FAILED(failure)) return failure;
        text.append(units, count);
        return S_OK;
    }
};

TEST(StreamsBufferedStream, LargeReadsBypassSmallReadsAreServedFromMemory) {
    Bytes data(200);
    // Each byte equals its offset, and 199 still fits in a byte, so a value read back tells where
    // it came from.
    for (std::size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<BYTE>(i);
    auto target = memory_Stream(data);
    ComPtr<IResettableStream> stream;
    ASSERT_EQ(CreateBufferedStream(&stream, target.Get(), 16), S_OK);
    BYTE buffer[100];
    ULONG read = 0;
    // 100 bytes are more than the buffer of 16, so the request goes to the target unchanged, as
    // one read.
    ASSERT_EQ(stream->Read(buffer, 100, &read), S_OK);
    EXPECT_EQ(read, 100u);
    EXPECT_EQ(target->reads, 1);
    EXPECT_EQ(target->lastReadRequest, 100u);
    // Four reads of 4 bytes use up exactly one fill of 16. They start at offsets 100, 104, 108 and
    // 112, which shows that the large read left the position right.
    for (int i = 0; i < 4; ++i) {
        ASSERT_EQ(stream->Read(buffer, 4, &read), S_OK);
        EXPECT_EQ(buffer[0], 100 + 4 * i);
    }
    EXPECT_EQ(target->reads, 2);  // one fill of 16 served all four
    EXPECT_EQ(target->lastReadRequest, 16u);
}

TEST(StreamsBufferedStream, EndIsNotAFailureAndFailuresAreReported) {
    auto target = memory_Stream(bytes_Of("abc"));
    ComPtr<IResettableStream> stream;
    ASSERT_EQ(CreateBufferedStream(&stream, target.Get(), 16), S_OK);
    BYTE buffer[8];
    ULONG read = 0;
    // A short read counts as success: 8 bytes asked, 3 delivered. The end shows in the next call,
    // as S_FALSE with 0 bytes.
    EXPECT_EQ(stream->Read(buffer, 8, &read), S_OK);
    EXPECT_EQ(read, 3u);
    EXPECT_EQ(stream->Read(buffer, 8, &read), S_FALSE);
    EXPECT_EQ(read, 0u);

    auto broken = memory_Stream(bytes_Of("abcdef"));
    broken->failReadAt = 2;
    ASSERT_EQ(CreateBufferedStream(&stream, broken.Get(), 16), S_OK);
    // The two bytes in front of the fault are delivered first with S_OK, and the error comes with
    // the next call. Reporting it at once would lose good data.
    EXPECT_EQ(stream->Read(buffer, 8, &read), S_OK);
    EXPECT_EQ(read, 2u);
    EXPECT_EQ(stream->Read(buffer, 8, &read), STG_E_READFAULT);
}

TEST(StreamsBufferedStream, WriteFailureOfTheTargetIsReturned) {
    auto target = memory_Stream();
    target->failWriteAt = 4;
    ComPtr<IResettableStream> stream;
    ASSERT_EQ(CreateBufferedStream(&stream, target.Get(), 8), S_OK);
    Bytes data(20, 'x');
    ULONG written = 0;
    // 20 bytes don't fit in a buffer of 8, so this call already reaches the target and meets the
    // fault at byte 4.
    EXPECT_EQ(stream->Write(data.data(), 20, &written), STG_E_WRITEFAULT);
    // Three bytes fit in the buffer, so the write succeeds although the target would refuse them.
    // The error surfaces when close_Stream flushes, which is why a caller must check its result
    // too.
    EXPECT_EQ(stream->Write(data.data(), 3, &written), S_OK);
    EXPECT_EQ(stream->close_Stream(), STG_E_WRITEFAULT);
}

TEST(StreamsBufferedStream, ResetDiscardsPendingOutput) {
    auto first = memory_Stream(), second = memory_Stream();
    ComPtr<IResettableStream> stream;
    // A stream may be created without a target and be given one later by reset_Stream.
    ASSERT_EQ(CreateBufferedStream(&stream, nullptr, 16), S_OK);
    ASSERT_EQ(stream->reset_Stream(first.Get()), S_OK);
    ULONG written = 0;
    ASSERT_EQ(stream->Write("lost", 4, &written), S_OK);
    // Reset drops the four buffered bytes instead of flushing them to the old target. Output that
    // is to be kept needs close_Stream first.
    ASSERT_EQ(stream->reset_Stream(second.Get()), S_OK);
    ASSERT_EQ(stream->Write("kept", 4, &written), S_OK);
    ASSERT_EQ(stream->close_Stream(), S_OK);
    EXPECT_TRUE(first->data_.empty());
    EXPECT_EQ(second->data_, bytes_Of("kept"));
}

// The filter-chain rule: reset travels down to the proxy, close flushes every filter before the target goes.
TEST(StreamsFilterChain, ResetAndCloseThroughTwoFiltersAndAProxy) {
    ComPtr<IResettableStream> inner, outer;
    ASSERT_EQ(CreateBufferedStream(&inner, nullptr, 32), S_OK);  // ends in a proxy
    ComPtr<IStream> copy;
    ASSERT_EQ(CreateNullStream(&copy), S_OK);
    ComPtr<IResettableStream> tee;
    // Data runs from outer through the tee into inner and its proxy, while the null stream
    // receives the tee's second copy. Resetting outer has to reach that proxy through both
    // filters.
    ASSERT_EQ(CreateTeeOutputStream(&tee, inner.Get(), copy.Get()), S_OK);
    ASSERT_EQ(CreateBufferedStream(&outer, tee.Get(), 32), S_OK);

    // The second round shows that a closed chain can be reset and used again. Its new target must
    // hold just "second", with nothing carried over from the first round.
    for (const char* word : {"first", "second"}) {
        auto target = memory_Stream();
        ASSERT_EQ(outer->reset_Stream(target.Get()), S_OK);
        ULONG written = 0;
        ASSERT_EQ(outer->Write(word, static_cast<ULONG>(strlen(word)), &written), S_OK);
        EXPECT_TRUE(target->data_.empty());  // still in the buffers
        ASSERT_EQ(outer->close_Stream(), S_OK);
        EXPECT_EQ(target->data_, bytes_Of(word));
        // The proxy let the target go: ours is the only reference left.
        EXPECT_EQ(target->AddRef(), 2u);
        // Gives back the reference that AddRef took to read the count.
        target->Release();
    }
    // A proxy without a target fails instead of forwarding blindly.
    BYTE b;
    ULONG n = 0;
    EXPECT_EQ(inner->Write(&b, 1, &n), S_OK);  // buffered
    // The loop's last close took the target away, so the flush of the buffered byte finds none.
    // The write before it could succeed because it did not get past the buffer.
    EXPECT_EQ(inner->close_Stream(), E_FAIL);
}

TEST(StreamsFilterChain, QueryInterfaceFaces) {
    ComPtr<IResettableStream> buffered;
    ASSERT_EQ(CreateBufferedStream(&buffered, nullptr, 16), S_OK);
    ComPtr<ISequentialStream> sequential;
    EXPECT_EQ(buffered->QueryInterface(IID_PPV_ARGS(&sequential)), S_OK);
    ComPtr<IReader> none;
    // A refused interface must also leave the pointer null, as the next check shows.
    EXPECT_EQ(buffered->QueryInterface(IID_PPV_ARGS(&none)), E_NOINTERFACE);
    EXPECT_FALSE(none);
    ComPtr<IStream> plain;
    ASSERT_EQ(CreateNullStream(&plain), S_OK);
    ComPtr<IResettableStream> resettable;
    // The null stream is a plain IStream and can't be reset.
    EXPECT_EQ(plain->QueryInterface(IID_PPV_ARGS(&resettable)), E_NOINTERFACE);
}

TEST(StreamsBufferedWriter, FullBlocksGoStraightThroughTheRestWaits) {
    auto target = com::make_object<CRecordingWriter>();
    {
        // The writer lives in its own block so that its release comes before the last checks. That
        // release writes out what is still waiting.
        ComPtr<IWriter> writer;
        ASSERT_EQ(CreateBufferedWriter(&writer, target.Get(), 4), S_OK);
        ULONG written = 0;
        ASSERT_EQ(writer->Write(u"abc", 3, &written), S_OK);
        EXPECT_EQ(written, 3u);
        // With a size of 4, a block holds two of the 2-byte units. "ab" goes through at once and
        // "c" waits, yet the caller was told that all 3 units were written.
        EXPECT_EQ(target->calls, std::vector<ULONG>{2});
    }
    EXPECT_EQ(target->calls, (std::vector<ULONG>{2, 1}));
    EXPECT_EQ(target->text, u"abc");
}

TEST(StreamsBufferedWriter, FailingTargetIsReported) {
    auto target = com::make_object<CRecordingWriter>();
    target->failure = E_ACCESSDENIED;
    ComPtr<IWriter> writer;
    ASSERT_EQ(CreateBufferedWriter(&writer, target.Get(), 4), S_OK);
    ULONG written = 0;
    EXPECT_EQ(writer->Write(u"abcdef", 6, &written), E_ACCESSDENIED);
    // The very first block is refused, so no unit is counted as written.
    EXPECT_EQ(written, 0u);
}

TEST(StreamsCopy, StreamToStreamUsesTheDefaultBlock) {
    Bytes data(2000, 'q');
    auto from = memory_Stream(data), to = memory_Stream();
    EXPECT_EQ(CopyStreamToStream(to.Get(), from.Get(), 0), S_FALSE);  // the source's end
    // A block size of 0 stands for 512 bytes. 2000 is not a multiple of 512, so the last block is
    // a short one and must still be copied.
    EXPECT_EQ(from->lastReadRequest, 512u);
    EXPECT_EQ(to->data_, data);

    auto source = memory_Stream(data), refusing = memory_Stream();
    // With blocks of 64 the first write fits below 100 and the second, up to 128, runs into the
    // fault.
    refusing->failWriteAt = 100;
    EXPECT_EQ(CopyStreamToStream(refusing.Get(), source.Get(), 64), STG_E_WRITEFAULT);
    auto failing = memory_Stream(data);
    failing->failReadAt = 10;
    // A read error must come back as itself, not as the S_FALSE that marks the source's end.
    EXPECT_EQ(CopyStreamToStream(to.Get(), failing.Get(), 64), STG_E_READFAULT);
}

TEST(StreamsCopy, ReaderToWriter) {
    auto target = com::make_object<CRecordingWriter>();
    ComPtr<IReader> empty;
    ASSERT_EQ(CreateStringReaderW(&empty, u"", 0), S_OK);
    // An empty source gives S_OK without a single Write, unlike the stream copy, which ends with
    // S_FALSE.
    EXPECT_EQ(CopyReaderToWriter(target.Get(), empty.Get(), 8), S_OK);
    EXPECT_TRUE(target->calls.empty());

    std::u16string text = u"a longer text than one block";
    ComPtr<IReader> reader;
    ASSERT_EQ(CreateStringReaderW(&reader, text.data(), static_cast<ULONG>(text.size())), S_OK);
    EXPECT_EQ(CopyReaderToWriter(target.Get(), reader.Get(), 8), S_OK);
    EXPECT_EQ(target->text, text);

    // A failing source is passed on, not taken for the end of the text.
    auto source = memory_Stream(bytes_Of("0 HEAD\n0 TRLR\n"));
    // The fault lies right after "0 HEAD", before the first line end, so the reader has met good
    // text before it fails.
    source->failReadAt = 6;
    ComPtr<IReader> broken;
    ASSERT_EQ(CreateStreamReaderW(&broken, source.Get(), u"UTF-8", 16), S_OK);
    EXPECT_EQ(CopyReaderToWriter(target.Get(), broken.Get(), 8), STG_E_READFAULT);

    target->failure = E_ACCESSDENIED;
    ASSERT_EQ(CreateStringReaderW(&reader, text.data(), 3), S_OK);
    // Here the source is fine and the writer refuses, so the writer's own error is returned.
    EXPECT_EQ(CopyReaderToWriter(target.Get(), reader.Get(), 8), E_ACCESSDENIED);
}

// CopyTo of the stream base: 1024-byte steps, always S_OK; the totals show a refused write.
TEST(StreamsStreamBaseCopyTo, TotalsTellTheTruth) {
    Bytes data(3000, 'z');
    ComPtr<IStream> source;
    ASSERT_EQ(CreateByteInputStream(&source, data.data(), 3000), S_OK);
    auto to = memory_Stream();
    ULARGE_INTEGER read{}, written{};
    // The limit of 2500 ends the copy before the source's 3000 bytes do. It takes steps of 1024,
    // 1024 and 452, hence three writes.
    ASSERT_EQ(source->CopyTo(to.Get(), make_ULargeInteger(2500), &read, &written), S_OK);
    EXPECT_EQ(read.QuadPart, 2500u);
    EXPECT_EQ(written.QuadPart, 2500u);
    EXPECT_EQ(to->writes, 3);

    // A new source is needed because the old one stands at byte 2500.
    ASSERT_EQ(CreateByteInputStream(&source, data.data(), 3000), S_OK);
    auto refusing = memory_Stream();
    refusing->failWriteAt = 1500;
    // The limit is the largest possible, so the refused write ends the copy. Two steps are read,
    // 2048 bytes, and the second write gets 476 of its 1024 in, which makes 1500. Callers must
    // compare the totals, since the result is S_OK.
    ASSERT_EQ(source->CopyTo(refusing.Get(), make_ULargeInteger(~0ull), &read, &written), S_OK);
    EXPECT_EQ(read.QuadPart, 2048u);
    EXPECT_EQ(written.QuadPart, 1500u);

    // The source still has 952 bytes, but a limit of 0 reads none and sets the total back to 0.
    ASSERT_EQ(source->CopyTo(to.Get(), make_ULargeInteger(0), &read, &written), S_OK);
    EXPECT_EQ(read.QuadPart, 0u);
}

}  // namespace
}  // namespace streams::test
