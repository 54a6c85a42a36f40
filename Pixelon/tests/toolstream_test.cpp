// The base of the tool streams: what it forwards to the held stream, what it answers while none is held,
// and how CopyTo reports a short or failed copy.
#include <gtest/gtest.h>

#include <string>

#include "Pixelon/services/tools/ToolStream.h"
#include "platform/testing/MemoryStream.h"

namespace {

using tavtest::CMemoryStream;
using tavtest::memory_Stream;

// A held stream over memory that counts the resets and closes passed to it.
class CHeldStream final : public streams::CFilterStream {
public:
    explicit CHeldStream(IStream* inner) : CFilterStream(inner) {}
    // Counts the call and answers S_OK without passing it to the inner stream, so a test can tell
    // that the reset arrived while the memory underneath stays as it was.
    HRESULT reset_Stream(IStream*) override {
        ++resets;
        return S_OK;
    }
    HRESULT close_Stream() override {
        ++closes;
        return S_OK;
    }
    int resets = 0, closes = 0;
};

class CTestToolStream final : public pixelon::CToolStream {
public:
    explicit CTestToolStream(IResettableStream* held = nullptr) : CToolStream(held) {}
    using CToolStream::set_Held;
};

ULARGE_INTEGER large(ULONGLONG value) {
    ULARGE_INTEGER number;
    number.QuadPart = value;
    return number;
}

// Seek answers E_NOTIMPL rather than E_POINTER here, and QueryInterface still hands out
// IResettableStream, so the object offers that interface even while it holds nothing.
TEST(ToolStream, WithoutHeldStreamEveryForwardedCallAnswersEPointer) {
    auto stream = com::make_object<CTestToolStream>();
    auto target = memory_Stream();
    char buffer[4];
    ULONG count = 7;
    EXPECT_EQ(stream->Read(buffer, sizeof buffer, &count), E_POINTER);
    EXPECT_EQ(stream->Write("x", 1, nullptr), E_POINTER);
    EXPECT_EQ(stream->reset_Stream(target.Get()), E_POINTER);
    EXPECT_EQ(stream->close_Stream(), E_POINTER);
    // Both counts start at 9, so the zeros expected below show that CopyTo cleared them itself
    // although it failed.
    ULARGE_INTEGER read = large(9), written = large(9);
    EXPECT_EQ(stream->CopyTo(target.Get(), large(10), &read, &written), E_POINTER);
    EXPECT_EQ(read.QuadPart, 0u);
    EXPECT_EQ(written.QuadPart, 0u);
    EXPECT_EQ(stream->Seek({}, STREAM_SEEK_SET, nullptr), E_NOTIMPL);
    ComPtr<IResettableStream> resettable;
    EXPECT_EQ(stream->QueryInterface(IID_PPV_ARGS(&resettable)), S_OK);
}

TEST(ToolStream, HeldStreamGetsReadWriteResetAndClose) {
    auto memory = memory_Stream("abc");
    auto held = com::make_object<CHeldStream>(memory.Get());
    auto stream = com::make_object<CTestToolStream>();
    stream->set_Held(held.Get());
    char buffer[8] = {};
    ULONG count = 0;
    ASSERT_EQ(stream->Read(buffer, sizeof buffer, &count), S_OK);
    EXPECT_EQ(std::string(buffer, count), "abc");
    EXPECT_EQ(stream->Write("de", 2, &count), S_OK);
    EXPECT_EQ(memory->text(), "abcde");
    EXPECT_EQ(stream->reset_Stream(nullptr), S_OK);
    EXPECT_EQ(stream->close_Stream(), S_OK);
    EXPECT_EQ(held->resets, 1);
    EXPECT_EQ(held->closes, 1);
    // Letting go of the held stream brings the E_POINTER answers back.
    stream->set_Held(nullptr);
    EXPECT_EQ(stream->close_Stream(), E_POINTER);
    // One close before and still one after: the failed call did not reach the stream that was let
    // go.
    EXPECT_EQ(held->closes, 1);
}

struct CopyCase {
    const char* name;
    ULONGLONG count;
    // Byte offsets at which the source or the target begins to fail. SIZE_MAX lies far beyond the
    // 3000 bytes used here, so that side does not fail.
    std::size_t failReadAt, failWriteAt;
    HRESULT result;
    // The two counts can differ: in "target refuses" 2048 bytes had been read when the target
    // stopped at 1500.
    ULONGLONG read, written;
};

TEST(ToolStream, CopyToCountsWhatPassedAndHandsOnTheFirstFailure) {
    const CopyCase cases[] = {
        {"everything", 5000, SIZE_MAX, SIZE_MAX, S_OK, 3000, 3000},
        {"count limits", 1500, SIZE_MAX, SIZE_MAX, S_OK, 1500, 1500},
        {"target refuses", 5000, SIZE_MAX, 1500, STG_E_WRITEFAULT, 2048, 1500},
        {"source fails", 5000, 1024, SIZE_MAX, STG_E_READFAULT, 1024, 1024},
    };
    for (const CopyCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto source = memory_Stream(std::string(3000, 'p'));
        source->failReadAt = c.failReadAt;
        auto target = memory_Stream();
        target->failWriteAt = c.failWriteAt;
        // The temporary pointer to the held stream is gone at the end of this statement, so the
        // copy below depends on the tool stream keeping a reference of its own.
        auto stream = com::make_object<CTestToolStream>(com::make_object<CHeldStream>(source.Get()).Get());
        ULARGE_INTEGER read{}, written{};
        EXPECT_EQ(stream->CopyTo(target.Get(), large(c.count), &read, &written), c.result);
        EXPECT_EQ(read.QuadPart, c.read);
        EXPECT_EQ(written.QuadPart, c.written);
        // Compares the expected count with the bytes that really arrived, also after a failure
        // part of the way through.
        EXPECT_EQ(target->data_.size(), c.written);
    }
}

TEST(ToolStream, CopyToWithoutTargetIsInvalidPointer) {
    auto held = com::make_object<CHeldStream>(memory_Stream("abc").Get());
    auto stream = com::make_object<CTestToolStream>(held.Get());
    // A stream is held here, so the missing target alone causes the error.
    EXPECT_EQ(stream->CopyTo(nullptr, large(3), nullptr, nullptr), STG_E_INVALIDPOINTER);
}

}  // namespace
