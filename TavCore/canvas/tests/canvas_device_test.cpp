// The device object, styled texts, the surface factory and text that measures alike on every surface.
#include <gtest/gtest.h>

#include "TavCore/canvas/CDCCanvas.h"
#include "TavCore/canvas/CMetaCanvas.h"
#include "TavCore/canvas/CStyledText.h"
#include "TavCore/canvas/CWndCanvas.h"
#include "TavCore/canvas/CanvasFactory.h"
#include "model/ICanvasDevice.h"
#include "model/IObjectInfo.h"
#include "model/IStyledText.h"
#include "model/ITiledImage.h"
#include "platform/com/ComPtr.h"
#include "platform/com/olefont.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/wmf.h"

namespace TavGraph {
namespace {

// Counts its destruction.
class CCountedCanvas final : public CWndCanvas {
public:
    explicit CCountedCanvas(int* destroyed) : CWndCanvas(nullptr), destroyed_(destroyed) {}
    ~CCountedCanvas() override { ++*destroyed_; }

private:
    int* destroyed_;
};

TEST(CanvasDevice, ReportsQualityAndHandsOutTheSurface) {
    int destroyed = 0;
    auto* canvas = new CCountedCanvas(&destroyed);
    // This reference is never given back: the device made with true owns the surface and destroys
    // it whatever its count, so the test must not touch canvas after device->Release().
    canvas->AddRef();
    ICanvasDevice* device = nullptr;
    ASSERT_EQ(canvas->GetDevice(&device, true), S_OK);
    ASSERT_NE(device, nullptr);
    // Quality mirrors the draft setting: S_FALSE while the surface is a draft, as a screen surface
    // starts out, and S_OK once it is not.
    EXPECT_EQ(device->get_Quality(), S_FALSE);
    canvas->SetDraft(false);
    EXPECT_EQ(device->get_Quality(), S_OK);
    EXPECT_EQ(device->get_Canvas(), canvas);
    EXPECT_EQ(device->draw_Object(nullptr, nullptr), 0);
    EXPECT_EQ(device->draw_Picture(nullptr, nullptr), E_INVALIDARG);

    com::ComPtr<IObjectInfo> info;
    ASSERT_EQ(device->QueryInterface(IObjectInfo::tav_iid, &info), S_OK);
    com::ComPtr<ICanvas> same;
    ASSERT_EQ(info->query_Object(IID_ICanvas, &same), S_OK);
    EXPECT_EQ(same.Get(), canvas);
    // Let go while the surface exists; at the end of the scope the pointer would release an object
    // already destroyed.
    same = nullptr;
    com::ComPtr<ITiledImage> tiles;
    EXPECT_EQ(info->query_Object(IID_ITiledImage, &tiles), S_OK);
    EXPECT_EQ(tiles->get_ImageWidth(), 0);
    // info holds a reference to the device, and with it the Release below would not be the last
    // one.
    info = nullptr;

    // The owning device destroys the surface although the surface is still referenced.
    device->Release();
    EXPECT_EQ(destroyed, 1);
}

TEST(StyledText, ShadowWidensTheMeasureAndNegativeColoursKeepTheOldOnes) {
    CWndCanvas canvas(nullptr);
    ICanvasDevice* device = canvas.CreateDevice(false);
    ASSERT_NE(device, nullptr);
    com::ComPtr<IStyledText> text;
    text.Attach(device->new_Text());
    ASSERT_TRUE(text);
    ASSERT_TRUE(text->set_Size(40));
    StyledTextSettings style;
    style.face = u"Arial";
    style.shadowColor = RGB(10, 20, 30);
    ASSERT_TRUE(text->set_Style(&style));
    ASSERT_TRUE(text->set_Text(u"Anna"));
    const LONG plainWidth = text->get_Width(), plainHeight = text->get_Height();
    EXPECT_GT(plainWidth, 0);
    style.shadow = true;
    // -1 as a colour means no change, so the shadow keeps RGB(10, 20, 30) from the first style.
    // The pixel count further down depends on it.
    style.shadowColor = static_cast<COLORREF>(-1);
    ASSERT_TRUE(text->set_Style(&style));
    EXPECT_EQ(text->get_Width(), plainWidth + 2);
    EXPECT_EQ(text->get_Height(), plainHeight + 2);
    // A refused size or text changes nothing: Anna is still there.
    EXPECT_FALSE(text->set_Size(0));
    EXPECT_FALSE(text->set_Text(nullptr));
    EXPECT_EQ(std::u16string(text->get_Text()), u"Anna");

    // Drawn through the device on a bitmap: the shadow colour kept from before shows.
    BITMAPINFO info{};
    // The negative height makes the rows run from top to bottom; 32 bits a pixel keep colours
    // exact for the comparison below.
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), 200, -80, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(dc, bitmap);
    const RECT all{0, 0, 200, 80};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    {
        CDCCanvas onBitmap(dc, nullptr);
        ICanvasDevice* bitmapDevice = onBitmap.CreateDevice(false);
        const CanvasRect where{0, 0, 200, 80};
        EXPECT_EQ(bitmapDevice->draw_Object(text.Get(), &where), S_OK);
        bitmapDevice->Release();
    }
    // Only pixels of the exact colour count. Smoothed glyph edges blend into other values, so the
    // test asks for some, not for a number.
    int shadowPixels = 0;
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 200; ++x)
            if (GetPixel(dc, x, y) == RGB(10, 20, 30)) ++shadowPixels;
    EXPECT_GT(shadowPixels, 0);
    // A bitmap cannot be deleted while a context has it selected, so the old one goes back first.
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    device->Release();
}

// The styled text describes its font through the OLE font interface: face and size, a plain style.
TEST(StyledText, AnswersTheFontInterfaceWithItsFaceAndSize) {
    com::ComPtr<IStyledText> text;
    text.Attach(TavGraph::new_StyledText());
    ASSERT_TRUE(text);
    StyledTextSettings style;
    style.face = u"Arial";
    ASSERT_TRUE(text->set_Style(&style));
    com::ComPtr<IFont> font;
    ASSERT_EQ(text->QueryInterface(IID_IFont, &font), S_OK);
    BSTR name = nullptr;
    ASSERT_EQ(font->get_Name(&name), S_OK);
    EXPECT_EQ(std::u16string(name), u"Arial");
    // The caller owns the BSTR that get_Name returns.
    SysFreeString(name);
    EXPECT_EQ(font->put_Name(nullptr), E_NOTIMPL);
    CY size{};
    ASSERT_EQ(font->get_Size(&size), S_OK);
    // The size sits unscaled in the 64-bit value, not in the ten-thousandths that CY normally
    // counts; 16 is the size of a text that was never given one.
    EXPECT_EQ(size.int64, 16);
    EXPECT_EQ(font->put_Size(CY{24}), S_OK);
    ASSERT_EQ(font->get_Size(&size), S_OK);
    EXPECT_EQ(size.int64, 24);
    EXPECT_EQ(font->put_Size(CY{0}), E_FAIL);
    // 2 to the power of 40 does not fit into 32 bits; cut down it would be 0, so the whole value
    // must be checked.
    EXPECT_EQ(font->put_Size(CY{LONGLONG{1} << 40}), E_FAIL);
    // Starts as TRUE so that the check proves get_Bold wrote to it.
    BOOL on = TRUE;
    EXPECT_EQ(font->get_Bold(&on), S_OK);
    EXPECT_FALSE(on);
    // S_FALSE is a success code, so callers that test with SUCCEEDED carry on.
    EXPECT_EQ(font->put_Italic(TRUE), S_FALSE);
    SHORT weight = 0;
    EXPECT_EQ(font->get_Weight(&weight), S_OK);
    EXPECT_EQ(weight, 400);
    HFONT handle = nullptr;
    EXPECT_EQ(font->get_hFont(&handle), S_OK);
    EXPECT_NE(handle, nullptr);
    // A pointer that is not null shows that Clone clears its result even when it fails.
    IFont* copy = reinterpret_cast<IFont*>(0x1);
    EXPECT_EQ(font->Clone(&copy), E_FAIL);
    EXPECT_EQ(copy, nullptr);
    EXPECT_EQ(font->SetHdc(nullptr), E_NOTIMPL);
}

TEST(CanvasFactory, MakesSurfacesOnContextsAndTheScreen) {
    HDC dc = CreateCompatibleDC(nullptr);
    ICanvas* canvas = nullptr;
    ASSERT_EQ(create_DCCanvas(dc, nullptr, &canvas), S_OK);
    EXPECT_FALSE(canvas->IsPrinter());
    EXPECT_TRUE(canvas->IsColor());
    EXPECT_FALSE(canvas->IsDraft());
    EXPECT_EQ(canvas->GetDC(), dc);
    // The cast holds because create_DCCanvas made a CDCCanvas. The setter returns the flag's
    // previous value: 0 first, then 1.
    auto* dcCanvas = static_cast<CDCCanvas*>(canvas);
    EXPECT_EQ(dcCanvas->set_PrinterFlag(1), 0);
    EXPECT_TRUE(canvas->IsPrinter());
    EXPECT_EQ(dcCanvas->set_PrinterFlag(0), 1);
    // A count of 0 shows the caller held the only reference. The context is used again below, so
    // the surface must leave it open.
    EXPECT_EQ(canvas->Release(), 0u);

    ASSERT_EQ(create_PrinterCanvas(dc, nullptr, &canvas), S_OK);
    EXPECT_TRUE(canvas->IsPrinter());
    EXPECT_FALSE(canvas->IsDraft());
    canvas->Release();

    ASSERT_EQ(create_WindowCanvas(nullptr, &canvas), S_OK);
    EXPECT_NE(canvas->GetDC(), nullptr);
    EXPECT_TRUE(canvas->IsDraft());
    canvas->Release();
    DeleteDC(dc);
}

// The screen, an enhanced metafile, a Windows metafile and a bitmap measure the same text alike.
TEST(CanvasText, MeasuresAlikeOnEverySurface) {
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), 10, 10, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(dc, bitmap);
    struct Measure {
        int w = 0, h = 0, ew = 0, eh = 0;
    };
    auto measure = [](ICanvas& canvas) {
        Measure m;
        canvas.SelectFont(canvas.FindFont(u"Arial", 24, 1, 0, 0));
        // A length of -1 measures up to the terminating null; the 10 below is the length of Anna
        // Maria.
        canvas.CalcTextSize(&m.w, &m.h, u"Anna Maria\nvon Berg", -1);
        canvas.GetTextExtent(&m.ew, &m.eh, u"Anna Maria", 10);
        return m;
    };
    CWndCanvas screen(nullptr);
    const Measure reference = measure(screen);
    // Keeps the comparisons from passing merely because all measures are 0.
    EXPECT_GT(reference.w, reference.ew / 2);
    CDCCanvas onBitmap(dc, nullptr);
    CMetaCanvas enhanced({0, 0, 100, 100}, kEnhancedMetafile, nullptr);
    for (ICanvas* canvas : std::initializer_list<ICanvas*>{&onBitmap, &enhanced}) {
        const Measure m = measure(*canvas);
        EXPECT_EQ(m.w, reference.w);
        EXPECT_EQ(m.h, reference.h);
        EXPECT_EQ(m.ew, reference.ew);
        EXPECT_EQ(m.eh, reference.eh);
    }
    // Windows metafiles measure on the screen without the descent.
    CMetaCanvas windows({0, 0, 100, 100}, kWindowsMetafile, nullptr);
    const Measure m = measure(windows);
    EXPECT_EQ(m.w, reference.w);
    EXPECT_LT(m.h, reference.h);
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
}

}  // namespace
}  // namespace TavGraph
