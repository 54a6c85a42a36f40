// The row reader and writer of the formats the image model handles only as files: streams go through a
// temporary file, which is gone afterwards whether the load or save worked or not.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "Pixelon/formats/FormatFilterKinds.h"
#include "Pixelon/tests/image_support.h"
#include "platform/testing/MemoryStream.h"
#include "platform/testing/ScopedEnv.h"
#include "platform/testing/TempFolder.h"
#include "platform/text/text.h"

namespace {

using pixelon::FormatFilterKind;
using pixtest::pattern;
using pixtest::TestImage;
using CMemoryStreamPtr = ComPtr<tavtest::CMemoryStream>;

// Drives the filters of several file-only formats through memory streams and checks pixels, return
// codes and what stays behind in the temporary folder. The helpers at the top turn a format kind
// into a filter and the filter into a reader or writer; the fixture points TMPDIR at a folder that
// must be empty after an exchange. A reader does its work in open and then hands out rows, while a
// writer takes rows and does its work in close, so load errors show at open and save errors at
// close.
constexpr int kWidth = 7;
constexpr int kHeight = 5;

// Creates the filter for the kind and asks it for the wanted interface. EXPECT is used because the
// fatal ASSERT macros need a function that returns void. A filter that was not created gives an
// empty pointer.
template <class I>
ComPtr<I> face_Of(FormatFilterKind kind) {
    ComPtr<IImageFilter> filter;
    EXPECT_EQ(pixelon::create_FormatFilter(kind, filter.GetAddressOf()), S_OK);
    ComPtr<I> face;
    if (filter) filter->QueryInterface(com::iid_of<I>, reinterpret_cast<void**>(face.GetAddressOf()));
    return face;
}

ComPtr<IImageReader> reader_Of(FormatFilterKind kind) {
    ComPtr<IImageReader> reader;
    EXPECT_EQ(face_Of<IImportFilter>(kind)->create_Reader(reader.GetAddressOf()), S_OK);
    return reader;
}

ComPtr<IImageWriter> writer_Of(FormatFilterKind kind) {
    ComPtr<IImageWriter> writer;
    EXPECT_EQ(face_Of<IExportFilter>(kind)->create_Writer(IID_IImageWriter,
                                                          reinterpret_cast<void**>(writer.GetAddressOf())),
              S_OK);
    return writer;
}

// Temporary files go to a folder of the test's own, which must be empty when each exchange is over.
class TempFileIOTest : public ::testing::Test {
protected:
    // Declared before tempDir_, which takes its path: members are built in order of declaration
    // and destroyed in reverse, so the folder outlives the guard that points TMPDIR at it.
    tavtest::TempFolder temp_{"tav-tempfile-io"};
    // Inputs and results of the tests lie in a second folder, since a file of theirs in temp_
    // would count as a leftover.
    tavtest::TempFolder files_;
    tavtest::ScopedEnv tempDir_{"TMPDIR", temp_.path()};
};

struct FormatCase {
    FormatFilterKind kind;
    const char* extension;
};

const FormatCase kReadable[] = {
    {FormatFilterKind::Gif, "gif"},
    {FormatFilterKind::Bmp, "bmp"},
    {FormatFilterKind::Pcx, "pcx"},
};

TEST_F(TempFileIOTest, StreamsReadRowByRowGiveTheFilesPixels) {
    PIXTEST_NEED_TOOL("convert");
    const TestImage image(kWidth, kHeight, pattern);
    // A PPM needs only a short text header, here "P6 7 5 255", before its raw bytes: 7 * 5 * 3 =
    // 105 of them. It is the common source from which convert makes the three formats.
    const std::string source =
        files_.file("pattern.ppm", "P6 " + std::to_string(kWidth) + " " + std::to_string(kHeight) + " 255\n" +
                                       pixtest::rgb_Of(image));
    for (const FormatCase& c : kReadable) {
        SCOPED_TRACE(c.extension);
        const std::string path = files_.path(std::string("in.") + c.extension);
        ASSERT_TRUE(pixtest::magick("'" + source + "' '" + path + "'"));
        auto stream = tavtest::memory_Stream(tavtest::bytes_Of(tavtest::TempFolder::read_File(path)));
        stream->readPiece = 9;  // the copy into the file takes many reads
        ComPtr<IImageReader> reader = reader_Of(c.kind);
        ASSERT_EQ(reader->open(static_cast<IStream*>(stream.Get())), S_OK);
        EXPECT_TRUE(temp_.names().empty()) << "the temporary file is gone once the image is loaded";
        int width = 0, height = 0;
        ASSERT_EQ(reader->get_Size(&width, &height), S_OK);
        ASSERT_EQ(width, kWidth);
        ASSERT_EQ(height, kHeight);

        // Two rows at a time: 2, 2, 1, then nothing.
        TestImage read(kWidth, kHeight);
        // Starts at a value no call can deliver, so the zero below must have been written by
        // read_Rows.
        unsigned done = 99;
        EXPECT_EQ(reader->read_Rows(read.rows.get(), 0, &done), S_OK);
        EXPECT_EQ(done, 0u);
        // The target moves on by the rows delivered, so the requests start at rows 0, 2 and 4. The
        // last one asks for two rows, finds one, and must store no more than that, as the buffer
        // ends at row 5.
        for (unsigned row = 0; unsigned expected : {2u, 2u, 1u}) {
            ASSERT_EQ(reader->read_Rows(read.rows.get() + row, 2, &done), S_OK);
            ASSERT_EQ(done, expected);
            row += done;
        }
        // The end is told by S_FALSE, while a request for zero rows gave S_OK. S_FALSE is a
        // success code, so a loop that tests only FAILED would not stop here; it has to look at
        // the code itself or at done.
        EXPECT_EQ(reader->read_Rows(read.rows.get(), 2, &done), S_FALSE);
        EXPECT_EQ(done, 0u);
        EXPECT_TRUE(pixtest::same_Bytes(pixtest::rgb_Of(read), pixtest::magick_Rgb(path)));
    }
}

TEST_F(TempFileIOTest, WrittenStreamsHoldFilesTheCodecsReadBack) {
    PIXTEST_NEED_TOOL("identify");
    // With 35 pixels the picture has at most 35 colours, which fit the 256 entries of a GIF
    // palette, so an exact comparison is fair even for that format.
    const TestImage image(kWidth, kHeight, pattern);
    struct Case {
        FormatFilterKind kind;
        const char* extension;
        const char* identified;
    };
    const Case cases[] = {
        {FormatFilterKind::Gif, "gif", "GIF 7x5"},
        {FormatFilterKind::Bmp, "bmp", "BMP3 7x5"},
        {FormatFilterKind::Pcx, "pcx", "PCX 7x5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.extension);
        ComPtr<IImageWriter> writer = writer_Of(c.kind);
        auto stream = tavtest::memory_Stream();
        ASSERT_EQ(writer->open(static_cast<IStream*>(stream.Get()), kWidth, kHeight), S_OK);
        // Three rows, then three more of which only two fit.
        ASSERT_EQ(writer->write_Rows(image.rows.get(), 3), S_OK);
        // Rows 0 and 1 are rows 3 and 4 of the picture; row 2 is plain white and must be dropped
        // because the image is already full.
        const TestImage extra(kWidth, 3,
                              [&](int x, int y) { return y < 2 ? image.at(x, y + 3) : 0xFFFFFFFF; });
        ASSERT_EQ(writer->write_Rows(extra.rows.get(), 3), S_OK);
        EXPECT_TRUE(stream->data_.empty()) << "nothing is written before close";
        ASSERT_EQ(writer->close(), S_OK);
        EXPECT_TRUE(temp_.names().empty());

        const std::string path = files_.file(std::string("out.") + c.extension, stream->text());
        EXPECT_EQ(pixtest::run("identify -format '%m %wx%h' '" + path + "'"), c.identified);
        const auto back = pixtest::read_Rgba(path);
        ASSERT_NE(back, nullptr);
        EXPECT_TRUE(pixtest::same_Bytes(pixtest::rgb_Of(*back), pixtest::rgb_Of(image)));
        // A closed writer has nothing more to write.
        EXPECT_EQ(writer->close(), S_OK);
    }
}

TEST_F(TempFileIOTest, FailuresLeaveNoTemporaryFile) {
    const TestImage image(kWidth, kHeight, pattern);
    // A stream that is no image of the format, and one whose reading breaks off.
    for (const FormatCase& c : kReadable) {
        SCOPED_TRACE(c.extension);
        // This one can be read to its end and fails only as an image, whereas the next fails
        // during the copy itself. Both paths have to remove the temporary file.
        auto damaged = tavtest::memory_Stream("not an image at all");
        auto breaking = tavtest::memory_Stream(std::string(64, 'x'));
        breaking->failReadAt = 10;
        for (CMemoryStreamPtr stream : {damaged, breaking}) {
            ComPtr<IImageReader> reader = reader_Of(c.kind);
            EXPECT_TRUE(FAILED(reader->open(static_cast<IStream*>(stream.Get()))));
            EXPECT_TRUE(temp_.names().empty());
            int width = 0, height = 0;
            // After a failed open the size is an error, but reading rows merely reports the end.
            // The null row array does no harm because there is no row to store.
            EXPECT_EQ(reader->get_Size(&width, &height), E_FAIL);
            unsigned done = 9;
            EXPECT_EQ(reader->read_Rows(nullptr, 1, &done), S_FALSE);
            EXPECT_EQ(done, 0u);
        }
    }
    // A target that refuses every byte, and a format the bitmap cannot save.
    auto refusing = tavtest::memory_Stream();
    refusing->failWriteAt = 0;
    struct Case {
        FormatFilterKind kind;
        CMemoryStreamPtr target;
        HRESULT result;
    };
    const Case cases[] = {
        {FormatFilterKind::Bmp, refusing, STG_E_WRITEFAULT},
        {FormatFilterKind::Targa, tavtest::memory_Stream(), E_FAIL},
    };
    for (const Case& c : cases) {
        ComPtr<IImageWriter> writer = writer_Of(c.kind);
        // Open and write succeed in both cases; the fault comes out in close, whose result
        // therefore must not be ignored. The stream's own error is passed on, while a format that
        // cannot be saved gives E_FAIL.
        ASSERT_EQ(writer->open(static_cast<IStream*>(c.target.Get()), kWidth, kHeight), S_OK);
        ASSERT_EQ(writer->write_Rows(image.rows.get(), kHeight), S_OK);
        EXPECT_EQ(writer->close(), c.result);
        EXPECT_TRUE(c.target->data_.empty());
        EXPECT_TRUE(temp_.names().empty());
    }
    // Neither opens over something that is no stream.
    ComPtr<IUnknown> plain;
    // A filter serves as the wrong argument: it is a live COM object, so the refusal is about the
    // missing stream interface and not about a null pointer.
    ASSERT_EQ(pixelon::create_FormatFilter(FormatFilterKind::Gif,
                                           reinterpret_cast<IImageFilter**>(plain.GetAddressOf())),
              S_OK);
    EXPECT_EQ(reader_Of(FormatFilterKind::Gif)->open(plain.Get()), E_NOINTERFACE);
    EXPECT_EQ(writer_Of(FormatFilterKind::Gif)->open(plain.Get(), kWidth, kHeight), E_NOINTERFACE);
}

}  // namespace
