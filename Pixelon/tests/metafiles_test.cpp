// Metafile pictures and the EMF and WMF filters: the sample metafiles imported, drawn, saved and read back;
// Windows metafiles written with and without the placeable header; files that are no metafile.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "Pixelon/formats/metafiles/CMetafilePicture.h"
#include "Pixelon/formats/metafiles/MetafileBytes.h"
#include "Pixelon/formats/metafiles/MetafileFilters.h"
#include "Pixelon/model/CRgbImg.h"
#include "Pixelon/pictures/CBitmapPicture.h"
#include "Pixelon/readers/IImageReader.h"
#include "platform/gdi/emf.h"
#include "platform/gdi/tests/wmf_builder.h"
#include "platform/gdi/wmf.h"
#include "platform/testing/TempFolder.h"
#include "platform/text/text.h"
#include "platform/win/file.h"
#include "streams/streams.h"

namespace {

using pixelon::CMetafilePicture;

constexpr DWORD RED = 0x0000FF;  // top-down RGB, red in the low byte

// The result of QueryInterface is dropped: an object without the face leaves the pointer null, and
// callers use it at once, so ask only for faces the object is known to have.
template <class I>
ComPtr<I> query(IUnknown* object) {
    ComPtr<I> face;
    object->QueryInterface(com::iid_of<I>, reinterpret_cast<void**>(face.GetAddressOf()));
    return face;
}

ComPtr<IImageFilter> make_Filter(bool wmf) {
    ComPtr<IImageFilter> filter;
    EXPECT_EQ(pixelon::create_EmfFilter(wmf, filter.GetAddressOf()), S_OK);
    return filter;
}

// Imports with the filter made for EMF even when the path ends in .wmf, so the tests below also
// show that this one filter reads both kinds. It expects S_OK and an object for unreadable files
// too; whether anything was read shows in the handle.
ComPtr<IUnknown> load(const std::u16string& path) {
    ComPtr<IUnknown> picture;
    EXPECT_EQ(query<IImportFilter>(make_Filter(false).Get())->load_File(picture.GetAddressOf(), path.c_str()),
              S_OK);
    EXPECT_NE(picture, nullptr);
    return picture;
}

HRESULT save(bool wmf, const std::u16string& path, IUnknown* object) {
    return query<IExportFilter>(make_Filter(wmf).Get())->save_File(path.c_str(), object);
}

// The sides start at -1 so that a get_Size that writes nothing can never pass for the 0 by 0 of an
// empty picture.
struct Size {
    int width = -1, height = -1;
    bool operator==(const Size&) const = default;
};
Size size_Of(IUnknown* picture) {
    Size s;
    query<IImage>(picture)->get_Size(&s.width, &s.height);
    return s;
}

// The colour of a rendered pixel of a picture without its fourth byte, or 0 when it renders nothing.
DWORD pixel_Of(IUnknown* picture, int x, int y) {
    // Rows are indexed from the top. A failed rendering and a black pixel both give 0, so tests
    // that want to see a drawing must look for another colour.
    void* rows = nullptr;
    if (FAILED(query<IImage>(picture)->get_Bits(&rows)) || !rows) return 0;
    return pixelon::pixel_At(static_cast<pixelon::Rows>(rows)[y], x) & 0xFFFFFF;
}

OLE_HANDLE handle_Of(IUnknown* picture) {
    OLE_HANDLE handle = 0;
    query<IPicture>(picture)->get_Handle(&handle);
    return handle;
}

std::vector<BYTE> bytes_Of(const std::filesystem::path& path) {
    return pixelon::read_Bytes(text::from_Utf8(path.string()).c_str());
}

// An enhanced metafile of a red rectangle over (0, 0, width, height).
HENHMETAFILE red_Rectangle(int width, int height) {
    // Without a file name the metafile is kept in memory, and without a frame rectangle GDI works
    // the frame out from what is drawn.
    HDC dc = CreateEnhMetaFileW(nullptr, nullptr, nullptr, nullptr);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    SelectObject(dc, red);
    // With the null pen there is no outline and GDI fills one pixel less to the right and below,
    // hence the + 1 in the next call: 401 by 301 fills 400 by 300.
    SelectObject(dc, GetStockObject(NULL_PEN));
    Rectangle(dc, 0, 0, width + 1, height + 1);
    // The red brush must be out of the device context before it is deleted; a stock brush takes
    // its place.
    SelectObject(dc, GetStockObject(WHITE_BRUSH));
    DeleteObject(red);
    // Closing ends the recording and the device context. The handle goes to the caller, who here
    // passes it to a CMetafilePicture.
    return CloseEnhMetaFile(dc);
}

TEST(MetafileFilters, SampleMetafilesImportDrawSaveAndReadBack) {
    tavtest::TempFolder folder;
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(std::string(TAV_TESTDATA) + "/emf")) {
        const std::string name = entry.path().filename().string();
        const std::vector<BYTE> original = bytes_Of(entry.path());
        ENHMETAHEADER header{};
        // Guards the copy below, which reads a whole header from the start of the file.
        ASSERT_GE(original.size(), sizeof(header)) << name;
        std::memcpy(&header, original.data(), sizeof(header));
        ++files;

        ComPtr<IUnknown> picture = load(text::from_Utf8(entry.path().string()));
        EXPECT_NE(handle_Of(picture.Get()), 0u) << name;
        // The expected size is right minus left, with no 1 added although the bounds are
        // inclusive: bounds from 0 to 7 count as 7.
        const Size size{header.rclBounds.right - header.rclBounds.left,
                        header.rclBounds.bottom - header.rclBounds.top};
        EXPECT_EQ(size_Of(picture.Get()), size) << name;
        // Rendering is tried only for pictures with an area, and below four million pixels to keep
        // the run bounded: 2000 by 2000 is already left out. Import, size and saving are checked
        // for the others as well.
        if (size.width > 0 && size.height > 0 && size.width * size.height < 4'000'000) {
            void* rows = nullptr;
            EXPECT_EQ(query<IImage>(picture.Get())->get_Bits(&rows), S_OK) << name;
            EXPECT_NE(rows, nullptr) << name;
        }

        // Saving copies the metafile unchanged.
        const std::u16string copy = folder.wide(name);
        ASSERT_EQ(save(false, copy, picture.Get()), S_OK) << name;
        const std::vector<BYTE> saved = pixelon::read_Bytes(copy.c_str());
        // The length is compared with the header's nBytes and not with the sample's file size, so
        // a sample may carry bytes after its metafile; they are not expected in the copy.
        EXPECT_TRUE(saved.size() == header.nBytes && std::equal(saved.begin(), saved.end(), original.begin()))
            << name;
        EXPECT_EQ(size_Of(load(copy).Get()), size) << name;
    }
    // The loop passes without checking anything when the folder holds no samples, so the count
    // makes sure that at least 91 were seen.
    EXPECT_GT(files, 90);
}

TEST(MetafileFilters, WindowsMetafileExportWithAndWithoutPlaceableHeader) {
    tavtest::TempFolder folder;
    ComPtr<CMetafilePicture> picture = com::make_object<CMetafilePicture>(nullptr, red_Rectangle(400, 300));
    // The size as measured is the reference for the rest of the test, since the recorded bounds
    // may differ from 400 by 300 by up to 2.
    const Size size = size_Of(picture->get_Unknown());
    ASSERT_NEAR(size.width, 400, 2);
    ASSERT_NEAR(size.height, 300, 2);
    for (const bool placeable : {true, false}) {
        SCOPED_TRACE(placeable ? "placeable" : "plain");
        const std::u16string path = folder.wide(placeable ? "placeable.wmf" : "plain.wmf");
        ComPtr<IExportFilter> filter;
        // The filter from create_EmfFilter(true) writes the placeable header; a plain file comes
        // only from building CWmfFilter directly with false.
        if (placeable) {
            filter = query<IExportFilter>(make_Filter(true).Get());
        } else {
            filter = com::make_object<pixelon::CWmfFilter>(false);
        }
        ASSERT_EQ(filter->save_File(path.c_str(), picture->get_Unknown()), S_OK);

        const std::vector<BYTE> file = pixelon::read_Bytes(path.c_str());
        EXPECT_EQ(pixelon::has_PlaceableHeader(file), placeable);
        const pixelon::PlaceableHeader expected = pixelon::make_PlaceableHeader(size.width, size.height);
        if (placeable) {
            // Compares just the leading bytes of the file, as many as the expected header has; the
            // records after them are checked next.
            EXPECT_TRUE(std::equal(expected.begin(), expected.end(), file.begin()));
        }
        // SetMetaFileBitsEx takes bare records and does not know the placeable header, so the
        // header is skipped. A handle that is not null means GDI accepts what follows as a Windows
        // metafile.
        const size_t records = placeable ? pixelon::PLACEABLE_HEADER_SIZE : 0;
        EXPECT_NE(SetMetaFileBitsEx(UINT(file.size() - records), file.data() + records), nullptr);

        // Read back: the placeable file through its header, the plain one as a Windows metafile.
        ComPtr<IUnknown> back = load(path);
        // One pixel of tolerance, because the size goes through the units of the Windows metafile
        // and back.
        const Size backSize = size_Of(back.Get());
        EXPECT_NEAR(backSize.width, size.width, 1);
        EXPECT_NEAR(backSize.height, size.height, 1);
        // The middle of the 400 by 300 rectangle, far from edges that rounding could move.
        EXPECT_EQ(pixel_Of(back.Get(), 200, 150), RED);
    }
}

TEST(MetafileFilters, PlaceableHeaderKeepsSixteenBitsAndChecksToZero) {
    // The header has 16 bits for each coordinate, and larger sizes keep only their low word: 70000
    // - 65536 = 4464, and 65536 becomes 0.
    struct Case {
        LONG width, height;
        WORD right, bottom;
    };
    for (const Case& c : {Case{400, 300, 400, 300}, Case{70000, 10, 4464, 10}, Case{1, 65536, 1, 0}}) {
        const pixelon::PlaceableHeader h = pixelon::make_PlaceableHeader(c.width, c.height);
        // Reads a 16-bit word stored low byte first, at a byte offset into the header.
        auto word = [&](size_t at) { return WORD(h[at] | h[at + 1] << 8); };
        // The key fills the first two words, low word first.
        EXPECT_EQ(word(0) | DWORD(word(2)) << 16, pixelon::PLACEABLE_KEY);
        // In the placeable layout the words at 6 and 8 are left and top, those at 10 and 12 right
        // and bottom, and the one at 14 the units per inch; at 96 a unit is one pixel of a 96 dpi
        // screen.
        EXPECT_EQ(word(6), 0);
        EXPECT_EQ(word(10), c.right) << c.width;
        EXPECT_EQ(word(12), c.bottom) << c.height;
        EXPECT_EQ(word(14), 96);
        // The last word is the XOR of the ten before it, so the XOR over all the words is zero
        // whenever the checksum is right, whatever the sizes.
        WORD all = 0;
        for (size_t at = 0; at < h.size(); at += 2)
            all ^= word(at);
        EXPECT_EQ(all, 0) << c.width;
    }
}

TEST(MetafileFilters, FilesThatAreNoMetafileGiveAnEmptyPicture) {
    tavtest::TempFolder folder;
    const std::string key("\xD7\xCD\xC6\x9A", 4);
    struct Case {
        const char* name;
        std::string content;
    };
    const std::vector<BYTE> records = tavtest::red_Rectangle_Wmf();
    // The first three begin with the placeable key and break at different places: 4 + 17 = 21
    // bytes is one short of the 22-byte header, 4 + 18 is a whole header with no records, and the
    // third has only the first 10 bytes of its records.
    const Case cases[] = {
        {"key21.wmf", key + std::string(17, '\0')},
        {"keyonly.wmf", key + std::string(18, '\0')},
        {"brokenrecords.wmf",
         key + std::string(18, '\0') + std::string(records.begin(), records.begin() + 10)},
        {"text.emf", "no metafile at all"},
        {"empty.emf", ""},
    };
    // Unreadable content is not an import error: load expects S_OK and an object, and the
    // emptiness shows in the handle, the size, the pixels and the refused drawing.
    for (const Case& c : cases) {
        ComPtr<IUnknown> picture = load(folder.write(c.name, c.content));
        EXPECT_EQ(handle_Of(picture.Get()), 0u) << c.name;
        EXPECT_EQ(size_Of(picture.Get()), (Size{0, 0})) << c.name;
        EXPECT_EQ(pixel_Of(picture.Get(), 0, 0), 0u) << c.name;
        const RECT r{0, 0, 10, 10};
        EXPECT_EQ(query<IDisplayImage>(picture.Get())->draw(GetDC(nullptr), &r), E_FAIL) << c.name;
    }
    // A path with no file behind it behaves like unreadable content.
    ComPtr<IUnknown> missing = load(folder.wide("missing.emf"));
    EXPECT_EQ(handle_Of(missing.Get()), 0u);

    // The same records behind a whole placeable header import.
    const std::u16string placeable =
        folder.write("good.wmf", key + std::string(18, '\0') + std::string(records.begin(), records.end()));
    // Apart from the key this header is all zeros, its checksum included, while the two key words
    // alone XOR to 0x5711. The import therefore has to work without a matching checksum and
    // without usable bounds in the header.
    ComPtr<IUnknown> good = load(placeable);
    EXPECT_NE(handle_Of(good.Get()), 0u);
    EXPECT_EQ(pixel_Of(good.Get(), 20, 15), RED);
}

TEST(MetafileFilters, BitmapPicturesExportAsOneDrawingAtTheirSize) {
    tavtest::TempFolder folder;
    pixelon::CRgbImg* bitmap = NewRgbImg();
    // The rows must exist before fill, which returns false on an image without any.
    ASSERT_TRUE(bitmap->create(8, 6));
    bitmap->fill(0xFF000000 | RED);
    ComPtr<pixelon::CBitmapPicture> picture = com::make_object<pixelon::CBitmapPicture>(u"red.png", bitmap);
    for (const bool wmf : {false, true}) {
        const std::u16string path = folder.wide(wmf ? "bitmap.wmf" : "bitmap.emf");
        ASSERT_EQ(save(wmf, path, picture->get_Unknown()), S_OK) << wmf;
        ComPtr<IUnknown> back = load(path);
        ASSERT_NE(handle_Of(back.Get()), 0u) << wmf;
        EXPECT_EQ(size_Of(back.Get()), (Size{7, 5})) << wmf;  // bounds (0, 0)-(7, 5), inclusive
        EXPECT_EQ(pixel_Of(back.Get(), 3, 3), RED) << wmf;
        // Even the filter made with true writes no placeable header for a bitmap picture, unlike
        // for the CMetafilePicture in the export test above.
        EXPECT_FALSE(pixelon::has_PlaceableHeader(pixelon::read_Bytes(path.c_str()))) << wmf;
    }
}

TEST(MetafileFilters, RowWritersRecordTheRowsAsOneDrawing) {
    tavtest::TempFolder folder;
    constexpr DWORD BLUE = 0xFF0000;
    // Red rows above blue ones, top-down with red first.
    std::vector<std::vector<DWORD>> pixels(6, std::vector<DWORD>(8));
    std::vector<BYTE*> rows;
    for (std::size_t y = 0; y < pixels.size(); ++y) {
        std::fill(pixels[y].begin(), pixels[y].end(), 0xFF000000 | (y < 3 ? RED : BLUE));
        // These pointers into the inner vectors stay valid because pixels is not resized after
        // this loop.
        rows.push_back(reinterpret_cast<BYTE*>(pixels[y].data()));
    }
    for (const bool wmf : {false, true}) {
        SCOPED_TRACE(wmf);
        const std::u16string path = folder.wide(wmf ? "rows.wmf" : "rows.emf");
        ComPtr<IImageWriter> writer;
        ASSERT_EQ(query<IExportFilter>(make_Filter(wmf).Get())
                      ->create_Writer(IID_IImageWriter, reinterpret_cast<void**>(writer.GetAddressOf())),
                  S_OK);
        {
            // The inner scope releases the stream, and with it the file, before the file is read
            // back below.
            ComPtr<IStream> stream;
            ASSERT_EQ(CreateStreamOnFileW(&stream, path.c_str(), GENERIC_WRITE), S_OK);
            // The size is fixed here, before any row is given, and it decides how many rows count.
            ASSERT_EQ(writer->open(stream.Get(), 8, 6), S_OK);
            // Given in two runs; rows past the height are dropped.
            ASSERT_EQ(writer->write_Rows(rows.data(), 4), S_OK);
            // The second run carries on at row 4, where the first one ended.
            ASSERT_EQ(writer->write_Rows(rows.data() + 4, 2), S_OK);
            // A seventh row for a height of 6: it is accepted with S_OK, but must neither enlarge
            // the drawing nor overwrite a row.
            ASSERT_EQ(writer->write_Rows(rows.data(), 1), S_OK);
            ASSERT_EQ(writer->close(), S_OK);
        }
        ComPtr<IUnknown> back = load(path);
        ASSERT_NE(handle_Of(back.Get()), 0u);
        EXPECT_EQ(size_Of(back.Get()), (Size{7, 5}));  // bounds (0, 0)-(7, 5), inclusive
        // Row 0 comes from the first run and row 4 from the second. A second run that began again
        // at the top would turn row 0 blue, and a reversed row order would swap the two colours.
        EXPECT_EQ(pixel_Of(back.Get(), 3, 0), RED);
        EXPECT_EQ(pixel_Of(back.Get(), 3, 4), BLUE);
    }
}

TEST(MetafileFilters, ExportFailuresComeBackAsResults) {
    tavtest::TempFolder folder;
    ComPtr<CMetafilePicture> picture = com::make_object<CMetafilePicture>(nullptr, red_Rectangle(20, 10));
    // A filter is a valid COM object but no picture, which sets E_NOINTERFACE for the wrong kind
    // of object apart from E_INVALIDARG for none.
    ComPtr<IImageFilter> notAPicture = make_Filter(false);
    // The folders on this path do not exist, so the file cannot be created although the picture is
    // good.
    const std::u16string unwritable = folder.wide("no/such/folder/x.emf");
    const std::u16string fine = folder.wide("x.emf");
    for (const bool wmf : {false, true}) {
        EXPECT_EQ(save(wmf, fine, nullptr), E_INVALIDARG) << wmf;
        EXPECT_EQ(query<IExportFilter>(make_Filter(wmf).Get())->save_File(nullptr, picture->get_Unknown()),
                  E_INVALIDARG)
            << wmf;
        EXPECT_EQ(save(wmf, fine, notAPicture.Get()), E_NOINTERFACE) << wmf;
        EXPECT_EQ(save(wmf, unwritable, picture->get_Unknown()), E_FAIL) << wmf;
    }
}

TEST(MetafileFilters, PictureFacesAndConstruction) {
    // A Windows metafile handle is converted and deleted.
    const std::vector<BYTE> bits = tavtest::red_Rectangle_Wmf();
    HMETAFILE wmf = SetMetaFileBitsEx(UINT(bits.size()), bits.data());
    ComPtr<CMetafilePicture> picture =
        com::make_object<CMetafilePicture>(nullptr, reinterpret_cast<HGDIOBJ>(wmf));
    // GetObjectType answers 0 for a handle that is no longer an object. The picture has taken the
    // handle over, so wmf must not be used or deleted after construction.
    EXPECT_EQ(GetObjectType(reinterpret_cast<HGDIOBJ>(wmf)), 0u);
    EXPECT_TRUE(picture->is_Valid());
    EXPECT_EQ(pixel_Of(picture->get_Unknown(), 20, 15), RED);
    SHORT type = 0;
    DWORD attributes = 0;
    EXPECT_EQ(picture->get_Type(&type), S_OK);
    EXPECT_EQ(type, PICTYPE_ENHMETAFILE);
    EXPECT_EQ(picture->get_Attributes(&attributes), S_OK);
    // 3 is PICTURE_SCALABLE (1) together with PICTURE_TRANSPARENT (2).
    EXPECT_EQ(attributes, 3u);
    EXPECT_EQ(picture->load_File(u"x.emf"), E_NOTIMPL);

    // Unnamed: without a dialog to answer, save_As is a cancel and the name stays empty.
    EXPECT_EQ(picture->save_As(), E_FAIL);
    BSTR path = nullptr;
    // The path has to be an empty string and not null, since the next line builds a std::u16string
    // from it.
    EXPECT_EQ(picture->get_Path(&path), S_OK);
    EXPECT_EQ(std::u16string(path), u"");

    tavtest::TempFolder folder;
    const std::u16string saved = folder.wide("saved.emf");
    EXPECT_EQ(picture->save_File(saved.c_str()), S_OK);
    // A successful save_File gives the unnamed picture the path it was saved to.
    EXPECT_EQ(picture->get_Path(&path), S_OK);
    EXPECT_EQ(std::u16string(path), saved);

    // Any other object leaves the picture empty.
    HPEN pen = CreatePen(PS_SOLID, 1, 0);
    ComPtr<CMetafilePicture> empty = com::make_object<CMetafilePicture>(u"x", reinterpret_cast<HGDIOBJ>(pen));
    EXPECT_FALSE(empty->is_Valid());
    EXPECT_EQ(empty->save_File(saved.c_str()), E_INVALIDARG);
    // Unlike the Windows metafile above, the pen is not taken over and is still the test's to
    // delete.
    DeleteObject(pen);

    struct Case {
        bool wmf;
        const char16_t* extension;
        const char16_t* name;
    };
    for (const Case& c :
         {Case{false, u"emf", u"Enhanced Windows Metafile"}, Case{true, u"wmf", u"Windows Metafile"}}) {
        ComPtr<IImageFilter> filter = make_Filter(c.wmf);
        const char16_t* text = nullptr;
        query<IImportFilter>(filter.Get())->get_Extension(&text);
        EXPECT_EQ(std::u16string(text), c.extension);
        query<IStringable>(filter.Get())->get_String(&text);
        EXPECT_EQ(std::u16string(text), c.name);
        CLSID id{};
        query<IPersist>(filter.Get())->GetClassID(&id);
        // Both filters answer the same class id, so it cannot tell them apart; the extension and
        // the name do.
        EXPECT_EQ(id, com::make_guid("B96B3CAC-0728-11D3-9D7B-0000F81EF32E"));
    }
}

}  // namespace
