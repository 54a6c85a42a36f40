// The line reader, the line writer and the line parser.
#include <gtest/gtest.h>

#include "platform/win/file.h"
#include "streams/tests/TestStreams.h"

namespace streams::test {
namespace {

// A reader over a text that hands it out in given pieces, and can fail after them.
class CPieceReader final : public com::ComObject<IReader> {
public:
    // The default end code S_FALSE stands for a normal end of text. Passing a failure code instead
    // makes the source break down after its last piece.
    explicit CPieceReader(std::vector<std::u16string> pieces, HRESULT end = S_FALSE)
        : pieces_(std::move(pieces)), end_(end) {}
    HRESULT Read(char16_t* buffer, ULONG count, ULONG* read) override {
        *read = 0;
        // The position stays put here, so later calls give the same end code again, with a read
        // count of zero.
        if (next_ == pieces_.size()) return end_;
        std::u16string& piece = pieces_[next_];
        // A read stops at the end of a piece even when the caller has room for more, so the pieces
        // fix where reads are split. With a count of 4, "0123456789" goes out as "0123", "4567"
        // and "89".
        ULONG k = std::min<ULONG>(count, static_cast<ULONG>(piece.size()));
        std::copy(piece.begin(), piece.begin() + k, buffer);
        piece.erase(0, k);
        if (piece.empty()) ++next_;
        *read = k;
        return S_OK;
    }

private:
    std::vector<std::u16string> pieces_;
    std::size_t next_ = 0;
    HRESULT end_;
};

// One ReadLn result. The defaulted comparison lets a whole list of lines be checked with a single
// EXPECT_EQ.
struct Line {
    std::u16string text;
    HRESULT hr;
    bool operator==(const Line&) const = default;
};

// Collects lines up to and including the first one whose code is not S_OK, so the last entry shows
// how the text ended. The default block of 4 units is small on purpose of growth: the 20-unit line
// in the table cannot fit in it.
std::vector<Line> lines_Of(std::vector<std::u16string> pieces, ULONG initialSize = 4, HRESULT end = S_FALSE) {
    ComPtr<ILineReader> reader;
    EXPECT_EQ(
        CreateLineReader(&reader, com::make_object<CPieceReader>(std::move(pieces), end).Get(), initialSize),
        S_OK);
    std::vector<Line> lines;
    // The limit keeps a reader that never reports an end from hanging the test.
    for (int i = 0; i < 100; ++i) {
        const char16_t* line = nullptr;
        ULONG length = 0;
        HRESULT hr = reader->ReadLn(&line, &length);
        // The text is copied at once, so the list does not depend on how long the reader's pointer
        // stays valid.
        lines.push_back({std::u16string(line, length), hr});
        // A returned line must have a zero after its text, and the length does not count that
        // zero.
        if (line) {
            EXPECT_EQ(line[length], 0);
        }
        if (hr != S_OK) break;
    }
    return lines;
}

// The final entry of each case carries S_FALSE, even when its text is empty, as after the closing
// "\n" in the third case. Vertical tab and form feed end a line too. Two equal characters are two
// ends: "a\r\rb" has an empty line between "a" and "b".
TEST(StreamsLineReader, LineEndsTable) {
    struct Case {
        std::vector<std::u16string> pieces;
        std::vector<Line> lines;
    } cases[] = {
        {{u"a\r\nb\n\rc"}, {{u"a", S_OK}, {u"b", S_OK}, {u"c", S_FALSE}}},
        {{u"a\r\rb"}, {{u"a", S_OK}, {u"", S_OK}, {u"b", S_FALSE}}},
        {{u"a\vb\fc\n"}, {{u"a", S_OK}, {u"b", S_OK}, {u"c", S_OK}, {u"", S_FALSE}}},
        {{}, {{u"", S_FALSE}}},
        // CR LF split between two reads is one line end, and so is LF CR.
        {{u"a\r", u"\nb"}, {{u"a", S_OK}, {u"b", S_FALSE}}},
        {{u"a\n", u"\rb"}, {{u"a", S_OK}, {u"b", S_FALSE}}},
        {{u"a\r", u"\n", u"\nb"}, {{u"a", S_OK}, {u"", S_OK}, {u"b", S_FALSE}}},
        {{u"a\r", u"\r", u"\nb"}, {{u"a", S_OK}, {u"", S_OK}, {u"b", S_FALSE}}},
        // A line far longer than the block grows it and comes back whole.
        {{u"0123456789", u"abcdefghij\r\nz"}, {{u"0123456789abcdefghij", S_OK}, {u"z", S_FALSE}}},
    };
    for (auto& c : cases)
        EXPECT_EQ(lines_Of(c.pieces), c.lines);
}

TEST(StreamsLineReader, CountAndTheUnconsumedLastLine) {
    ComPtr<ILineReader> reader;
    ASSERT_EQ(CreateLineReader(
                  &reader, com::make_object<CPieceReader>(std::vector<std::u16string>{u"x\ny"}).Get(), 16),
              S_OK);
    const char16_t* line;
    ULONG length, count = 0;
    EXPECT_EQ(reader->ReadLn(&line, &length), S_OK);
    EXPECT_EQ(reader->ReadLn(&line, &length), S_FALSE);
    EXPECT_EQ(reader->get_LineCount(&count), S_OK);
    // The unterminated "y" came with S_FALSE but still counts, so "x\ny" makes two lines. A source
    // without any text counts none, although ReadLn was called on it once.
    EXPECT_EQ(count, 2u);
    ComPtr<ILineReader> empty;
    ASSERT_EQ(
        CreateLineReader(&empty, com::make_object<CPieceReader>(std::vector<std::u16string>{}).Get(), 16),
        S_OK);
    EXPECT_EQ(empty->ReadLn(&line, &length), S_FALSE);
    EXPECT_EQ(length, 0u);
    EXPECT_EQ(empty->get_LineCount(&count), S_OK);
    EXPECT_EQ(count, 0u);
}

TEST(StreamsLineReader, SourceFailureIsReturned) {
    auto lines = lines_Of({u"a\nb"}, 4, STG_E_READFAULT);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], (Line{u"a", S_OK}));
    // The source hands out "a\nb" before it fails. The unfinished "b" is not returned with the
    // failure: the line is empty and carries the source's own code.
    EXPECT_EQ(lines[1], (Line{u"", STG_E_READFAULT}));
}

TEST(StreamsLineReader, ReadTakesWhatReadLnLeft) {
    ComPtr<ILineReader> reader;
    ASSERT_EQ(
        CreateLineReader(
            &reader,
            com::make_object<CPieceReader>(std::vector<std::u16string>{u"head\r\nrest", u" more"}).Get(), 64),
        S_OK);
    const char16_t* line;
    ULONG length;
    ASSERT_EQ(reader->ReadLn(&line, &length), S_OK);
    char16_t buffer[32];
    ULONG read = 0;
    // The block of 64 has room for the whole first piece, so "rest" can already be buffered after
    // ReadLn. Read must give that out first and then go on to the source for " more", all in one
    // call.
    ASSERT_EQ(reader->Read(buffer, 32, &read), S_OK);
    EXPECT_EQ(std::u16string(buffer, read), u"rest more");
    EXPECT_EQ(reader->Read(buffer, 32, &read), S_FALSE);
    // Asking for zero units succeeds even at the end, where a real request gives S_FALSE.
    EXPECT_EQ(reader->Read(buffer, 0, &read), S_OK);
}

// Lines of a real file through the whole reading road.
TEST(StreamsLineReader, FamilyFileThroughTheStreamReader) {
    IStream* file = nullptr;
    ASSERT_EQ(CreateStreamOnFileW(&file, u"" TAV_TESTDATA "/gedcom/555SAMPLE16BE.GED", GENERIC_READ), S_OK);
    ComPtr<IStream> source = com::attach(file);
    ComPtr<IReader> reader;
    ASSERT_EQ(CreateStdStreamReader(&reader, source.Get(), 64), S_OK);
    ComPtr<ILineReader> lines;
    // Both sizes are far smaller than the file, so lines have to be put together across many
    // refills.
    ASSERT_EQ(CreateLineReader(&lines, reader.Get(), 8), S_OK);
    const char16_t* line;
    ULONG length;
    ASSERT_EQ(lines->ReadLn(&line, &length), S_OK);
    EXPECT_EQ(std::u16string(line, length), u"0 HEAD");
    std::u16string last;
    HRESULT hr;
    // The loop ends on a failure as well as on the end of the text, and the check after it tells
    // the two apart. Empty lines are skipped so that a line break at the end of the file does not
    // hide the last record.
    while ((hr = lines->ReadLn(&line, &length)) == S_OK)
        if (length) last.assign(line, length);
    EXPECT_EQ(hr, S_FALSE);
    if (length) last.assign(line, length);
    EXPECT_EQ(last, u"0 TRLR");
}

// Gathers written units in one string. Once a failure is set, writes return it and leave the text
// unchanged.
class CRecorder final : public com::ComObject<IWriter> {
public:
    std::u16string text;
    HRESULT failure = S_OK;
    HRESULT Write(const char16_t* units, ULONG count, ULONG* written) override {
        if (FAILED(failure)) return failure;
        text.append(units, count);
        if (written) *written = count;
        return S_OK;
    }
};

TEST(StreamsLineWriter, AppendsCrLf) {
    auto target = com::make_object<CRecorder>();
    ComPtr<ILineWriter> writer;
    ASSERT_EQ(CreateLineWriter(&writer, target.Get()), S_OK);
    ULONG written = 0;
    EXPECT_EQ(writer->WriteLn(nullptr, 0, &written), S_OK);
    // The count includes the line end: 0 + 2 units here, and 3 + 2 = 5 for "abc" below. Plain
    // Write passes its units on without adding one.
    EXPECT_EQ(written, 2u);
    EXPECT_EQ(writer->WriteLnStr(u"abc", &written), S_OK);
    EXPECT_EQ(written, 5u);
    EXPECT_EQ(writer->Write(u"x", 1, &written), S_OK);
    EXPECT_EQ(target->text, u"\r\nabc\r\nx");
    target->failure = E_ACCESSDENIED;
    EXPECT_EQ(writer->WriteLn(u"y", 1, &written), E_ACCESSDENIED);
}

// A line sink has no IID: it is implemented by hand.
class CSink final : public ILineSink {
public:
    std::vector<std::u16string> lines;
    int resets = 0, ends = 0;
    HRESULT answer = S_OK;
    // Starts at one for the test's own hold. The sink lives on the stack, so Release only counts
    // and never deletes.
    ULONG refs = 1;
    HRESULT QueryInterface(REFIID iid, void** out) override {
        *out = iid == IID_IUnknown ? this : nullptr;
        if (*out) AddRef();
        return *out ? S_OK : E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++refs; }
    ULONG Release() override { return --refs; }
    HRESULT on_Line(const char16_t* line, ULONG length) override {
        lines.emplace_back(line, length);
        return answer;
    }
    HRESULT reset_Lines(IStream*) override {
        ++resets;
        return S_OK;
    }
    HRESULT end_Lines() override {
        ++ends;
        return S_OK;
    }
};

TEST(StreamsLineParser, CutsLinesAcrossWrites) {
    CSink sink;
    {
        // The inner scope destroys the parser before the reference count is checked, so a count of
        // one proves that it gave back what it took.
        ComPtr<IResettableWriter> parser;
        ASSERT_EQ(CreateLineParser(&parser, &sink), S_OK);
        EXPECT_EQ(parser->reset_Writer(nullptr), S_OK);
        ULONG written = 0;
        // "y" and "z" join into one line across two writes, and the CR and LF split between the
        // second and third write are one line end. "last" has no line end and must still reach the
        // sink.
        for (std::u16string piece : {u"x\r\ny", u"z\r", u"\nlast"}) {
            ASSERT_EQ(parser->Write(piece.data(), static_cast<ULONG>(piece.size()), &written), S_OK);
            EXPECT_EQ(written, piece.size());
        }
        EXPECT_EQ(parser->close_Writer(), S_OK);
        EXPECT_EQ(sink.resets, 1);
        EXPECT_EQ(sink.ends, 1);
    }
    EXPECT_EQ(sink.lines, (std::vector<std::u16string>{u"x", u"yz", u"last"}));
    EXPECT_EQ(sink.refs, 1u);
}

TEST(StreamsLineParser, SinkStopsTheWrite) {
    CSink sink;
    sink.answer = S_FALSE;
    ComPtr<IResettableWriter> parser;
    ASSERT_EQ(CreateLineParser(&parser, &sink), S_OK);
    ULONG written = 0;
    EXPECT_EQ(parser->Write(u"a\nb\n", 4, &written), S_FALSE);
    // The sink's S_FALSE comes back from Write, and the count covers "a" with its "\n", 2 of the 4
    // units. "b" is not delivered.
    EXPECT_EQ(written, 2u);
    EXPECT_EQ(sink.lines, std::vector<std::u16string>{u"a"});
}

}  // namespace
}  // namespace streams::test
