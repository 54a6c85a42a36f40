// The threaded transform stream: a transformation on a worker thread between the caller's writes and the
// target.
#include <gtest/gtest.h>

#include <cctype>

#include "streams/TransformStream.h"
#include "streams/tests/ProcessTests.h"

namespace streams::test {
namespace {

// What a transformation of the tests does; Record copies each piece it reads to `seen` as well.
enum class Kind { Upper, ReadTenBytes, Fail, Record };

// The settings of one transformation, passed to the worker as an untyped pointer. The tests change
// kind only before reset_Stream, while no worker reads it.
struct Run {
    Kind kind = Kind::Upper;
    ComPtr<CAwaitedStream> seen = com::make_object<CAwaitedStream>();
};

// Runs on the worker thread. Reading goes on until no bytes come or a read fails, and either way
// the result is S_OK; errors are returned for a failed write and for Kind::Fail.
HRESULT transform(IStream* input, IStream* output, void* data) {
    const Run& run = *static_cast<Run*>(data);
    const Kind kind = run.kind;
    char buffer[100];
    ULONG read = 0;
    // Returns after a single read and leaves the rest of the input untouched, so that the caller's
    // write meets a reader that has gone.
    if (kind == Kind::ReadTenBytes) {
        HRESULT hr = input->Read(buffer, 10, &read);
        return FAILED(hr) ? hr : output->Write(buffer, read, nullptr);
    }
    while (SUCCEEDED(input->Read(buffer, sizeof buffer, &read)) && read > 0) {
        // Fails only after a first piece has arrived; with no input the same kind would return
        // S_OK.
        if (kind == Kind::Fail) return STG_E_READFAULT;
        // Copied before the change to capitals, so the tests wait for the text as they wrote it.
        if (kind == Kind::Record) run.seen->Write(buffer, read, nullptr);
        for (ULONG i = 0; i < read; ++i)
            buffer[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(buffer[i])));
        ULONG written = 0;
        // The output may take less than it is offered: if 16 of 100 bytes go, the next turn offers
        // 84 from offset 16. A write that succeeds with 0 bytes counts as a failure, or the loop
        // would never end.
        for (ULONG at = 0; at < read; at += written)
            if (FAILED(output->Write(buffer + at, read - at, &written)) || written == 0) return E_FAIL;
    }
    return S_OK;
}

class CTestTransformStream final : public CThreadedTransformStream {
public:
    CTestTransformStream(IStream* target, ULONG size) : CThreadedTransformStream(target, size) {}
    // finish() has to be called here and not be left to the base class: members are destroyed
    // before the base destructor runs, and the worker still uses run through the pointer from
    // get_Transform.
    ~CTestTransformStream() override { finish(); }

    Run run;

protected:
    HRESULT get_Transform(TransformFunction* function, void** data) override {
        *function = &transform;
        *data = &run;
        return S_OK;
    }
};

TEST(ProcessTransform, TransformsLargeInputThroughSmallRings) {
    auto target = memory_Stream();
    auto stream = com::make_object<CTestTransformStream>(nullptr, 16);
    std::string input;
    for (int i = 0; i < 20000; ++i)
        input += "line " + std::to_string(i) + " of the text\n";
    std::string expected = input;
    for (char& c : expected)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));

    ASSERT_EQ(stream->reset_Stream(target.Get()), S_OK);
    // Pieces of 3000 bytes against a size of 16 make the writer, the worker and the output wait
    // for each other all through the text.
    EXPECT_EQ(write_Bytes(stream.Get(), input, 3000), S_OK);
    EXPECT_EQ(stream->close_Stream(), S_OK);
    EXPECT_EQ(text_Of(*target), expected);

    // The next run goes into a new target.
    auto second = memory_Stream();
    ASSERT_EQ(stream->reset_Stream(second.Get()), S_OK);
    EXPECT_EQ(write_Bytes(stream.Get(), "again"), S_OK);
    EXPECT_EQ(stream->close_Stream(), S_OK);
    EXPECT_EQ(text_Of(*second), "AGAIN");
}

TEST(ProcessTransform, WritesOnlyWhileRunning) {
    // A target given to the constructor does not start a run; only reset_Stream does.
    auto stream = com::make_object<CTestTransformStream>(memory_Stream().Get(), 0);
    ULONG written = 9;
    EXPECT_EQ(stream->Write("x", 1, &written), E_FAIL);
    EXPECT_EQ(written, 0u);
}

TEST(ProcessTransform, ATransformationThatStopsReadingEndsTheWrite) {
    auto target = memory_Stream();
    auto stream = com::make_object<CTestTransformStream>(nullptr, 8);
    stream->run.kind = Kind::ReadTenBytes;
    ASSERT_EQ(stream->reset_Stream(target.Get()), S_OK);
    const std::string input(100000, 'a');
    ULONG written = 0;
    // When the transformation stops early, the write returns instead of blocking on a full ring.
    // It reports S_OK with a short count, so a caller has to look at written as well as at the
    // result.
    EXPECT_EQ(stream->Write(input.data(), static_cast<ULONG>(input.size()), &written), S_OK);
    EXPECT_LT(written, input.size());
    // Nothing more is taken, and that is a failure.
    EXPECT_EQ(stream->Write("b", 1, &written), E_FAIL);
    EXPECT_EQ(written, 0u);
    // The transformation itself returned S_OK, so stopping early is no error at the close.
    EXPECT_EQ(stream->close_Stream(), S_OK);
    EXPECT_EQ(text_Of(*target), "aaaaaaaaaa");
}

TEST(ProcessTransform, EachPieceReachesTheTransformationAtOnce) {
    auto target = memory_Stream();
    auto stream = com::make_object<CTestTransformStream>(nullptr, 0);
    stream->run.kind = Kind::Record;
    ASSERT_EQ(stream->reset_Stream(target.Get()), S_OK);
    for (const std::string piece : {"one\n", "two\n", "three\n"}) {
        EXPECT_EQ(write_Bytes(stream.Get(), piece), S_OK);
        // Waits while the stream is still open and before the next piece is written; a piece held
        // back until more input or the close would fail here.
        EXPECT_TRUE(stream->run.seen->wait_For(piece)) << piece;
    }
    EXPECT_EQ(stream->close_Stream(), S_OK);
    EXPECT_EQ(text_Of(*target), "ONE\nTWO\nTHREE\n");
}

TEST(ProcessTransform, AFailedTransformationIsReportedByTheClose) {
    auto target = memory_Stream();
    auto stream = com::make_object<CTestTransformStream>(nullptr, 8);
    stream->run.kind = Kind::Fail;
    ASSERT_EQ(stream->reset_Stream(target.Get()), S_OK);
    // The result is left unchecked, since how much is taken depends on when the worker fails. The
    // transformation's own error code comes back from close_Stream.
    write_Bytes(stream.Get(), std::string(1000, 'x'));
    EXPECT_EQ(stream->close_Stream(), STG_E_READFAULT);
    // The next run starts clean.
    stream->run.kind = Kind::Upper;
    ASSERT_EQ(stream->reset_Stream(target.Get()), S_OK);
    EXPECT_EQ(stream->close_Stream(), S_OK);
}

}  // namespace
}  // namespace streams::test
