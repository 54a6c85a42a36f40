// Redirected children: the child input stream with a caller's sink, the resettable streams over temporary
// files and over rings, and the child with its three standard streams.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <filesystem>

#include "streams/tests/ProcessTests.h"

namespace streams::test {
namespace {

// Records both outputs; each is written by its own pump thread.
class CRecordingSink final : public IPipeSink {
public:
    bool write_StdOut(const void* data, ULONG length, ULONG* consumed) override {
        return record(out, outEnds, refuseOut, data, length, consumed);
    }
    bool write_StdErr(const void* data, ULONG length, ULONG* consumed) override {
        return record(err, errEnds, false, data, length, consumed);
    }

    // Plain strings without a lock: the tests read them only after the scope holding the stream
    // has closed, when no pump writes any more.
    std::string out, err;
    std::atomic<int> outEnds{0}, errEnds{0};
    bool refuseOut = false;

private:
    // Null data is the end mark of an output, so it raises the counter and adds no text. That
    // check comes before the refusal: a sink that refuses all data still counts its end, which
    // RefusedOutputIsDroppedAndTheRunStillEnds relies on. Neither the end nor a refusal sets
    // *consumed.
    static bool record(std::string& text, std::atomic<int>& ends, bool refuse, const void* data, ULONG length,
                       ULONG* consumed) {
        if (!data) {
            ++ends;
            return true;
        }
        if (refuse) return false;
        text.append(static_cast<const char*>(data), length);
        *consumed = length;
        return true;
    }
};

// The sink is declared outside the inner scope because it must outlive the stream that writes to
// it. The child prints "err" only after cat has seen the end of its input, so that text arriving
// also shows that releasing the stream closes the input.
TEST(ProcessRedirect, SinkReceivesBothOutputsEachWithOneEnd) {
    CRecordingSink sink;
    const std::string input = binary_Bytes(300000);
    {
        ComPtr<IStream> stream;
        ASSERT_EQ(CreateRedirectProcessW(&stream, u"sh", u"-c \"cat; echo err >&2\"", &sink, 0), S_OK);
        EXPECT_EQ(write_Bytes(stream.Get(), input), S_OK);
        ComPtr<IResettableStream> resettable;
        // The output goes to the sink, so this stream is for writing only: it has no reset and
        // nothing to read.
        EXPECT_EQ(stream->QueryInterface(IID_PPV_ARGS(&resettable)), E_NOINTERFACE);
        char buffer[4];
        EXPECT_EQ(stream->Read(buffer, 4, nullptr), E_NOTIMPL);
    }
    // The release waited for the child and both outputs.
    EXPECT_EQ(sink.out, input);
    EXPECT_EQ(sink.err, "err\n");
    EXPECT_EQ(sink.outEnds, 1);
    EXPECT_EQ(sink.errEnds, 1);
}

TEST(ProcessRedirect, RefusedOutputIsDroppedAndTheRunStillEnds) {
    CRecordingSink sink;
    sink.refuseOut = true;
    {
        ComPtr<IStream> stream;
        ASSERT_EQ(CreateRedirectProcessW(&stream, u"sh", u"-c \"cat; echo err >&2\"", &sink, 64), S_OK);
        // The result is left unchecked: the test asks only that the run ends and that each output
        // still reports one end, whether or not the whole input was taken.
        write_Bytes(stream.Get(), binary_Bytes(300000));
    }
    EXPECT_EQ(sink.out, "");
    EXPECT_EQ(sink.outEnds, 1);
    EXPECT_EQ(sink.errEnds, 1);
}

TEST(ProcessRedirect, AFailedStartGivesNoStream) {
    CRecordingSink sink;
    ComPtr<IStream> stream;
    EXPECT_TRUE(FAILED(CreateRedirectProcessW(&stream, u"/nonexistent/program", nullptr, &sink, 0)));
    EXPECT_EQ(stream, nullptr);
    // A null sink is refused even though the program exists, and the stream pointer stays null as
    // it does for a missing program.
    EXPECT_EQ(CreateRedirectProcessW(&stream, u"cat", nullptr, nullptr, 0), E_INVALIDARG);
    EXPECT_EQ(stream, nullptr);
    // A start that failed never calls the sink, not even with an end, so a caller must not wait
    // for one.
    EXPECT_EQ(sink.outEnds, 0);
}

// One way of making a redirected stream. outputWhileRunning tells whether the target gets bytes
// before close_Stream: with pipes it does, with temporary files it stays empty until the close.
struct RedirectedCase {
    const char* name;
    ProcessStreamFactory factory;
    bool outputWhileRunning;
};
void PrintTo(const RedirectedCase& c, std::ostream* out) {
    *out << c.name;
}

class ProcessRedirectedStream : public ::testing::TestWithParam<RedirectedCase> {
protected:
    // The inner stream is null, so the target has to come through reset_Stream before anything is
    // written. EXPECT is used because gtest's ASSERT macros need a function that returns void.
    ComPtr<IResettableStream> make(const char16_t* program, const char16_t* arguments, ULONG bufferSize = 0) {
        ComPtr<IResettableStream> stream;
        EXPECT_EQ(GetParam().factory(&stream, nullptr, program, arguments, bufferSize), S_OK);
        return stream;
    }

    ComPtr<CMemoryStream> target_ = memory_Stream();
};

TEST_P(ProcessRedirectedStream, CatPassesEveryByteThrough) {
    const std::string input = binary_Bytes(1 << 20);
    // The input is 1048576 bytes against a buffer size of 512, so it cannot pass through in one
    // filling.
    auto stream = make(u"cat", nullptr, 512);
    ASSERT_EQ(stream->reset_Stream(target_.Get()), S_OK);
    EXPECT_EQ(write_Bytes(stream.Get(), input), S_OK);
    // cat cannot have read a megabyte without writing most of it, which went to the target or to a file.
    if (GetParam().outputWhileRunning) {
        EXPECT_GT(target_->data_.size(), 0u);
    } else {
        EXPECT_EQ(target_->data_.size(), 0u);
    }
    // The full text may be compared only after the close, which in the temporary file variant is
    // also what brings the output to the target.
    EXPECT_EQ(stream->close_Stream(), S_OK);
    EXPECT_EQ(text_Of(*target_), input);
}

TEST_P(ProcessRedirectedStream, WritesOnlyAfterAReset) {
    auto stream = make(u"cat", nullptr);
    ULONG written = 0;
    EXPECT_EQ(stream->Write("x", 1, &written), E_FAIL);
    // An empty program name is an error here, not a request to keep the old command.
    EXPECT_EQ(process_Of(stream.Get())->set_Command(u"", nullptr), E_FAIL);
}

TEST_P(ProcessRedirectedStream, ExitCodeIsNotRecorded) {
    auto stream = make(u"sh", u"-c \"exit 3\"");
    ASSERT_EQ(stream->reset_Stream(target_.Get()), S_OK);
    EXPECT_EQ(stream->close_Stream(), S_OK);
    int code = 0;
    EXPECT_EQ(process_Of(stream.Get())->get_ExitCode(&code), S_OK);
    // The child exits with 3, yet the call succeeds and gives -1. The variable starts at 0, so the
    // -1 was really stored by the call.
    EXPECT_EQ(code, -1);
}

TEST_P(ProcessRedirectedStream, StandardErrorAsMainOutputPerRun) {
    auto stream = make(u"sh", u"-c \"echo out; echo err >&2\"");
    auto process = process_Of(stream.Get());
    // One stream object serves all three runs. Going FALSE, TRUE, FALSE shows that the choice can
    // be changed in both directions between runs and that nothing sticks from the run before. It
    // is made ahead of reset_Stream, which starts the child, and each pass takes a new target so
    // that older text cannot mix in.
    for (BOOL stdOut : {FALSE, TRUE, FALSE}) {
        SCOPED_TRACE(stdOut);
        target_ = memory_Stream();
        EXPECT_EQ(process->use_StdOut(stdOut), S_OK);
        ASSERT_EQ(stream->reset_Stream(target_.Get()), S_OK);
        EXPECT_EQ(stream->close_Stream(), S_OK);
        EXPECT_EQ(text_Of(*target_), stdOut ? "out\n" : "err\n");
    }
}

// The last argument turns the case name into the end of the test name, as in
// CatPassesEveryByteThrough/Pipes; gtest accepts only letters, digits and underscores there.
INSTANTIATE_TEST_SUITE_P(
    Variants, ProcessRedirectedStream,
    ::testing::Values(RedirectedCase{"TempFiles", &CreateResettableProcessStreamTmp, false},
                      RedirectedCase{"Pipes", &CreateResettableProcessStreamPipes, true}),
    [](const auto& info) { return std::string(info.param.name); });

// The temporary files are private to the user while the child runs and gone afterwards.
TEST(ProcessRedirectTempFiles, ArePrivateAndRemoved) {
    win::CTempFolder folder;
    const char* previous = std::getenv("TMPDIR");
    // Copied at once, because the setenv that follows may invalidate the pointer getenv returned.
    const std::string saved = previous ? previous : "";
    ::setenv("TMPDIR", text::to_Utf8(folder.get_Path()).c_str(), 1);
    auto target = memory_Stream();
    ComPtr<IResettableStream> stream;
    ASSERT_EQ(CreateResettableProcessStreamTmp(&stream, nullptr, u"cat", nullptr, 0), S_OK);
    ASSERT_EQ(stream->reset_Stream(target.Get()), S_OK);
    // By now reset_Stream has created its files, so TMPDIR can go back before the checks. A
    // variable that was not set is removed again, since an empty value is not the same as none.
    if (previous)
        ::setenv("TMPDIR", saved.c_str(), 1);
    else
        ::unsetenv("TMPDIR");
    EXPECT_EQ(write_Bytes(stream.Get(), "kept"), S_OK);

    const std::filesystem::path native = text::to_Utf8(folder.get_Path());
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(native)) {
        ++files;
        struct stat st {};
        ASSERT_EQ(::stat(entry.path().c_str(), &st), 0);
        // The mask keeps the nine permission bits and drops the file type; 0600 is reading and
        // writing for the owner alone.
        EXPECT_EQ(st.st_mode & 0777, 0600u) << entry.path();
    }
    EXPECT_EQ(files, 2);
    EXPECT_EQ(stream->close_Stream(), S_OK);
    EXPECT_EQ(text_Of(*target), "kept");
    EXPECT_TRUE(std::filesystem::is_empty(native));
}

// CreateProcessStreamW: the streams nobody asked for do not block the child.
TEST(ProcessStdStreams, UnwantedInputEndsAtOnce) {
    PROCESS_INFORMATION process{};
    ComPtr<IStream> out;
    ASSERT_EQ(CreateProcessStreamW(&process, nullptr, &out, nullptr, u"/bin/cat"), S_OK);
    char buffer[16];
    // 99 is a value the call would not leave by chance: finding 0 proves that Read stored the
    // count along with S_FALSE, the result for the end.
    ULONG read = 99;
    EXPECT_EQ(out->Read(buffer, sizeof buffer, &read), S_FALSE);
    EXPECT_EQ(read, 0u);
    // Waiting comes before the exit code, which is final only once the process has ended. Both
    // handles belong to the caller and are closed here.
    EXPECT_EQ(WaitForSingleObject(process.hProcess, INFINITE), WAIT_OBJECT_0);
    DWORD code = 99;
    EXPECT_TRUE(GetExitCodeProcess(process.hProcess, &code));
    EXPECT_EQ(code, 0u);
    EXPECT_TRUE(CloseHandle(process.hProcess));
    EXPECT_TRUE(CloseHandle(process.hThread));
}

TEST(ProcessStdStreams, UnwantedOutputIsReadAndDropped) {
    PROCESS_INFORMATION process{};
    ComPtr<IStream> in;
    ASSERT_EQ(CreateProcessStreamW(&process, &in, nullptr, nullptr, u"/bin/cat"), S_OK);
    // Far more than a pipe holds: cat blocks for good unless someone reads its output.
    EXPECT_EQ(write_Bytes(in.Get(), binary_Bytes(4 << 20)), S_OK);
    in = nullptr;
    // cat ends only because the input stream was released just above; if it were still held, this
    // wait without a limit would not return.
    EXPECT_EQ(WaitForSingleObject(process.hProcess, INFINITE), WAIT_OBJECT_0);
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
}

TEST(ProcessStdStreams, AllThreeStreams) {
    PROCESS_INFORMATION process{};
    ComPtr<IStream> in, out, err;
    ASSERT_EQ(CreateProcessStreamW(&process, &in, &out, &err, u"/bin/cat"), S_OK);
    EXPECT_EQ(write_Bytes(in.Get(), "echo"), S_OK);
    in = nullptr;
    char buffer[16];
    ULONG read = 0;
    // Four bytes arrive for the sixteen asked, and that is still S_OK; S_FALSE is kept for no
    // bytes at all, as the read from err shows.
    EXPECT_EQ(out->Read(buffer, sizeof buffer, &read), S_OK);
    EXPECT_EQ(std::string(buffer, read), "echo");
    EXPECT_EQ(err->Read(buffer, sizeof buffer, &read), S_FALSE);
    EXPECT_EQ(WaitForSingleObject(process.hProcess, INFINITE), WAIT_OBJECT_0);
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
}

TEST(ProcessStdStreams, AMissingProgramFails) {
    PROCESS_INFORMATION process{};
    ComPtr<IStream> out;
    EXPECT_EQ(CreateProcessStreamW(&process, nullptr, &out, nullptr, u"/nonexistent/program"), E_FAIL);
    EXPECT_EQ(out, nullptr);
    // After a failed start there is no process handle, so nothing has to be closed.
    EXPECT_EQ(process.hProcess, nullptr);
}

}  // namespace
}  // namespace streams::test
