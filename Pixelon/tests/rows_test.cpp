// Resampling, pixel operations and row processing: the worked examples as one table, then the grouping of
// rows into blocks, the copy of a reader into a writer and the channel operations.
#include <gmock/gmock.h>

#include <cstring>

#include "Pixelon/pixels/PixelOps.h"
#include "Pixelon/readers/ImageIOFactory.h"
#include "Pixelon/readers/ProcessingWriter.h"
#include "Pixelon/readers/RowProcessors.h"
#include "Pixelon/tests/image_support.h"

using namespace pixtest;
using pixelon::pixel_At;

namespace {

// Every row written, as pixels, and the row counts of the write calls.
class CRecordingWriter final : public com::ComObject<IImageWriter> {
public:
    // The rows carry no width of their own, so write_Rows relies on the one stored here. Without
    // an earlier open it would count rows but record no pixels.
    HRESULT open(IUnknown*, int width, int height) override {
        width_ = width;
        height_ = height;
        return S_OK;
    }
    HRESULT close() override {
        ++closes_;
        return S_OK;
    }
    // The pixels are copied during the call, so the caller may reuse its row buffers before the
    // test looks at them.
    HRESULT write_Rows(BYTE** rows, unsigned count) override {
        writes_.push_back(count);
        for (unsigned r = 0; r < count; ++r)
            for (int x = 0; x < width_; ++x)
                pixels_.push_back(pixel_At(rows[r], x));
        return S_OK;
    }
    int width_ = 0, height_ = 0, closes_ = 0;
    std::vector<unsigned> writes_;
    std::vector<DWORD> pixels_;
};

// The rows of a test image; it runs dry after `available` rows.
class CImageSource final : public com::ComObject<IImageReader> {
public:
    // available must not exceed the image's height, because read_Rows copies straight from the
    // image's rows up to that number.
    CImageSource(const TestImage& image, int available) : image_(image), available_(available) {}
    HRESULT open(IUnknown*) override { return S_OK; }
    HRESULT close() override { return S_OK; }
    HRESULT get_Size(int* width, int* height) override {
        *width = image_.width;
        *height = image_.height;
        return S_OK;
    }
    HRESULT read_Rows(BYTE** rows, unsigned count, unsigned* done) override {
        // The requested count is recorded, not the delivered one, so the test sees how the caller
        // sizes its chunks.
        reads_.push_back(count);
        *done = std::min(count, unsigned(available_ - next_));
        for (unsigned r = 0; r < *done; ++r, ++next_)
            std::memcpy(rows[r], image_.rows.get()[next_], 4 * std::size_t(image_.width));
        // A short read still succeeds; S_FALSE comes only when no row is left. With 20 rows
        // available, requests for 16 deliver 16, then 4, then 0.
        return *done ? S_OK : S_FALSE;
    }
    // Held by reference, so the image must outlive the reader.
    const TestImage& image_;
    int available_;
    int next_ = 0;
    std::vector<unsigned> reads_;
};

enum Operation { THUMBNAIL, HALF_SIZE_WRITER, HALF_SIZE_READER, INVERTING_WRITER };

ComPtr<IImageIOFactory> factory() {
    ComPtr<IImageIOFactory> f;
    EXPECT_EQ(pixelon::create_ImageIOFactory(f.GetAddressOf()), S_OK);
    return f;
}

// Runs the operation over the source; the pixels it gives, row by row.
std::vector<DWORD> apply(Operation operation, const TestImage& source, int width, int height) {
    // The thumbnail is a plain function on row arrays and needs neither a sink nor the factory.
    if (operation == THUMBNAIL) {
        TestImage out(width, height);
        EXPECT_TRUE(
            IplThumbnail(out.rows.get(), width, height, source.rows.get(), source.width, source.height));
        std::vector<DWORD> pixels;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                pixels.push_back(out.at(x, y));
        return pixels;
    }
    auto sink = com::make_object<CRecordingWriter>();
    ComPtr<IImageWriter> writer;
    if (operation == HALF_SIZE_READER) {
        auto input = com::make_object<CImageSource>(source, source.height);
        ComPtr<IImageReader> reader;
        EXPECT_EQ(factory()->create_HalfSizeReader(reader.GetAddressOf(), input.Get()), S_OK);
        EXPECT_EQ(reader->open(input.Get()), S_OK);
        // The test opens the sink itself here, with the expected halved size. Surplus rows from
        // the reader would lengthen the pixel list and fail the comparison.
        sink->open(nullptr, width, height);
        EXPECT_EQ(factory()->copy_Rows(sink.Get(), reader.Get(), 16), S_OK);
        reader->close();
        return sink->pixels_;
    }
    if (operation == HALF_SIZE_WRITER)
        EXPECT_EQ(factory()->create_HalfSizeWriter(writer.GetAddressOf(), sink.Get()), S_OK);
    else
        EXPECT_EQ(factory()->create_InvertingWriter(writer.GetAddressOf(), sink.Get()), S_OK);
    // The wrapping writer is opened with the source's size and must open the sink with the size of
    // its own output.
    EXPECT_EQ(writer->open(sink.Get(), source.width, source.height), S_OK);
    // Packs both sizes into one number, so 3 x 2 is compared as 3002.
    EXPECT_EQ(sink->width_ * 1000 + sink->height_, width * 1000 + height);
    EXPECT_EQ(writer->write_Rows(source.rows.get(), unsigned(source.height)), S_OK);
    EXPECT_EQ(writer->close(), S_OK);
    // The sink is not closed here directly, so the one close counted must have come through the
    // wrapping writer.
    EXPECT_EQ(sink->closes_, 1);
    return sink->pixels_;
}

// Every byte of the pixel, alpha included, at the level v.
DWORD uniform_Pixel(int v) {
    // The product repeats the byte four times: 25 is 0x19 and gives 0x19191919. v must stay within
    // 0..255, or it would carry into the next byte.
    return DWORD(v) * 0x01010101;
}

}  // namespace

TEST(PixelonRows, WorkedExamples) {
    struct Case {
        const char* name;
        Operation operation;
        int srcWidth, srcHeight;
        std::function<DWORD(int, int)> source;
        int width, height;
        std::vector<DWORD> expected;
    };
    // On a linear ramp the mean of a window is the value at its centre. Columns 1 to 3 with rows 0
    // and 1 have their centre at (2, 0.5) and give 20 + 20 = 40; columns 1 to 3 with rows 1 to 3
    // give 20 + 80 = 100.
    const auto ramp = [](int x, int y) { return uniform_Pixel(10 * x + 40 * y); };
    // The column is captured by value, because the returned function is used after this call has
    // ended.
    const auto line = [](int column) {
        return [column](int x, int) { return uniform_Pixel(x == column ? 160 : 0); };
    };
    // Enlarging two pixels to four steps by a quarter, so 0 and 200 give 0, 50, 100 and 150, and
    // 200 itself is not reached. Halving rounds odd sizes up, 5 x 3 to 3 x 2. Its expected lines
    // fit weights of 1, 2, 1 around the even columns: a line of 160 on column 2 gives 160 * 2 / 4
    // = 80 in one output column, while on column 3 it is shared by two neighbours at 160 / 4 = 40
    // each. Inverting takes each colour byte from 255, so 0x30 becomes 0xCF.
    const Case cases[] = {
        // Windows of 2 × 2, 3 × 2, 2 × 3 and 3 × 3 pixels, sharing their borders.
        {"shrinking 4 x 4 averages windows",
         THUMBNAIL,
         4,
         4,
         ramp,
         2,
         2,
         {uniform_Pixel(25), uniform_Pixel(40), uniform_Pixel(85), uniform_Pixel(100)}},
        {"enlarging white stays white", THUMBNAIL, 2, 2, [](int, int) { return uniform_Pixel(255); }, 4, 4,
         std::vector<DWORD>(16, uniform_Pixel(255))},
        {"enlarging interpolates",
         THUMBNAIL,
         2,
         1,
         [](int x, int) { return uniform_Pixel(200 * x); },
         4,
         2,
         {uniform_Pixel(0), uniform_Pixel(50), uniform_Pixel(100), uniform_Pixel(150), uniform_Pixel(0),
          uniform_Pixel(50), uniform_Pixel(100), uniform_Pixel(150)}},
        {"one pixel is its own neighbour", THUMBNAIL, 1, 1, [](int, int) { return 0x80402010u; }, 3, 2,
         std::vector<DWORD>(6, 0x80402010u)},
        {"half of one pixel is the pixel",
         HALF_SIZE_WRITER,
         1,
         1,
         [](int, int) { return 0x01020304u; },
         1,
         1,
         {0x01020304u}},
        {"half of a uniform 5 x 3", HALF_SIZE_WRITER, 5, 3, [](int, int) { return uniform_Pixel(77); }, 3, 2,
         std::vector<DWORD>(6, uniform_Pixel(77))},
        {"a line on an even column",
         HALF_SIZE_WRITER,
         6,
         4,
         line(2),
         3,
         2,
         {0, uniform_Pixel(80), 0, 0, uniform_Pixel(80), 0}},
        {"a line on an odd column",
         HALF_SIZE_READER,
         6,
         4,
         line(3),
         3,
         2,
         {0, uniform_Pixel(40), uniform_Pixel(40), 0, uniform_Pixel(40), uniform_Pixel(40)}},
        {"inverting keeps the fourth byte",
         INVERTING_WRITER,
         1,
         1,
         [](int, int) { return 0x00302010u; },
         1,
         1,
         {0x00CFDFEFu}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestImage source(c.srcWidth, c.srcHeight, c.source);
        EXPECT_THAT(apply(c.operation, source, c.width, c.height), testing::ElementsAreArray(c.expected));
    }
}

namespace {

// Records the input rows of every step.
class CRecordingProcessor final : public pixelon::CIdentityProcessor {
public:
    // Reports success with no output rows, so the steps can be watched without any pixels being
    // made.
    HRESULT process(BYTE** outRows, unsigned* outCount, BYTE** inRows, unsigned inCount) override {
        steps_.push_back({inRows[0], inCount});
        *outCount = 0;
        return S_OK;
    }
    // The 2 sets the rows taken per step, which is why ten rows must arrive as five steps.
    HRESULT get_Layout(pixelon::RowLayout* out, int width, int height) override {
        *out = {width, height, 2, 1};
        return S_OK;
    }
    // The row addresses serve only for comparison with the image's own rows.
    std::vector<std::pair<BYTE*, unsigned>> steps_;
};

}  // namespace

TEST(PixelonRows, WritersPassWholeBlocksUncopied) {
    TestImage image(3, 10, pattern);
    for (bool oneByOne : {true, false}) {
        SCOPED_TRACE(oneByOne);
        auto processor = com::make_object<CRecordingProcessor>();
        auto sink = com::make_object<CRecordingWriter>();
        auto writer = com::make_object<pixelon::CProcessingWriter>(sink.Get(), processor.Get());
        ASSERT_EQ(writer->open(sink.Get(), 3, 10), S_OK);
        // Either ten calls of one row or a single call with all ten.
        for (int r = 0; r < 10; r += oneByOne ? 1 : 10)
            ASSERT_EQ(writer->write_Rows(image.rows.get() + r, oneByOne ? 1 : 10), S_OK);
        // Asserted, because the loop below indexes the five steps.
        ASSERT_EQ(processor->steps_.size(), 5u);
        for (int s = 0; s < 5; ++s) {
            EXPECT_EQ(processor->steps_[s].second, 2u);
            // A complete block must arrive as the caller's own rows. Single rows have to be
            // gathered first, so the address then differs from the image's.
            EXPECT_EQ(processor->steps_[s].first == image.rows.get()[2 * s], !oneByOne);
        }
        EXPECT_EQ(writer->close(), S_OK);
        // A second close succeeds too but must not reach the sink again.
        EXPECT_EQ(writer->close(), S_OK);
        EXPECT_EQ(sink->closes_, 1);
    }
    auto writer = com::make_object<pixelon::CProcessingWriter>(nullptr, nullptr);
    EXPECT_EQ(writer->open(nullptr, 3, 10), E_INVALIDARG);
    // The failed open leaves the writer unopened, so writing is refused even with valid rows.
    EXPECT_EQ(writer->write_Rows(image.rows.get(), 1), E_FAIL);
}

TEST(PixelonRows, CopyReadsInChunksAndFailsWhenTheReaderRunsDry) {
    TestImage image(2, 40, pattern);
    struct Case {
        int available;
        HRESULT result;
        std::vector<unsigned> reads;
    };
    // Forty rows are read as 16, 16 and a last chunk cut to the 8 remaining. With 20 available,
    // the second read yields 4 rows, the third asks for 16 of the 20 still missing and gets none,
    // and the copy fails.
    const Case cases[] = {
        {40, S_OK, {16, 16, 8}},
        {20, E_FAIL, {16, 16, 16}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.available);
        auto reader = com::make_object<CImageSource>(image, c.available);
        auto sink = com::make_object<CRecordingWriter>();
        sink->open(nullptr, 2, 40);
        EXPECT_EQ(pixelon::copy_Rows(sink.Get(), reader.Get(), 16), c.result);
        EXPECT_EQ(reader->reads_, c.reads);
        // Rows read before the reader ran dry have still been written: 20 rows of 2 pixels make
        // 40.
        EXPECT_EQ(sink->pixels_.size(), std::size_t(2 * c.available));
    }
    EXPECT_EQ(pixelon::copy_Rows(nullptr, nullptr, 16), E_INVALIDARG);
}

TEST(PixelonRows, ChannelOperationsKeepTheFourthByte) {
    // Red runs 10..110, green is flat, blue carries a spike; the fourth byte is 7 throughout.
    TestImage image(11, 5, [](int x, int y) {
        return DWORD(10 + 10 * x) | 50u << 8 | DWORD(x == 5 && y == 2 ? 250 : 0) << 16 | 7u << 24;
    });
    ASSERT_TRUE(pixelon::stretch_Channels(image.rows.get(), 11, 5));
    // Red 10 becomes 0 and, at the other end, 110 becomes 255. Green has no spread to stretch and
    // keeps its 50.
    EXPECT_EQ(image.at(0, 0), 0x07000000u | 50u << 8);
    EXPECT_EQ(image.at(10, 0), 0x07000000u | 50u << 8 | 255u);
    // The shift leaves the fourth byte above blue: 7, and the spike raised from 250 to 255.
    EXPECT_EQ(image.at(5, 2) >> 16, 0x07FFu);

    auto spike = [&](float alpha) {
        // Each call smooths a fresh copy of the stretched image, so the alphas are compared from
        // the same start.
        TestImage copy(11, 5, [&](int x, int y) { return image.at(x, y); });
        EXPECT_TRUE(pixelon::smooth_Gaussian(copy.rows.get(), 11, 5, alpha));
        EXPECT_EQ(copy.at(3, 3) >> 24, 7u);
        return int(copy.at(5, 2) >> 16 & 255);
    };
    EXPECT_EQ(spike(0), 255);             // alpha 0 leaves the image
    EXPECT_LT(spike(0.5f), spike(2.0f));  // a larger alpha smooths less
    EXPECT_LT(spike(2.0f), 255);
    TestImage dot(1, 1, [](int, int) { return 0xFF123456u; });
    // A single pixel has no neighbours to blend with and must come out unchanged.
    EXPECT_TRUE(pixelon::smooth_Gaussian(dot.rows.get(), 1, 1, 1.0f));
    EXPECT_EQ(dot.at(0, 0), 0xFF123456u);
    EXPECT_FALSE(pixelon::invert_Pixels(nullptr, 1, 1));
}
