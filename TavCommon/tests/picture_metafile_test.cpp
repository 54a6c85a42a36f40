// Metafile pictures and the picture factories: the metafile picture, drawing through GDI+, GDI+ image
// pictures and pictures made from files, with rendered images compared to references.
#include <gtest/gtest.h>

#include <fstream>

#include "TavCommon/pictures/CTavEmfPicture.h"
#include "TavCommon/pictures/CTavPictureAdaptor.h"
#include "TavCommon/pictures/PictureFactories.h"
#include "TavCommon/tests/image_support.h"
#include "TavCommon/tests/picture_support.h"
#include "platform/win/file.h"
#include "platform/win/path.h"

namespace {

using tavtest::CFakePicture;

// The picture functions take UTF-16 paths, while the test helper gives a filesystem path, so the
// text goes through UTF-8.
std::u16string testdata_Path(const char* name) {
    return text::from_Utf8(tavtest::testdata(name).string());
}

using tavtest::size_Of;

// If get_Type fails, the check is recorded and 0 is returned, which is PICTYPE_NONE and not
// PICTYPE_UNINITIALIZED. It can't be used on a picture made from a GDI+ image, whose get_Type
// answers E_NOTIMPL.
SHORT type_Of(IPicture* p) {
    SHORT type = 0;
    EXPECT_EQ(p->get_Type(&type), S_OK);
    return type;
}

// The size of a metafile's bounds (inclusive, so one less than the pixels they cover).
SIZE bounds_Of(HENHMETAFILE emf) {
    ENHMETAHEADER header{};
    EXPECT_TRUE(GetEnhMetaFileHeader(emf, sizeof header, &header));
    return {header.rclBounds.right - header.rclBounds.left, header.rclBounds.bottom - header.rclBounds.top};
}

// A new ImageDc is white, so the tests read a white pixel as one that nothing was drawn on. This
// works only with content that paints no white itself.
bool is_White(COLORREF c) {
    return c == RGB(255, 255, 255);
}

// A 2 x 2 24-bit bitmap file: red, green / blue, white from the top.
std::u16string write_BitmapFile() {
    // The caller deletes the file when done with it.
    const std::u16string path = win::create_TempFile(u"picture", u".bmp");
    // A row is 2 pixels of 3 bytes, 6 in all, padded to 8 because bitmap rows end on a multiple of
    // 4. Two rows make 16, and 14 + 40 + 16 gives the file size of 70. Anyone changing the pixels
    // must keep these sizes in step.
    const unsigned char bytes[] = {
        'B', 'M', 70,  0,   0,   0,   0, 0, 0, 0, 54, 0, 0, 0,                                  // file header
        40,  0,   0,   0,   2,   0,   0, 0, 2, 0, 0,  0, 1, 0, 24, 0, 0, 0, 0, 0, 16, 0, 0, 0,  // info header
        0,   0,   0,   0,   0,   0,   0, 0, 0, 0, 0,  0, 0, 0, 0,  0,                           //
        255, 0,   0,   255, 255, 255, 0, 0,  // bottom row: blue, white (padded to 8 bytes)
        0,   0,   255, 0,   255, 0,   0, 0,  // top row: red, green
    };
    // The stream is a temporary, so it is flushed and closed at the end of this statement and the
    // file is complete when its path is returned.
    std::ofstream(text::to_Utf8(path), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes), sizeof bytes);
    return path;
}

// The picture of a metafile file.
ComPtr<IPicture> load_Metafile(const std::u16string& path) {
    ComPtr<IPicture> picture;
    EXPECT_EQ(CreatePicture(&picture), S_OK);
    // The same object seen through another interface: loading through it fills the picture that is
    // returned, and the returned pointer keeps the object alive.
    ComPtr<IPersistFile> file;
    EXPECT_EQ(picture.As(&file), S_OK);
    EXPECT_EQ(file->Load(path.c_str(), 0x80000000u), S_OK);
    return picture;
}

TEST(PictureEmf, EmptyUntilLoadedThenAMetafilePicture) {
    ComPtr<IPicture> picture;
    ASSERT_EQ(CreatePicture(&picture), S_OK);
    EXPECT_EQ(type_Of(picture.Get()), PICTYPE_UNINITIALIZED);
    tavtest::ImageDc img(10, 10);
    // A metafile picture with nothing loaded refuses to draw, unlike an empty leaf, which answers
    // S_OK.
    EXPECT_EQ(picture->Render(img.dc, 0, 0, 10, 10, 0, 0, 0, 0, nullptr), E_FAIL);
    ComPtr<IPersistFile> file;
    ASSERT_EQ(picture.As(&file), S_OK);
    CLSID clsid{};
    EXPECT_EQ(file->GetClassID(&clsid), S_OK);
    EXPECT_EQ(clsid, com::make_guid("759D7EEF-8277-436E-8505-65D5C6A8FB29"));
    // S_FALSE counts as success for SUCCEEDED, so the exact value is compared. It means that there
    // are no unsaved changes.
    EXPECT_EQ(file->IsDirty(), S_FALSE);
    EXPECT_EQ(file->Save(nullptr, FALSE), E_NOTIMPL);
    // A failed load leaves the picture empty but usable: the next load, on the same object,
    // succeeds.
    EXPECT_EQ(file->Load(testdata_Path("emf/no-such-file.emf").c_str(), 0), STG_E_FILENOTFOUND);
    EXPECT_EQ(type_Of(picture.Get()), PICTYPE_UNINITIALIZED);
    ASSERT_EQ(file->Load(testdata_Path("emf/test-001.emf").c_str(), 0), S_OK);
    EXPECT_EQ(type_Of(picture.Get()), PICTYPE_ENHMETAFILE);
    OLE_HANDLE handle = 0;
    ASSERT_EQ(picture->get_Handle(&handle), S_OK);
    ENHMETAHEADER header{};
    // The handle still belongs to the picture. It may be read here but must not be deleted.
    ASSERT_TRUE(GetEnhMetaFileHeader(reinterpret_cast<HENHMETAFILE>(handle), sizeof header, &header));
    // The size is that of the bounds, in the reference device's units.
    EXPECT_EQ(size_Of(picture.Get()).cx, header.rclBounds.right - header.rclBounds.left);
    EXPECT_EQ(size_Of(picture.Get()).cy, header.rclBounds.bottom - header.rclBounds.top);
    DWORD attributes = 0;
    EXPECT_EQ(picture->get_Attributes(&attributes), S_OK);
    EXPECT_EQ(attributes, PICTURE_SCALABLE | PICTURE_TRANSPARENT);
}

TEST(PictureEmf, MadeOnAHandleOwnedOrNot) {
    // A null handle is only logged: the picture is still made, without a metafile.
    ComPtr<IPicture> empty;
    ASSERT_EQ(CreateEmfPicture(&empty, nullptr, TRUE), S_OK);
    EXPECT_EQ(type_Of(empty.Get()), PICTYPE_UNINITIALIZED);
    // A handle that is not owned stays with the caller.
    HENHMETAFILE emf = tavtest::record_FilledMetafile(100, 60, RGB(0, 160, 0));
    {
        // The inner block releases the picture before the handle is looked at again; without it
        // the picture would still be alive and the check would prove nothing.
        ComPtr<IPicture> picture;
        ASSERT_EQ(CreateEmfPicture(&picture, emf, FALSE), S_OK);
        EXPECT_EQ(type_Of(picture.Get()), PICTYPE_ENHMETAFILE);
        EXPECT_EQ(size_Of(picture.Get()).cx, bounds_Of(emf).cx);
    }
    // GetObjectType answers the kind of a live handle and 0 for one that no longer names an
    // object, so it tells whether the metafile was deleted.
    EXPECT_EQ(GetObjectType(emf), OBJ_ENHMETAFILE);
    // An owned one goes with the picture.
    {
        ComPtr<IPicture> picture;
        // The same handle is now given away, so it must not be deleted by the test or used for
        // drawing after this block.
        ASSERT_EQ(CreateEmfPicture(&picture, emf, TRUE), S_OK);
    }
    EXPECT_EQ(GetObjectType(emf), 0u);
}

TEST(PictureEmf, DrawsIntoTheRectangleItIsGiven) {
    HENHMETAFILE emf = tavtest::record_FilledMetafile(100, 60, RGB(0, 160, 0));
    ComPtr<IPicture> picture;
    ASSERT_EQ(CreateEmfPicture(&picture, emf, TRUE), S_OK);
    const SIZE s = size_Of(picture.Get());
    tavtest::ImageDc img(100, 60);
    // The source rectangle starts at s.cy with a negative height because IPicture measures y
    // upwards: the top edge of the picture is at its full height. The target covers x 10 to 89 and
    // y 10 to 49, so (8, 30) lies left of it and (50, 52) below.
    ASSERT_EQ(picture->Render(img.dc, 10, 10, 80, 40, 0, s.cy, s.cx, -s.cy, nullptr), S_OK);
    EXPECT_EQ(img.pixel(50, 30), RGB(0, 160, 0));
    EXPECT_TRUE(is_White(img.pixel(8, 30)));
    EXPECT_TRUE(is_White(img.pixel(50, 52)));
}

TEST(PictureFactory, PictureFromFileIsABitmapOrAMetafilePicture) {
    const std::u16string bmp = write_BitmapFile();
    ComPtr<IPicture> bitmap;
    ASSERT_EQ(CreatePictureFromFile(&bitmap, bmp.c_str()), S_OK);
    EXPECT_EQ(type_Of(bitmap.Get()), PICTYPE_BITMAP);
    // 2 pixels * 2540 / 96 = 52.9, rounded to 53.
    EXPECT_EQ(size_Of(bitmap.Get()).cx, 53);  // 2 pixels at 96 dpi in 1/100 mm
    tavtest::ImageDc img(20, 20);
    ASSERT_EQ(bitmap->Render(img.dc, 0, 0, 20, 20, 0, 53, 53, -53, nullptr), S_OK);
    // Each source pixel is stretched to about 10 x 10. The points lie well inside the red and
    // white quarters, away from the middle where scaling could blend colours. A picture drawn
    // upside down would give blue at (2, 2).
    EXPECT_EQ(img.pixel(2, 2), RGB(255, 0, 0));
    EXPECT_EQ(img.pixel(17, 17), RGB(255, 255, 255));
    DeleteFileW(bmp.c_str());

    ComPtr<IPicture> metafile;
    ASSERT_EQ(CreatePictureFromFile(&metafile, testdata_Path("emf/test-001.emf").c_str()), S_OK);
    EXPECT_EQ(type_Of(metafile.Get()), PICTYPE_ENHMETAFILE);
    ComPtr<IPersistFile> file;
    EXPECT_EQ(metafile.As(&file), S_OK);

    ComPtr<IPicture> none;
    EXPECT_EQ(CreatePictureFromFile(&none, testdata_Path("emf/no-such-file.emf").c_str()),
              STG_E_FILENOTFOUND);
    // A failed call must leave no half-made picture in the caller's pointer.
    EXPECT_EQ(none, nullptr);
}

TEST(PictureGdiPlus, FullDrawCoversExactlyTheDestination) {
    HENHMETAFILE emf = tavtest::record_FilledMetafile(100, 60, RGB(0, 160, 0));
    // Read while the test still holds the handle, before the content picture takes it over.
    const SIZE bounds = bounds_Of(emf);
    ComPtr<IPicture> content;
    ASSERT_EQ(CreateEmfPicture(&content, emf, TRUE), S_OK);
    ComPtr<IResettablePicture> picture;
    // With no next picture given, the adaptor has a chain of its own, and the content is set
    // afterwards through reset_Picture.
    ASSERT_EQ(CreateGdiPlusPicture(&picture, nullptr), S_OK);
    ASSERT_EQ(picture->reset_Picture(content.Get()), S_OK);
    const SIZE s = size_Of(picture.Get());
    EXPECT_EQ(s.cx, bounds.cx);
    EXPECT_EQ(s.cy, bounds.cy);
    tavtest::ImageDc img(100, 60);
    ASSERT_EQ(picture->Render(img.dc, 10, 10, 80, 40, 0, s.cy, s.cx, -s.cy, nullptr), S_OK);
    // Every pixel inside is drawn (green or the black frame), every pixel outside is left alone.
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 100; ++x) {
            const bool inside = x >= 10 && x < 90 && y >= 10 && y < 50;
            // The comparison works both ways: an edge row or column left white fails, and so does
            // one drawn beyond the rectangle. The position is printed because thousands of pixels
            // pass through this check.
            EXPECT_EQ(is_White(img.pixel(x, y)), !inside) << x << ", " << y;
        }
}

TEST(PictureGdiPlus, KeepsItsMetafileWhenTheContentBecomesABitmap) {
    ComPtr<IResettablePicture> picture;
    ASSERT_EQ(CreateGdiPlusPicture(&picture, nullptr), S_OK);
    HENHMETAFILE emf = tavtest::record_FilledMetafile(100, 60, RGB(0, 160, 0));
    // The size is taken now because the content picture made below owns the handle and is released
    // before the comparison.
    const SIZE s = bounds_Of(emf);
    {
        ComPtr<IPicture> content;
        ASSERT_EQ(CreateEmfPicture(&content, emf, TRUE), S_OK);
        // After this block the test holds no reference to the content, so only the chain can keep
        // the metafile alive.
        ASSERT_EQ(picture->reset_Picture(content.Get()), S_OK);
    }
    auto bitmap = com::make_object<CFakePicture>(5, 5, PICTYPE_BITMAP);
    ASSERT_EQ(picture->reset_Picture(bitmap.Get()), S_OK);
    // The size must be that of the metafile and not the 5 x 5 of the bitmap, or the source
    // rectangle used for drawing below would not fit what is drawn.
    EXPECT_EQ(size_Of(picture.Get()).cx, s.cx);
    EXPECT_EQ(size_Of(picture.Get()).cy, s.cy);
    // The metafile is still drawn, although the picture that owned its handle left the chain.
    tavtest::ImageDc img(100, 60);
    ASSERT_EQ(picture->Render(img.dc, 0, 0, 100, 60, 0, s.cy, s.cx, -s.cy, nullptr), S_OK);
    EXPECT_EQ(img.pixel(50, 30), RGB(0, 160, 0));
    // The bitmap was accepted as content but must not be asked to draw.
    EXPECT_TRUE(bitmap->calls.empty());
}

// An adaptor whose chain refuses new content.
class CRefusingAdaptor : public CTavPictureAdaptor {
public:
    CRefusingAdaptor() : CTavPictureAdaptor(nullptr) {}
    // Stops the request here, so neither this object nor the leaf below it receives the content.
    HRESULT reset_Picture(IPicture*) override { return E_ACCESSDENIED; }
};

// A chain that refuses new content is reported, not answered with success.
TEST(PictureGdiPlus, ReportsAChainThatRefusesTheContent) {
    auto refusing = com::make_object<CRefusingAdaptor>();
    ComPtr<IResettablePicture> picture;
    ASSERT_EQ(CreateGdiPlusPicture(&picture, refusing.Get()), S_OK);
    auto content = com::make_object<CFakePicture>(10, 10);
    EXPECT_EQ(picture->reset_Picture(content.Get()), E_ACCESSDENIED);
    // The content is 10 wide, so a width of 0 shows that the refused content was not taken over in
    // part.
    EXPECT_EQ(size_Of(picture.Get()).cx, 0);
    // Nothing cached: drawing draws nothing.
    EXPECT_EQ(picture->Render(nullptr, 0, 0, 10, 10, 0, 10, 10, -10, nullptr), S_OK);
}

TEST(PictureGdiPlusImage, SizeFromTheMetafileHeader) {
    GpMetafile* metafile = nullptr;
    // TRUE hands the recorded metafile to GDI+, which deletes it together with the GpMetafile. The
    // test keeps no handle to free.
    ASSERT_EQ(
        GdipCreateMetafileFromEmf(tavtest::record_FilledMetafile(100, 60, RGB(0, 160, 0)), TRUE, &metafile),
        Ok);
    MetafileHeader header{};
    ASSERT_EQ(GdipGetMetafileHeaderFromMetafile(metafile, &header), Ok);
    auto image = std::make_unique<CGpImage>();
    image->reset(metafile);
    ComPtr<IPicture> picture;
    // TRUE makes the picture the owner of the image, so the unique_ptr has to let go of it with
    // release(); otherwise it would be deleted twice.
    ASSERT_EQ(CreateGdiPlusPictureFromImage(&picture, image.release(), TRUE), S_OK);
    EXPECT_EQ(size_Of(picture.Get()).cx, header.Width);
    EXPECT_EQ(size_Of(picture.Get()).cy, header.Height);
    EXPECT_GT(header.Width, 0);
    SHORT type = 0;
    EXPECT_EQ(picture->get_Type(&type), E_NOTIMPL);
    tavtest::ImageDc img(header.Width, header.Height);
    ASSERT_EQ(picture->Render(img.dc, 0, 0, header.Width, header.Height, 0, header.Height, header.Width,
                              -header.Height, nullptr),
              S_OK);
    // The middle is checked because the recorded metafile has a black frame at its edge.
    EXPECT_EQ(img.pixel(header.Width / 2, header.Height / 2), RGB(0, 160, 0));

    // A bitmap image has no metafile header: the status is kept and the size is 0.
    GpBitmap* bitmap = nullptr;
    ASSERT_EQ(GdipCreateBitmapFromScan0(4, 4, 0, PixelFormat32bppARGB, nullptr, &bitmap), Ok);
    // This image lives on the stack, so the picture below is made with FALSE and must not delete
    // it. It is declared before the picture because locals are destroyed in reverse order: the
    // picture goes first and the image outlives it.
    CGpImage bitmapImage;
    bitmapImage.reset(bitmap);
    ComPtr<IPicture> notMetafile;
    ASSERT_EQ(CreateGdiPlusPictureFromImage(&notMetafile, &bitmapImage, FALSE), S_OK);
    // Making the picture succeeds all the same. The error can be seen only in the status of the
    // image, which the test can still read because it kept the object.
    EXPECT_EQ(bitmapImage.status, InvalidParameter);
    EXPECT_EQ(size_Of(notMetafile.Get()).cx, 0);
}

// Rendered pictures compared with reference images.
class PictureRendering : public ::testing::Test {
protected:
    static ComPtr<IResettablePicture> gdiplus_Over(IPicture* content) {
        ComPtr<IResettablePicture> picture;
        EXPECT_EQ(CreateGdiPlusPicture(&picture, nullptr), S_OK);
        EXPECT_EQ(picture->reset_Picture(content), S_OK);
        return picture;
    }
    // A failed ASSERT leaves only this helper; the calling test goes on and compares an image that
    // was not drawn. The whole picture is drawn, with the y axis turned as IPicture expects.
    static void render(IPicture* picture, tavtest::ImageDc& img, int width, int height) {
        const SIZE s = size_Of(picture);
        ASSERT_EQ(picture->Render(img.dc, 0, 0, width, height, 0, s.cy, s.cx, -s.cy, nullptr), S_OK);
    }
};

TEST_F(PictureRendering, MetafileThroughGdiAndThroughGdiPlus) {
    ComPtr<IPicture> content = load_Metafile(testdata_Path("emf/test-001.emf"));
    const SIZE s = size_Of(content.Get());
    // Stops before an image of no width is made from a metafile that did not load.
    ASSERT_GT(s.cx, 0);
    tavtest::ImageDc gdi(s.cx, s.cy);
    render(content.Get(), gdi, s.cx, s.cy);
    // Each way of drawing has its own reference image, so GDI and GDI+ need not agree pixel for
    // pixel.
    EXPECT_TRUE(tavtest::matches_Golden(gdi.surface(), "picture_emf_test_001"));
    tavtest::ImageDc plus(s.cx, s.cy);
    // The temporary picture lives until the end of the statement, so the raw pointer stays valid
    // during the call.
    render(gdiplus_Over(content.Get()).Get(), plus, s.cx, s.cy);
    EXPECT_TRUE(tavtest::matches_Golden(plus.surface(), "picture_gdiplus_test_001"));
}

TEST_F(PictureRendering, NUpOfAMetafileThroughGdiPlus) {
    ComPtr<IPicture> content =
        load_Metafile((tavtest::source_Dir() / "fixtures" / "recorded_sample.emf").u16string());
    ComPtr<IResettablePicture> plus = gdiplus_Over(content.Get());
    ComPtr<INUpPicture> nup;
    ASSERT_EQ(CreateNUpPicture(&nup, plus.Get()), S_OK);
    ComPtr<IResettablePicture> sheet;
    nup->get_Picture(&sheet);
    // The content was already set on the GDI+ picture, but the N-up picture was put on top later.
    // Setting it again from the top sends it through the whole chain.
    ASSERT_EQ(sheet->reset_Picture(content.Get()), S_OK);
    ASSERT_EQ(nup->set_Grid(2, 2), S_OK);
    const SIZE gap{20, 20};
    ASSERT_EQ(nup->set_Gap(&gap), S_OK);
    // Read after the grid and the gap are set, so that the image is made for the sheet in its
    // final layout.
    const SIZE s = size_Of(sheet.Get());
    tavtest::ImageDc img(s.cx, s.cy);
    render(sheet.Get(), img, s.cx, s.cy);
    EXPECT_TRUE(tavtest::matches_Golden(img.surface(), "picture_nup_recorded_sample"));
}

}  // namespace
