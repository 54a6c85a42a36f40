// Simple streams and writers: null, random, bytes, strings, the text collector, tees, the demultiplexer,
// progress, XML escaping and formatted printing.
#include <gtest/gtest.h>

#include "platform/testing/FakeProgress.h"
#include "streams/tests/TestStreams.h"

namespace streams::test {
namespace {

// The streams signal their end in different ways. The null and random streams return S_FALSE,
// while the byte input stream returns S_OK with a count of zero, so a reader has to look at both
// the result and the count.
TEST(StreamsSimpleStreams, NullRandomAndBytes) {
    ComPtr<IStream> null;
    ASSERT_EQ(CreateNullStream(&null), S_OK);
    BYTE buffer[8];
    // n starts at 9, a value that no 8-byte read can report, so the zero below proves that Read
    // sets the count even when it returns S_FALSE.
    ULONG n = 9;
    EXPECT_EQ(null->Read(buffer, 8, &n), S_FALSE);
    EXPECT_EQ(n, 0u);
    EXPECT_EQ(null->Write(buffer, 8, &n), S_OK);
    EXPECT_EQ(n, 8u);

    ComPtr<IStream> random;
    ASSERT_EQ(CreateRandomStream(&random, 10), S_OK);
    std::vector<ULONG> pieces;
    HRESULT hr;
    // Ten bytes read in fours give 4, 4 and 2. The short last piece still comes with S_OK, and it
    // takes one more read to get S_FALSE and end the loop.
    while ((hr = random->Read(buffer, 4, &n)) == S_OK)
        pieces.push_back(n);
    EXPECT_EQ(hr, S_FALSE);
    EXPECT_EQ(pieces, (std::vector<ULONG>{4, 4, 2}));
    STATSTG stat;
    ASSERT_EQ(random->Stat(&stat, STATFLAG_NONAME), S_OK);
    EXPECT_EQ(stat.type, DWORD(STGTY_STREAM));
    EXPECT_EQ(stat.cbSize.QuadPart, 10u);
    EXPECT_EQ(random->Write(buffer, 1, &n), E_NOTIMPL);

    const char data[] = "bytes";
    ComPtr<IStream> input;
    // The length 5 leaves out the terminating zero of the array, so the stream ends after the last
    // letter.
    ASSERT_EQ(CreateByteInputStream(&input, data, 5), S_OK);
    EXPECT_EQ(input->Read(buffer, 3, &n), S_OK);
    EXPECT_EQ(input->Read(buffer, 8, &n), S_OK);
    EXPECT_EQ(n, 2u);
    // At the end this stream keeps answering S_OK. A loop that waits for S_FALSE would never stop
    // here.
    EXPECT_EQ(input->Read(buffer, 8, &n), S_OK);
    EXPECT_EQ(n, 0u);
}

TEST(StreamsTextObjects, StringReaderAndCollector) {
    ComPtr<IReader> reader;
    ASSERT_EQ(CreateStringReaderW(&reader, u"abcdef", 6), S_OK);
    EXPECT_EQ(read_All(reader.Get(), 4).text, u"abcdef");

    ComPtr<ICharWriter> collector;
    // The 16 is a starting size and no limit: the loop below collects 20 times 5, that is 100
    // units.
    ASSERT_EQ(CreateCharWriter(&collector, 16), S_OK);
    std::u16string expected;
    for (int i = 0; i < 20; ++i) {
        ULONG written = 0;
        ASSERT_EQ(collector->WriteStr(u"12345", &written), S_OK);
        EXPECT_EQ(written, 5u);
        expected += u"12345";
    }
    const char16_t* text = nullptr;
    ULONG length = 0;
    ASSERT_EQ(collector->get_Text(&text, &length), S_OK);
    EXPECT_EQ(length, 100u);
    EXPECT_EQ(std::u16string(text), expected);  // zero-terminated
    ComPtr<IStringable> stringable;
    // The same object answers for both interfaces, so the second getter has to give the text
    // collected through the first.
    ASSERT_EQ(collector->QueryInterface(IID_PPV_ARGS(&stringable)), S_OK);
    ASSERT_EQ(stringable->get_String(&text), S_OK);
    EXPECT_EQ(std::u16string(text), expected);
    EXPECT_EQ(collector->clear_Text(), S_OK);
    EXPECT_EQ(text_Of(collector.Get()), u"");
    ComPtr<ICharWriter> tiny;
    // A starting size of zero is allowed and still yields a valid empty text.
    ASSERT_EQ(CreateCharWriter(&tiny, 0), S_OK);
    EXPECT_EQ(text_Of(tiny.Get()), u"");
}

TEST(StreamsCopyingStreams, TeesCopyWhatPassesAndReportAFailedCopy) {
    auto source = memory_Stream(bytes_Of("payload")), copy = memory_Stream();
    ComPtr<IResettableStream> tee;
    ASSERT_EQ(CreateTeeInputStream(&tee, source.Get(), copy.Get()), S_OK);
    BYTE buffer[16];
    ULONG n = 0;
    // 16 bytes are asked for and 7 are there. The copy receives the 7 that were read, not the size
    // of the request.
    EXPECT_EQ(tee->Read(buffer, 16, &n), S_OK);
    EXPECT_EQ(n, 7u);
    EXPECT_EQ(copy->data_, bytes_Of("payload"));

    auto target = memory_Stream(), failing = memory_Stream();
    failing->failWriteAt = 2;
    ASSERT_EQ(CreateTeeOutputStream(&tee, target.Get(), failing.Get()), S_OK);
    // The target has taken all four bytes before the copy fails, so the count is 4 although the
    // result is an error. A caller that repeats the write after this error would put the bytes
    // into the target twice.
    EXPECT_EQ(tee->Write("abcd", 4, &n), STG_E_WRITEFAULT);
    EXPECT_EQ(n, 4u);
    EXPECT_EQ(target->data_, bytes_Of("abcd"));

    // A failing target is returned and nothing is copied.
    auto partial = memory_Stream(), second = memory_Stream();
    partial->failWriteAt = 3;
    ASSERT_EQ(CreateTeeOutputStream(&tee, partial.Get(), second.Get()), S_OK);
    EXPECT_EQ(tee->Write("abcd", 4, &n), STG_E_WRITEFAULT);
    EXPECT_EQ(second->data_, Bytes{});
    // A tee without a copy just passes through.
    auto alone = memory_Stream();
    ASSERT_EQ(CreateTeeOutputStream(&tee, alone.Get(), nullptr), S_OK);
    EXPECT_EQ(tee->Write("ab", 2, &n), S_OK);
    EXPECT_EQ(alone->data_, bytes_Of("ab"));
}

TEST(StreamsCopyingStreams, DemuxWritesLastTargetFirstAndAnswersForTheFirst) {
    // The streams below keep a reference to this vector, so it is declared before them and
    // destroyed after them.
    std::vector<int> order;
    // Gives each target a recognisable answer. For a write of 3 bytes, id 0 reports 3 and id 1
    // reports 2, and the results differ too, so the test can tell whose answer the demultiplexer
    // hands on.
    class COrdered final : public tavtest::StreamStub<IStream> {
    public:
        COrdered(std::vector<int>& order, int id, HRESULT result) : order_(order), id_(id), result_(result) {}
        // The count is stored without a null check, so this stub needs a caller that passes a
        // count pointer.
        HRESULT Write(const void*, ULONG count, ULONG* written) override {
            order_.push_back(id_);
            *written = count - id_;
            return result_;
        }

    private:
        std::vector<int>& order_;
        int id_;
        HRESULT result_;
    };
    ComPtr<IStream> first = com::make_object<COrdered>(order, 0, S_OK);
    ComPtr<IStream> second = com::make_object<COrdered>(order, 1, E_FAIL);
    IStream* targets[] = {first.Get(), second.Get()};
    ComPtr<IStream> demux;
    ASSERT_EQ(CreateDemuxStream(&demux, targets, 2), S_OK);
    ULONG n = 0;
    // The second target answers E_FAIL and 2. Both are dropped, and the caller sees S_OK and 3
    // from the first target.
    EXPECT_EQ(demux->Write("abc", 3, &n), S_OK);
    EXPECT_EQ(n, 3u);
    EXPECT_EQ(order, (std::vector<int>{1, 0}));
    BYTE b;
    EXPECT_EQ(demux->Read(&b, 1, &n), E_NOTIMPL);
    ComPtr<ISequentialStream> sequential;
    // IStream derives from ISequentialStream, yet asking for the base interface is refused.
    EXPECT_EQ(demux->QueryInterface(IID_PPV_ARGS(&sequential)), E_NOINTERFACE);
}

TEST(StreamsCopyingStreams, ProgressCountsBytes) {
    auto target = memory_Stream(bytes_Of("0123456789"));
    auto reads = com::make_object<tavtest::CFakeProgressNotify>();
    auto writes = com::make_object<tavtest::CFakeProgressNotify>();
    ComPtr<IResettableStream> stream;
    ASSERT_EQ(CreateProgressStream(&stream, target.Get(), reads.Get(), writes.Get()), S_OK);
    BYTE buffer[4];
    ULONG n = 0;
    stream->Read(buffer, 4, &n);
    stream->Read(buffer, 4, &n);
    stream->Write("xy", 2, &n);
    EXPECT_EQ(stream->close_Stream(), E_NOTIMPL);  // the memory stream is not resettable
    // Two reads and one write give three and two reports. The last one in each list repeats the
    // total and comes from close_Stream, which reports to both sinks even though it returns
    // E_NOTIMPL.
    EXPECT_EQ(reads->currents(), (std::vector<DWORD>{4, 8, 8}));
    EXPECT_EQ(writes->currents(), (std::vector<DWORD>{2, 2}));
    for (const auto* sink : {reads.Get(), writes.Get()})
        for (const auto& [current, maximum] : sink->reports)
            EXPECT_EQ(current, maximum) << "a stream knows no total: the maximum is what passed";

    // A sink that asks to stop has its answer handed on; the bytes still passed.
    auto stopping = com::make_object<tavtest::CFakeProgressNotify>();
    // The first write reports 2 and goes on; the second reports 4 and is told to stop, which
    // becomes E_ABORT.
    stopping->cancel_From(2);
    ComPtr<IResettableStream> stopped;
    ASSERT_EQ(CreateProgressStream(&stopped, target.Get(), nullptr, stopping.Get()), S_OK);
    EXPECT_EQ(stopped->Write("ab", 2, &n), S_OK);
    EXPECT_EQ(stopped->Write("cd", 2, &n), E_ABORT);
    EXPECT_EQ(n, 2u);
    EXPECT_EQ(stopping->currents(), (std::vector<DWORD>{2, 4}));

    ComPtr<IResettableStream> silent;
    // Either sink may be null, and so may both; the stream then passes data without reporting.
    ASSERT_EQ(CreateProgressStream(&silent, target.Get(), nullptr, nullptr), S_OK);
    EXPECT_EQ(silent->Write("z", 1, &n), S_OK);
}

// Stands in as the target of the escaping and printing writers: it collects the text it receives,
// counts resets and can be made to fail in the middle of a test.
class CResettableRecorder final : public com::ComObject<IResettableWriter> {
public:
    std::u16string text;
    // While this holds an error code, Write returns it and takes no text.
    HRESULT failure = S_OK;
    int resets = 0;
    HRESULT Write(const char16_t* units, ULONG count, ULONG* written) override {
        // The count is cleared before the failure check, so a failed write reports zero instead of
        // leaving an old value. Callers may pass null for it.
        if (written) *written = 0;
        if (FAILED(failure)) return failure;
        text.append(units, count);
        if (written) *written = count;
        return S_OK;
    }
    HRESULT reset_Writer(IStream*) override {
        ++resets;
        return S_OK;
    }
    HRESULT close_Writer() override { return S_OK; }
};

TEST(StreamsTextObjects, XmlEscapeWriter) {
    auto target = com::make_object<CResettableRecorder>();
    ComPtr<IWriter> escape;
    ASSERT_EQ(CreateXmlEscapeWriter(&escape, target.Get()), S_OK);
    ULONG written = 0;
    // The count is in source units. The 7 units given here become 24 in the target, but the caller
    // is told 7, so it can compare the answer with what it passed.
    EXPECT_EQ(escape->Write(u"a<b&\"c\"", 7, &written), S_OK);
    EXPECT_EQ(written, 7u);
    EXPECT_EQ(escape->Write(u"'>", 2, &written), S_OK);
    EXPECT_EQ(target->text, u"a&lt;b&amp;&quot;c&quot;&apos;&gt;");
    target->failure = E_ACCESSDENIED;
    // An error of the target comes back unchanged, and the count is 0.
    EXPECT_EQ(escape->Write(u"x<y", 3, &written), E_ACCESSDENIED);
    EXPECT_EQ(written, 0u);
}

TEST(StreamsTextObjects, PrintWriter) {
    auto target = com::make_object<CResettableRecorder>();
    ComPtr<IPrintWriter> printer;
    // The last argument bounds one formatted piece, not the whole output: the text checked below
    // is made of several prints.
    ASSERT_EQ(CreateResettablePrintWriter(&printer, target.Get(), 8), S_OK);
    EXPECT_EQ(printer->print_FormattedLine(u"%d", 42), S_OK);
    // %s takes a 16-bit string and %S a narrow one, as in the wide printf functions of Windows.
    EXPECT_EQ(printer->print_Formatted(u"%s|%S", u"w", "n"), S_OK);
    EXPECT_EQ(printer->print_NewLine(), S_OK);
    EXPECT_EQ(target->text, u"42\nw|n\n");
    EXPECT_EQ(printer->print_Formatted(u"%s", u"too long for eight"), E_FAIL);
    // The eight units would fit by themselves, but the line end counts towards the limit of 8 as
    // well.
    EXPECT_EQ(printer->print_FormattedLine(u"%s", u"12345678"), E_FAIL);  // no room for the line end
    ComPtr<IResettableWriter> writer;
    ASSERT_EQ(printer->QueryInterface(IID_PPV_ARGS(&writer)), S_OK);
    // The printer passes the reset on to its target, which counts it.
    EXPECT_EQ(writer->reset_Writer(nullptr), S_OK);
    EXPECT_EQ(target->resets, 1);
}

}  // namespace
}  // namespace streams::test
