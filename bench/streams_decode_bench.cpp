// Decoding a large family file into UTF-16 lines: the stream reader and line reader of the stream library
// against plain iconv with memchr on the same bytes, for UTF-8 and Windows-1252.
//
// The input is a synthetic GEDCOM text of about 32 MB with German names, places and notes (umlauts, sharp s,
// the euro sign), CR LF line ends, held in memory so that the figures measure decoding, not the disk.
#include <benchmark/benchmark.h>
#include <iconv.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/com/ComPtr.h"
#include "platform/text/text.h"
#include "streams/streams.h"

namespace {

// Three ways of splitting the same bytes into lines are timed, each for two encodings. sample_Text
// builds the UTF-16 text once, encoded turns it into bytes once per encoding, and library_Lines,
// iconv_MemchrLines and iconv_BlockLines read those bytes and count lines and UTF-16 units. The
// strings are function statics shared by the benchmarks, so the first to ask for an encoding
// builds it before its timed loop begins. The "lines" counter should come out equal for the three
// ways; a difference means that they did not do the same work.
constexpr std::size_t kTargetSize = 32u << 20;
// For the library this is the buffer size handed to the stream reader. In iconv_BlockLines it is
// both the number of UTF-16 units in the buffer and the largest number of bytes per conversion;
// the two fit because a byte of UTF-8 or Windows-1252 yields at most one unit.
constexpr ULONG kBufferSize = 64u << 10;

const char16_t* const kGiven[] = {u"Jürgen",    u"Käthe", u"Günther", u"Österreicher", u"Lucja",
                                  u"Friedrich", u"Anna",  u"Wilhelm", u"Sophie",       u"Ludwig"};
const char16_t* const kFamily[] = {u"Müller",  u"Schröder", u"Weiß",    u"Größ",     u"Bäcker",
                                   u"Schmidt", u"Köhler",   u"Fischer", u"Hoffmann", u"Schäfer"};
const char16_t* const kPlace[] = {u"Düsseldorf, Nordrhein-Westfalen",
                                  u"München, Bayern",
                                  u"Lübeck",
                                  u"Görlitz, Sachsen",
                                  u"Köln am Rhein",
                                  u"Frankfurt (Oder)"};
const char16_t* const kMonth[] = {u"JAN", u"FEB", u"MÄR", u"APR", u"MAI", u"JUN"};

// The text of the input (characters that Windows-1252 has, so both encodings carry the same text).
const std::u16string& sample_Text() {
    static const std::u16string text = [] {
        std::u16string t;
        t.reserve(kTargetSize);
        t += u"0 HEAD\r\n1 CHAR UTF-8\r\n";
        // The size counts UTF-16 units and is tested before a record is added, so the text ends a
        // little above 33,554,432 units. The Windows-1252 form has one byte per unit; the UTF-8
        // form is larger because of the umlauts and the euro sign.
        for (unsigned n = 0; t.size() < kTargetSize; ++n) {
            std::u16string id = text::widen(std::to_string(n));
            t += u"0 @I" + id + u"@ INDI\r\n";
            // The last digit of n picks the given name and the tens digit the family name, so the
            // 100 pairs repeat every 100 records: n = 57 gives Wilhelm /Schmidt/.
            t += u"1 NAME " + std::u16string(kGiven[n % 10]) + u" /" + kFamily[(n / 10) % 10] + u"/\r\n";
            t += n % 2 ? u"1 SEX M\r\n" : u"1 SEX F\r\n";
            // Days stay within 1 to 28 and years within 1700 to 1999; n = 57 gives 2 APR 1757.
            t += u"1 BIRT\r\n2 DATE " + text::widen(std::to_string(1 + n % 28)) + u" " + kMonth[n % 6] +
                 u" " + text::widen(std::to_string(1700 + n % 300)) + u"\r\n";
            t += u"2 PLAC " + std::u16string(kPlace[n % 6]) + u"\r\n";
            // The shift by 3 among six places makes the note name another place than the birth: n
            // = 57 has Görlitz above and Düsseldorf here.
            t += u"1 NOTE Erbe über 300 € und Grundstücke an der Straße nach " +
                 std::u16string(kPlace[(n + 3) % 6]) + u"\r\n";
            t += u"1 FAMS @F" + id + u"@\r\n";
        }
        t += u"0 TRLR\r\n";
        return t;
    }();
    return text;
}

// Each string is filled on the first call and returned by reference afterwards. Whatever is not
// "UTF-8" shares the second string, so only one other encoding can be used in a run.
const std::string& encoded(const char* encoding) {
    static std::string utf8, ansi;
    std::string& bytes = std::strcmp(encoding, "UTF-8") == 0 ? utf8 : ansi;
    if (bytes.empty()) {
        const std::u16string& text = sample_Text();
        // Naming the byte order keeps iconv from looking for a byte order mark, and matches
        // char16_t in memory on a little-endian machine.
        iconv_t cd = iconv_open(encoding, "UTF-16LE");
        // Four bytes per unit is more than either encoding needs (UTF-8 takes at most three for
        // one unit), so the whole text fits in one call; the unused rest is cut off below.
        bytes.resize(text.size() * 4);
        char* in = reinterpret_cast<char*>(const_cast<char16_t*>(text.data()));
        char* out = bytes.data();
        std::size_t inLeft = text.size() * 2, outLeft = bytes.size();
        iconv(cd, &in, &inLeft, &out, &outLeft);
        iconv_close(cd);
        bytes.resize(bytes.size() - outLeft);
    }
    return bytes;
}

// The library: a stream reader of the encoding under a line reader, over the bytes in memory.
void library_Lines(benchmark::State& state, const char* encoding, const char16_t* name) {
    const std::string& bytes = encoded(encoding);
    for (auto _ : state) {
        IStream* raw = nullptr;
        // The chain of readers is built anew in each iteration, because a reader that has reached
        // the end has no lines left. Its construction is therefore part of the measured time.
        CreateByteInputStream(&raw, bytes.data(), static_cast<ULONG>(bytes.size()));
        ComPtr<IStream> source = com::attach(raw);
        IReader* reader = nullptr;
        CreateStreamReaderW(&reader, source.Get(), name, kBufferSize);
        ComPtr<IReader> text = com::attach(reader);
        ILineReader* lineReader = nullptr;
        CreateLineReader(&lineReader, text.Get(), 4096);
        ComPtr<ILineReader> lines = com::attach(lineReader);
        std::size_t count = 0, units = 0;
        const char16_t* line = nullptr;
        ULONG length = 0;
        // Any result other than S_OK ends the loop, an error as well as the end of the text. A
        // decoding failure would thus show as a low "lines" counter.
        while (lines->ReadLn(&line, &length) == S_OK) {
            ++count;
            units += length;
        }
        benchmark::DoNotOptimize(count);
        benchmark::DoNotOptimize(units);
        state.counters["lines"] = static_cast<double>(count);
    }
    // The rate refers to encoded input bytes, not to UTF-16 output, so the UTF-8 and Windows-1252
    // rates have different byte totals for the same text.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}

// Plain baseline: memchr finds each line in the bytes, iconv converts it into a UTF-16 buffer.
void iconv_MemchrLines(benchmark::State& state, const char* encoding) {
    const std::string& bytes = encoded(encoding);
    // One buffer serves all lines, each overwriting the one before. A line may have at most 65,536
    // units; those of the sample are far shorter.
    std::vector<char16_t> buffer(64 << 10);
    for (auto _ : state) {
        iconv_t cd = iconv_open("UTF-16LE", encoding);
        std::size_t count = 0, units = 0;
        const char* p = bytes.data();
        const char* end = p + bytes.size();
        while (p < end) {
            // Searching the raw bytes is correct because the byte 0x0A occurs in UTF-8 and
            // Windows-1252 only as a line feed. It would not hold for UTF-16 input.
            const char* lf = static_cast<const char*>(std::memchr(p, '\n', end - p));
            const char* next = lf ? lf + 1 : end;
            // The stop leaves out LF or CR LF, and the test lf > p keeps lf[-1] within the current
            // line. For "0 HEAD" with CR LF at the start, lf is at 7, stop at 6 and next at 8, so
            // six units are counted.
            const char* stop = lf && lf > p && lf[-1] == '\r' ? lf - 1 : (lf ? lf : end);
            char* in = const_cast<char*>(p);
            char* out = reinterpret_cast<char*>(buffer.data());
            std::size_t inLeft = stop - p, outLeft = buffer.size() * 2;
            iconv(cd, &in, &inLeft, &out, &outLeft);
            units += (buffer.size() * 2 - outLeft) / 2;
            ++count;
            p = next;
        }
        iconv_close(cd);
        benchmark::DoNotOptimize(count);
        benchmark::DoNotOptimize(units);
        state.counters["lines"] = static_cast<double>(count);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}

// A faster baseline: iconv converts 64 KiB blocks, the lines are found in the UTF-16 text.
void iconv_BlockLines(benchmark::State& state, const char* encoding) {
    const std::string& bytes = encoded(encoding);
    std::vector<char16_t> buffer(kBufferSize);
    for (auto _ : state) {
        iconv_t cd = iconv_open("UTF-16LE", encoding);
        std::size_t count = 0, units = 0, carry = 0;
        char* in = const_cast<char*>(bytes.data());
        std::size_t inLeft = bytes.size();
        while (inLeft > 0) {
            char* out = reinterpret_cast<char*>(buffer.data() + carry);
            std::size_t outLeft = (buffer.size() - carry) * 2;
            // A block may end inside a UTF-8 sequence. iconv then stops before the incomplete
            // character and leaves its bytes in chunkLeft; subtracting only what was consumed puts
            // them at the start of the next block. With one byte left over, inLeft falls by 65,535
            // instead of 65,536. The same arithmetic covers an output buffer that fills up early
            // because of the carry.
            std::size_t chunk = std::min<std::size_t>(inLeft, kBufferSize), chunkLeft = chunk;
            iconv(cd, &in, &chunkLeft, &out, &outLeft);
            inLeft -= chunk - chunkLeft;
            std::size_t filled = buffer.size() - outLeft / 2;
            std::size_t start = 0;
            // The carried units were already searched and hold no line feed, so the scan begins
            // behind them. The line itself still starts at 0, which makes its length include the
            // carried part.
            for (std::size_t i = carry; i < filled; ++i) {
                if (buffer[i] == u'\n') {
                    // The comparison counts as 1 when a CR precedes the LF and is taken off the
                    // length. Testing i > start first avoids reading before the buffer on an empty
                    // first line.
                    std::size_t length = i - start - (i > start && buffer[i - 1] == u'\r');
                    units += length;
                    ++count;
                    start = i + 1;
                }
            }
            // The unfinished last line moves to the front and the next block is appended to it.
            // The ranges can overlap, hence memmove. A line has to be shorter than the buffer,
            // since a full carry would leave no room for output. A last line without a line feed
            // would not be counted, but the sample ends with CR LF.
            carry = filled - start;
            std::memmove(buffer.data(), buffer.data() + start, carry * 2);
        }
        iconv_close(cd);
        benchmark::DoNotOptimize(count);
        benchmark::DoNotOptimize(units);
        state.counters["lines"] = static_cast<double>(count);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}

// The encoding is given twice: the narrow name selects the bytes through iconv, the wide one tells
// the stream reader how to decode them. Both must mean the same encoding.
void BM_Library_Utf8(benchmark::State& state) {
    library_Lines(state, "UTF-8", u"UTF-8");
}
void BM_Library_Windows1252(benchmark::State& state) {
    library_Lines(state, "WINDOWS-1252", u"WINDOWS-1252");
}
void BM_IconvMemchr_Utf8(benchmark::State& state) {
    iconv_MemchrLines(state, "UTF-8");
}
void BM_IconvMemchr_Windows1252(benchmark::State& state) {
    iconv_MemchrLines(state, "WINDOWS-1252");
}
void BM_IconvBlocks_Utf8(benchmark::State& state) {
    iconv_BlockLines(state, "UTF-8");
}
void BM_IconvBlocks_Windows1252(benchmark::State& state) {
    iconv_BlockLines(state, "WINDOWS-1252");
}

// Registration order is the order of the report, so the three ways stand next to each other for
// each encoding.
BENCHMARK(BM_Library_Utf8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IconvMemchr_Utf8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IconvBlocks_Utf8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Library_Windows1252)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IconvMemchr_Windows1252)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IconvBlocks_Windows1252)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
