// Windows metafiles: the header check, playing records into enhanced metafiles, and the way back.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/gdi/cairo_dc.h"
#include "platform/gdi/emf.h"
#include "platform/gdi/tests/wmf_builder.h"
#include "platform/gdi/wmf.h"
#include "platform/testing/TempFolder.h"

namespace {

using tavtest::WmfBuilder;

// A COLORREF keeps red in its low byte, so RED is 0x000000FF. In a brush record the low word comes
// first: the words 0x00FF, 0x0000 are red and 0x0000, 0x00FF are blue.
constexpr COLORREF RED = RGB(255, 0, 0), BLUE = RGB(0, 0, 255), WHITE = RGB(255, 255, 255);

RECTL bounds_Of(HENHMETAFILE emf) {
    // Zeroed first, so the bounds read as zeros if the call fills nothing in.
    ENHMETAHEADER h{};
    GetEnhMetaFileHeader(emf, sizeof(h), &h);
    return h.rclBounds;
}

// The colour at (x, y) of the enhanced metafile played 1:1 where it was recorded, on white.
COLORREF pixel_Of(HENHMETAFILE emf, int x, int y) {
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bm = gdi::CreateImageBitmap(100, 100);
    HGDIOBJ old = SelectObject(dc, bm);
    const RECT all{0, 0, 100, 100};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    const RECTL b = bounds_Of(emf);
    // The bounds include their last pixel while a RECT leaves it out: a right bound of 39 becomes
    // 40.
    const RECT r{b.left, b.top, b.right + 1, b.bottom + 1};
    PlayEnhMetaFile(dc, emf, &r);
    const COLORREF c = GetPixel(dc, x, y);
    // The bitmap has to leave the context before it can be deleted.
    SelectObject(dc, old);
    DeleteObject(bm);
    DeleteDC(dc);
    return c;
}

// Goes through the Windows-to-enhanced conversion with no reference context and no picture size.
// The caller owns the handle it gets and deletes it.
HENHMETAFILE from_Bytes(const std::vector<BYTE>& wmf) {
    return SetWinMetaFileBits(static_cast<UINT>(wmf.size()), wmf.data(), nullptr, nullptr);
}

TEST(WmfPlayback, RecordsArePlayedOntoAnEnhancedMetafile) {
    struct Case {
        const char* name;
        std::vector<BYTE> wmf;
        COLORREF inside;
    };
    // In the slot case a blue brush takes slot 0 and is deleted, then a red one is created and
    // slot 0 selected. Red inside therefore proves that the slot was freed and filled again. The
    // polygon lists its count and then its points as x, y: (0, 0), (40, 0), (0, 30).
    const Case cases[] = {
        {"rectangle", tavtest::red_Rectangle_Wmf(), RED},
        // A deleted object frees its slot; the next one created takes the lowest free slot.
        {"slot reuse",
         WmfBuilder(1)
             .add(tavtest::META_SETMAPMODE, {8})
             .add(tavtest::META_SETWINDOWEXT, {30, 40})
             .add(tavtest::META_CREATEBRUSHINDIRECT, {0, 0x0000, 0x00FF, 0})
             .add(tavtest::META_DELETEOBJECT, {0})
             .add(tavtest::META_CREATEBRUSHINDIRECT, {0, 0x00FF, 0x0000, 0})
             .add(tavtest::META_SELECTOBJECT, {0})
             .add(tavtest::META_RECTANGLE, {30, 40, 0, 0})
             .bytes(),
         RED},
        {"polygon",
         WmfBuilder(2)
             .add(tavtest::META_CREATEPENINDIRECT, {5, 0, 0, 0, 0})
             .add(tavtest::META_SELECTOBJECT, {0})
             .add(tavtest::META_CREATEBRUSHINDIRECT, {0, 0x0000, 0x00FF, 0})
             .add(tavtest::META_SELECTOBJECT, {1})
             .add(tavtest::META_POLYGON, {3, 0, 0, 40, 0, 0, 30})
             .bytes(),
         BLUE},
    };
    for (const Case& c : cases) {
        HENHMETAFILE emf = from_Bytes(c.wmf);
        ASSERT_NE(emf, nullptr) << c.name;
        const RECTL b = bounds_Of(emf);
        // One logical unit is one pixel; the recorder may pad the bounds by a pixel.
        EXPECT_NEAR(b.left, 0, 1) << c.name;
        EXPECT_NEAR(b.top, 0, 1) << c.name;
        // Bounds include their last pixel, so a shape 40 wide that starts at 0 ends at 39, and one
        // 30 high ends at 29.
        EXPECT_NEAR(b.right, 39, 1) << c.name;
        EXPECT_NEAR(b.bottom, 29, 1) << c.name;
        // (10, 8) also lies inside the triangle, since 10/40 + 8/30 is about 0.52, under 1. (80,
        // 80) is clear of each shape and must keep the white ground.
        EXPECT_EQ(pixel_Of(emf, 10, 8), c.inside) << c.name;
        EXPECT_EQ(pixel_Of(emf, 80, 80), WHITE) << c.name;
        DeleteEnhMetaFile(emf);
    }
}

TEST(WmfPlayback, BadBytesAreRefusedAndRecordsPastTheEndAreNotRead) {
    const std::vector<BYTE> good = tavtest::red_Rectangle_Wmf();
    // Changes one byte in a fresh copy, so the cases don't affect one another.
    auto patched = [&](size_t at, BYTE value) {
        std::vector<BYTE> b = good;
        b[at] = value;
        return b;
    };
    struct Case {
        const char* name;
        std::vector<BYTE> bytes;
    };
    // The header has 18 bytes, so 17 are too few. Byte 0 is the low byte of the type, byte 2 that
    // of the header size, and byte 5 the high byte of the version, which turns 0x300 into 0x200.
    // Cutting the last two bytes leaves 50 words where the header announces 51.
    const Case refused[] = {
        {"empty", {}},
        {"short header", std::vector<BYTE>(good.begin(), good.begin() + 17)},
        {"type 3", patched(0, 3)},
        {"header size 8", patched(2, 8)},
        {"version 0x200", patched(5, 2)},
        {"longer than its bytes", std::vector<BYTE>(good.begin(), good.end() - 2)},
    };
    for (const Case& c : refused) {
        // Both ways in have to refuse the bytes: the plain metafile handle and the conversion to
        // an enhanced one.
        EXPECT_EQ(SetMetaFileBitsEx(static_cast<UINT>(c.bytes.size()), c.bytes.data()), nullptr) << c.name;
        EXPECT_EQ(from_Bytes(c.bytes), nullptr) << c.name;
    }
    // The rectangle record claims more words than there are: playing stops before it.
    std::vector<BYTE> lying = good;
    // Counted from the end: 6 bytes of end record, then 14 of the rectangle (3 words of head and 4
    // parameters). In this file of 102 bytes the record starts at 82.
    const size_t rectangle = good.size() - 6 - 14;
    // This is the low byte of the record's size, which now says 200 words, 400 bytes, with 20
    // bytes left in the file.
    lying[rectangle] = 200;
    HENHMETAFILE emf = from_Bytes(lying);
    ASSERT_NE(emf, nullptr);
    // Empty bounds are inverted, left beyond right. The file itself is still accepted; just the
    // drawing is missing.
    EXPECT_GT(bounds_Of(emf).left, bounds_Of(emf).right);  // nothing drawn
    DeleteEnhMetaFile(emf);
}

// One text record at (10, 10): ExtTextOut with the options and the spacing words after the text, or TextOut.
std::vector<BYTE> text_Wmf(WORD function, UINT options, std::string_view text,
                           std::vector<SHORT> spacing = {}) {
    const WORD count = static_cast<WORD>(text.size());
    // TextOut starts with the count and puts its position after the text; ExtTextOut starts with
    // y, x, count and options. No rectangle words are written, so options that call for a
    // rectangle don't fit here.
    std::vector<WORD> params = function == tavtest::META_TEXTOUT
                                   ? std::vector<WORD>{count}
                                   : std::vector<WORD>{10, 10, count, WORD(options)};
    // Two characters go into a word, the first in the low byte: "ABCD" becomes 0x4241, 0x4443. An
    // odd last character gets a zero high byte. The BYTE casts keep characters above 0x7F from
    // spreading their sign into the other half.
    for (size_t i = 0; i < text.size(); i += 2)
        params.push_back(
            static_cast<WORD>(BYTE(text[i]) | (i + 1 < text.size() ? BYTE(text[i + 1]) << 8 : 0)));
    if (function == tavtest::META_TEXTOUT) params.insert(params.end(), {10, 10});
    params.insert(params.end(), spacing.begin(), spacing.end());
    return WmfBuilder().add(function, params).bytes();
}

// Reads a stored sample as bytes, from the faults folder of the test data.
std::vector<BYTE> fault_File(const char* name) {
    const std::string bytes = tavtest::TempFolder::read_File(std::string(TAV_TESTDATA) + "/faults/" + name);
    return {bytes.begin(), bytes.end()};
}

TEST(WmfPlayback, TextIsSpacedByTheValuesItsRecordHolds) {
    struct Case {
        const char* name;
        std::vector<BYTE> wmf;
        LONG width;
    };
    // With ETO_PDY the values are pairs of across and down, so {20, 0} four times is again 4 × 20
    // = 80. The third case sets the flag but holds four values for four characters, too few for
    // pairs.
    const Case cases[] = {
        {"one value a character", text_Wmf(tavtest::META_EXTTEXTOUT, 0, "ABCD", {20, 20, 20, 20}), 80},
        {"ETO_PDY pairs", text_Wmf(tavtest::META_EXTTEXTOUT, ETO_PDY, "ABCD", {20, 0, 20, 0, 20, 0, 20, 0}),
         80},
        // ETO_PDY with one value a character: the values space the text across.
        {"ETO_PDY, one value a character",
         text_Wmf(tavtest::META_EXTTEXTOUT, ETO_PDY, "ABCD", {20, 20, 20, 20}), 80},
        {"ETO_PDY, 24 characters of 8", fault_File("wmf_exttextout_pdy_handmade.wmf"), 24 * 8},
    };
    for (const Case& c : cases) {
        HENHMETAFILE emf = from_Bytes(c.wmf);
        ASSERT_NE(emf, nullptr) << c.name;
        const RECTL b = bounds_Of(emf);
        // The slack of 2 takes in the inclusive right bound and the padding of the recorder.
        EXPECT_NEAR(b.right - b.left, c.width, 2) << c.name;
        DeleteEnhMetaFile(emf);
    }
}

TEST(WmfPlayback, ShortSpacingAndEmptyTextsPlayWithinTheirRecords) {
    struct Case {
        const char* name;
        std::vector<BYTE> wmf;
    };
    // Two values for four characters are too few for either reading of the spacing. The empty
    // texts have neither characters nor spacing to point at.
    const Case cases[] = {
        {"ETO_PDY, half a value a character", text_Wmf(tavtest::META_EXTTEXTOUT, ETO_PDY, "ABCD", {20, 20})},
        {"empty ExtTextOut", text_Wmf(tavtest::META_EXTTEXTOUT, ETO_PDY, "", {})},
        {"empty TextOut", text_Wmf(tavtest::META_TEXTOUT, 0, "", {})},
        {"found: short ETO_PDY spacing", fault_File("wmf_exttextout_pdy_overflow.min.wmf")},
        {"found: empty text", fault_File("wmf_textout_null_memcpy.min.wmf")},
    };
    for (const Case& c : cases) {
        // Recorded into an enhanced metafile, and played straight onto a bitmap.
        HENHMETAFILE emf = from_Bytes(c.wmf);
        ASSERT_NE(emf, nullptr) << c.name;
        // The colour is of no interest here; the call is made to play the enhanced metafile onto a
        // bitmap.
        pixel_Of(emf, 50, 50);
        DeleteEnhMetaFile(emf);
        // The second route skips the enhanced metafile, so the text records reach a drawing
        // context and not a recording one.
        HMETAFILE wmf = SetMetaFileBitsEx(static_cast<UINT>(c.wmf.size()), c.wmf.data());
        ASSERT_NE(wmf, nullptr) << c.name;
        HDC dc = CreateCompatibleDC(nullptr);
        HBITMAP bm = gdi::CreateImageBitmap(100, 100);
        HGDIOBJ old = SelectObject(dc, bm);
        EXPECT_TRUE(PlayMetaFile(dc, wmf)) << c.name;
        SelectObject(dc, old);
        DeleteObject(bm);
        DeleteDC(dc);
        DeleteMetaFile(wmf);
    }
}

// A red rectangle at (10, 10, 50, 40), recorded into an enhanced metafile.
void record_Rectangle(HDC dc) {
    HBRUSH red = CreateSolidBrush(RED);
    HGDIOBJ old = SelectObject(dc, red);
    // The pen that was selected before is not put back, so the context is left with the null pen.
    // It is a stock object and needs no deletion.
    SelectObject(dc, GetStockObject(NULL_PEN));
    Rectangle(dc, 10, 10, 50, 40);
    // The red brush has to be out of the context before it is deleted.
    SelectObject(dc, old);
    DeleteObject(red);
}

TEST(WmfConversion, EnhancedToWindowsAndBackKeepsSizeAndDrawing) {
    HDC dc = CreateEnhMetaFileW(nullptr, nullptr, nullptr, nullptr);
    record_Rectangle(dc);
    HENHMETAFILE emf = CloseEnhMetaFile(dc);
    const RECTL before = bounds_Of(emf);

    // A null buffer asks for the size needed; the calls below then try one byte too few, which
    // must give 0, and the exact size.
    const UINT size = GetWinMetaFileBits(emf, 0, nullptr, MM_ANISOTROPIC, nullptr);
    ASSERT_GT(size, sizeof(METAHEADER));
    std::vector<BYTE> bits(size);
    EXPECT_EQ(GetWinMetaFileBits(emf, size - 1, bits.data(), MM_ANISOTROPIC, nullptr), 0u);
    ASSERT_EQ(GetWinMetaFileBits(emf, size, bits.data(), MM_ANISOTROPIC, nullptr), size);
    HMETAFILE wmf = SetMetaFileBitsEx(size, bits.data());
    ASSERT_NE(wmf, nullptr);
    EXPECT_EQ(GetObjectType(wmf), OBJ_METAFILE);
    EXPECT_EQ(GetMetaFileBitsEx(wmf, 0, nullptr), size);

    HENHMETAFILE back = from_Bytes(bits);
    ASSERT_NE(back, nullptr);
    const RECTL after = bounds_Of(back);
    // Sizes are compared and not positions, so the way back may move the drawing's origin.
    EXPECT_EQ(after.right - after.left, before.right - before.left);
    EXPECT_EQ(after.bottom - after.top, before.bottom - before.top);
    // (20, 12) is inside the rectangle whether it stays at (10, 10, 50, 40) or moves to the origin
    // as (0, 0, 40, 30).
    EXPECT_EQ(pixel_Of(back, 20, 12), RED);
    EXPECT_TRUE(DeleteMetaFile(wmf));
    // A deleted handle no longer has a type.
    EXPECT_EQ(GetObjectType(wmf), 0u);
    DeleteEnhMetaFile(back);
    DeleteEnhMetaFile(emf);
}

TEST(WmfRecording, ContextWritesADiskMetafileThatReadsBack) {
    tavtest::TempFolder folder;
    const std::u16string path = folder.wide("drawing.wmf");
    HDC dc = CreateMetaFileW(path.c_str());
    ASSERT_NE(dc, nullptr);
    record_Rectangle(dc);
    HMETAFILE wmf = CloseMetaFile(dc);
    ASSERT_NE(wmf, nullptr);
    // The first close ended the context, so a second one has nothing to give.
    EXPECT_EQ(CloseMetaFile(dc), nullptr);
    // This frees the handle; the file on disk stays and is read back below.
    DeleteMetaFile(wmf);

    const std::string file = folder.read("drawing.wmf");
    ASSERT_GT(file.size(), sizeof(METAHEADER));
    EXPECT_EQ(file[0], 1);  // the type other programs read
    HMETAFILE read = GetMetaFileW(path.c_str());
    ASSERT_NE(read, nullptr);
    // Played into a recording context because pixel_Of takes an enhanced metafile. The pixel it
    // checks, (30, 25), is the rectangle's centre.
    HDC target = CreateEnhMetaFileW(nullptr, nullptr, nullptr, nullptr);
    EXPECT_TRUE(PlayMetaFile(target, read));
    HENHMETAFILE emf = CloseEnhMetaFile(target);
    EXPECT_EQ(pixel_Of(emf, 30, 25), RED);
    DeleteEnhMetaFile(emf);
    DeleteMetaFile(read);
    EXPECT_EQ(GetMetaFileW(folder.wide("missing.wmf").c_str()), nullptr);
}

}  // namespace
