// The gzip streams: round trips, the exact bytes of an empty member, concatenated members, damaged data,
// header fields, the system's gzip on both sides and failing targets.
#include <gtest/gtest.h>

#include "platform/win/file.h"
#include "streams/tests/archive_tools.h"

namespace streams::test {
namespace {

// One member of data, written in pieces of `piece` bytes.
Bytes gzip_Of(std::string_view data, ULONG bufferSize = 0, std::size_t piece = SIZE_MAX) {
    auto target = memory_Stream();
    ComPtr<IResettableStream> gz;
    EXPECT_EQ(CreateGZIPOutputStream(&gz, nullptr, bufferSize), S_OK);
    EXPECT_EQ(gz->reset_Stream(target.Get()), S_OK);
    // With the default piece of SIZE_MAX the first turn takes the whole data and the step ends the
    // loop. Empty data makes no Write at all, so its member comes from reset and close alone.
    for (std::size_t at = 0; at < data.size(); at += piece) {
        ULONG n = static_cast<ULONG>(std::min(piece, data.size() - at)), written = 0;
        EXPECT_EQ(gz->Write(data.data() + at, n, &written), S_OK);
        EXPECT_EQ(written, n);
    }
    // The close writes the end of the deflate data and the trailer, so the target's bytes are
    // complete only after it.
    EXPECT_EQ(gz->close_Stream(), S_OK);
    return target->data_;
}

// Three sizes vary apart from each other: bufferSize goes to the gzip stream, chunk is what each
// Read asks of it, and readPiece is set on the source below it.
StreamBytes gunzip(const Bytes& data, ULONG bufferSize = 0, ULONG chunk = 4096,
                   ULONG readPiece = 0xFFFFFFFF) {
    auto source = memory_Stream(data);
    source->readPiece = readPiece;
    ComPtr<IResettableStream> gz;
    EXPECT_EQ(CreateGZIPInputStream(&gz, nullptr, bufferSize), S_OK);
    HRESULT hr = gz->reset_Stream(source.Get());
    EXPECT_EQ(hr, S_OK);
    // A refused reset comes back as the last code with no data, in the same form as a read that
    // failed.
    if (FAILED(hr)) return {{}, hr};
    return read_Stream(gz.Get(), chunk);
}

TEST(ArchiveGzip, RoundTripsThroughAnyBufferSize) {
    struct Case {
        std::string data;
        ULONG outBuffer, inBuffer, chunk, readPiece;
        std::size_t writePiece;
    };
    // The values follow the order of the fields, so the last one is writePiece. In the last case
    // 70000 bytes in pieces of 4096 make 17 full writes and one of 368.
    const Case cases[] = {
        {"", 0, 0, 4096, 0xFFFFFFFF, SIZE_MAX},
        {"x", 1, 1, 1, 1, 1},
        {text_Data(300000), 0, 0, 4096, 0xFFFFFFFF, SIZE_MAX},
        {text_Data(100000), 7, 5, 333, 3, 1000},
        {random_Data(70000), 64, 65536, 65536, 0xFFFFFFFF, 4096},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.data.size());
        Bytes packed = gzip_Of(c.data, c.outBuffer, c.writePiece);
        StreamBytes unpacked = gunzip(packed, c.inBuffer, c.chunk, c.readPiece);
        // S_FALSE marks a regular end of the data; a damaged member ends with E_FAIL instead.
        EXPECT_EQ(unpacked.last, S_FALSE);
        EXPECT_EQ(unpacked.data, c.data);
    }
}

TEST(ArchiveGzip, EmptyMemberIsHeaderEndBlockAndZeroTrailer) {
    // Ten header bytes, two of deflate data and eight of trailer. The empty block needs ten bits:
    // one for "final", two for the fixed codes and seven zeros for the end code, which gives 03
    // 00.
    const Bytes expected = {0x1F, 0x8B, 0x08, 0, 0, 0, 0, 0, 0, 0x0B, 0x03, 0x00, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(gzip_Of(""), expected);
}

TEST(ArchiveGzip, ResetFinishesOneMemberAndStartsTheNext) {
    auto target = memory_Stream();
    auto other = memory_Stream();
    ComPtr<IResettableStream> gz;
    ASSERT_EQ(CreateGZIPOutputStream(&gz, nullptr, 100), S_OK);
    ULONG n = 0;
    for (auto* stream : {target.Get(), target.Get(), other.Get()}) {
        // The second reset names the same target, so the second member is appended to the first.
        // The third reset finishes that member before it moves to the other target, which leaves
        // just the third member for close_Stream.
        ASSERT_EQ(gz->reset_Stream(stream), S_OK);
        ASSERT_EQ(gz->Write("member;", 7, &n), S_OK);
    }
    ASSERT_EQ(gz->close_Stream(), S_OK);
    // Members one after the other read as the concatenation of their data.
    EXPECT_EQ(gunzip(target->data_, 3).data, "member;member;");
    EXPECT_EQ(gunzip(other->data_).data, "member;");
    // Trailing bytes that are no member end the data.
    Bytes padded = other->data_;
    padded.insert(padded.end(), {0, 0, 0, 'x'});
    EXPECT_EQ(gunzip(padded).data, "member;");
}

TEST(ArchiveGzip, DamagedMemberDeliversWhatItCanThenFails) {
    const std::string data = text_Data(50000);
    const Bytes good = gzip_Of(data);
    struct Case {
        const char* what;
        Bytes bytes;
        bool wholeData;
    };
    auto flipped = [&](std::size_t at) {
        Bytes b = good;
        b[at] ^= 0x55;
        return b;
    };
    // The trailer is the last eight bytes, CRC first and length after it: size - 8 hits the CRC,
    // size - 2 the length, and a cut of 3 leaves five trailer bytes. Offset 12 is the third byte
    // of the deflate data, behind the ten-byte header.
    const Case cases[] = {
        {"crc", flipped(good.size() - 8), true},
        {"length", flipped(good.size() - 2), true},
        {"trailer cut", Bytes(good.begin(), good.end() - 3), true},
        {"deflate data cut", Bytes(good.begin(), good.begin() + good.size() / 2), false},
        {"deflate data damaged", flipped(12), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto source = memory_Stream(c.bytes);
        ComPtr<IResettableStream> gz;
        ASSERT_EQ(CreateGZIPInputStream(&gz, nullptr, 0), S_OK);
        ASSERT_EQ(gz->reset_Stream(source.Get()), S_OK);
        StreamBytes got = read_Stream(gz.Get(), 1000);
        EXPECT_EQ(got.last, E_FAIL);
        // Damage in the trailer can show only after the data has been unpacked, so the reader has
        // handed out all of it by then.
        if (c.wholeData) {
            EXPECT_EQ(got.data, data);
        }
        // What was delivered before the failure must be a true beginning of the data. A result
        // longer than the data fails here too, as compare also weighs the lengths.
        EXPECT_EQ(data.compare(0, got.data.size(), got.data), 0);
        // Starts at a value other than 0, so the check below proves that the failing Read sets the
        // count itself.
        ULONG n = 7;
        char byte;
        EXPECT_EQ(gz->Read(&byte, 1, &n), E_FAIL);  // and stays failed
        EXPECT_EQ(n, 0u);
    }
}

TEST(ArchiveGzip, OptionalHeaderFieldsAreSkipped) {
    const Bytes plain = gzip_Of("with every header field");
    Bytes header = {0x1F, 0x8B, 0x08, 0x02 | 0x04 | 0x08 | 0x10, 1, 2, 3, 4, 0, 3};
    // In the order the format fixes: the extra field with its length (3, low byte first), the name
    // and the comment, each ended by a zero, and two bytes for the header CRC.
    const Bytes fields = {3, 0, 'x', 'y', 'z', 'n', 'a', 'm', 'e', 0, 'c', 'o', 'm', 0, 0xAB, 0xCD};
    header.insert(header.end(), fields.begin(), fields.end());
    // Skips the ten-byte header of the plain member. Its trailer still fits, because CRC and
    // length cover the unpacked data and not the header.
    header.insert(header.end(), plain.begin() + 10, plain.end());
    EXPECT_EQ(gunzip(header).data, "with every header field");
}

TEST(ArchiveGzip, ResetRefusesDataThatIsNotGzip) {
    const Bytes good = gzip_Of("abc");
    const Bytes cases[] = {
        {},
        {0x1F},
        bytes_Of("plain text, not gzip"),
        {0x1F, 0x8B, 0x07, 0, 0, 0, 0, 0, 0, 3},               // not deflate
        {0x1F, 0x8B, 0x08, 0x20, 0, 0, 0, 0, 0, 3},            // reserved flag
        {0x1F, 0x8B, 0x08, 0x08, 0, 0, 0, 0, 0, 3, 'n', 'a'},  // cut inside the name
    };
    for (const auto& bytes : cases) {
        SCOPED_TRACE(bytes.size());
        auto source = memory_Stream(bytes);
        ComPtr<IResettableStream> gz;
        ASSERT_EQ(CreateGZIPInputStream(&gz, nullptr, 0), S_OK);
        // The header is read during the reset, so bad data is refused here and not at the first
        // Read.
        EXPECT_EQ(gz->reset_Stream(source.Get()), E_FAIL);
        char buffer[8];
        ULONG n = 0;
        EXPECT_EQ(gz->Read(buffer, sizeof buffer, &n), E_FAIL);
        // The same object reads a good source after a new reset.
        auto next = memory_Stream(good);
        ASSERT_EQ(gz->reset_Stream(next.Get()), S_OK);
        EXPECT_EQ(read_Stream(gz.Get()).data, "abc");
    }
}

TEST(ArchiveGzip, StreamsNeedResetAndAnswerTheirInterfaces) {
    // Both creators have the same signature, so one body tests the two directions.
    for (auto make : {&CreateGZIPInputStream, &CreateGZIPOutputStream}) {
        ComPtr<IResettableStream> gz;
        ASSERT_EQ(make(&gz, nullptr, 0), S_OK);
        char buffer[4] = {};
        ULONG n = 0;
        EXPECT_EQ(gz->Read(buffer, 4, &n), E_FAIL);   // the input's Read, or the output's empty proxy
        EXPECT_EQ(gz->Write(buffer, 4, &n), E_FAIL);  // the output's Write, or the input's empty proxy
        ComPtr<IStream> stream;
        EXPECT_EQ(gz->QueryInterface(IID_PPV_ARGS(&stream)), S_OK);
        ComPtr<IZipOutput> zip;
        EXPECT_EQ(gz->QueryInterface(IID_PPV_ARGS(&zip)), E_NOINTERFACE);
        EXPECT_FALSE(zip);
        // With no member started there is nothing to finish, and the close succeeds.
        EXPECT_EQ(gz->close_Stream(), S_OK);
    }
    EXPECT_EQ(CreateGZIPInputStream(nullptr, nullptr, 0), E_INVALIDARG);
}

TEST(ArchiveGzip, FailingTargetWriteIsReported) {
    const std::string data = random_Data(100000);
    // Measured with the same data and the same buffer size of 64 as below, so size - 4 falls in
    // the middle of the eight-byte trailer.
    const std::size_t size = gzip_Of(data, 64).size();
    struct Case {
        std::size_t failAt;
        HRESULT reset, write, close;
    };
    // A failure at 200 lies behind the header, so the reset succeeds and the Write meets it; the
    // close then reports it again. At 5 the ten-byte header itself fails, so Write has no member
    // to write to and close has none to finish.
    const Case cases[] = {
        {SIZE_MAX, S_OK, S_OK, S_OK},
        {size - 4, S_OK, S_OK, STG_E_WRITEFAULT},  // the trailer
        {200, S_OK, STG_E_WRITEFAULT, STG_E_WRITEFAULT},
        {5, STG_E_WRITEFAULT, E_FAIL, S_OK},  // not even the header: no member is started
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.failAt);
        auto target = memory_Stream();
        target->failWriteAt = c.failAt;
        ComPtr<IResettableStream> gz;
        ASSERT_EQ(CreateGZIPOutputStream(&gz, nullptr, 64), S_OK);
        EXPECT_EQ(gz->reset_Stream(target.Get()), c.reset);
        ULONG written = 0;
        EXPECT_EQ(gz->Write(data.data(), static_cast<ULONG>(data.size()), &written), c.write);
        // The count may equal the full size exactly when the Write succeeded.
        EXPECT_EQ(written == data.size(), c.write == S_OK);
        EXPECT_EQ(gz->close_Stream(), c.close);
    }
}

// The system's gzip reads what the output stream writes, and the input stream reads gzip's own files
// (with the original name in the header) from real family files.
TEST(ArchiveGzip, InteroperatesWithTheGzipTool) {
    win::CTempFolder folder;
    const std::string dir = to_Utf8(folder.get_Path());
    const std::string family = read_File(std::string(TAV_TESTDATA) + "/gedcom/royal92.ged");
    // read_File gives an empty string for a file it cannot open, which would let the comparisons
    // below pass on nothing.
    ASSERT_GT(family.size(), 100000u);

    // Ours to gzip.
    const std::string ours = dir + "/ours.ged.gz";
    {
        // The file stream lives in this block, so it is released before gzip opens the file.
        ComPtr<IStream> file;
        std::u16string path = text::from_Utf8(ours);
        ASSERT_EQ(CreateStreamOnFileW(&file, path.c_str(), GENERIC_WRITE), S_OK);
        ComPtr<IResettableStream> gz;
        ASSERT_EQ(CreateGZIPOutputStream(&gz, nullptr, 4096), S_OK);
        ASSERT_EQ(gz->reset_Stream(file.Get()), S_OK);
        ULONG n = 0;
        ASSERT_EQ(gz->Write(family.data(), static_cast<ULONG>(family.size()), &n), S_OK);
        ASSERT_EQ(gz->close_Stream(), S_OK);
    }
    EXPECT_EQ(run_Tool({"gzip", "-t", ours}), 0);
    EXPECT_EQ(run_Tool({"gzip", "-dc", ours}, dir + "/back.ged"), 0);
    EXPECT_EQ(read_File(dir + "/back.ged"), family);

    // gzip's to ours: two files compressed by gzip and joined read as both.
    write_File(dir + "/a.ged", family);
    write_File(dir + "/b.txt", "second member\n");
    // gzip replaces each file by one with .gz added to its name, which is what the next line
    // reads.
    ASSERT_EQ(run_Tool({"gzip", "-9", dir + "/a.ged", dir + "/b.txt"}), 0);
    const std::string joined = read_File(dir + "/a.ged.gz") + read_File(dir + "/b.txt.gz");
    StreamBytes read = gunzip(Bytes(joined.begin(), joined.end()), 1024, 999);
    EXPECT_EQ(read.last, S_FALSE);
    EXPECT_TRUE(read.data == family + "second member\n");
}

}  // namespace
}  // namespace streams::test
