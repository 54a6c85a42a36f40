// Two pictures as one: measuring and drawing side by side and stacked, a single part, a failing part.
#include <gtest/gtest.h>

#include <array>

#include "TavCore/record/images/CPicturePair.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/syscolor.h"

namespace {

// A part of a fixed size that paints its rectangle in its colour, or fails to draw.
class CFakePart final : public com::ComObject<IDisplayImage> {
public:
    // A width of 0 makes a part that calls itself empty; fails makes draw answer E_FAIL while the
    // measurements still work.
    CFakePart(int width, int height, COLORREF colour, bool fails = false)
        : width_(width), height_(height), colour_(colour), fails_(fails) {}
    // E_FAIL means that there is a picture, S_OK that there is none.
    HRESULT is_Empty() override { return width_ ? E_FAIL : S_OK; }
    HRESULT get_Path(BSTR*) override { return E_NOTIMPL; }
    HRESULT get_FileName(BSTR*) override { return E_NOTIMPL; }
    HRESULT get_Size(int* width, int* height) override {
        *width = width_;
        *height = height_;
        return S_OK;
    }
    HRESULT get_Rows(void**) override { return E_NOTIMPL; }
    HRESULT draw(HDC dc, const RECT* bounds) override {
        // Recorded before the failure check, so a failing part still tells which rectangle it was
        // asked to fill.
        drawn = *bounds;
        if (fails_) return E_FAIL;
        HBRUSH brush = CreateSolidBrush(colour_);
        // FillRect leaves out the right and bottom edges: a rectangle up to 200 paints its last
        // column at 199. The pixel checks below rely on this.
        FillRect(dc, bounds, brush);
        DeleteObject(brush);
        return S_OK;
    }
    // The preview is half the size.
    HRESULT get_Dimensions(int* width, int* height) override {
        *width = width_ / 2;
        *height = height_ / 2;
        return S_OK;
    }
    HRESULT get_Data(void**) override { return E_NOTIMPL; }
    HRESULT draw_Scaled(HDC dc, const RECT* bounds) override { return draw(dc, bounds); }
    HRESULT release_Image() override { return S_OK; }

    // The value before the first draw; no expected rectangle has these edges, so a part that was
    // not drawn is noticed.
    RECT drawn{-1, -1, -1, -1};

private:
    int width_, height_;
    COLORREF colour_;
    bool fails_;
};

constexpr COLORREF kWhite = RGB(255, 255, 255), kRed = RGB(255, 0, 0), kBlue = RGB(0, 0, 255);

// RECT has no comparison operator. An array can be compared, and the test library prints its
// values on a failure.
std::array<LONG, 4> edges(const RECT& r) {
    return {r.left, r.top, r.right, r.bottom};
}

// Creating a pair is expected to succeed even when a part is null or empty; such a pair only fails
// later, when it is measured.
ComPtr<IDisplayImage> pair_Of(IDisplayImage* first, IDisplayImage* second, bool sideBySide) {
    ComPtr<IDisplayImage> pair;
    EXPECT_EQ(create_PicturePair(first, second, sideBySide, &pair), S_OK);
    return pair;
}

// A 300 × 100 white image device.
class Canvas {
public:
    // The bitmap is made from dc_, so dc_ has to stay declared before bitmap_.
    Canvas() : dc_(CreateCompatibleDC(nullptr)), bitmap_(CreateCompatibleBitmap(dc_, 300, 100)) {
        old_ = SelectObject(dc_, bitmap_);
        const RECT all{0, 0, 300, 100};
        HBRUSH white = CreateSolidBrush(kWhite);
        FillRect(dc_, &all, white);
        DeleteObject(white);
    }
    ~Canvas() {
        // The bitmap must be out of the device context before it is deleted, because GDI does not
        // delete a bitmap that is still selected.
        SelectObject(dc_, old_);
        DeleteObject(bitmap_);
        DeleteDC(dc_);
    }
    HDC dc() const { return dc_; }
    // The mask keeps the three colour bytes, so the result can be compared with an RGB value.
    COLORREF at(int x, int y) const { return GetPixel(dc_, x, y) & 0xFFFFFF; }

private:
    HDC dc_;
    HBITMAP bitmap_;
    HGDIOBJ old_;
};

TEST(PicturePair, MeasuresSideBySideAndStacked) {
    auto wide = com::make_object<CFakePart>(100, 50, kRed);
    auto tall = com::make_object<CFakePart>(50, 100, kBlue);
    auto empty = com::make_object<CFakePart>(0, 0, kRed);
    struct Case {
        IDisplayImage* first;
        IDisplayImage* second;
        bool sideBySide;
        HRESULT result;
        int width, height, previewWidth, previewHeight;
    };
    // Side by side, both parts are brought to the larger height: 100 × 50 becomes 200 × 100, and
    // with the 50 × 100 part that makes 250 × 100. Stacked, both get the larger width: 50 × 100
    // becomes 100 × 200, in all 100 × 250. The previews follow the same rule from the halved
    // sizes. A single usable part keeps its own size.
    const Case cases[] = {
        {wide.Get(), tall.Get(), true, S_OK, 250, 100, 125, 50},
        {wide.Get(), tall.Get(), false, S_OK, 100, 250, 50, 125},
        {wide.Get(), nullptr, true, S_OK, 100, 50, 50, 25},
        {empty.Get(), tall.Get(), false, S_OK, 50, 100, 25, 50},
        {nullptr, empty.Get(), true, E_FAIL, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        ComPtr<IDisplayImage> pair = pair_Of(c.first, c.second, c.sideBySide);
        // The start values show that a pair without a usable part sets both measures to 0 besides
        // failing.
        int width = -1, height = -1;
        EXPECT_EQ(pair->get_Size(&width, &height), c.result);
        EXPECT_EQ(width, c.width);
        EXPECT_EQ(height, c.height);
        EXPECT_EQ(pair->get_Dimensions(&width, &height), c.result);
        EXPECT_EQ(width, c.previewWidth);
        EXPECT_EQ(height, c.previewHeight);
        EXPECT_EQ(pair->is_Empty(), c.result == S_OK ? E_FAIL : S_OK);
    }
}

TEST(PicturePair, DrawsEachPartScaledIntoItsShare) {
    auto wide = com::make_object<CFakePart>(100, 50, kRed);
    auto tall = com::make_object<CFakePart>(50, 100, kBlue);
    Canvas canvas;
    const RECT bounds{0, 0, 300, 100};
    ASSERT_EQ(pair_Of(wide.Get(), tall.Get(), true)->draw(canvas.dc(), &bounds), S_OK);
    // The shares follow the parts' own widths: 300 × 100/150 = 200 and 300 × 50/150 = 100. The
    // height is scaled separately against the tallest part, 100 × 50/100 = 50, and centred, which
    // leaves 25 above and below.
    EXPECT_EQ(edges(wide->drawn), (std::array<LONG, 4>{0, 25, 200, 75}));
    EXPECT_EQ(edges(tall->drawn), (std::array<LONG, 4>{200, 0, 300, 100}));
    // The pixels lie just inside the corners of each part and just outside the red one, so a share
    // that is off by one is caught.
    EXPECT_EQ(canvas.at(0, 25), kRed);
    EXPECT_EQ(canvas.at(199, 74), kRed);
    EXPECT_EQ(canvas.at(100, 24), kWhite);
    EXPECT_EQ(canvas.at(100, 75), kWhite);
    EXPECT_EQ(canvas.at(200, 0), kBlue);
    EXPECT_EQ(canvas.at(299, 99), kBlue);

    // Stacked into 0, 0, 300, 100: heights 100 × 50/150 and 100 × 100/150, widths of the widest 100.
    const RECT square{0, 0, 150, 150};
    ASSERT_EQ(pair_Of(wide.Get(), tall.Get(), false)->draw(canvas.dc(), &square), S_OK);
    // In the 150 × 150 square the heights are 150 × 50/150 = 50 and 150 × 100/150 = 100. The
    // narrow part is 150 × 50/100 = 75 wide and centred: (150 - 75) / 2 is rounded down to 37, and
    // 37 + 75 = 112.
    EXPECT_EQ(edges(wide->drawn), (std::array<LONG, 4>{0, 0, 150, 50}));
    EXPECT_EQ(edges(tall->drawn), (std::array<LONG, 4>{37, 50, 112, 150}));
}

TEST(PicturePair, FailingPartLeavesALightRectangle) {
    auto wide = com::make_object<CFakePart>(100, 50, kRed);
    auto broken = com::make_object<CFakePart>(50, 100, kBlue, true);
    Canvas canvas;
    const RECT bounds{0, 0, 300, 100};
    // One failing part does not fail the pair: its share is filled with a system colour and the
    // other part is drawn as usual.
    EXPECT_EQ(pair_Of(wide.Get(), broken.Get(), true)->draw(canvas.dc(), &bounds), S_OK);
    const COLORREF light = GetSysColor(COLOR_3DLIGHT) & 0xFFFFFF;
    // If the system colour were white, the next two checks would also pass on an untouched canvas.
    EXPECT_NE(light, kWhite);
    EXPECT_EQ(canvas.at(200, 0), light);
    EXPECT_EQ(canvas.at(299, 99), light);
    EXPECT_EQ(canvas.at(100, 50), kRed);

    // Alone, a failing part's own answer is the pair's.
    EXPECT_EQ(pair_Of(broken.Get(), nullptr, true)->draw(canvas.dc(), &bounds), E_FAIL);
    // A single part gets the whole rectangle unchanged, without a share being worked out.
    EXPECT_EQ(edges(broken->drawn), edges(bounds));
}

TEST(PicturePair, HasNoFileOfItsOwn) {
    auto wide = com::make_object<CFakePart>(100, 50, kRed);
    ComPtr<IDisplayImage> pair = pair_Of(wide.Get(), wide.Get(), true);
    // A pointer that is not null, so the check below shows that the call clears it although it is
    // not implemented.
    BSTR path = reinterpret_cast<BSTR>(1);
    EXPECT_EQ(pair->get_Path(&path), E_NOTIMPL);
    EXPECT_EQ(path, nullptr);
    ComPtr<IStringable> text;
    ASSERT_EQ(pair->QueryInterface(IID_PPV_ARGS(&text)), S_OK);
    const char16_t* string = u"x";
    EXPECT_EQ(text->get_String(&string), E_NOTIMPL);
    EXPECT_EQ(string, nullptr);
}

}  // namespace
