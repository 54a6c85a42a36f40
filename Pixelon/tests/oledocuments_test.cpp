/*
 * Checks the import filter that turns any file into a picture of its embedded OLE object, drawn as
 * an icon with the file name or, for a Word document, as its first page. The fixture makes the
 * filter, writes the files into a temporary folder and captures the log, because failures are
 * judged by their messages as well as by their results. Sizes are compared with the extent OLE
 * itself reports, and drawings are judged by counting pixels that are not white. The last test
 * needs LibreOffice to produce its document.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Pixelon/formats/oledocuments/COleDocumentPicture.h"
#include "Pixelon/formats/oledocuments/OleFilter.h"
#include "Pixelon/pixels/IImage.h"
#include "platform/com/ComPtr.h"
#include "platform/gdi/emf.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/olepackage.h"
#include "platform/log/tests/capture.h"
#include "platform/testing/RunTool.h"
#include "platform/testing/TempFolder.h"

namespace {

using testing::HasSubstr;

// Gives each test its own filter, folder and captured log for one logger name. Tests read the log
// through events(), also to show that a good import logs nothing.
class OleFilterTest : public tavtest::CapturedLogger {
protected:
    OleFilterTest() : CapturedLogger("com.morav.pixelon") {}

    void SetUp() override {
        // The base class sets up the capture first, so that whatever the filter logs while being
        // made is caught too.
        CapturedLogger::SetUp();
        ComPtr<IImageFilter> filter;
        ASSERT_EQ(pixelon::create_OleFilter(filter.GetAddressOf()), S_OK);
        // import_ gets a reference of its own, which keeps the filter alive after the local
        // pointer is gone.
        ASSERT_EQ(filter->QueryInterface(com::iid_of<IImportFilter>,
                                         reinterpret_cast<void**>(import_.GetAddressOf())),
                  S_OK);
    }

    // Returns null when the import gives no object or one without IImage, so callers check the
    // result before they use it.
    ComPtr<IImage> import(const std::u16string& path) {
        IUnknown* object = nullptr;
        EXPECT_EQ(import_->load_File(&object, path.c_str()), S_OK);
        ComPtr<IImage> image;
        if (object) {
            object->QueryInterface(com::iid_of<IImage>, reinterpret_cast<void**>(image.GetAddressOf()));
            // load_File handed out a reference of its own; the image holds another from
            // QueryInterface, so this one is given back.
            object->Release();
        }
        return image;
    }

    tavtest::TempFolder folder_;
    ComPtr<IImportFilter> import_;
};

SIZE size_Of(IImage* image) {
    SIZE size{0, 0};
    int width = 0, height = 0;
    if (SUCCEEDED(image->get_Size(&width, &height))) size = {width, height};
    return size;
}

// Pixels of a row band that are not white, in top-down RGBA rows.
int marked_Pixels(pixelon::Rows rows, int width, int top, int bottom) {
    // One of the three colour bytes below 200 is enough: (199, 255, 255) counts, (200, 200, 200)
    // does not, so faint grey edges are ignored. The fourth byte is not looked at, and the row at
    // bottom is not included.
    int count = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = 0; x < width; ++x)
            if (rows[y][4 * x] < 200 || rows[y][4 * x + 1] < 200 || rows[y][4 * x + 2] < 200) ++count;
    return count;
}

// The size is the embedded object's extent in screen pixels: room for the icon, and as wide as the name.
TEST_F(OleFilterTest, TextFileBecomesAPictureOfItsIconAndName) {
    const std::u16string shortName = folder_.write("a.txt", "some text\n");
    const std::u16string longName = folder_.write("a rather long name for a text file.txt", "more text\n");
    ComPtr<IImage> image = import(shortName);
    ComPtr<IImage> wide = import(longName);
    ASSERT_TRUE(image && wide);

    ComPtr<IOleObject> object;
    // The same file embedded directly through OLE gives an extent that does not depend on the
    // filter under test.
    ASSERT_EQ(OleCreateFromFile(CLSID_NULL, shortName.c_str(), IID_IOleObject, OLERENDER_DRAW,
                                reinterpret_cast<void**>(object.GetAddressOf())),
              S_OK);
    SIZEL extent{0, 0};
    ASSERT_EQ(object->GetExtent(DVASPECT_CONTENT, &extent), S_OK);
    HDC screen = GetDC(nullptr);
    const int dpiX = GetDeviceCaps(screen, LOGPIXELSX), dpiY = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);

    const SIZE size = size_Of(image.Get());
    // Extents are in 0.01 mm, 2540 to the inch: at 96 dpi an extent of 1270 makes 1270 * 96 / 2540
    // = 48 pixels.
    EXPECT_NEAR(size.cx, extent.cx * dpiX / 2540.0, 1);
    EXPECT_NEAR(size.cy, extent.cy * dpiY / 2540.0, 1);
    EXPECT_GE(size.cx, 32);
    EXPECT_GT(size.cy, 32 + 8);
    // The longer name may only widen the picture; the height stays the same.
    EXPECT_GT(size_Of(wide.Get()).cx, size.cx);
    EXPECT_EQ(size_Of(wide.Get()).cy, size.cy);

    // Drawn on white: the icon marks the upper part, the name the band under it, and another name
    // other pixels there.
    void* bits = nullptr;
    ASSERT_EQ(image->get_Bits(&bits), S_OK);
    ASSERT_NE(bits, nullptr);
    const auto rows = static_cast<pixelon::Rows>(bits);
    // Row 38 parts the two bands: the icon is counted above it, the name from it downwards.
    const int nameTop = 4 + 32 + 2;
    EXPECT_GT(marked_Pixels(rows, size.cx, 0, nameTop), 100);
    EXPECT_GT(marked_Pixels(rows, size.cx, nameTop, size.cy), 5);

    const std::u16string other = folder_.write("b.txt", "other text\n");
    ComPtr<IImage> second = import(other);
    ASSERT_TRUE(second);
    // The names have the same length and must give the same width, because the comparison below
    // takes size.cx pixels from the rows of both pictures.
    ASSERT_EQ(size_Of(second.Get()).cx, size.cx);
    void* otherBits = nullptr;
    ASSERT_EQ(second->get_Bits(&otherBits), S_OK);
    const auto otherRows = static_cast<pixelon::Rows>(otherBits);
    bool differs = false;
    // Only the name band is compared, since the icon is the same for both text files.
    for (int y = nameTop; y < size.cy && !differs; ++y)
        differs = std::memcmp(rows[y], otherRows[y], std::size_t(size.cx) * 4) != 0;
    EXPECT_TRUE(differs);
    EXPECT_TRUE(events().empty());
}

TEST_F(OleFilterTest, PictureAnswersOneEnhancedMetafile) {
    ComPtr<IImage> image = import(folder_.write("letter.txt", "Dear all,\n"));
    ASSERT_TRUE(image);
    ComPtr<IPicture> picture;
    ASSERT_EQ(image->QueryInterface(IID_IPicture, reinterpret_cast<void**>(picture.GetAddressOf())), S_OK);
    SHORT type = 0;
    DWORD attributes = 0;
    EXPECT_EQ(picture->get_Type(&type), S_OK);
    EXPECT_EQ(type, PICTYPE_ENHMETAFILE);
    EXPECT_EQ(picture->get_Attributes(&attributes), S_OK);
    EXPECT_EQ(attributes, PICTURE_SCALABLE | PICTURE_TRANSPARENT);

    OLE_HANDLE first = 0, second = 0;
    ASSERT_EQ(picture->get_Handle(&first), S_OK);
    ASSERT_EQ(picture->get_Handle(&second), S_OK);
    EXPECT_NE(first, 0u);
    // A second call gives the same handle, not a new copy. It stays with the picture, and the test
    // does not delete it.
    EXPECT_EQ(first, second);
    // The metafile's frame is in 0.01 mm, as metafiles read it.
    ENHMETAHEADER header{};
    ASSERT_GT(GetEnhMetaFileHeader(reinterpret_cast<HENHMETAFILE>(first), sizeof(header), &header), 0u);
    OLE_XSIZE_HIMETRIC width = 0;
    picture->get_Width(&width);
    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSX);
    ReleaseDC(nullptr, screen);
    // The width counts as pixels here and is converted to 0.01 mm. At 96 dpi a pixel is about 26.5
    // units, so 30 allows for little more than one pixel.
    EXPECT_NEAR(header.rclFrame.right - header.rclFrame.left, width * 2540.0 / dpi, 30);
}

// A missing file logs three errors in order and hands out nothing; the last message has no closing quote.
TEST_F(OleFilterTest, MissingFileFailsWithThreeErrors) {
    const std::u16string missing = folder_.wide("gone.doc");
    const std::string name = folder_.path("gone.doc");
    // Starts as a pointer that is not null, so the check below proves that load_File clears it on
    // failure. It must never be dereferenced.
    IUnknown* out = reinterpret_cast<IUnknown*>(std::uintptr_t(0x1234));
    EXPECT_EQ(import_->load_File(&out, missing.c_str()), E_INVALIDARG);
    EXPECT_EQ(out, nullptr);
    const auto logged = events();
    // Stops the test here if the count is wrong, as the messages are then read by index.
    ASSERT_EQ(logged.size(), 3u);
    for (const auto& event : logged)
        EXPECT_EQ(event.level, "ERROR");
    EXPECT_THAT(logged[0].message,
                HasSubstr("Could not load the file \"" + name + "\" using the OleImage loader."));
    EXPECT_THAT(logged[1].message, HasSubstr("The image is not valid."));
    EXPECT_THAT(logged[2].message, HasSubstr("Could not create the image \"" + name));
    EXPECT_THAT(logged[2].message, testing::Not(HasSubstr(name + "\"")));
}

TEST_F(OleFilterTest, InvalidPictureRefusesToDrawOrRender) {
    // Built directly, past the filter, which for this path would hand out no picture at all.
    auto picture = com::make_object<pixelon::COleDocumentPicture>(folder_.wide("gone.doc").c_str());
    HDC dc = CreateCompatibleDC(nullptr);
    const RECT bounds{0, 0, 10, 10};
    EXPECT_EQ(picture->draw(dc, &bounds), E_INVALIDARG);
    // Starts at 1 to show that the refused call resets it to 0.
    OLE_HANDLE handle = 1;
    EXPECT_EQ(picture->get_Handle(&handle), E_INVALIDARG);
    EXPECT_EQ(handle, 0u);
    DeleteDC(dc);
    const auto logged = events();
    // Draw and get_Handle each account for one "not valid" message; the one before them is
    // counted, but its text is not checked.
    ASSERT_EQ(logged.size(), 3u);
    EXPECT_THAT(logged[1].message, HasSubstr("The image is not valid."));
    EXPECT_THAT(logged[2].message, HasSubstr("The image is not valid."));
}

// A Word document written by LibreOffice draws its first page: an upright page, white, with the large
// letters of its one line near the top.
TEST_F(OleFilterTest, WordDocumentDrawsItsFirstPage) {
    TAV_NEED_TOOLS("soffice", "pdftoppm");
    // \fs counts half points, so 160 is a letter height of 80 points, large enough to leave a
    // clear mark near the top.
    folder_.write("letter.rtf", "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs160 OSTRELLE\\par}\n");
    // A profile inside the temporary folder keeps this run apart from any LibreOffice already open
    // under the user's own profile.
    ASSERT_EQ(tavtest::run_Tool({"soffice", "-env:UserInstallation=file://" + folder_.path("profile"),
                                 "--headless", "--norestore", "--convert-to", "doc", "--outdir",
                                 folder_.path(""), folder_.path("letter.rtf")},
                                {}, 180)
                  .status,
              0);
    IUnknown* object = nullptr;
    ASSERT_EQ(import_->load_File(&object, folder_.wide("letter.doc").c_str()), S_OK);
    ComPtr<IImage> image;
    ASSERT_EQ(object->QueryInterface(com::iid_of<IImage>, reinterpret_cast<void**>(image.GetAddressOf())),
              S_OK);
    object->Release();
    // shows_Page belongs to the class and not to IImage, hence the cast to the concrete type.
    auto* document = dynamic_cast<pixelon::COleDocumentPicture*>(image.Get());
    ASSERT_NE(document, nullptr);
    EXPECT_TRUE(document->shows_Page());
    const SIZE size = size_Of(image.Get());
    ASSERT_GT(size.cy, 0);
    // The proportions of an upright A4 page, 210 by 297 mm, about 0.707.
    EXPECT_NEAR(double(size.cx) / size.cy, 210.0 / 297.0, 0.01);
    void* bits = nullptr;
    ASSERT_EQ(image->get_Bits(&bits), S_OK);
    const auto rows = static_cast<pixelon::Rows>(bits);
    const int top = marked_Pixels(rows, size.cx, 0, size.cy / 4);
    EXPECT_GT(top, 100);
    // The other three quarters of the page may hold less than a tenth of the marks at the top:
    // with 5000 there, fewer than 500 here.
    EXPECT_LT(marked_Pixels(rows, size.cx, size.cy / 4, size.cy), top / 10);
    EXPECT_TRUE(events().empty());
}

}  // namespace
