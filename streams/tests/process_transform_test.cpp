// The threaded transform stream: a transformation on a worker thread between the caller's writes and the
// target.
#include <gtest/gtest.h>

#include <cctype>

#include "streams/TransformStream.h"
#include "streams/tests/ProcessTests.h"

namespace streams::test {
namespace {

// What a transformation of the tests does.
enum class Kind { Upper, ReadTenBytes, Fail };

HRESULT transform(IStream* input, IStream* output, void* data) {
    const Kind kind = *static_cast<Kind*>(data);
    char buffer[100];
    ULONG read = 0;
    if (kind == Kind::ReadTenBytes) {
        HRESULT hr = input->Read(buffer, 10, &read);
        return FAILED(hr) ? hr : output->Write(buffer, read, nullptr);
    }
    while (SUCCEEDED(input->Read(buffer, sizeof buffer, &read)) && read > 0) {
        if (kind == Kind::Fail) return STG_E_READFAULT;
        for (ULONG i = 0; i < read; ++i)
            buffer[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(buffer[i])));
        ULONG written = 0;
        for (ULONG at = 0; at < read; at += written)
            if (FAILED(output->Write(buffer + at, read - at, &written)) || written == 0) return E_FAIL;
    }
    return S_OK;
}

class CTestTransformStream final : public CThreadedTransformStream {
public:
    CTestTransformStream(IStream* target, ULONG size) : CThreadedTransformStream(target, size) {}
    ~CTestTransformStream() override { finish(); }

    Kind kind = Kind::Upper;

protected:
    HRESULT get_Transform(TransformFunction* function, void** data) override {
        *function = &transform;
        *data = &kind;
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
    auto stream = com::make_object<CTestTransformStream>(memory_Stream().Get(), 0);
    ULONG written = 9;
    EXPECT_EQ(stream->Write("x", 1, &written), E_FAIL);
    EXPECT_EQ(written, 0u);
}

TEST(ProcessTransform, ATransformationThatStopsReadingEndsTheWrite) {
    auto target = memory_Stream();
    auto stream = com::make_object<CTestTransformStream>(nullptr, 8);
    stream->kind = Kind::ReadTenBytes;
    ASSERT_EQ(stream->reset_Stream(target.Get()), S_OK);
    const std::string input(100000, 'a');
    ULONG written = 0;
    EXPECT_EQ(stream->Write(input.data(), static_cast<ULONG>(input.size()), &written), S_OK);
    EXPECT_LT(written, input.size());
    EXPECT_EQ(stream->close_Stream(), S_OK);
    EXPECT_EQ(text_Of(*target), "aaaaaaaaaa");
}

TEST(ProcessTransform, AFailedTransformationIsReportedByTheClose) {
    auto target = memory_Stream();
    auto stream = com::make_object<CTestTransformStream>(nullptr, 8);
    stream->kind = Kind::Fail;
    ASSERT_EQ(stream->reset_Stream(target.Get()), S_OK);
    write_Bytes(stream.Get(), std::string(1000, 'x'));
    EXPECT_EQ(stream->close_Stream(), STG_E_READFAULT);
    // The next run starts clean.
    stream->kind = Kind::Upper;
    ASSERT_EQ(stream->reset_Stream(target.Get()), S_OK);
    EXPECT_EQ(stream->close_Stream(), S_OK);
}

}  // namespace
}  // namespace streams::test
