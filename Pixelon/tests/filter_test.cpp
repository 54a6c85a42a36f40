// The format filter base: its faces, file tests, writers by interface, loading and saving, and the relays
// that pass busy and progress calls on to connected listeners.
#include "Pixelon/filters/CImageFilterBase.h"
#include "Pixelon/model/CRgbImg.h"
#include "Pixelon/pixels/IImage.h"
#include "Pixelon/tests/image_support.h"
#include "platform/com/ComPtr.h"
#include "platform/com/connection.h"
#include "platform/gdi/IDisplayImage.h"
#include "platform/testing/FakeProgress.h"
#include "streams/streams.h"

using namespace pixtest;

namespace {

// Passed to the base constructor and expected back from GetClassID. Being non-zero, it can't be
// mistaken for the zeroed GUID the first test reads into.
constexpr GUID kFormat = com::make_guid("11111111-2222-3333-4444-555555555555");

// Adds nothing but constructor arguments, so the results the tests see come from the base class.
// The order of the extensions matters: get_Extension must give the first, bmp, and item 2 of the
// list must be dib.
class CTestFilter final : public pixelon::CImageFilterBase {
public:
    CTestFilter() : CImageFilterBase(u"Windows Bitmap", {u"bmp", u"dib"}, kFormat) {}
};

// A display image with a size and no rows.
class CBlankDisplay final : public com::ComObject<IDisplayImage> {
public:
    HRESULT is_Empty() override { return E_FAIL; }
    HRESULT get_Path(BSTR*) override { return E_NOTIMPL; }
    HRESULT get_FileName(BSTR*) override { return E_NOTIMPL; }
    // The size is the one piece of picture data this object supplies; the rows, data and draw
    // calls all refuse.
    HRESULT get_Size(int* w, int* h) override {
        *w = 5;
        *h = 3;
        return S_OK;
    }
    HRESULT get_Rows(void**) override { return E_NOTIMPL; }
    HRESULT draw(HDC, const RECT*) override { return E_NOTIMPL; }
    HRESULT get_Dimensions(int*, int*) override { return E_NOTIMPL; }
    HRESULT get_Data(void**) override { return E_NOTIMPL; }
    HRESULT draw_Scaled(HDC, const RECT*) override { return E_NOTIMPL; }
    HRESULT release_Image() override { return S_OK; }
};

}  // namespace

TEST(PixelonFilter, FacesExtensionsAndWriters) {
    auto filter = com::make_object<CTestFilter>();
    ComPtr<IImportFilter> import;
    ComPtr<IExportFilter> exportFace;
    ComPtr<IPersist> persist;
    ComPtr<IStringable> name;
    ASSERT_EQ(filter.As(&import), S_OK);
    ASSERT_EQ(filter.As(&exportFace), S_OK);
    ASSERT_EQ(filter.As(&persist), S_OK);
    ASSERT_EQ(filter.As(&name), S_OK);
    GUID id{};
    persist->GetClassID(&id);
    EXPECT_EQ(id, kFormat);
    // The test never frees this pointer, and it copies the text into a std::u16string before the
    // pointer is reused.
    const char16_t* text = nullptr;
    import->get_Extension(&text);
    EXPECT_EQ(std::u16string(text), u"bmp");
    ComPtr<IStringList> extensions;
    ASSERT_EQ(filter->get_Extensions(extensions.GetAddressOf()), S_OK);
    int count = 0;
    extensions->get_Count(&count);
    EXPECT_EQ(count, 2);
    ComPtr<IStringable> second;
    // Items count from 1: with two extensions, 2 is the last valid index and 3 fails.
    ASSERT_EQ(extensions->get_Item(2, second.GetAddressOf()), S_OK);
    second->get_String(&text);
    EXPECT_EQ(std::u16string(text), u"dib");
    EXPECT_EQ(extensions->get_Item(3, second.ReleaseAndGetAddressOf()), E_FAIL);

    void* writer = nullptr;
    // The two refusals differ: a reader interface is no writer at all, while the multi-page writer
    // gets E_NOTIMPL.
    EXPECT_EQ(exportFace->create_Writer(IID_IImageReader, &writer), E_NOINTERFACE);
    EXPECT_EQ(exportFace->create_Writer(IID_IMultiPageImageWriter, &writer), E_NOTIMPL);
    // The folder doesn't exist, yet the wildcard pattern is accepted and the plain path is not.
    // S_FALSE is a success code too, so a SUCCEEDED check couldn't tell the answers apart.
    EXPECT_EQ(filter->accepts(u"/no/such/folder/*.bmp"), S_OK);
    EXPECT_EQ(filter->accepts(u"/no/such/folder/a.bmp"), S_FALSE);
}

TEST(PixelonFilter, LoadsAndSavesThroughTheCodecOfThePath) {
    tavtest::TempFolder folder;
    auto filter = com::make_object<CTestFilter>();
    ComPtr<IUnknown> loaded;
    EXPECT_EQ(filter->load_File(loaded.GetAddressOf(), folder.wide("missing.bmp").c_str()),
              STG_E_FILENOTFOUND);

    // A display image without rows is saved at its size on white.
    auto display = com::make_object<CBlankDisplay>();
    ASSERT_EQ(filter->save_File(folder.wide("white.bmp").c_str(), display.Get()), S_OK);
    auto white = read_Rgba(folder.path("white.bmp"));
    ASSERT_TRUE(white);
    // Folds both sides into one number: 5 * 10 + 3 = 53.
    EXPECT_EQ(white->width * 10 + white->height, 53);
    // With zero-based coordinates, (4, 2) is the far corner of the 5 by 3 image. Opaque white
    // reads the same in any channel order.
    EXPECT_EQ(white->at(4, 2), 0xFFFFFFFFu);

    ASSERT_EQ(filter->load_File(loaded.GetAddressOf(), folder.wide("white.bmp").c_str()), S_OK);
    ComPtr<IImage> image;
    ASSERT_EQ(loaded.As(&image), S_OK);
    // This save starts from a loaded IImage instead of a display image, and the two files must
    // still match byte for byte.
    ASSERT_EQ(filter->save_File(folder.wide("copy.bmp").c_str(), image.Get()), S_OK);
    EXPECT_EQ(folder.read("copy.bmp"), folder.read("white.bmp"));
    // The same image was just saved as .bmp, so only the extension can cause this failure.
    EXPECT_EQ(filter->save_File(folder.wide("copy.xyz").c_str(), image.Get()), E_FAIL);
}

TEST(PixelonFilter, RelaysReachConnectedListeners) {
    auto filter = com::make_object<CTestFilter>();
    ComPtr<IConnectionPointContainer> container;
    ASSERT_EQ(filter.As(&container), S_OK);
    ComPtr<IConnectionPoint> point;
    ASSERT_EQ(container->FindConnectionPoint(IID_IProgressSrc, point.GetAddressOf()), S_OK);
    auto first = com::make_object<tavtest::CFakeProgress>();
    auto second = com::make_object<tavtest::CFakeProgress>();
    DWORD cookie = 0;
    ASSERT_EQ(point->Advise(first.Get(), &cookie), S_OK);
    // Overwrites the first cookie, which is fine here because the test never calls Unadvise.
    ASSERT_EQ(point->Advise(second.Get(), &cookie), S_OK);

    ComPtr<IProgressSrc> relay;
    ASSERT_EQ(filter.As(&relay), S_OK);
    relay->set_Pos(1, 40);
    relay->end();
    EXPECT_EQ(first->calls, (std::vector<std::string>{"pos 1 40", "end"}));
    EXPECT_EQ(second->calls, first->calls);
    EXPECT_EQ(relay->is_Canceled(), S_OK);
    // The first listener keeps its default answer, so a single S_FALSE, even from the last one
    // connected, must decide the relay's result.
    second->set_Answer(S_FALSE);
    EXPECT_EQ(relay->is_Canceled(), S_FALSE);

    // The relay is a face of the filter: it keeps the filter alive and answers its other faces.
    ComPtr<IImageFilter> back;
    ASSERT_EQ(relay.As(&back), S_OK);
    // The cast picks the IImageFilter base, since an object with several interfaces can have a
    // different address for each.
    EXPECT_EQ(back.Get(), static_cast<IImageFilter*>(filter.Get()));
    ComPtr<IBusyNotify> busy;
    EXPECT_EQ(filter.As(&busy), S_OK);
    // Nothing was advised for IBusyNotify, so the call must succeed without a listener.
    EXPECT_EQ(busy->begin_Busy(u"x"), S_OK);
}
