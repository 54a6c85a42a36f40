// Readers and writers over image objects.
#include "Pixelon/model/CRgbImg.h"
#include "Pixelon/model/ImageObject.h"
#include "Pixelon/readers/ImageAdapters.h"
#include "Pixelon/tests/image_support.h"
#include "platform/com/ComPtr.h"

using namespace pixtest;

// Sends one picture through a writer bound to an image object, then through a reader bound to the
// same object, and expects the pixels back unchanged. The image is the link between the two, so
// its rows must be written before the reader is useful. A request for more rows than the image has
// left is shortened rather than refused.
TEST(PixelonImageStreams, WriterIntoAnImageAndReaderOverIt) {
    ComPtr<IImage> image;
    ASSERT_EQ(pixelon::create_ImageObject(image.GetAddressOf(), nullptr, true), S_OK);
    ComPtr<IImageWriter> writer;
    ASSERT_EQ(CreateImageWriterOnImage(writer.GetAddressOf()), S_OK);
    TestImage source(6, 4, pattern);
    ASSERT_EQ(writer->open(image.Get(), 6, 4), S_OK);
    ASSERT_EQ(writer->write_Rows(source.rows.get(), 3), S_OK);
    ASSERT_EQ(writer->write_Rows(source.rows.get() + 3, 5), S_OK);  // one is taken
    ASSERT_EQ(writer->close(), S_OK);
    void* rows = nullptr;
    ASSERT_EQ(image->get_Bits(&rows), S_OK);
    // The same size again reuses the rows; another size makes new ones.
    ASSERT_EQ(writer->open(image.Get(), 6, 4), S_OK);
    void* again = nullptr;
    image->get_Bits(&again);
    EXPECT_EQ(again, rows);
    ASSERT_EQ(writer->open(image.Get(), 3, 3), S_OK);
    int w = 0, h = 0;
    image->get_Size(&w, &h);
    // Both sides are folded into one number: 3 by 3 gives 3 * 10 + 3 = 33.
    EXPECT_EQ(w * 10 + h, 33);
    // The 3 by 3 open replaced the rows, so the picture has to be written afresh for the reader
    // below.
    ASSERT_EQ(writer->open(image.Get(), 6, 4), S_OK);
    ASSERT_EQ(writer->write_Rows(source.rows.get(), 4), S_OK);

    ComPtr<IImageReader> reader;
    ASSERT_EQ(CreateImageReaderOnImage(reader.GetAddressOf()), S_OK);
    ASSERT_EQ(reader->open(image.Get()), S_OK);
    TestImage back(6, 4);
    unsigned done = 0;
    ASSERT_EQ(reader->read_Rows(back.rows.get(), 10, &done), S_OK);
    EXPECT_EQ(done, 4u);
    EXPECT_TRUE(same_Bytes(rgb_Of(back), rgb_Of(source)));
    EXPECT_EQ(reader->read_Rows(back.rows.get(), 1, &done), S_OK);
    EXPECT_EQ(done, 0u);

    EXPECT_EQ(reader->open(nullptr), E_INVALIDARG);
}
