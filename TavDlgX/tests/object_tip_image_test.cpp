// The card of an object: its size with and without texts and icon, and how it covers its target.
#include <gtest/gtest.h>

#include "TavDlgX/services/ObjectTipImage.h"
#include "model/IIconSource.h"
#include "platform/com/ComObject.h"
#include "platform/com/IObjectInfo.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/icon.h"
#include "platform/gdi/metrics.h"
#include "platform/gdi/scopes.h"
#include "platform/gdi/syscolor.h"

namespace {

// An object with a caption and, when asked, a 16 x 32 icon (twice as high as wide).
class CObject final : public com::ComObject<IObjectInfo, IIconSource> {
public:
    // The texts are kept as pointers, not copied, so the caller has to pass strings that outlive
    // the object, such as literals.
    CObject(const char16_t* kind, const char16_t* text, bool icon) : kind_(kind), text_(text), icon_(icon) {}
    // Only this way of asking hides the icon. The class always implements IIconSource, so icon_
    // has to be checked before QueryInterface is called.
    HRESULT query_Object(REFIID iid, void** out) override {
        if (iid == com::iid_of<IIconSource> && !icon_) return E_NOINTERFACE;
        return QueryInterface(iid, out);
    }
    HRESULT get_Caption(const char16_t** kind, const char16_t** text) override {
        if (kind) *kind = kind_;
        if (text) *text = text_;
        return S_OK;
    }
    HRESULT get_Properties(IUnknown**) override { return E_NOTIMPL; }
    HRESULT get_Icon(HICON* icon) override {
        // CreateIconIndirect copies both bitmaps into the icon, so the two wrappers may delete
        // theirs on return. The icon itself passes to the caller.
        CGdiObject<HBITMAP> color(CreateBitmap(16, 32, 1, 32, nullptr));
        CGdiObject<HBITMAP> mask(CreateBitmap(16, 32, 1, 1, nullptr));
        ICONINFO parts{TRUE, 0, 0, mask.get(), color.get()};
        *icon = CreateIconIndirect(&parts);
        return *icon ? S_OK : E_FAIL;
    }
    HRESULT get_IconId(LONG* id) override {
        *id = 1;
        return S_OK;
    }

private:
    const char16_t* kind_;
    const char16_t* text_;
    bool icon_;
};

SIZE size_Of(const char16_t* kind, const char16_t* text, bool icon) {
    ComPtr<IDisplayImage> card;
    EXPECT_EQ(create_DisplayImage(&card, com::make_object<CObject>(kind, text, icon)->get_Unknown(), 255),
              S_OK);
    int cx = 0, cy = 0;
    EXPECT_EQ(card->get_Dimensions(&cx, &cy), S_OK);
    return {cx, cy};
}

TEST(ObjectTipImage, MeasuresTheLongerTextTheTwoLinesAndTheIcon) {
    // The halving comes first and drops a remainder: a small icon of 16 gives 2 * 8 = 16, one of
    // 17 gives 16 as well.
    const int margins = 2 * (GetSystemMetrics(SM_CXSMICON) / 2);
    const SIZE both = size_Of(u"Person", u"Kennedy, John Fitzgerald", false);
    const SIZE textOnly = size_Of(u"", u"Kennedy, John Fitzgerald", false);
    const SIZE kindOnly = size_Of(u"Person", u"", false);
    // The display text is the wider; without a kind text only it counts.
    EXPECT_EQ(both.cx, textOnly.cx);
    EXPECT_GT(both.cx, kindOnly.cx);
    // The margins are taken off each height so that they count once. With margins of 16 and lines
    // of 13, the card is 42 high and 26 = 13 + 13.
    EXPECT_EQ(both.cy - margins, (textOnly.cy - margins) + (kindOnly.cy - margins));
    EXPECT_EQ(size_Of(u"", u"", false).cx, margins);
    // The icon is scaled to the two lines' height (half as wide as high) and followed by a margin.
    const SIZE withIcon = size_Of(u"Person", u"Kennedy, John Fitzgerald", true);
    EXPECT_EQ(withIcon.cy, both.cy);
    // With a text height of 26 and margins of 16, the icon is 13 wide and the gap 8, so the card
    // grows by 21.
    EXPECT_EQ(withIcon.cx, both.cx + (both.cy - margins) / 2 + margins / 2);
}

TEST(ObjectTipImage, WithoutInformationItIsEmpty) {
    ComPtr<IDisplayImage> card;
    // A null object is no error: the card is created and reports itself empty. Only a null result
    // pointer is refused, as the last check shows.
    ASSERT_EQ(create_DisplayImage(&card, nullptr, 255), S_OK);
    EXPECT_EQ(card->is_Empty(), S_OK);
    BSTR title = nullptr;
    EXPECT_EQ(card->get_Path(&title), E_FAIL);
    ASSERT_EQ(
        create_DisplayImage(&card, com::make_object<CObject>(u"Notiz", u"x", false)->get_Unknown(), 255),
        S_OK);
    EXPECT_EQ(card->is_Empty(), S_FALSE);
    // The title is the kind text, not the display text. The string belongs to the caller, who has
    // to free it.
    ASSERT_EQ(card->get_FileName(&title), S_OK);
    EXPECT_EQ(std::u16string(title), u"Notiz");
    SysFreeString(title);
    EXPECT_EQ(create_DisplayImage(nullptr, nullptr, 255), E_POINTER);
}

TEST(ObjectTipImage, TheOpacityLetsTheTargetShowThrough) {
    const COLORREF background = RGB(255, 0, 0);
    for (BYTE opacity : {BYTE(255), BYTE(220)}) {
        ComPtr<IDisplayImage> card;
        // Without texts and icon nothing is drawn over the middle of the card, so the pixel there
        // is plain card background.
        ASSERT_EQ(
            create_DisplayImage(&card, com::make_object<CObject>(u"", u"", false)->get_Unknown(), opacity),
            S_OK);
        CMemoryDC dc(CreateCompatibleDC(nullptr));
        BITMAPINFO info{};
        // The negative height makes the bitmap top-down, 40 x 40 pixels at 32 bits.
        info.bmiHeader = {sizeof(BITMAPINFOHEADER), 40, -40, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        void* bits = nullptr;
        CGdiObject<HBITMAP> target(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
        // Declared after the DC and the bitmap, so it is destroyed before them and the bitmap is
        // no longer selected when it is deleted.
        CSelectObject selected(dc.get(), target.get());
        RECT all{0, 0, 40, 40};
        CGdiObject<HBRUSH> red(CreateSolidBrush(background));
        FillRect(dc.get(), &all, red.get());
        // The card leaves a border of five pixels: (2, 2) lies outside, (5, 5) is its corner and
        // (20, 20) its middle.
        RECT card_Area{5, 5, 35, 35};
        ASSERT_EQ(card->draw(dc.get(), &card_Area), S_OK);
        EXPECT_EQ(GetPixel(dc.get(), 2, 2), background) << "outside the card";
        // Exact colours can be compared at full opacity only; at 220 the red below is mixed in.
        if (opacity == 255) {
            EXPECT_EQ(GetPixel(dc.get(), 5, 5), RGB(0, 0, 0)) << "the frame";
        }
        const COLORREF inside = GetPixel(dc.get(), 20, 20);
        if (opacity == 255) {
            EXPECT_EQ(inside, GetSysColor(COLOR_INFOBK));
        } else {
            EXPECT_NE(inside, GetSysColor(COLOR_INFOBK)) << "the red shows through";
        }
    }
}

}  // namespace
