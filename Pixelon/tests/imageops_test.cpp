// The image operations: each of the six types on a small asymmetric image, pixel by pixel, and the
// equalisation of a known histogram.
#include <gtest/gtest.h>

#include <vector>

#include "Pixelon/model/ImageObject.h"
#include "Pixelon/pixels/Rows.h"
#include "Pixelon/services/operations/ImageProcessor.h"
#include "platform/com/ComObject.h"

namespace {

using Pixels = std::vector<std::vector<DWORD>>;  // rows of pixels, top first

// Goes through the public interfaces: create_Bits allocates the pixels and get_Bits hands out the
// row table that set_Pixel writes into. The width comes from the first row, so the table needs at
// least one row and rows of equal length.
ComPtr<IImage> make_Image(const Pixels& pixels) {
    ComPtr<IImage> image;
    EXPECT_EQ(pixelon::create_ImageObject(image.GetAddressOf(), nullptr, true), S_OK);
    ComPtr<IImageBits> bits;
    EXPECT_EQ(image->QueryInterface(IID_PPV_ARGS(bits.GetAddressOf())), S_OK);
    EXPECT_EQ(bits->create_Bits(int(pixels[0].size()), int(pixels.size()), 0), S_OK);
    void* rows = nullptr;
    EXPECT_EQ(image->get_Bits(&rows), S_OK);
    for (std::size_t y = 0; y < pixels.size(); ++y)
        for (std::size_t x = 0; x < pixels[y].size(); ++x)
            pixelon::set_Pixel(static_cast<pixelon::Rows>(rows)[y], int(x), pixels[y][x]);
    return image;
}

// The counterpart of make_Image: it copies the pixels into plain vectors, so two images compare
// with a single EXPECT_EQ and a wrong size shows up as a mismatch as well.
Pixels pixels_Of(IImage* image) {
    int width = 0, height = 0;
    void* rows = nullptr;
    EXPECT_EQ(image->get_Size(&width, &height), S_OK);
    EXPECT_EQ(image->get_Bits(&rows), S_OK);
    Pixels pixels(static_cast<std::size_t>(height), std::vector<DWORD>(static_cast<std::size_t>(width)));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixels[std::size_t(y)][std::size_t(x)] =
                pixelon::pixel_At(static_cast<pixelon::Rows>(rows)[y], x);
    return pixels;
}

ComPtr<IImageProcessor> operation(int type) {
    ComPtr<IImageProcessor> processor;
    EXPECT_EQ(CreateFilters(processor.GetAddressOf(), type), S_OK);
    return processor;
}

// An operation that yields no image gives an empty table here, so the caller's comparison fails
// instead of a null pointer being followed. The image from make_Image is a temporary that lives
// until the whole statement ends, which keeps the raw pointer valid during apply.
Pixels applied(int type, const Pixels& source) {
    ComPtr<IImage> result;
    EXPECT_EQ(operation(type)->apply(result.GetAddressOf(), make_Image(source).Get()), S_OK);
    return result ? pixels_Of(result.Get()) : Pixels();
}

// Three wide, two high; every pixel differs in every byte.
const Pixels kSource = {{0x11121314, 0x21222324, 0x31323334}, {0x41424344, 0x51525354, 0x61626364}};

// The source is wider than high, so a quarter turn must also swap the sides. Clockwise, the pixel
// at row y, column x comes from source row 1 - x, column y: the top left of the result is source
// row 1, column 0, which is 0x41424344.
TEST(ImageOperations, EachTypeMovesWholePixels) {
    const struct {
        int type;
        Pixels expected;
    } cases[] = {
        {OPERATION_ROTATE_CLOCKWISE,
         {{0x41424344, 0x11121314}, {0x51525354, 0x21222324}, {0x61626364, 0x31323334}}},
        {OPERATION_ROTATE_COUNTERCLOCKWISE,
         {{0x31323334, 0x61626364}, {0x21222324, 0x51525354}, {0x11121314, 0x41424344}}},
        {OPERATION_ROTATE_HALF, {{0x61626364, 0x51525354, 0x41424344}, {0x31323334, 0x21222324, 0x11121314}}},
        {OPERATION_MIRROR_TOP_BOTTOM,
         {{0x41424344, 0x51525354, 0x61626364}, {0x11121314, 0x21222324, 0x31323334}}},
        {OPERATION_MIRROR_LEFT_RIGHT,
         {{0x31323334, 0x21222324, 0x11121314}, {0x61626364, 0x51525354, 0x41424344}}},
    };
    for (const auto& c : cases) {
        // The table is walked in one test, so the trace names the operation type whose comparison
        // failed.
        SCOPED_TRACE(c.type);
        EXPECT_EQ(applied(c.type, kSource), c.expected);
    }
}

// The first result, two wide and three high, is fed back as a source, so this also covers turning
// an image that is higher than wide.
TEST(ImageOperations, CounterClockwiseUndoesClockwise) {
    EXPECT_EQ(applied(OPERATION_ROTATE_COUNTERCLOCKWISE, applied(OPERATION_ROTATE_CLOCKWISE, kSource)),
              kSource);
}

TEST(ImageOperations, EqualisationSpreadsEachChannelByItsHistogram) {
    // Red 10, 20, 20, 30: the cumulative counts 1, 3, 4 give 0, 170 and 255; green the same values in
    // another order; blue holds one value and stays; alpha 0x80 three times and 0xFF once gives 0 and 255.
    const Pixels source = {{0x80051E0A, 0x80051414}, {0xFF050A14, 0x8005141E}};
    // The lowest nonzero count is taken off before scaling: 20 becomes (3 - 1) / (4 - 1) * 255 =
    // 170, or 0xAA. For blue that divisor would be 4 - 4 = 0, so its value 5 has to pass through
    // unchanged.
    const Pixels expected = {{0x0005FF00, 0x0005AAAA}, {0xFF0500AA, 0x0005AAFF}};
    EXPECT_EQ(applied(OPERATION_EQUALIZE, source), expected);
}

TEST(ImageOperations, FactoryAndApplyRefuseWhatTheyCannotDo) {
    ComPtr<IImageProcessor> processor;
    EXPECT_EQ(CreateFilters(nullptr, 0), E_INVALIDARG);
    for (int type : {6, -1}) {
        // A refused type must leave the pointer null, which the next round then passes in again.
        EXPECT_EQ(CreateFilters(processor.GetAddressOf(), type), E_FAIL);
        EXPECT_EQ(processor, nullptr);
    }
    auto rotate = operation(OPERATION_ROTATE_CLOCKWISE);
    ComPtr<IUnknown> other;
    EXPECT_EQ(rotate->QueryInterface(IID_IImage, reinterpret_cast<void**>(other.GetAddressOf())),
              E_NOINTERFACE);

    // An image without pixels gives no result rather than an empty one reported as made.
    ComPtr<IImage> empty, result;
    // An assertion that stops the test, because the lines below use the image.
    ASSERT_EQ(pixelon::create_ImageObject(empty.GetAddressOf(), nullptr, true), S_OK);
    // Only failure as such is required here; the exact code is left open, unlike for the null
    // arguments below.
    EXPECT_TRUE(FAILED(rotate->apply(result.GetAddressOf(), empty.Get())));
    EXPECT_EQ(result, nullptr);
    EXPECT_EQ(rotate->apply(result.GetAddressOf(), nullptr), E_INVALIDARG);
    // The source is a real image here, so the null result pointer is the only possible reason for
    // the refusal.
    EXPECT_EQ(rotate->apply(nullptr, make_Image(kSource).Get()), E_POINTER);
}

}  // namespace
