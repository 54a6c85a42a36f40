// The clipboard and drag data of persons on kennedy.ged: what a data source offers for its objects and how
// it renders them, the collector that puts it on the clipboard, and the reader that takes it back.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "TavDlgX/dragdrop/DropData.h"
#include "TavDlgX/dragdrop/ObjectCollector.h"
#include "TavDlgX/dragdrop/ObjectDataSource.h"
#include "TavDlgX/dragdrop/PackedDib.h"
#include "model/IAttachment.h"
#include "model/IAttachmentList.h"
#include "model/IDocumentFile.h"
#include "model/IFamilyTree.h"
#include "model/IObjectCollection.h"
#include "platform/com/DataSource.h"
#include "platform/com/bstr.h"
#include "platform/gdi/gdi.h"
#include "platform/text/text.h"
#include "platform/win/dropfiles.h"
#include "platform/win/globalmem.h"
#include "platform/win/registered_names.h"
#include "streams/stringable.h"

// Checks that family tree objects survive the trip into clipboard and drag formats and back. The
// fixture loads one tree for the suite and fetches its first person and person list afresh for
// each test. The tests wrap such an object in a data source, pull single formats out as raw bytes,
// and compare them with the object's own text or hand the data to a reader. Two small stubs supply
// a picture and an outside file drop with known contents. The packed bitmap test uses plain GDI
// bitmaps and needs no tree.
extern "C" HRESULT CreateFamilyTreeW(IFamilyTree** out);

namespace {

// Gives null both for a missing file and for a failed load, so the fixture skips in either case.
// The document interface is only borrowed for the load; the returned pointer carries the reference
// to the tree.
ComPtr<IFamilyTree> open_Tree() {
    const std::string file = std::string(TAV_TESTDATA) + "/gedcom/kennedy.ged";
    ComPtr<IFamilyTree> tree;
    if (!std::filesystem::exists(file) || FAILED(CreateFamilyTreeW(&tree))) return nullptr;
    ComPtr<IDocumentFile> document;
    if (FAILED(tree.As(&document)) || FAILED(document->FileOpen(text::from_Utf8(file).c_str(), nullptr)))
        return nullptr;
    return tree;
}

// The bytes of a format in global memory; empty when the data does not give it.
std::string bytes_Of(IDataObject* data, CLIPFORMAT format) {
    // Only global memory is asked for, so a format offered solely in another medium, such as
    // CF_BITMAP, comes back empty.
    FORMATETC asked{format, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    STGMEDIUM medium{};
    if (data->GetData(&asked, &medium) != S_OK) return {};
    // The length comes from the block, not from a terminator, so trailing zeros are part of the
    // result and the tests must expect them.
    std::string bytes(static_cast<const char*>(GlobalLock(medium.hGlobal)), GlobalSize(medium.hGlobal));
    GlobalUnlock(medium.hGlobal);
    // The caller of GetData owns the block. It is freed only after the bytes are copied, and a
    // drop handle goes through DragFinish.
    if (format == CF_HDROP)
        DragFinish(medium.hGlobal);
    else
        GlobalFree(medium.hGlobal);
    return bytes;
}

// A null object, one without IStringable and a failed call all give empty text, so a comparison of
// two results proves something only if one is known not to be empty. The characters are copied
// before the interface that lent them is released.
std::u16string text_Of(IUnknown* object) {
    ComPtr<IStringable> text;
    const char16_t* value = nullptr;
    if (!object || FAILED(object->QueryInterface(IID_PPV_ARGS(&text))) || FAILED(text->get_String(&value)))
        return {};
    return value ? value : u"";
}

// A picture of 2 × 3 pixels from a file. Like the core's pictures it keeps its path (no BSTR a caller could
// free) and hands out its rows as row pointers, top row first.
class CPicture final : public com::ComObject<IDisplayImage> {
public:
    // S_FALSE means "no" but is still a success code, so a caller must compare with S_OK and not
    // use FAILED.
    HRESULT is_Empty() override { return S_FALSE; }
    HRESULT get_Path(BSTR* path) override {
        *path = const_cast<BSTR>(path_.c_str());
        return S_OK;
    }
    HRESULT get_FileName(BSTR* name) override { return get_Path(name); }
    HRESULT get_Size(int* width, int* height) override {
        *width = 2;
        *height = 3;
        return S_OK;
    }
    // The result is the address of the array of three row pointers, not of the pixels; a caller
    // must cast it back to BYTE**.
    HRESULT get_Rows(void** rows) override {
        *rows = rows_;
        return S_OK;
    }
    HRESULT draw(HDC, const RECT*) override { return S_OK; }
    HRESULT get_Dimensions(int* width, int* height) override { return get_Size(width, height); }
    HRESULT get_Data(void** rows) override { return get_Rows(rows); }
    HRESULT draw_Scaled(HDC, const RECT*) override { return S_OK; }
    HRESULT release_Image() override { return S_OK; }
    // Six different values make a swapped row or column show up in a comparison: the rows are {1,
    // 2}, {3, 4} and {5, 6}.
    DWORD pixels[6] = {1, 2, 3, 4, 5, 6};

private:
    std::u16string path_ = u"/pictures/jack.png";
    // Each row is two DWORDs long, so the pointers lie 0, 8 and 16 bytes into pixels. They point
    // into this very object; a copied picture would still refer to the first one's pixels.
    BYTE* rows_[3] = {reinterpret_cast<BYTE*>(pixels), reinterpret_cast<BYTE*>(pixels + 2),
                      reinterpret_cast<BYTE*>(pixels + 4)};
};

// Files dropped from outside, with a text.
class CDroppedData final : public com::DataSource<> {
public:
    // Only the clipboard format decides; GetData relies on this check and then answers in global
    // memory.
    HRESULT QueryGetData(FORMATETC* format) override {
        return format->cfFormat == CF_HDROP || format->cfFormat == CF_UNICODETEXT ? S_OK : DV_E_FORMATETC;
    }
    HRESULT GetData(FORMATETC* format, STGMEDIUM* medium) override {
        if (QueryGetData(format) != S_OK) return DV_E_FORMATETC;
        medium->tymed = TYMED_HGLOBAL;
        // With no release object the receiver owns the block, so each call must make a new one.
        medium->pUnkForRelease = nullptr;
        // The text takes 12 bytes: five characters and the terminator, two bytes each.
        medium->hGlobal = format->cfFormat == CF_HDROP
                              ? new_DropFiles({u"/a/1.jpg", u"/a/2.png", u"/b/3.gif"})
                              : win::global_Copy(u"Notiz", 12);
        return S_OK;
    }

private:
};

// The tree is shared by all tests of the suite, while the two ComPtr members belong to one test.
// Each fixture object is destroyed before the suite is torn down, so person_ is released before
// the tree that owns it.
class DragDataOnKennedy : public ::testing::Test {
protected:
    // Detach moves the reference into the raw static pointer, which is why the teardown must
    // release it by hand. It stays null if the load failed.
    static void SetUpTestSuite() { tree_ = open_Tree().Detach(); }
    static void TearDownTestSuite() {
        if (tree_) tree_->Release();
        tree_ = nullptr;
    }
    void SetUp() override {
        if (!tree_) GTEST_SKIP() << "no kennedy.ged";
        // The person manager is another interface of the tree object itself.
        ASSERT_EQ(tree_->QueryInterface(IID_PPV_ARGS(&everyone_)), S_OK);
        ComPtr<IObjectCollection> persons;
        ComPtr<IUnknown> first;
        ASSERT_EQ(everyone_->get_Persons(&persons), S_OK);
        // Collections count from 1, here and in the loops below.
        ASSERT_EQ(persons->get_Item(1, &first), S_OK);
        ASSERT_EQ(first.As(&person_), S_OK);
    }
    static inline IFamilyTree* tree_ = nullptr;
    ComPtr<IPersonManager> everyone_;
    ComPtr<IPerson> person_;
};

TEST_F(DragDataOnKennedy, APersonOffersItsRecordAndTextsAndComesBackAsTheSamePerson) {
    ComPtr<CObjectDataSource> data = CObjectDataSource::make(com::iid_of<IPerson>, person_.Get());
    ASSERT_NE(data, nullptr);
    // No pictures: no picture or file formats.
    EXPECT_EQ(data->announced(), (std::vector<CLIPFORMAT>{person_ClipFormat(), CF_TEXT, CF_UNICODETEXT}));
    const std::u16string name = text_Of(person_.Get());
    ASSERT_FALSE(name.empty());
    const std::string wide = bytes_Of(data.Get(), CF_UNICODETEXT);
    // Half the byte count is the number of UTF-16 units. A name of 12 characters should give 26
    // bytes, the last two being the terminator.
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(wide.data()), wide.size() / 2),
              name + std::u16string(1, u'\0'));
    // The ANSI text is Windows-1252 with a terminator of two bytes.
    EXPECT_EQ(bytes_Of(data.Get(), CF_TEXT), *text::to_CodePage(name, 1252) + std::string(2, '\0'));
    FORMATETC dib{CF_DIB, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    EXPECT_NE(data->QueryGetData(&dib), S_OK);
    // The record names the person by process, tree and id; the reader finds the person in the tree.
    const std::string record = bytes_Of(data.Get(), person_ClipFormat());
    ASSERT_EQ(record.size(), sizeof(PersonClip));
    CDropData reader(data.Get(), tree_);
    ComPtr<IPerson> back;
    ASSERT_EQ(reader.get_Person(&back), S_OK);
    // The ids start out different, so two calls that leave them untouched cannot pass as a match.
    LONG id = 0, backId = -1;
    person_->get_Id(&id);
    back->get_Id(&backId);
    EXPECT_EQ(backId, id);
    // The reader has three answers: S_OK for a kind it can deliver, S_FALSE for one the data does
    // not hold, and E_FAIL for a record that does not fit its tree, as below.
    EXPECT_EQ(reader.is_Available(com::iid_of<IPerson>), S_OK);
    EXPECT_EQ(reader.is_Available(com::iid_of<IAttachment>), S_FALSE);
    // Another tree does not know the record.
    ComPtr<IFamilyTree> other;
    // The second tree lives in the same process, so it is the tree in the record that must make
    // the lookup fail.
    ASSERT_EQ(CreateFamilyTreeW(&other), S_OK);
    CDropData stranger(data.Get(), other.Get());
    EXPECT_EQ(stranger.is_Available(com::iid_of<IPerson>), E_FAIL);
    EXPECT_EQ(stranger.get_Person(&back), E_FAIL);
    // back held the person found before; a failed call must not leave that pointer behind.
    EXPECT_EQ(back, nullptr);
}

// A data source may hold the last reference to a tree (through its person list, or through the person's
// picture list) and a person the tree owns: the person must go before the tree.
TEST_F(DragDataOnKennedy, TheLastDataOfATreeReleasesItsPersonBeforeTheTree) {
    for (const bool withList : {true, false}) {
        SCOPED_TRACE(withList ? "with the person list" : "with the person alone");
        ComPtr<CObjectDataSource> data;
        {
            // A tree of its own is needed here: the suite's reference would keep the shared one
            // alive and the last release would never happen.
            ComPtr<IFamilyTree> tree = open_Tree();
            ASSERT_NE(tree, nullptr);
            ComPtr<IPersonManager> everyone;
            ComPtr<IObjectCollection> persons;
            ComPtr<IUnknown> first;
            ComPtr<IPerson> person;
            ASSERT_EQ(tree.As(&everyone), S_OK);
            ASSERT_EQ(everyone->get_Persons(&persons), S_OK);
            ASSERT_EQ(persons->get_Item(1, &first), S_OK);
            ASSERT_EQ(first.As(&person), S_OK);
            data = CObjectDataSource::make(com::iid_of<IPerson>, person.Get());
            ASSERT_NE(data, nullptr);
            if (withList) {
                ASSERT_EQ(data->set_Person(person.Get(), everyone.Get()), S_OK);
            }
        }
        // The inner scope has dropped all the test's other references, so this release ends the
        // data source and whatever it alone still holds. There is no expectation after it; the
        // test is that the release runs through in the right order.
        data = nullptr;
    }
}

TEST_F(DragDataOnKennedy, APersonListIsCopiedAsOneLinePerPerson) {
    ComPtr<CObjectDataSource> data = CObjectDataSource::make(com::iid_of<IPersonManager>, everyone_.Get());
    ASSERT_NE(data, nullptr);
    // A list has no record format, only text, so it cannot be pasted back as persons.
    EXPECT_EQ(data->announced(), (std::vector<CLIPFORMAT>{CF_TEXT, CF_UNICODETEXT}));
    std::u16string expected;
    ComPtr<IObjectCollection> persons;
    everyone_->get_Persons(&persons);
    LONG count = 0;
    persons->get_Count(&count);
    for (LONG i = 1; i <= count; ++i) {
        ComPtr<IUnknown> item;
        persons->get_Item(i, &item);
        // The last line gets its line break too, so the number of '\n' equals the number of
        // persons.
        expected += text_Of(item.Get()) + u"\r\n";
    }
    EXPECT_EQ(data->render_Text(), expected);
    const std::string ansi = bytes_Of(data.Get(), CF_TEXT);
    EXPECT_EQ(std::count(ansi.begin(), ansi.end(), '\n'), count);
}

TEST_F(DragDataOnKennedy, APictureOffersItsFileAndA32BitDib) {
    auto picture = com::make_object<CPicture>();
    ComPtr<CObjectDataSource> data = CObjectDataSource::make(com::iid_of<IDisplayImage>, picture.Get());
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->announced(), (std::vector<CLIPFORMAT>{CF_HDROP, CF_BITMAP, CF_DIB}));
    FORMATETC files{CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    STGMEDIUM medium{};
    ASSERT_EQ(data->GetData(&files, &medium), S_OK);
    EXPECT_EQ(win::drop_FileName(medium.hGlobal, 0), u"/pictures/jack.png");
    // The index 0xFFFFFFFF asks for the number of files instead of a name.
    EXPECT_EQ(DragQueryFileW(medium.hGlobal, 0xFFFFFFFF, nullptr, 0), 1u);
    DragFinish(medium.hGlobal);
    const std::string dib = bytes_Of(data.Get(), CF_DIB);
    // A 40-byte header, no colour table and six pixels of four bytes make 64 bytes.
    ASSERT_EQ(dib.size(), 40u + 6 * 4);
    BITMAPINFOHEADER header;
    // Copied out because a string's buffer is not a BITMAPINFOHEADER object and promises no
    // alignment for one.
    std::memcpy(&header, dib.data(), sizeof header);
    EXPECT_EQ(header.biSize, 40u);
    EXPECT_EQ(header.biWidth, 2);
    EXPECT_EQ(header.biHeight, 3);
    EXPECT_EQ(header.biPlanes, 1);
    EXPECT_EQ(header.biBitCount, 32);
    EXPECT_EQ(header.biCompression, 0u);
    EXPECT_EQ(header.biSizeImage, 24u);
    // The bitmap's lines go bottom-up.
    const DWORD lines[6] = {5, 6, 3, 4, 1, 2};
    EXPECT_EQ(std::memcmp(dib.data() + 40, lines, 24), 0);
    // The bitmap goes in a GDI medium only.
    FORMATETC bitmap{CF_BITMAP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    EXPECT_NE(data->QueryGetData(&bitmap), S_OK);
    bitmap.tymed = TYMED_GDI;
    EXPECT_EQ(data->QueryGetData(&bitmap), S_OK);
}

// The packed bitmap: the header with the bitmap's size and depth, a colour table only up to 8 bits, the bits
// bottom-up, and no packing for bit fields.
TEST(PackedDib, PacksTheBitmapWithItsHeaderTableAndBits) {
    const DWORD pixels[6] = {0x010203, 0x040506, 0x070809, 0x0a0b0c, 0x0d0e0f, 0x101112};
    const BYTE mono[3 * 2] = {0x80, 0, 0x40, 0, 0xC0, 0};  // rows of two pixels, word-aligned
    struct Case {
        const char* name;
        HBITMAP bitmap;
        WORD bits;
        // table counts colour entries of four bytes, image counts bytes. Bitmap rows in a DIB are
        // padded to four bytes, so the 1-bit picture needs 3 × 4 = 12 although its source rows
        // take two bytes each.
        std::size_t table, image;
    } cases[] = {
        {"32 bits", CreateBitmap(2, 3, 1, 32, pixels), 32, 0, 24},
        {"1 bit", CreateBitmap(2, 3, 1, 1, mono), 1, 2, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(c.bitmap, nullptr);
        HGLOBAL packed = make_Dib(c.bitmap, BI_RGB, nullptr);
        ASSERT_NE(packed, nullptr);
        const auto* bytes = static_cast<const BYTE*>(GlobalLock(packed));
        BITMAPINFOHEADER header;
        std::memcpy(&header, bytes, sizeof header);
        EXPECT_EQ(header.biSize, 40u);
        EXPECT_EQ(header.biWidth, 2);
        EXPECT_EQ(header.biHeight, 3);
        EXPECT_EQ(header.biPlanes, 1);
        EXPECT_EQ(header.biBitCount, c.bits);
        EXPECT_EQ(header.biSizeImage, c.image);
        // For 32 bits this is 40 + 0 + 24 = 64, for 1 bit 40 + 2 × 4 + 12 = 60.
        EXPECT_EQ(GlobalSize(packed), 40 + c.table * 4 + c.image);
        if (c.bits == 32) {
            // The bottom row first.
            const DWORD lines[6] = {0x0d0e0f, 0x101112, 0x070809, 0x0a0b0c, 0x010203, 0x040506};
            EXPECT_EQ(std::memcmp(bytes + 40, lines, 24), 0);
        }
        GlobalUnlock(packed);
        GlobalFree(packed);
        // make_Dib leaves the bitmap with the caller, so it can be used again here and must be
        // deleted only afterwards.
        EXPECT_EQ(make_Dib(c.bitmap, BI_BITFIELDS, nullptr), nullptr);
        DeleteObject(c.bitmap);
    }
    EXPECT_EQ(make_Dib(nullptr, BI_RGB, nullptr), nullptr);
    // Every edge is multiplied by 2/3 and rounded to the nearest integer: 6.67 gives 7, -13.33
    // gives -13, 333 gives exactly 222 and 4.67 gives 5. Cutting off the fraction would give 6 and
    // 4 instead.
    const RECT scaled = scale_Rect(RECT{10, -20, 333, 7}, 2, 3);
    EXPECT_EQ(scaled.left, 7);
    EXPECT_EQ(scaled.top, -13);
    EXPECT_EQ(scaled.right, 222);
    EXPECT_EQ(scaled.bottom, 5);
}

TEST_F(DragDataOnKennedy, DataSetInAnotherFormatIsKeptAndItsOwnFormatsAreNot) {
    ComPtr<CObjectDataSource> data = CObjectDataSource::make(com::iid_of<IPerson>, person_.Get());
    const CLIPFORMAT foreign = static_cast<CLIPFORMAT>(RegisterClipboardFormatW(u"DragImageBits"));
    FORMATETC format{foreign, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    STGMEDIUM medium{TYMED_HGLOBAL, {}, nullptr};
    medium.hGlobal = win::global_Copy("image", 5);
    // TRUE hands the block over to the data source, so the test must not free it.
    ASSERT_EQ(data->SetData(&format, &medium, TRUE), S_OK);
    EXPECT_EQ(bytes_Of(data.Get(), foreign), "image");
    FORMATETC text{CF_TEXT, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    STGMEDIUM replaced{TYMED_HGLOBAL, {}, nullptr};
    replaced.hGlobal = win::global_Copy("x", 2);
    EXPECT_NE(data->SetData(&text, &replaced, FALSE), S_OK);
    // The refused call took no ownership, so the block is still the test's to free.
    GlobalFree(replaced.hGlobal);
}

TEST_F(DragDataOnKennedy, TheCollectorPutsItsDataOnTheClipboardWhenItGoes) {
    ComPtr<IObjectSource> collector;
    ASSERT_EQ(create_ObjectSource(&collector, true), S_OK);
    EXPECT_EQ(collector->clear(), S_OK);
    // A person list alone makes no data source; a person does, and the list joins it.
    EXPECT_EQ(collector->put(com::iid_of<IPersonManager>, everyone_.Get()), E_NOINTERFACE);
    EXPECT_EQ(collector->put(com::iid_of<IPerson>, person_.Get()), S_OK);
    EXPECT_EQ(collector->put(com::iid_of<IPersonManager>, everyone_.Get()), S_OK);
    // Clearing works on the empty collector above but is refused once something has been put in.
    EXPECT_EQ(collector->clear(), E_NOTIMPL);
    // Dropping the last reference is what puts the data on the clipboard, so the reader must come
    // after this line.
    collector = nullptr;
    // Without a data object the reader takes the clipboard's data.
    CDropData clipboard(nullptr, tree_);
    ComPtr<IPerson> pasted;
    ASSERT_EQ(clipboard.get_Person(&pasted), S_OK);
    LONG id = 0, pastedId = -1;
    person_->get_Id(&id);
    pasted->get_Id(&pastedId);
    EXPECT_EQ(pastedId, id);
    ComPtr<IUnknown> text;
    ASSERT_EQ(clipboard.get_Text(&text), S_OK);
    EXPECT_EQ(text_Of(text.Get()), text_Of(person_.Get()));
}

TEST_F(DragDataOnKennedy, DroppedFilesBecomeAttachmentsInTheirOrder) {
    auto dropped = com::make_object<CDroppedData>();
    ComPtr<IObjectLookup> object;
    // The wrapper answers by interface id: has tells whether a kind is there, get delivers it.
    ASSERT_EQ(create_DropObject(dropped.Get(), tree_, &object), S_OK);
    EXPECT_EQ(object->has(com::iid_of<IAttachment>), S_OK);
    EXPECT_EQ(object->has(com::iid_of<IDisplayImage>), S_OK);
    EXPECT_EQ(object->has(com::iid_of<IPerson>), E_FAIL);
    ComPtr<IAttachments> files;
    ASSERT_EQ(object->get(com::iid_of<IAttachments>, com::void_pp(&files)), S_OK);
    ComPtr<IUnknown> made;
    ComPtr<IAttachmentList> list;
    // The list arrives as a plain IUnknown and must be asked for its list interface.
    ASSERT_EQ(files->get_Attachments(&made), S_OK);
    ASSERT_EQ(made.As(&list), S_OK);
    LONG count = 0;
    list->get_Count(&count);
    ASSERT_EQ(count, 3);
    std::vector<std::u16string> paths;
    for (LONG i = 1; i <= count; ++i) {
        ComPtr<IAttachment> item;
        const char16_t* file = nullptr;
        ASSERT_EQ(list->get_Item(i, &item), S_OK);
        item->get_File(&file);
        // The path is copied while item still holds the attachment that lent it.
        paths.emplace_back(file);
    }
    EXPECT_EQ(paths, (std::vector<std::u16string>{u"/a/1.jpg", u"/a/2.png", u"/b/3.gif"}));
    ComPtr<IStringable> text;
    ASSERT_EQ(object->get(com::iid_of<IStringable>, com::void_pp(&text)), S_OK);
    EXPECT_EQ(text_Of(text.Get()), u"Notiz");
    ComPtr<IUnknown> none;
    // has said yes to a single attachment, yet get refuses one for these three files; they are
    // delivered together through IAttachments.
    EXPECT_EQ(object->get(com::iid_of<IAttachment>, com::void_pp(&none)), E_FAIL);
    EXPECT_EQ(object->get(com::iid_of<IFamilyTree>, com::void_pp(&none)), E_NOINTERFACE);
    // The missing out pointer is reported as such, not with the E_FAIL that has gave for a person.
    EXPECT_EQ(object->get(com::iid_of<IPerson>, nullptr), E_INVALIDARG);
    // The object passes the dropped data through.
    ComPtr<IDataObject> carried;
    ASSERT_EQ(object.As(&carried), S_OK);
    FORMATETC asked{CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    EXPECT_EQ(carried->QueryGetData(&asked), S_OK);

    // Their drop description lists the files as its source, and stays the same object, so that a drop
    // target's destinations reach whoever reads it after.
    ComPtr<IDropDescription> description, again;
    ASSERT_EQ(object->get(com::iid_of<IDropDescription>, com::void_pp(&description)), S_OK);
    // The destination is set between the two requests, so the second one must return the
    // description that already carries it.
    ASSERT_EQ(description->set_Destination(com::iid_of<IPerson>, person_.Get()), S_OK);
    ASSERT_EQ(object->get(com::iid_of<IDropDescription>, com::void_pp(&again)), S_OK);
    EXPECT_EQ(again, description);
    ComPtr<IAttachments> source;
    ASSERT_EQ(description->get_Source(IID_PPV_ARGS(&source)), S_OK);
    ComPtr<IStringable> listed;
    ASSERT_EQ(description.As(&listed), S_OK);
    // The first 20 characters are the heading with its line feed (8), the dash and tab (2), the
    // path (8) and CR LF (2). The heading ends in a bare line feed, the file line in CR LF.
    EXPECT_EQ(text_Of(listed.Get()).substr(0, 20), u"sources\n-\t/a/1.jpg\r\n");
}

}  // namespace
