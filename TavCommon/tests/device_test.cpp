// The GDI+ device: mapping, saved states, colour mapping, clip box, shapes, gradients and metafile sizes.
#include <gtest/gtest.h>

#include "TavCommon/metafile/CGdiPlusEmfPlayer.h"
#include "TavCommon/metafile/MetafileHelpers.h"
#include "TavCommon/tests/image_support.h"

namespace {

// Calls the GDI+ device directly and checks its state, the world matrix of its graphics or the
// pixels it drew; the size tests instead measure metafiles whose headers they have altered.
// DeviceOn ties a device to an image of its own, with the settings in place before Begin.
// Smoothing is off unless a test brings its own settings, so that edges do not blend and pixels
// can be compared exactly. The shared font test at the end depends on device lifetimes, so it
// controls them itself.
struct DeviceOn {
    tavtest::ImageDc img;
    CGdiPlusDevice dev;
    explicit DeviceOn(int w = 64, int h = 64, const RenderSettings* s = nullptr) : img(w, h) {
        if (s)
            dev.get_Settings() = *s;
        else
            dev.get_Settings().smoothingMode = SmoothingModeNone;
        dev.Begin(img.dc, img.dc);
    }
    // Copies the transform into a temporary matrix and returns its six elements: 0 and 3 are the
    // horizontal and vertical scale, 1 and 2 the shear or rotation, 4 and 5 the offset.
    std::array<REAL, 6> world() {
        GpMatrix* m = nullptr;
        GdipCreateMatrix(&m);
        GdipGetWorldTransform(dev.get_Graphics()->obj, m);
        std::array<REAL, 6> e{};
        GdipGetMatrixElements(m, e.data());
        GdipDeleteMatrix(m);
        return e;
    }
};

TEST(GdiPlusDevice, AnisotropicKeepsItsExtentsUntilTheyAreSet) {
    DeviceOn d;
    d.dev.SetMapMode(MM_ANISOTROPIC);
    // Changing the mode alone leaves the extent at 1. Once both extents are set, the scale is
    // viewport over window: 100/200 = 0.5 across and 100/100 = 1 down.
    EXPECT_EQ(d.dev.get_WindowExt().cx, 1);
    d.dev.SetWindowExt(200, 100);
    d.dev.SetViewportExt(100, 100);
    const auto w = d.world();
    EXPECT_FLOAT_EQ(w[0], 0.5f);
    EXPECT_FLOAT_EQ(w[3], 1.0f);
}

TEST(GdiPlusDevice, ScaleWindowExtInTextModeScalesOnlyTheOrigin) {
    DeviceOn d;
    d.dev.SetWindowOrg(10, 20);
    // The arguments are two fractions, 3/1 across and 2/1 down. The origin (10, 20) becomes (30,
    // 40) while the extent stays 1.
    d.dev.ScaleWindowExt(3, 1, 2, 1);
    EXPECT_EQ(d.dev.get_WindowExt().cx, 1);
    EXPECT_EQ(d.dev.get_WindowOrg().x, 30);
    EXPECT_EQ(d.dev.get_WindowOrg().y, 40);
}

TEST(GdiPlusDevice, WorldTransformComesBeforeTheMappingAndOutlivesIt) {
    DeviceOn d;
    d.dev.SetWindowOrg(100, 50);
    const XFORM xf{2, 0, 0, 2, 5, 7};
    d.dev.SetWorldTransform(&xf);
    auto w = d.world();  // the XFORM, then the window origin taken off
    EXPECT_FLOAT_EQ(w[0], 2);
    // x becomes 2x + 5 and then loses 100, so the offset is -95. With the mapping first it would
    // be 2 * -100 + 5 = -195, so this value pins down the order.
    EXPECT_FLOAT_EQ(w[4], 5 - 100);
    EXPECT_FLOAT_EQ(w[5], 7 - 50);
    // Moving the origin back must bring out the plain XFORM again, so the device has to keep the
    // world transform apart from the mapping rather than only their product.
    d.dev.SetWindowOrg(0, 0);
    w = d.world();
    EXPECT_FLOAT_EQ(w[0], 2);
    EXPECT_FLOAT_EQ(w[4], 5);
    EXPECT_FLOAT_EQ(w[5], 7);
    // MWT_IDENTITY needs no matrix, hence the null. What remains is the mapping alone, where the
    // viewport origin is added instead of taken off.
    d.dev.ModifyWorldTransform(nullptr, MWT_IDENTITY);
    d.dev.SetViewportOrg(3, 4);
    w = d.world();
    EXPECT_FLOAT_EQ(w[0], 1);
    EXPECT_FLOAT_EQ(w[4], 3);
    EXPECT_FLOAT_EQ(w[5], 4);
}

TEST(GdiPlusDevice, RestoreDcCountsFromTheTop) {
    DeviceOn d;
    d.dev.SetTextColor(RGB(1, 1, 1));
    d.dev.SaveDC();
    d.dev.SetTextColor(RGB(2, 2, 2));
    d.dev.SaveDC();
    d.dev.SetTextColor(RGB(3, 3, 3));
    // -1 goes back to the latest saved state, which held colour 2, and uses it up; the one with
    // colour 1 remains.
    d.dev.RestoreDC(-1);
    EXPECT_EQ(d.dev.get_TextColor(), RGB(2, 2, 2));
    EXPECT_EQ(d.dev.get_SavedCount(), 1u);
    // Only one state is left, so -3 reaches below the bottom and must change nothing.
    d.dev.RestoreDC(-3);
    EXPECT_EQ(d.dev.get_SavedCount(), 1u);
}

TEST(GdiPlusDevice, ColourFlagsMapWhiteToTheBackgroundAndInvert) {
    RenderSettings s;
    s.backgroundColor = 0;
    s.colorFlags = 2;
    DeviceOn d(16, 16, &s);
    // With these flags pure white turns into the background colour, here 0, while other colours
    // pass unchanged.
    EXPECT_EQ(d.dev.MapColor(0xFFFFFF), 0u);
    EXPECT_EQ(d.dev.MapColor(RGB(1, 2, 3)), RGB(1, 2, 3));
    s.inverted = TRUE;
    s.colorFlags = 0;
    // The constructor copies the settings into the device, so changing s afterwards affects this
    // second device and not the first.
    DeviceOn inv(16, 16, &s);
    inv.dev.SetTextColor(0);
    EXPECT_EQ(inv.dev.get_TextColor(), 0xFFFFFFu);
}

TEST(GdiPlusDevice, AnEmptyClipGivesTheLargestClipBox) {
    tavtest::ImageDc img(16, 16);
    // A rectangle without area leaves an empty clip. It is set before Begin, which is why this
    // test does not use DeviceOn.
    IntersectClipRect(img.dc, 5, 5, 5, 5);
    CGdiPlusDevice dev;
    dev.Begin(img.dc, img.dc);
    const RECT b = dev.get_ClipBox();
    EXPECT_EQ(b.left, -32767);
    EXPECT_EQ(b.right, 32767);
}

TEST(GdiPlusDevice, AngleArcEndsAtTheTopForAQuarterTurn) {
    DeviceOn d;
    const POINTL c{30, 30};
    // The angle runs counterclockwise from the right. A quarter turn with radius 10 around (30,
    // 30) ends at (30, 30 - 10), as y grows downwards, and the current position moves there.
    d.dev.AngleArc(&c, 10, 0, 90);
    EXPECT_EQ(d.dev.get_Position().x, 30);
    EXPECT_EQ(d.dev.get_Position().y, 20);
}

TEST(GdiPlusDevice, NestedPolygonsLeaveAHoleInAlternateModeOnly) {
    // Both squares run in the same direction, so the inner one is enclosed twice. Two is even,
    // which leaves a hole in ALTERNATE mode, but not zero, which fills it in WINDING mode. Pixel
    // (32, 32) lies in both squares, (10, 10) only in the outer one.
    const POINTL pts[8] = {{4, 4}, {60, 4}, {60, 60}, {4, 60}, {20, 20}, {44, 20}, {44, 44}, {20, 44}};
    const DWORD counts[2] = {4, 4};
    for (int mode : {ALTERNATE, WINDING}) {
        DeviceOn d;
        HBRUSH b = CreateSolidBrush(0);
        d.dev.SelectBrush(b);
        d.dev.SelectPen(static_cast<HPEN>(GetStockObject(NULL_PEN)));
        d.dev.SetPolyFillMode(mode);
        d.dev.PolyPolygon(pts, 8, counts, 2);
        EXPECT_EQ(d.img.pixel(10, 10), 0u) << mode;
        EXPECT_EQ(d.img.pixel(32, 32), mode == ALTERNATE ? 0xFFFFFFu : 0u) << mode;
        DeleteObject(b);
    }
}

TEST(GdiPlusDevice, GradientVertexAlphaDoesNotMakeTheFillTransparent) {
    DeviceOn d;
    // Colour parts are 16 bits wide, so 0xFF00 is full red. Both corners have the same red and
    // differ only in alpha; if alpha counted, the right side would fade towards the white ground.
    TRIVERTEX v[2] = {{0, 0, 0xFF00, 0, 0, 0xFF00}, {64, 64, 0xFF00, 0, 0, 0}};
    GRADIENT_RECT r{0, 1};
    d.dev.GradientFill(v, 2, &r, 1, GRADIENT_FILL_RECT_H);
    EXPECT_EQ(d.img.pixel(2, 30), RGB(255, 0, 0));
    EXPECT_EQ(d.img.pixel(60, 30), RGB(255, 0, 0));
}

TEST(GdiPlusDevice, TextAdvancesAreMeasuredWithoutRotation) {
    tavtest::ImageDc img(16, 16);
    LOGFONTW lf{};
    lf.lfHeight = -20;
    // Tenths of a degree: 900 turns the text upright by 90 degrees.
    lf.lfEscapement = 900;
    HFONT f = CreateFontIndirectW(&lf);
    HGDIOBJ old = SelectObject(img.dc, f);
    const std::u16string text = u"Stammbaum";
    std::vector<INT> adv(text.size());
    ASSERT_TRUE(
        CEmfForwarder::MeasureAdvances(img.dc, text.c_str(), static_cast<UINT>(text.size()), adv.data()));
    SIZE s{};
    GetTextExtentPoint32W(img.dc, text.c_str(), static_cast<int>(text.size()), &s);
    int sum = 0;
    for (int a : adv)
        sum += a;
    // The extent is measured along the baseline whatever the rotation, so advances taken with an
    // unrotated font must add up to it exactly.
    EXPECT_EQ(sum, s.cx);
    EXPECT_EQ(GetCurrentObject(img.dc, OBJ_FONT), static_cast<HGDIOBJ>(f));  // the upright copy is gone again
    SelectObject(img.dc, old);
    DeleteObject(f);
}

TEST(MetafileSize, FitsTheFrameIntoTheReferenceArea) {
    struct Case {
        RECT frame;
        float scale;
        SIZE size;
    };
    // Reference device 1000 x 500 pixels on 254 x 127 mm: 100 dpi; the screen has 96 dpi.
    const Case cases[] = {{{0, 0, 12700, 6350}, 1.0f, {480, 240}},    // fits: its own size
                          {{0, 0, 25400, 25400}, 0.5f, {480, 480}},   // too tall: shrinks, keeps its shape
                          {{0, 0, 50800, 12700}, 1.0f, {960, 240}}};  // too wide: never wider than the area
    // Frames are in hundredths of a millimetre. 12700 is 127 mm or 5 inches, so 480 pixels at 96
    // dpi. The square of 254 mm is twice as tall as the area and halves from 960 to 480. The 508
    // mm frame would be 1920 wide and comes out at 960, yet its reported scale stays 1.
    for (const auto& c : cases) {
        HDC dc = CreateEnhMetaFileW(nullptr, nullptr, &c.frame, nullptr);
        HENHMETAFILE emf = CloseEnhMetaFile(dc);
        // Without a buffer the call only tells the number of bytes needed; the second call fills
        // the vector.
        auto size = GetEnhMetaFileBits(emf, 0, nullptr);
        std::vector<BYTE> d(size);
        GetEnhMetaFileBits(emf, size, d.data());
        DeleteEnhMetaFile(emf);
        auto* h = reinterpret_cast<ENHMETAHEADER*>(d.data());
        // A recording takes these values from the real reference device. Overwriting them makes
        // the expected sizes independent of the machine.
        h->szlDevice = {1000, 500};
        h->szlMillimeters = {254, 127};
        emf = SetEnhMetaFileBits(size, d.data());
        SIZE s{};
        float scale = 0;
        ASSERT_TRUE(MeasureMetafile(emf, &s, nullptr, &scale));
        EXPECT_NEAR(s.cx, c.size.cx, 2);
        EXPECT_NEAR(s.cy, c.size.cy, 2);
        EXPECT_NEAR(scale, c.scale, 0.01);
        const double aspect = static_cast<double>(c.frame.right) / c.frame.bottom;
        EXPECT_NEAR(static_cast<double>(s.cx) / s.cy, aspect, 0.05);
        DeleteEnhMetaFile(emf);
    }
}

TEST(MetafileSize, AHeaderWithoutMillimetresIsRefused) {
    HDC dc = CreateEnhMetaFileW(nullptr, nullptr, nullptr, nullptr);
    HENHMETAFILE emf = CloseEnhMetaFile(dc);
    auto size = GetEnhMetaFileBits(emf, 0, nullptr);
    std::vector<BYTE> d(size);
    GetEnhMetaFileBits(emf, size, d.data());
    DeleteEnhMetaFile(emf);
    // With no physical size the header gives no resolution, so the measurement has to fail. The
    // kind does not depend on it and is still recognised.
    reinterpret_cast<ENHMETAHEADER*>(d.data())->szlMillimeters = {0, 0};
    emf = SetEnhMetaFileBits(size, d.data());
    SIZE s{};
    EXPECT_FALSE(MeasureMetafile(emf, &s, nullptr, nullptr));
    EXPECT_EQ(GetMetafileKind(emf), MetafileTypeEmf);
    DeleteEnhMetaFile(emf);
}

}  // namespace

TEST(GdiPlusDevice, SharedFontsOutliveRepeatedReleasesWhileADeviceLives) {
    // Held by pointer so the test can choose the moment the device goes away.
    auto device = std::make_unique<CGdiPlusDevice>();
    ASSERT_NE(CGdiPlusDevice::get_SharedFonts(), nullptr);
    // Every GDI+ picture releases on its way out; only the first release may drop the creation reference.
    CGdiPlusDevice::ReleaseSharedFonts();
    CGdiPlusDevice::ReleaseSharedFonts();
    EXPECT_NE(CGdiPlusDevice::get_SharedFonts(), nullptr);
    device.reset();
    // The fonts go only when the creation reference and the last device are both gone, so this
    // check needs every other device in the process to have ended before.
    EXPECT_EQ(CGdiPlusDevice::get_SharedFonts(), nullptr);
}
