// DrawTextW, EnumFontFamiliesExW and PrintDlgW.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/gdi/drawtext.h"
#include "platform/gdi/gdi.h"

namespace {

// The members are initialised in this order, and each needs the ones before it. The destructor
// puts the old font back first, since a font should not be deleted while selected.
struct ScreenFont {
    HDC dc = GetDC(nullptr);
    HFONT font = CreateFontW(-20, 0, 0, 0, 400, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, u"Arial");
    HGDIOBJ old = SelectObject(dc, font);
    ~ScreenFont() {
        SelectObject(dc, old);
        DeleteObject(font);
        ReleaseDC(nullptr, dc);
    }
    // Expected widths are measured with the same font, so the tests hold whatever the real glyph
    // widths are.
    LONG width(std::u16string_view text) const {
        SIZE size{};
        GetTextExtentPoint32W(dc, text.data(), static_cast<int>(text.size()), &size);
        return size.cx;
    }
    LONG lineHeight() const {
        TEXTMETRICW tm{};
        GetTextMetricsW(dc, &tm);
        return tm.tmHeight;
    }
};

// A carriage return with a line feed is one break and a lone carriage return another, so
// "Anna\r\nB\rC" has three lines. DT_SINGLELINE drops the break from the width. Unless DT_NOPREFIX
// is set, "&&" measures as one ampersand and a single "&" as nothing, which makes "A&&B&C" as wide
// as "A&BC".
TEST(DrawText, CalcRectMeasuresLinesAndPrefixes) {
    ScreenFont f;
    const LONG h = f.lineHeight();
    struct Case {
        const char16_t* text;
        UINT format;
        LONG width;
        LONG height;
    } cases[] = {
        {u"Anna", DT_NOPREFIX, f.width(u"Anna"), h},
        {u"Anna\nBerta Maria", DT_NOPREFIX, f.width(u"Berta Maria"), 2 * h},
        {u"Anna\r\nB\rC", DT_NOPREFIX, f.width(u"Anna"), 3 * h},
        {u"Anna\nBerta", DT_NOPREFIX | DT_SINGLELINE, f.width(u"AnnaBerta"), h},
        {u"A&&B&C", 0, f.width(u"A&BC"), h},
        {u"A&&B", DT_NOPREFIX, f.width(u"A&&B"), h},
        {u"", DT_NOPREFIX, 0, h},
    };
    for (const auto& c : cases) {
        // Starts without any width and away from the origin, to show that the text does not wrap
        // to the rectangle and that the left edge stays.
        RECT r{10, 20, 10, 20};
        EXPECT_EQ(DrawTextW(f.dc, c.text, -1, &r, DT_CALCRECT | c.format), c.height)
            << std::string(c.text, c.text + 3);
        EXPECT_EQ(r.right - r.left, c.width) << std::u16string_view(c.text).size() << " " << c.format;
        EXPECT_EQ(r.bottom - r.top, c.height);
        EXPECT_EQ(r.left, 10);
    }
}

TEST(DrawText, WordBreakWrapsBetweenWordsWithinTheWidth) {
    ScreenFont f;
    const LONG h = f.lineHeight();
    // One pixel more than two words need, so "Anna Berta" fits on a line and a third word has to
    // wrap.
    const LONG room = f.width(u"Anna Berta") + 1;
    struct Case {
        const char16_t* text;
        LONG width;
        LONG height;
    } cases[] = {
        {u"Anna Berta Carl", f.width(u"Anna Berta"), 2 * h},
        {u"Anna Berta", f.width(u"Anna Berta"), h},
        {u"Annabertacarldora Anna", f.width(u"Annabertacarldora"), 2 * h},  // a long word stands alone
        {u"Anna\nAnna Berta Anna", f.width(u"Anna Berta"), 3 * h},
    };
    for (const auto& c : cases) {
        RECT r{0, 0, room, 0};
        EXPECT_EQ(DrawTextW(f.dc, c.text, -1, &r, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX), c.height)
            << std::u16string_view(c.text).size();
        // The right edge becomes the width of the widest line, not the room given. For the long
        // word that is more than the room.
        EXPECT_EQ(r.right, c.width) << std::u16string_view(c.text).size();
    }
    // Single-line text is never broken.
    RECT r{0, 0, room, 0};
    EXPECT_EQ(DrawTextW(f.dc, u"Anna Berta Carl", -1, &r, DT_CALCRECT | DT_WORDBREAK | DT_SINGLELINE), h);
}

// Centred lines on a bitmap: each line's ink sits symmetrically in the rectangle.
TEST(DrawText, CentresEachLineAndClipsUnlessTold) {
    BITMAPINFO info{};
    // The negative height makes row 0 the top row of the bitmap.
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), 200, -60, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
    RECT all{0, 0, 200, 60};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    HFONT font = CreateFontW(-20, 0, 0, 0, 400, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, u"Arial");
    HGDIOBJ oldFont = SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    RECT r{0, 0, 200, 60};
    DrawTextW(dc, u"IIII\nII", -1, &r, DT_CENTER | DT_NOPREFIX);
    // Finds the outermost dark columns within the rows from top up to but not including bottom.
    // When there is no ink, right stays -1, which the checks below rely on.
    auto ink = [&](int top, int bottom, int& left, int& right) {
        left = 200, right = -1;
        for (int y = top; y < bottom; ++y)
            for (int x = 0; x < 200; ++x)
                if ((GetPixel(dc, x, y) & 0xFF) < 128) left = std::min(left, x), right = std::max(right, x);
    };
    int l1, r1, l2, r2;
    // Each band of 25 rows is taken to hold the ink of one line.
    ink(0, 25, l1, r1);
    ink(25, 50, l2, r2);
    ASSERT_GE(r1, 0);
    ASSERT_GE(r2, 0);
    // In columns 0 to 199, centred ink has edges that add up to 199, such as 90 and 109. The
    // tolerance allows for the blank space beside the glyphs and for rounding.
    EXPECT_NEAR(l1 + r1, 199, 4);
    EXPECT_NEAR(l2 + r2, 199, 4);
    // Four letters are wider than two, so the first line must start further left. This fails if
    // the lines are centred as one block with a common left edge.
    EXPECT_LT(l1, l2);

    // A rectangle too small for the text clips it; DT_NOCLIP does not.
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    RECT small{0, 0, 200, 5};
    DrawTextW(dc, u"IIII", -1, &small, DT_CENTER | DT_NOPREFIX);
    // Looks only below the 5-row rectangle, where clipped text must leave no ink.
    ink(5, 60, l1, r1);
    EXPECT_EQ(r1, -1);
    // Needs no new background, as the check before has shown the rows below the rectangle to be
    // blank.
    DrawTextW(dc, u"IIII", -1, &small, DT_CENTER | DT_NOPREFIX | DT_NOCLIP);
    ink(5, 60, l1, r1);
    EXPECT_GE(r1, 0);

    // The old objects go back into the context before the font and the bitmap are deleted.
    SelectObject(dc, oldFont);
    DeleteObject(font);
    SelectObject(dc, oldBitmap);
    DeleteObject(bitmap);
    DeleteDC(dc);
}

// The callback's data is the address of the caller's vector of names. Returning 1 keeps the
// enumeration going; 0 would stop it.
int collect(const LOGFONTW* font, const TEXTMETRICW* tm, DWORD type, LPARAM data) {
    auto* names = reinterpret_cast<std::vector<std::u16string>*>(data);
    names->emplace_back(font->lfFaceName);
    EXPECT_EQ(type, TRUETYPE_FONTTYPE);
    EXPECT_GT(tm->tmHeight, 0);
    return 1;
}

TEST(EnumFontFamilies, FindsInstalledAndCoreFacesOnly) {
    struct Case {
        const char16_t* face;
        bool found;
    } cases[] = {{u"Liberation Sans", true},
                 {u"liberation sans", true},
                 {u"Arial", true},
                 {u"Times New Roman", true},
                 {u"No Such Face 123", false}};
    for (const auto& c : cases) {
        LOGFONTW lf{};
        lf.lfCharSet = DEFAULT_CHARSET;
        std::u16string_view face(c.face);
        // The structure is zeroed, so the copied name stays terminated.
        std::copy(face.begin(), face.end(), lf.lfFaceName);
        std::vector<std::u16string> names;
        const int result = EnumFontFamiliesExW(nullptr, &lf, collect, reinterpret_cast<LPARAM>(&names), 0);
        EXPECT_EQ(result != 0, c.found) << std::string(face.begin(), face.end());
        // A named face must be reported exactly once, and a face that is not there must not call
        // back at all.
        EXPECT_EQ(names.size(), c.found ? 1u : 0u);
    }
    // With an empty face name the request is for all families instead of one.
    LOGFONTW all{};
    all.lfCharSet = DEFAULT_CHARSET;
    std::vector<std::u16string> names;
    EnumFontFamiliesExW(nullptr, &all, collect, reinterpret_cast<LPARAM>(&names), 0);
    EXPECT_GE(names.size(), 2u);
}

int collect_Charset(const LOGFONTW* font, const TEXTMETRICW* tm, DWORD, LPARAM data) {
    EXPECT_EQ(tm->tmCharSet, font->lfCharSet);
    reinterpret_cast<std::vector<BYTE>*>(data)->push_back(font->lfCharSet);
    return 1;
}

TEST(EnumFontFamilies, ACharacterSetListsItsFamiliesAndTheDefaultAll) {
    std::vector<BYTE> sets[3];
    const BYTE wanted[3] = {ANSI_CHARSET, SYMBOL_CHARSET, DEFAULT_CHARSET};
    for (int i = 0; i < 3; ++i) {
        LOGFONTW request{};
        request.lfCharSet = wanted[i];
        EnumFontFamiliesExW(nullptr, &request, collect_Charset, reinterpret_cast<LPARAM>(&sets[i]), 0);
    }
    for (BYTE set : sets[0])
        EXPECT_EQ(set, ANSI_CHARSET);
    for (BYTE set : sets[1])
        EXPECT_EQ(set, SYMBOL_CHARSET);
    // The ANSI and symbol families together must make up the default list, so none may be missing,
    // counted twice or reported under a third character set.
    EXPECT_EQ(sets[0].size() + sets[1].size(), sets[2].size());
    LOGFONTW other{};
    other.lfCharSet = 0xEE;  // east European: no family answers it
    std::vector<BYTE> none;
    // The result is 0 when the callback never ran, as collect_Charset itself returns 1.
    EXPECT_EQ(EnumFontFamiliesExW(nullptr, &other, collect_Charset, reinterpret_cast<LPARAM>(&none), 0), 0);
}

TEST(PrintDlg, ReturnsTheDefaultPrinterWithoutADialog) {
    PRINTDLGW pd{};
    pd.lStructSize = sizeof pd;
    // PD_RETURNDEFAULT asks for the default printer without showing a dialog, and PD_RETURNDC for
    // a context on it, which the caller has to delete.
    pd.Flags = PD_RETURNDEFAULT | PD_RETURNDC;
    ASSERT_TRUE(PrintDlgW(&pd));
    ASSERT_TRUE(pd.hDevMode && pd.hDevNames);
    EXPECT_FALSE(pd.hDevNames->device.empty());
    ASSERT_NE(pd.hDC, nullptr);
    EXPECT_GT(GetDeviceCaps(pd.hDC, LOGPIXELSX), 0);
    DeleteDC(pd.hDC);

    // Without PD_RETURNDEFAULT a dialog would be needed, so the call must fail and leave
    // PDERR_INITFAILURE as the extended error.
    PRINTDLGW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.Flags = PD_PRINTSETUP;
    EXPECT_FALSE(PrintDlgW(&dialog));
    EXPECT_EQ(CommDlgExtendedError(), PDERR_INITFAILURE);
}

}  // namespace
