/*
 * Runs the picture objects through their C++ methods and COM faces, comparing pixels with one
 * synthetic pattern so that a flipped row order or swapped channels show as a mismatch.
 * PaintedPicture gives the base class just a size and a drawing routine, so its counters tell when
 * rows are rendered anew and when a name is asked for. pattern_Picture gives a CBitmapPicture that
 * already holds its pixels. Pixels come back either from a Surface that was drawn on or from row
 * arrays checked by holds_Pattern. Order of calls matters in several tests: drawing leaves a
 * bitmap in bottom-up, blue-first order, and the save, load or read after it must cope with that.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "Pixelon/model/CRgbImg.h"
#include "Pixelon/pictures/CBitmapPicture.h"
#include "Pixelon/tests/image_support.h"
#include "platform/gdi/gdi.h"
#include "platform/testing/MemoryStream.h"
#include "platform/text/digest.h"

namespace {

using pixelon::CBitmapPicture;
using pixelon::CImagePicture;
using pixelon::CRgbImg;
using pixtest::pattern;
using pixtest::TestImage;

template <class I>
ComPtr<I> query(IUnknown* object) {
    ComPtr<I> face;
    // EXPECT and not ASSERT, since gtest's ASSERT macros can't be used in a function that returns
    // a value. The reference that QueryInterface adds belongs to face, which releases it.
    EXPECT_EQ(object->QueryInterface(com::iid_of<I>, reinterpret_cast<void**>(face.GetAddressOf())), S_OK);
    return face;
}

// A loaded bitmap in top-down order with the test pattern.
CRgbImg* pattern_Bitmap(int width, int height) {
    CRgbImg* bitmap = NewRgbImg();
    bitmap->create(width, height);
    // pattern takes top-down coordinates, so row 0 of the new bitmap is the top line.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixelon::set_Pixel(bitmap->get_Rows()[y], x, pattern(x, y));
    return bitmap;
}

// The picture takes over the raw bitmap pointer: nothing here deletes it, and the picture's last
// Release frees both.
ComPtr<CBitmapPicture> pattern_Picture(int width, int height, const char16_t* path = u"C:\\a.png") {
    return com::make_object<CBitmapPicture>(path, pattern_Bitmap(width, height));
}

// True when the rows hold the test pattern in top-down RGBA order; the fourth byte is compared when asked.
bool holds_Pattern(void* rows, int width, int height, DWORD mask = 0xFFFFFFFF) {
    // XOR leaves a set bit wherever the two pixels differ, and the mask then drops the bits that
    // don't count. With 0x00FFFFFF, 0x00332211 against 0xFF332211 leaves 0xFF000000, which masks
    // to 0 and passes. The first mismatch ends the search, so a wrong image gives one message and
    // not one per pixel.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if ((pixelon::pixel_At(static_cast<pixelon::Rows>(rows)[y], x) ^ pattern(x, y)) & mask) {
                ADD_FAILURE() << "pixel " << x << "," << y << ": " << std::hex
                              << pixelon::pixel_At(static_cast<pixelon::Rows>(rows)[y], x) << " for "
                              << pattern(x, y);
                return false;
            }
    return true;
}
// Rendered pixels keep whatever fourth byte the surface gives.
constexpr DWORD kColour = 0x00FFFFFF;

// A memory surface of the drawing layer, read back pixel by pixel.
class Surface {
public:
    Surface(int width, int height) {
        HDC screen = GetDC(nullptr);
        dc_ = CreateCompatibleDC(screen);
        // Made compatible with the screen, not with dc_: a new memory DC holds a 1 × 1 monochrome
        // bitmap, and a bitmap compatible with that would have no colours.
        bitmap_ = CreateCompatibleBitmap(screen, width, height);
        ReleaseDC(nullptr, screen);
        old_ = SelectObject(dc_, bitmap_);
    }
    ~Surface() {
        // The bitmap must leave the DC before it is deleted, because GDI doesn't delete a bitmap
        // that is still selected.
        SelectObject(dc_, old_);
        DeleteDC(dc_);
        DeleteObject(bitmap_);
    }
    HDC dc() const { return dc_; }
    // The pixel as the test pattern's value (red in the low byte, opaque).
    DWORD at(int x, int y) const { return DWORD(GetPixel(dc_, x, y)) | 0xFF000000; }

private:
    HDC dc_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ old_ = nullptr;
};

// A picture of the base class alone: paints the pattern pixel by pixel and counts its drawings.
class PaintedPicture final : public CImagePicture {
public:
    PaintedPicture(const char16_t* path, int width, int height)
        : CImagePicture(path), width_(width), height_(height) {}

    HRESULT get_Size(int* width, int* height) override {
        *width = width_;
        *height = height_;
        return S_OK;
    }
    // Paints at natural size from the top-left corner of bounds; right and bottom are not looked
    // at, so nothing is scaled. The count goes up before any pixel is set, so an empty picture
    // that was drawn would still show in draws.
    HRESULT draw(HDC dc, const RECT* bounds) override {
        ++draws;
        for (int y = 0; y < height_; ++y)
            for (int x = 0; x < width_; ++x) {
                // The pattern keeps red in the low byte, then green, then blue, so the three bytes
                // go to RGB in that order and the fourth is dropped.
                const DWORD p = pattern(x, y);
                SetPixelV(dc, bounds->left + x, bounds->top + y, RGB(BYTE(p), BYTE(p >> 8), BYTE(p >> 16)));
            }
        return S_OK;
    }
    bool is_Valid() override { return valid; }
    // Stands for the save-as dialog. Each offer is counted, declined or not; with saveAsName null
    // it fails and leaves the picture unnamed, otherwise the name is set as if the user had chosen
    // it.
    HRESULT save_As() override {
        ++saveAsOffers;
        if (!saveAsName) return E_FAIL;
        set_Name(saveAsName);
        return S_OK;
    }
    // Lets a test clear what the base class derived: afterwards the rows are rendered again and an
    // unnamed picture offers save-as again.
    void drop_Content() { clear_Derived(); }

    bool valid = true;
    int draws = 0;
    int saveAsOffers = 0;
    const char16_t* saveAsName = nullptr;

private:
    int width_;
    int height_;
};

TEST(PixelonPictures, BaseRendersTopDownRgbaOnceUntilTheContentIsCleared) {
    struct Case {
        int width, height;
    };
    // Even and odd heights and a single row: the reorder pairs rows from the middle outwards.
    for (const Case c : {Case{4, 4}, Case{5, 3}, Case{6, 1}}) {
        // Heights 4, 3 and 1 give two row pairs, one pair with a middle row left over, and a lone
        // row. The unpaired row has no partner to change places with, but its channels still need
        // the right order.
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        auto picture = com::make_object<PaintedPicture>(u"x.png", c.width, c.height);
        void* rows = nullptr;
        ASSERT_EQ(picture->get_Bits(&rows), S_OK);
        ASSERT_NE(rows, nullptr);
        EXPECT_TRUE(holds_Pattern(rows, c.width, c.height, kColour));
        void* again = nullptr;
        // Asking through another face must give the same pointer without a second drawing: the
        // rendered rows are kept by the picture, not by the face.
        EXPECT_EQ(query<IDisplayImage>(picture->get_Unknown())->get_Rows(&again), S_OK);
        EXPECT_EQ(again, rows);
        EXPECT_EQ(picture->draws, 1);
        picture->drop_Content();
        // The earlier pointer in rows is not used from here on, since clearing gave up the rows it
        // pointed to. The new ones are checked in full through again.
        ASSERT_EQ(picture->get_Bits(&again), S_OK);
        EXPECT_EQ(picture->draws, 2);
        EXPECT_TRUE(holds_Pattern(again, c.width, c.height, kColour));
    }
}

TEST(PixelonPictures, NothingToRenderIsSuccessWithNullRows) {
    auto invalid = com::make_object<PaintedPicture>(u"x.png", 4, 4);
    invalid->valid = false;
    auto empty = com::make_object<PaintedPicture>(u"x.png", 0, 0);
    for (PaintedPicture* picture : {invalid.Get(), empty.Get()}) {
        // Starts as a non-null address, so the null below can come from nowhere but get_Bits.
        void* rows = &rows;
        EXPECT_EQ(picture->get_Bits(&rows), S_OK);
        EXPECT_EQ(rows, nullptr);
        EXPECT_EQ(picture->draws, 0);
    }
    void* rows = nullptr;
    // The flag true asks for device order, which CBitmapPicture delivers and this picture answers
    // with E_NOTIMPL.
    EXPECT_EQ(invalid->get_Rows(&rows, true), E_NOTIMPL);
}

TEST(PixelonPictures, UnnamedPictureOffersSaveAsOnceUntilCleared) {
    auto picture = com::make_object<PaintedPicture>(nullptr, 2, 2);
    BSTR path = nullptr;
    // The first round makes the offer, which is declined as saveAsName is null. The second must
    // return the same empty path without asking again, so a user who cancels isn't asked at every
    // call.
    for (int i = 0; i < 2; ++i) {
        ASSERT_EQ(picture->get_Path(&path), S_OK);
        EXPECT_EQ(std::u16string(path), u"");
    }
    EXPECT_EQ(picture->saveAsOffers, 1);
    EXPECT_EQ(picture->is_Empty(), E_FAIL);

    picture->drop_Content();
    picture->saveAsName = u"/tmp/saved.emf";
    // Clearing made a new offer possible, and this one is accepted. The name then stays, so the
    // string face below answers from it and the count ends at 2, not 3.
    ASSERT_EQ(picture->get_FileName(&path), S_OK);
    EXPECT_EQ(std::u16string(path), u"/tmp/saved.emf");
    const char16_t* text = nullptr;
    EXPECT_EQ(query<IStringable>(picture->get_Unknown())->get_String(&text), S_OK);
    EXPECT_EQ(std::u16string(text), u"/tmp/saved.emf");
    EXPECT_EQ(picture->saveAsOffers, 2);
}

TEST(PixelonPictures, IsEmptyAnswersOkOnlyForAnExistingFile) {
    tavtest::TempFolder folder;
    // One letter is no image at all, so S_OK from is_Empty rests on the file being there and not
    // on its being readable. In spite of its name, the method answers S_OK for the file that
    // exists.
    const std::u16string there = folder.write("there.png", "x");
    const std::u16string missing = folder.wide("missing.png");
    EXPECT_EQ(com::make_object<PaintedPicture>(there.c_str(), 1, 1)->is_Empty(), S_OK);
    EXPECT_EQ(com::make_object<PaintedPicture>(missing.c_str(), 1, 1)->is_Empty(), E_FAIL);
}

TEST(PixelonPictures, BaseSavesItsRenderedPixelsToAFile) {
    tavtest::TempFolder folder;
    auto picture = com::make_object<PaintedPicture>(u"x.png", 7, 5);
    const std::u16string path = folder.wide("base.png");
    EXPECT_EQ(picture->save_File(nullptr), E_INVALIDARG);
    ASSERT_EQ(picture->save_File(path.c_str()), S_OK);
    auto back = com::make_object<CBitmapPicture>();
    ASSERT_EQ(back->load_File(path.c_str()), S_OK);
    void* rows = nullptr;
    ASSERT_EQ(back->get_Bits(&rows), S_OK);
    // The fourth byte is compared here too, unlike with rendered rows: after the round trip
    // through the PNG every pixel has to read as opaque.
    EXPECT_TRUE(holds_Pattern(rows, 7, 5));
}

TEST(PixelonPictures, BitmapDrawsOntoASurfaceAndSavesTheSameImageAfterwards) {
    tavtest::TempFolder folder;
    auto picture = pattern_Picture(6, 4);
    Surface surface(8, 6);
    // The offset and the spare column and row on the surface show whether the origin is honoured:
    // pixel (0, 0) must land at (2, 1) and pixel (5, 3) at (7, 4).
    const RECT at{2, 1, 8, 5};
    ASSERT_EQ(picture->draw(surface.dc(), &at), S_OK);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x)
            ASSERT_EQ(surface.at(x + 2, y + 1), pattern(x, y)) << x << "," << y;

    // Drawing left the bitmap in device order; saving turns it back first.
    const std::u16string path = folder.wide("drawn.png");
    ASSERT_EQ(picture->save_File(path.c_str()), S_OK);
    CRgbImg back;
    ASSERT_TRUE(back.read_File(path.c_str()));
    EXPECT_TRUE(holds_Pattern(back.get_Rows(), 6, 4));

    // The target has the picture's own size, so even the scaling path must give exact pixels; any
    // other size would blend neighbours or drop some.
    Surface scaled(6, 4);
    const RECT all{0, 0, 6, 4};
    ASSERT_EQ(picture->draw_Scaled(scaled.dc(), &all), S_OK);
    EXPECT_EQ(scaled.at(5, 3), pattern(5, 3));
    EXPECT_EQ(scaled.at(0, 0), pattern(0, 0));

    // Render draws through the same operation into (x, y, cx, cy).
    Surface rendered(6, 4);
    // The four zeros are the source rectangle and the null is the bounds argument; the picture is
    // drawn into the target rectangle all the same.
    ASSERT_EQ(picture->Render(rendered.dc(), 0, 0, 6, 4, 0, 0, 0, 0, nullptr), S_OK);
    EXPECT_EQ(rendered.at(3, 2), pattern(3, 2));
}

TEST(PixelonPictures, BitmapRowsFollowTheRequestedOrder) {
    // Three rows leave a middle one that changes places with no other, yet its red and blue must
    // still be exchanged.
    auto picture = pattern_Picture(3, 3);
    void* rows = nullptr;
    ASSERT_EQ(picture->get_Rows(&rows, true), S_OK);
    auto* device = static_cast<pixelon::Rows>(rows);
    // Bottom-up: the first row holds the last line, blue first.
    const DWORD p = pattern(1, 2);
    // A pixel takes four bytes, so pixel 1 of the row covers bytes 4 to 7, with blue at 4 and red
    // at 6. In p it is the other way round: red is the low byte and blue sits in bits 16 to 23.
    EXPECT_EQ(device[0][4], BYTE(p >> 16));
    EXPECT_EQ(device[0][6], BYTE(p));
    void* same = nullptr;
    ASSERT_EQ(picture->get_Rows(&same, true), S_OK);  // already in device order: nothing moves
    EXPECT_EQ(device[0][4], BYTE(p >> 16));
    // The reorder happens in place: the same row array now reads top-down, and device no longer
    // shows bottom-up rows. Whoever holds rows from one call must expect a later request for the
    // other order to change them.
    ASSERT_EQ(picture->get_Bits(&same), S_OK);
    EXPECT_EQ(same, rows);
    EXPECT_TRUE(holds_Pattern(same, 3, 3));

    // Without a bitmap the calls fail, but the outputs are still written: rows becomes null, and
    // width and height go from 1 to 0.
    auto none = com::make_object<CBitmapPicture>();
    EXPECT_EQ(none->get_Rows(&rows, false), E_FAIL);
    EXPECT_EQ(rows, nullptr);
    EXPECT_EQ(none->save_File(u"x.png"), E_POINTER);
    int w = 1, h = 1;
    EXPECT_EQ(none->get_Size(&w, &h), E_FAIL);
    EXPECT_EQ(w + h, 0);
    EXPECT_FALSE(none->is_Valid());
    EXPECT_EQ(none->create_Bits(2, 2, 0), E_NOTIMPL);
}

TEST(PixelonPictures, SetRowsKeepsTheCallersOrder) {
    TestImage image(4, 2, pattern);
    auto picture = com::make_object<CBitmapPicture>();
    // The last argument tells the order of the rows handed in: 0 for top-down RGBA, 1 for device
    // order.
    ASSERT_EQ(picture->set_Rows(image.rows.get(), 4, 2, 0), S_OK);
    void* rows = nullptr;
    ASSERT_EQ(picture->get_Bits(&rows), S_OK);
    // The picture uses the caller's row array itself, not a copy, so those rows have to live as
    // long as the picture reads them.
    EXPECT_EQ(rows, image.rows.get());
    EXPECT_TRUE(holds_Pattern(rows, 4, 2));

    // Rows given in device order come back top-down.
    TestImage device(4, 2, [](int x, int y) {
        const DWORD p = pattern(x, 1 - y);
        return (p & 0xFF00FF00) | (p & 0xFF) << 16 | (p >> 16 & 0xFF);
    });
    ASSERT_EQ(picture->set_Rows(device.rows.get(), 4, 2, 1), S_OK);
    ASSERT_EQ(picture->get_Rows(&rows, false), S_OK);
    EXPECT_TRUE(holds_Pattern(rows, 4, 2));
}

TEST(PixelonPictures, LoadingAfterDrawingReadsTopDownAgain) {
    tavtest::TempFolder folder;
    const std::u16string path = folder.wide("p.png");
    ASSERT_EQ(pattern_Picture(5, 4)->save_File(path.c_str()), S_OK);

    auto picture = pattern_Picture(2, 2, u"keep.png");
    Surface surface(2, 2);
    const RECT all{0, 0, 2, 2};
    // Drawing leaves the 2 × 2 bitmap in device order. The load must also reset the note of that
    // order, or get_Bits would turn the freshly read top-down rows upside down.
    ASSERT_EQ(picture->draw(surface.dc(), &all), S_OK);
    ASSERT_EQ(picture->load_File(path.c_str()), S_OK);
    void* rows = nullptr;
    ASSERT_EQ(picture->get_Bits(&rows), S_OK);
    EXPECT_TRUE(holds_Pattern(rows, 5, 4));
    BSTR name = nullptr;
    // Loading replaces the pixels but not the name: the picture is still called keep.png, not
    // p.png.
    picture->get_Path(&name);
    EXPECT_EQ(std::u16string(name), u"keep.png");
    EXPECT_EQ(picture->load_File(nullptr), E_INVALIDARG);
    EXPECT_EQ(picture->load_File(folder.wide("none.png").c_str()), E_FAIL);
}

TEST(PixelonPictures, PersistStreamSavesByFormatAndLoadsBack) {
    tavtest::TempFolder folder;
    struct Case {
        GUID format;
        const char* file;
    };
    for (const Case c : {Case{ImageFormatPNG, "s.png"}, Case{ImageFormatJPEG, "s.jpg"}}) {
        SCOPED_TRACE(c.file);
        auto picture = pattern_Picture(9, 7);
        Surface surface(9, 7);  // leaves the bitmap in device order before the save
        const RECT all{0, 0, 9, 7};
        ASSERT_EQ(picture->draw(surface.dc(), &all), S_OK);
        ASSERT_EQ(picture->set_Format(&c.format), S_OK);
        auto persist = query<IPersistStream>(picture->get_Unknown());
        CLSID id{};
        ASSERT_EQ(persist->GetClassID(&id), S_OK);
        // GetClassID gives the GUID of the chosen image format, not that of a class, so a caller
        // can tell from it what Save will write.
        EXPECT_EQ(id, c.format);
        auto stream = tavtest::memory_Stream();
        ASSERT_EQ(persist->Save(stream.Get(), TRUE), S_OK);
        const std::string path = folder.file(c.file, stream->text());
        CRgbImg back;
        ASSERT_TRUE(back.read_File(text::from_Utf8(path).c_str()));
        ASSERT_EQ(back.get_Width(), 9);
        ASSERT_EQ(back.get_Height(), 7);
        // JPEG is lossy, so for it the size has to do; PNG must give back each pixel exactly.
        if (c.format == ImageFormatPNG) {
            EXPECT_TRUE(holds_Pattern(back.get_Rows(), 9, 7));
        }

        LONG size = -1;
        auto stream2 = tavtest::memory_Stream();
        ASSERT_EQ(query<IPicture>(picture->get_Unknown())->SaveAsFile(stream2.Get(), TRUE, &size), S_OK);
        EXPECT_EQ(size_t(size), stream2->data_.size());
        EXPECT_EQ(persist->IsDirty(), E_FAIL);
        // Load is refused, which is why the round trip above goes through a file and CRgbImg.
        EXPECT_EQ(persist->Load(stream.Get()), E_FAIL);
        EXPECT_EQ(persist->GetSizeMax(nullptr), E_NOTIMPL);
    }
}

TEST(PixelonPictures, OtherFormatsWriteNothingAndSucceed) {
    auto picture = pattern_Picture(3, 3);
    const GUID tiff = com::make_guid("B96B3CB1-0728-11D3-9D7B-0000F81EF32E");
    GUID format{};
    ASSERT_EQ(picture->get_Format(&format), S_OK);
    // The picture is named a.png and still reports JPEG: the format starts at a default and
    // doesn't follow the extension.
    EXPECT_EQ(format, ImageFormatJPEG);
    ASSERT_EQ(picture->set_Format(&tiff), S_OK);
    auto stream = tavtest::memory_Stream();
    LONG size = -1;
    // S_OK alone doesn't mean that anything was written; a caller has to look at the size, which
    // goes from -1 to 0.
    EXPECT_EQ(picture->SaveAsFile(stream.Get(), TRUE, &size), S_OK);
    EXPECT_EQ(size, 0);
    EXPECT_TRUE(stream->data_.empty());
}

TEST(PixelonPictures, OlePictureFaceAnswersInPixels) {
    auto picture = com::make_object<CBitmapPicture>(u"big.jpg", pattern_Bitmap(640, 480));
    auto ole = query<IPicture>(picture->get_Unknown());
    OLE_XSIZE_HIMETRIC width = 0;
    OLE_YSIZE_HIMETRIC height = 0;
    SHORT type = 0;
    DWORD attributes = 0;
    BOOL keep = FALSE;
    OLE_HANDLE handle = 1;
    ASSERT_EQ(ole->get_Width(&width), S_OK);
    ASSERT_EQ(ole->get_Height(&height), S_OK);
    // OLE defines these extents in hundredths of a millimetre, where 640 pixels at 96 dpi would be
    // about 16933. This face gives plain pixels, so callers must not convert them.
    EXPECT_EQ(width, 640);
    EXPECT_EQ(height, 480);
    ASSERT_EQ(ole->get_Type(&type), S_OK);
    EXPECT_EQ(type, PICTYPE_BITMAP);
    ASSERT_EQ(ole->get_Attributes(&attributes), S_OK);
    EXPECT_EQ(attributes, PICTURE_SCALABLE);
    ASSERT_EQ(ole->get_KeepOriginalFormat(&keep), S_OK);
    EXPECT_TRUE(keep);
    ASSERT_EQ(ole->get_Handle(&handle), S_OK);
    EXPECT_EQ(handle, 0u);

    // SelectPicture remembers the DC and hands back the one before.
    Surface first(1, 1), second(1, 1);
    // Set to a real DC beforehand, so the null for "none selected before" is seen to be written.
    HDC previous = first.dc();
    ASSERT_EQ(ole->SelectPicture(first.dc(), &previous, &handle), S_OK);
    EXPECT_EQ(previous, nullptr);
    ASSERT_EQ(ole->SelectPicture(second.dc(), &previous, nullptr), S_OK);
    EXPECT_EQ(previous, first.dc());
    HDC current = nullptr;
    ASSERT_EQ(ole->get_CurDC(&current), S_OK);
    EXPECT_EQ(current, second.dc());
}

TEST(PixelonPictures, FacesReferencesAndDescription) {
    auto picture = pattern_Picture(2, 2, u"C:\\Bilder\\Oma.jpg");
    IUnknown* self = picture->get_Unknown();
    const IID faces[] = {IID_IUnknown,    IID_IImage,     IID_IDisplayImage,  com::iid_of<IStringable>,
                         IID_IPicture,    IID_IPersist,   IID_IPersistStream, IID_IImageBits,
                         IID_IObjectInfo, IID_IIconSource};
    for (const IID& iid : faces) {
        IUnknown* face = nullptr;
        ASSERT_EQ(self->QueryInterface(iid, reinterpret_cast<void**>(&face)), S_OK);
        ASSERT_NE(face, nullptr);
        // Gives back at once the reference that QueryInterface added, so the loop leaves the count
        // as it was; the Release that must return 0 further down depends on it.
        face->Release();
    }
    IUnknown* identity = nullptr;
    // COM identity: asking any face for IUnknown must lead to the same pointer, as callers compare
    // objects by it.
    ASSERT_EQ(query<IImage>(self)->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&identity)), S_OK);
    EXPECT_EQ(identity, self);
    identity->Release();
    void* none = &none;
    EXPECT_EQ(self->QueryInterface(com::iid_of<IStream>, &none), E_NOINTERFACE);
    EXPECT_EQ(none, nullptr);

    // A face outlives the holder's reference; the last Release frees picture and bitmap (checked by ASan).
    IDisplayImage* display = nullptr;
    // A raw pointer, so that the test makes the last Release itself and can see its result.
    ASSERT_EQ(self->QueryInterface(IID_IDisplayImage, reinterpret_cast<void**>(&display)), S_OK);
    picture.Reset();
    int w = 0, h = 0;
    EXPECT_EQ(display->get_Dimensions(&w, &h), S_OK);
    EXPECT_EQ(w, 2);
    EXPECT_EQ(display->Release(), 0u);

    // The picture's own ComPtr is a temporary that ends with this statement; the reference held by
    // info keeps the object alive.
    auto info = query<IObjectInfo>(pattern_Picture(1, 1, u"a.png")->get_Unknown());
    const char16_t* caption = nullptr;
    const char16_t* second = u"untouched";
    ASSERT_EQ(info->get_Caption(&caption, &second), S_OK);
    EXPECT_EQ(std::u16string(caption), u"a.png");
    EXPECT_EQ(std::u16string(second), u"untouched");
    // Begins non-null so that the null from get_Properties shows; the pointer is not followed.
    IUnknown* properties = self;
    EXPECT_EQ(info->get_Properties(&properties), S_OK);
    EXPECT_EQ(properties, nullptr);
    ComPtr<IImage> image;
    EXPECT_EQ(info->query_Object(IID_IImage, reinterpret_cast<void**>(image.GetAddressOf())), S_OK);
}

TEST(PixelonPictures, IconIdIsAPositiveHashOfThePath) {
    const char16_t* paths[] = {u"C:\\Bilder\\Oma.jpg", u"", u"/home/x/\u00fcber.png"};
    for (const char16_t* path : paths) {
        auto icons = query<IIconSource>(pattern_Picture(1, 1, path)->get_Unknown());
        LONG id = -1, again = -1;
        ASSERT_EQ(icons->get_IconId(&id), S_OK);
        // A second picture of another size but with the same path must get the same id, so neither
        // pixels nor object identity may enter the hash.
        ASSERT_EQ(query<IIconSource>(pattern_Picture(2, 2, path)->get_Unknown())->get_IconId(&again), S_OK);
        EXPECT_EQ(id, again);
        EXPECT_GE(id, 0);
        // The id is made of the first four digest bytes, lowest first, with the sign bit cleared
        // so that it can't be negative. Bytes 78 56 34 92 give 0x92345678, and the mask makes that
        // 0x12345678.
        const auto digest = text::ripemd128_Utf16(path);
        const DWORD expected =
            (DWORD(digest[0]) | DWORD(digest[1]) << 8 | DWORD(digest[2]) << 16 | DWORD(digest[3]) << 24) &
            0x7FFFFFFF;
        EXPECT_EQ(DWORD(id), expected);
    }
}

}  // namespace
