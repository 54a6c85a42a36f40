// JPEG: the file codec and the stream reader and writer, read back by us and by ImageMagick.
#include <gmock/gmock.h>

#include <cstdlib>

#include "Pixelon/base/PixelCeiling.h"
#include "Pixelon/readers/JpegStream.h"
#include "Pixelon/tests/image_support.h"
#include "platform/testing/MemoryStream.h"

using namespace pixtest;

namespace {

// Smooth colours survive JPEG within a small error.
DWORD smooth(int x, int y) {
    // Each coordinate fits its byte only up to 63, since 63 * 4 = 252; a wider or higher image
    // would carry into the next channel and make a sharp edge. The largest image here is 64 by 48.
    return DWORD(x * 4) | DWORD(y * 4) << 8 | DWORD(128) << 16 | 0xFF000000;
}

// Compares byte by byte, alpha included, and returns the worst single difference. The size is
// taken from the first image, so the second must be at least as large.
int largest_Difference(const TestImage& a, const TestImage& b) {
    int worst = 0;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width * 4; ++x)
            worst = std::max(worst, std::abs(int(a.rows.get()[y][x]) - int(b.rows.get()[y][x])));
    return worst;
}

// The order is open, rows, close, and the bytes are taken only after close, when the file must be
// complete.
std::vector<BYTE> jpeg_Bytes(const TestImage& image) {
    auto stream = tavtest::memory_Stream();
    auto writer = com::make_object<pixelon::CJpegStreamWriter>();
    EXPECT_EQ(writer->open(stream.Get(), image.width, image.height), S_OK);
    EXPECT_EQ(writer->write_Rows(image.rows.get(), unsigned(image.height)), S_OK);
    EXPECT_EQ(writer->close(), S_OK);
    return stream->data_;
}

}  // namespace

TEST(PixelonJpeg, CodecWritesColourAndGreyThatReadBack) {
    PIXTEST_NEED_TOOL("identify");
    tavtest::TempFolder folder;
    TestImage image(40, 30, smooth);
    CodecPtr writer = codec_For(folder.path("a.jpg"), false);
    ASSERT_TRUE(writer);
    ASSERT_TRUE(writer->write_Rgba(40, 30, image.rows.get()));
    // The codec is destroyed before another program reads the file, so nothing is still open or
    // unwritten.
    writer.reset();
    EXPECT_EQ(run("identify -format '%m %w %h %[colorspace] %Q' '" + folder.path("a.jpg") + "'"),
              "JPEG 40 30 sRGB 75");
    auto back = read_Rgba(folder.path("a.jpg"));
    ASSERT_TRUE(back);
    EXPECT_LE(largest_Difference(image, *back), 12);
    // JPEG stores no alpha, so the reader has to fill in an opaque value.
    EXPECT_EQ(back->at(3, 3) >> 24, 255u);

    // Only the first 16 bytes of each row are used: the writer is told PIXEL_UINT8, one byte a
    // pixel, although TestImage's rows have room for four.
    TestImage grey(16, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x)
            grey.rows.get()[y][x] = BYTE(x * 16);
    writer = codec_For(folder.path("g.jpg"), false);
    ASSERT_TRUE(writer->write_Typed(16, 8, pixelon::PIXEL_UINT8, grey.rows.get()));
    writer.reset();
    EXPECT_EQ(run("identify -format '%[colorspace]' '" + folder.path("g.jpg") + "'"), "Gray");
}

TEST(PixelonJpeg, GreyFilesReadAsGreyPixels) {
    PIXTEST_NEED_TOOL("convert");
    tavtest::TempFolder folder;
    const std::string path = folder.path("grey.jpg");
    ASSERT_TRUE(magick("rose: -colorspace Gray '" + path + "'"));
    auto image = read_Rgba(path);
    ASSERT_TRUE(image);
    // Samples every seventh column of one row. The built-in rose picture is 70 by 46, so row 20
    // exists.
    for (int x = 0; x < image->width; x += 7) {
        const DWORD p = image->at(x, 20);
        EXPECT_EQ(p & 0xFF, p >> 8 & 0xFF);
        EXPECT_EQ(p & 0xFF, p >> 16 & 0xFF);
    }
    // An exact match, unlike the tolerance used elsewhere: both sides decode the same file, so no
    // encoding loss lies between them.
    EXPECT_TRUE(same_Bytes(rgb_Of(*image), magick_Rgb(path)));
}

TEST(PixelonJpeg, StreamWriterAndReaderInChunksOfAnySize) {
    TestImage image(33, 21, smooth);
    const std::vector<BYTE> bytes = jpeg_Bytes(image);
    ASSERT_GT(bytes.size(), 100u);
    EXPECT_EQ(bytes[0], 0xFF);
    EXPECT_EQ(bytes[bytes.size() - 1], 0xD9);
    for (unsigned chunk : {1u, 5u, 64u}) {
        SCOPED_TRACE(chunk);
        auto stream = tavtest::memory_Stream(bytes);
        stream->readPiece = 7;
        auto reader = com::make_object<pixelon::CJpegStreamReader>();
        ASSERT_EQ(reader->open(stream.Get()), S_OK);
        int w = 0, h = 0;
        ASSERT_EQ(reader->get_Size(&w, &h), S_OK);
        // Checks both sides in one number: 33 * 100 + 21 = 3321.
        ASSERT_EQ(w * 100 + h, 3321);
        TestImage back(w, h);
        unsigned position = 0, done = 0;
        // A call may deliver fewer rows than asked, so the position moves by what was done. With
        // chunks of 5 the last call has one row left, and with 64 the reader must stop at row 21,
        // because the row table ends there.
        while (reader->read_Rows(back.rows.get() + position, chunk, &done) == S_OK && done)
            position += done;
        EXPECT_EQ(position, 21u);
        EXPECT_LE(largest_Difference(image, back), 12);
        // Reading past the end is a success with zero rows, not an error; the loop above relies on
        // it to stop.
        EXPECT_EQ(reader->read_Rows(back.rows.get(), 1, &done), S_OK);
        EXPECT_EQ(done, 0u);
    }
    // One pixel makes a whole file.
    TestImage one(1, 1, smooth);
    const std::vector<BYTE> tiny = jpeg_Bytes(one);
    // FF D9 is the end-of-image marker, so even the smallest picture must be closed properly.
    EXPECT_EQ(tiny[tiny.size() - 2], 0xFF);
}

TEST(PixelonJpeg, DamagedDataFailsTheCallInsteadOfEndingTheProcess) {
    tavtest::TempFolder folder;
    TestImage image(64, 48, smooth);
    const std::vector<BYTE> bytes = jpeg_Bytes(image);
    struct Case {
        const char* name;
        std::vector<BYTE> bytes;
    };
    std::vector<BYTE> badTable = bytes;
    // The first quantisation table's precision and index byte made impossible.
    for (std::size_t i = 0; i + 4 < badTable.size(); ++i)
        if (badTable[i] == 0xFF && badTable[i + 1] == 0xDB) {
            // FF DB starts a quantisation table, followed by two length bytes and then this one.
            // Its upper half is the precision, 0 or 1, and its lower half the index, 0 to 3; 0x3F
            // asks for precision 3 and index 15.
            badTable[i + 4] = 0x3F;
            break;
        }
    const Case cases[] = {
        {"truncated in the header", std::vector<BYTE>(bytes.begin(), bytes.begin() + 40)},
        {"truncated in the data", std::vector<BYTE>(bytes.begin(), bytes.begin() + bytes.size() / 2)},
        {"bad table", badTable},
        {"not a JPEG", std::vector<BYTE>(100, 0x42)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto stream = tavtest::memory_Stream(c.bytes);
        auto reader = com::make_object<pixelon::CJpegStreamReader>();
        HRESULT hr = reader->open(stream.Get());
        // Damage may show when the header is parsed or only when rows are decoded, so either call
        // may be the one that fails. The test accepts both but insists on E_FAIL.
        if (SUCCEEDED(hr)) {
            TestImage back(64, 48);
            unsigned done = 0;
            hr = reader->read_Rows(back.rows.get(), 48, &done);
        }
        EXPECT_EQ(hr, E_FAIL);

        const std::string path =
            folder.file(std::string(c.name) + ".jpg", std::string(c.bytes.begin(), c.bytes.end()));
        CodecPtr codec = codec_For(path, true);
        // The file codec gets the same bytes and has the same freedom: it may refuse to open, or
        // open and then fail the read.
        if (codec) {
            TestImage back(codec->get_Width(), codec->get_Height());
            EXPECT_FALSE(codec->read_Rgba(back.width, back.height, back.rows.get()));
        }
    }
    // A readable file above the pixel ceiling does not open.
    const std::uint64_t previous = SetPixelCeiling(64 * 4);
    auto stream = tavtest::memory_Stream(bytes);
    auto reader = com::make_object<pixelon::CJpegStreamReader>();
    // The ceiling is 64 * 4 = 256 pixels and the image has 64 * 48 = 3072, so intact data is
    // refused at open.
    EXPECT_EQ(reader->open(stream.Get()), E_FAIL);
    // The ceiling outlives the test, so the earlier value is put back before anything else runs.
    SetPixelCeiling(previous);
    // A stream that refuses writes fails the writer.
    auto full = tavtest::memory_Stream();
    full->failWriteAt = 600;
    auto writer = com::make_object<pixelon::CJpegStreamWriter>();
    HRESULT hr = writer->open(full.Get(), 64, 48);
    // The writer may hold data back, so the refused write can surface in any of the three calls;
    // the first failure is kept and ends the sequence.
    if (SUCCEEDED(hr)) hr = writer->write_Rows(image.rows.get(), 48);
    if (SUCCEEDED(hr)) hr = writer->close();
    EXPECT_EQ(hr, E_FAIL);
}
