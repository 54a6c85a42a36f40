// The child-process stream, the filter over it, and what every resettable process stream does when it is
// released during a run.
#include <gtest/gtest.h>

#include "streams/tests/ProcessTests.h"

namespace streams::test {
namespace {

// Shares one target between the helpers and the checks. A test that makes several runs puts a new
// memory stream into target_ before each, so that the texts stay apart.
class ProcessStream : public ::testing::Test {
protected:
    // A stream over the program whose output goes to target_.
    ComPtr<IResettableStream> make(const char16_t* program, const char16_t* arguments, ULONG bufferSize = 0) {
        ComPtr<IResettableStream> stream;
        EXPECT_EQ(CreateResettableProcessStream(&stream, nullptr, program, arguments, bufferSize), S_OK);
        return stream;
    }
    // One run: the input in, the output into target_; returns the exit code.
    int run(IResettableStream* stream, std::string_view input, ULONG piece = 65536) {
        // The order is fixed: reset_Stream starts the child, the writes feed it, and close_Stream
        // ends its input and waits, after which the target is complete and the exit code known.
        // For empty input no write is made, and the child simply meets the end of its input at the
        // close.
        EXPECT_EQ(stream->reset_Stream(target_.Get()), S_OK);
        if (!input.empty()) {
            EXPECT_EQ(write_Bytes(stream, input, piece), S_OK);
        }
        EXPECT_EQ(stream->close_Stream(), S_OK);
        // -100 is no exit code a child can return, so a call that stored nothing would show up in
        // the comparison.
        int code = -100;
        EXPECT_EQ(process_Of(stream)->get_ExitCode(&code), S_OK);
        return code;
    }

    ComPtr<CMemoryStream> target_ = memory_Stream();
};

TEST_F(ProcessStream, CatPassesEveryByteThrough) {
    const std::string input = binary_Bytes(100000);
    // With a buffer size of 16, each piece of 1000 bytes is more than sixty times as large, so a
    // single write has to fill and drain the buffer many times.
    auto stream = make(u"cat", nullptr, 16);
    EXPECT_EQ(run(stream.Get(), input, 1000), 0);
    EXPECT_EQ(text_Of(*target_), input);
}

TEST_F(ProcessStream, ArgumentsReachTheProgram) {
    // The argument text is split at the blank, so tr gets two arguments, a-z and A-Z.
    auto stream = make(u"tr", u"a-z A-Z");
    EXPECT_EQ(run(stream.Get(), "hello, world"), 0);
    EXPECT_EQ(text_Of(*target_), "HELLO, WORLD");
}

// Before the first run the code reads 0, not an error. A child that exits with 3 is no failure of
// the stream either: run() still expects S_OK from the close, and the output written before the
// exit arrives whole.
TEST_F(ProcessStream, RecordsTheExitCodeOfAFailingProgram) {
    auto stream = make(u"sh", u"-c \"cat >/dev/null; echo failing; exit 3\"");
    int code = -100;
    EXPECT_EQ(process_Of(stream.Get())->get_ExitCode(&code), S_OK);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(run(stream.Get(), "ignored"), 3);
    EXPECT_EQ(text_Of(*target_), "failing\n");
}

TEST_F(ProcessStream, LargeOutputBeforeTheInputDoesNotDeadlock) {
    // The child fills its output pipe and the rings long before it reads anything.
    auto stream = make(u"sh", u"-c \"head -c 6000000 /dev/zero; cat\"", 512);
    // The child writes 6000000 zero bytes before cat reads the first input byte. The output must
    // therefore be drained while the caller is still inside its writes; if writing and draining
    // took turns, both sides would wait for each other.
    const std::string input = binary_Bytes(1 << 20);
    EXPECT_EQ(run(stream.Get(), input), 0);
    // An ASSERT, because substr throws when the text is shorter than the offset it is given.
    ASSERT_EQ(target_->data_.size(), 6000000u + input.size());
    EXPECT_EQ(text_Of(*target_).substr(6000000), input);
}

TEST_F(ProcessStream, WritesOnlyWhileAChildRuns) {
    auto stream = make(u"cat", nullptr);
    ULONG written = 99;
    EXPECT_EQ(stream->Write("x", 1, &written), E_FAIL);
    EXPECT_EQ(written, 0u);
    ASSERT_EQ(stream->reset_Stream(target_.Get()), S_OK);
    // A write of zero bytes fails even while the child runs, whereas one byte is taken. After the
    // close the stream refuses again, as it did before the reset.
    EXPECT_EQ(stream->Write("x", 0, &written), E_FAIL);
    EXPECT_EQ(stream->Write("x", 1, &written), S_OK);
    EXPECT_EQ(stream->close_Stream(), S_OK);
    EXPECT_EQ(stream->Write("y", 1, &written), E_FAIL);
    EXPECT_EQ(text_Of(*target_), "x");
}

TEST_F(ProcessStream, AChildIsFedLineByLine) {
    // The child answers each line, on the side stream, only after it got that line: a line that waits for
    // more input before it reaches the child is never answered.
    auto stream = make(u"sh", u"-c \"while read l; do echo got$l >&2; done\"");
    // The answers go to standard error because that is the side stream here, and the test can wait
    // on it while the run goes on. For "one" the child prints "gotone". The side stream has to be
    // set before reset_Stream starts the child.
    auto side = com::make_object<CAwaitedStream>();
    EXPECT_EQ(process_Of(stream.Get())->set_StdErr(side.Get()), S_OK);
    ASSERT_EQ(stream->reset_Stream(target_.Get()), S_OK);
    for (const std::string line : {"one", "two", "three"}) {
        EXPECT_EQ(write_Bytes(stream.Get(), line + "\n"), S_OK);
        EXPECT_TRUE(side->wait_For("got" + line + "\n")) << line;
    }
    EXPECT_EQ(stream->close_Stream(), S_OK);
}

TEST_F(ProcessStream, StandardErrorCanBeTheMainOutput) {
    struct Case {
        BOOL stdOut;
        const char* target;
        const char* side;
    };
    // use_StdOut swaps the two outputs rather than dropping one: with FALSE, standard error goes
    // to the target and standard output to the stream given to set_StdErr.
    for (const Case& c : {Case{TRUE, "out\n", "err\n"}, Case{FALSE, "err\n", "out\n"}}) {
        SCOPED_TRACE(c.stdOut);
        target_ = memory_Stream();
        auto side = memory_Stream();
        auto stream = make(u"sh", u"-c \"echo out; echo err >&2\"");
        auto process = process_Of(stream.Get());
        EXPECT_EQ(process->use_StdOut(c.stdOut), S_OK);
        EXPECT_EQ(process->set_StdErr(side.Get()), S_OK);
        EXPECT_EQ(run(stream.Get(), ""), 0);
        EXPECT_EQ(text_Of(*target_), c.target);
        EXPECT_EQ(text_Of(*side), c.side);
    }
}

// No close stands between the two runs. The second reset_Stream has to end the first child's input
// and wait for it, otherwise "end" would be missing from the first target. The first text is
// compared again at the end to show that the second run wrote nothing into it.
TEST_F(ProcessStream, EachResetIsARunOfItsOwn) {
    auto stream = make(u"sh", u"-c \"cat; echo end\"");
    auto first = memory_Stream(), second = memory_Stream();
    ASSERT_EQ(stream->reset_Stream(first.Get()), S_OK);
    EXPECT_EQ(write_Bytes(stream.Get(), "one "), S_OK);
    // The first run is over before the second starts.
    ASSERT_EQ(stream->reset_Stream(second.Get()), S_OK);
    EXPECT_EQ(text_Of(*first), "one end\n");
    EXPECT_EQ(write_Bytes(stream.Get(), "two "), S_OK);
    EXPECT_EQ(stream->close_Stream(), S_OK);
    EXPECT_EQ(text_Of(*first), "one end\n");
    EXPECT_EQ(text_Of(*second), "two end\n");
}

TEST_F(ProcessStream, ProgramWithBlanksAndQuotedArgumentsArriveVerbatim) {
    win::CTempFolder folder;
    const std::u16string program =
        write_Script(folder, u"a folder/print args", "for a in \"$@\"; do printf '[%s]' \"$a\"; done");
    // The program path contains blanks and is passed without quotes, since it is not split. The
    // arguments are: "a b" stays one, \" inside quotes gives a plain quote, and the lone backslash
    // is kept. $HOME;ls arrives as written because no shell reads the line. The script prints each
    // argument in brackets, so a wrong split would be visible.
    auto stream = make(program.c_str(), uR"("a b" plain "say \"hi\"" back\slash $HOME;ls)");
    EXPECT_EQ(run(stream.Get(), ""), 0);
    EXPECT_EQ(text_Of(*target_), R"([a b][plain][say "hi"][back\slash][$HOME;ls])");
    ComPtr<IStringable> text;
    ASSERT_EQ(stream->QueryInterface(IID_PPV_ARGS(&text)), S_OK);
    const char16_t* name = nullptr;
    // The stream's string is the program alone, without quotes or arguments.
    EXPECT_EQ(text->get_String(&name), S_OK);
    EXPECT_EQ(std::u16string(name), program);
}

TEST_F(ProcessStream, EnvironmentBlockReplacesTheEnvironment) {
    // Each entry ends with a null, and the null that closes the literal adds the empty entry that
    // ends the block. HOME is not in it, so nothing follows the last bar in the output.
    static const char16_t block[] = u"ONLY=1\0SECOND=two words\0";
    auto stream = make(u"sh", uR"(-c "printf '%s|%s|%s' \"$ONLY\" \"$SECOND\" \"$HOME\"")");
    EXPECT_EQ(process_Of(stream.Get())->set_Environment(const_cast<char16_t*>(block)), S_OK);
    EXPECT_EQ(run(stream.Get(), ""), 0);
    EXPECT_EQ(text_Of(*target_), "1|two words|");
}

TEST_F(ProcessStream, AProgramThatCannotStartLeavesTheStreamIdle) {
    auto stream = make(u"/nonexistent/program", nullptr);
    // The missing program is noticed at the reset, not when the stream is made. The failure leaves
    // no run behind, so a new command can be set on the same object.
    EXPECT_EQ(stream->reset_Stream(target_.Get()), E_FAIL);
    ULONG written = 0;
    EXPECT_EQ(stream->Write("x", 1, &written), E_FAIL);
    // The command can still be set and the stream used.
    EXPECT_EQ(process_Of(stream.Get())->set_Command(u"cat", nullptr), S_OK);
    EXPECT_EQ(run(stream.Get(), "fine"), 0);
    EXPECT_EQ(text_Of(*target_), "fine");
}

TEST_F(ProcessStream, ARunWhoseTargetCannotBeSetDoesNotStayBehind) {
    // A plain stream as the end of the chain cannot be reset.
    ComPtr<IResettableStream> stream;
    // The shell prints its own process id and then becomes sleep through exec, which keeps that
    // id. The id in the side stream is thus that of the process that would otherwise stay for ten
    // minutes.
    ASSERT_EQ(CreateResettableProcessStream(&stream, memory_Stream().Get(), u"sh",
                                            u"-c \"echo $$ >&2; exec sleep 600\"", 0),
              S_OK);
    auto side = memory_Stream();
    EXPECT_EQ(process_Of(stream.Get())->set_StdErr(side.Get()), S_OK);
    // The error of the inner stream's reset is passed on. The child had already been started by
    // then, so the failing reset also has to end it.
    EXPECT_EQ(stream->reset_Stream(target_.Get()), E_NOTIMPL);
    ULONG written = 0;
    EXPECT_EQ(stream->Write("x", 1, &written), E_FAIL);
    const pid_t pid = std::atoi(text_Of(*side).c_str());
    // atoi gives 0 if no id came through; the check stops there, because 0 names no child.
    ASSERT_GT(pid, 0);
    EXPECT_TRUE(has_Gone(pid));
}

TEST_F(ProcessStream, FacesAndCommand) {
    auto stream = make(nullptr, nullptr);
    auto process = process_Of(stream.Get());
    // A null program name gives S_FALSE, which SUCCEEDED accepts; a caller that needs a command
    // must compare with S_OK.
    EXPECT_EQ(process->set_Command(nullptr, u"x"), S_FALSE);
    EXPECT_EQ(process->set_Command(u"cat", nullptr), S_OK);
    ComPtr<ISequentialStream> sequential;
    EXPECT_EQ(process->QueryInterface(IID_PPV_ARGS(&sequential)), S_OK);
    ComPtr<IXsltProc> other;
    EXPECT_EQ(stream->QueryInterface(IID_PPV_ARGS(&other)), E_NOINTERFACE);
    EXPECT_EQ(other, nullptr);
    // Both faces are one object: a run started through one is closed through the other.
    EXPECT_EQ(process->reset_Stream(target_.Get()), S_OK);
    EXPECT_EQ(write_Bytes(stream.Get(), "faces"), S_OK);
    EXPECT_EQ(stream->close_Stream(), S_OK);
    EXPECT_EQ(text_Of(*target_), "faces");
}

// A process-stream filter with nothing of its own.
class CPlainProcessFilter final : public CProcessStreamFilter {
public:
    explicit CPlainProcessFilter(IStream* inner) : CProcessStreamFilter(inner) {}
};

// The inner stream starts with no command. Setting it, resetting, writing, closing and asking for
// the exit code all go through the filter, so the 4 and the text prove that each call reached the
// inner stream. Not every interface is passed on: IStringable, which the process stream itself
// answers, is refused here.
TEST_F(ProcessStream, FilterPassesTheControlToTheInnerStream) {
    auto inner = make(nullptr, nullptr);
    auto filter = com::make_object<CPlainProcessFilter>(inner.Get());
    ComPtr<IProcessStream> process;
    ASSERT_EQ(filter->QueryInterface(IID_PPV_ARGS(&process)), S_OK);
    ComPtr<IStringable> none;
    EXPECT_EQ(filter->QueryInterface(IID_PPV_ARGS(&none)), E_NOINTERFACE);
    EXPECT_EQ(process->set_Command(u"sh", u"-c \"cat; exit 4\""), S_OK);
    EXPECT_EQ(process->reset_Stream(target_.Get()), S_OK);
    EXPECT_EQ(write_Bytes(filter.Get(), "through"), S_OK);
    EXPECT_EQ(filter->close_Stream(), S_OK);
    int code = 0;
    EXPECT_EQ(process->get_ExitCode(&code), S_OK);
    EXPECT_EQ(code, 4);
    EXPECT_EQ(text_Of(*target_), "through");

    // The inner stream must be a process stream; for a memory stream the constructor throws
    // instead of making a filter that controls nothing.
    EXPECT_THROW(CPlainProcessFilter(memory_Stream().Get()), HRESULT);
}

// Every resettable process stream released while its child runs: a child that does not end is not waited for
// forever but ended.
struct GiveUpCase {
    const char* name;
    ProcessStreamFactory factory;
};
void PrintTo(const GiveUpCase& c, std::ostream* out) {
    *out << c.name;
}

class ProcessGiveUp : public ::testing::TestWithParam<GiveUpCase> {};

// The stream goes out of scope without close_Stream, and sleep never reads its input or ends by
// itself in good time. The target is declared outside, so it can be read after the release.
TEST_P(ProcessGiveUp, ReleaseEndsAChildThatDoesNotEnd) {
    auto target = memory_Stream();
    {
        ComPtr<IResettableStream> stream;
        ASSERT_EQ(GetParam().factory(&stream, nullptr, u"sh", u"-c \"echo $$; exec sleep 600\"", 0), S_OK);
        ASSERT_EQ(stream->reset_Stream(target.Get()), S_OK);
        ULONG written = 0;
        // The result does not matter: the child never reads, and the write only leaves input
        // pending when the stream is released.
        stream->Write("x", 1, &written);
    }
    // The output of the child came through before it was ended.
    const pid_t pid = std::atoi(text_Of(*target).c_str());
    ASSERT_GT(pid, 0);
    EXPECT_TRUE(has_Gone(pid));
}

INSTANTIATE_TEST_SUITE_P(Factories, ProcessGiveUp,
                         ::testing::Values(GiveUpCase{"Threads", &CreateResettableProcessStream},
                                           GiveUpCase{"TempFiles", &CreateResettableProcessStreamTmp},
                                           GiveUpCase{"Pipes", &CreateResettableProcessStreamPipes}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace streams::test
