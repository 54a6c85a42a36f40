// Metafile surfaces: the placeable header of Windows metafile files, the clipboard and handle variants.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <unistd.h>

#include "TavCore/canvas/CMetaCanvas.h"
#include "platform/com/ComPtr.h"
#include "platform/com/clipboard.h"
#include "platform/com/dataobject.h"
#include "platform/com/memory.h"
#include "platform/gdi/emf.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/wmf.h"
#include "platform/text/text.h"

namespace TavGraph {
namespace {

// Reads a little-endian 16-bit word. The casts to unsigned char keep bytes from 0x80 up from being
// sign-extended into the high half. The caller must make sure that at + 1 is inside the string.
std::uint16_t word_At(const std::string& bytes, std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[at]) |
                                      (static_cast<unsigned char>(bytes[at + 1]) << 8));
}

// Binary mode keeps the bytes unchanged. A file that cannot be opened gives an empty string, which
// the size check in the test then catches.
std::string read_File(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A 32-bit bitmap the tests play metafiles into.
struct Dib {
    int width, height;
    void* bits = nullptr;
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap;
    HGDIOBJ old;
    Dib(int w, int h) : width(w), height(h) {
        BITMAPINFO info{};
        // The negative height makes the bitmap top-down, so y = 0 is the first row in memory.
        info.bmiHeader = {sizeof(BITMAPINFOHEADER), w, -h, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        // The bitmap that was selected before is kept because the destructor has to put it back.
        old = SelectObject(dc, bitmap);
        const RECT all{0, 0, w, h};
        FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    }
    // GDI does not delete a bitmap that is still selected into a context, so the old one goes back
    // first and the context is deleted last.
    ~Dib() {
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
    // Read through the context: a section's bits catch up only when it leaves the context.
    COLORREF at(int x, int y) const { return GetPixel(dc, x, y); }
};

// Fills x 10 to 60 and y 10 to 40 in pure red with no shadow. The clipboard test relies on this:
// (30, 20) is inside the box and (80, 50) is outside.
void draw_RedBox(CMetaCanvas& canvas) {
    canvas.SetShadowOffset(0);
    canvas.SelectPen(canvas.FindPen(1, RGB(255, 0, 0), 0));
    canvas.SelectBrush(canvas.FindBrush(RGB(255, 0, 0)));
    const CanvasRect box{10, 10, 50, 30};
    canvas.DrawRectangle(&box);
}

TEST(MetaCanvas, WindowsMetafileFileGetsThePlaceableHeader) {
    const auto path =
        std::filesystem::temp_directory_path() / ("canvas_wmf_" + std::to_string(getpid()) + ".wmf");
    const std::u16string name = text::from_Utf8(path.string());
    std::uintmax_t recorded = 0;
    {
        // The block ends the canvas before the file is read, because the finished file is expected
        // once the canvas is destroyed.
        CMetaCanvas canvas({0, 0, 640, 480}, kWindowsMetafile, name.c_str());
        draw_RedBox(canvas);
        EXPECT_TRUE(canvas.IsPrinter());
        EXPECT_FALSE(canvas.IsDraft());
    }
    const std::string bytes = read_File(path);
    // 22 bytes of placeable header plus the 18 bytes of the metafile's own header; this also
    // guards the fixed offsets read below.
    ASSERT_GT(bytes.size(), 22u + 18u);
    EXPECT_EQ(word_At(bytes, 0), 0xCDD7);
    EXPECT_EQ(word_At(bytes, 2), 0x9AC6);
    EXPECT_EQ(word_At(bytes, 10), 640);
    EXPECT_EQ(word_At(bytes, 12), 480);
    EXPECT_EQ(word_At(bytes, 14), 96);
    // The checksum is the exclusive or of the ten words before it, bytes 0 to 19, and is stored at
    // byte 20.
    std::uint16_t checksum = 0;
    for (int i = 0; i < 10; ++i)
        checksum ^= word_At(bytes, static_cast<std::size_t>(2 * i));
    EXPECT_EQ(word_At(bytes, 20), checksum);
    // The Windows metafile follows whole: its own header says how long it is.
    EXPECT_EQ(word_At(bytes, 22 + 2), 9);
    // The metafile header counts its size in 16-bit words, low half first, so the value is doubled
    // to get bytes.
    recorded = (static_cast<std::uint32_t>(word_At(bytes, 22 + 6)) | (word_At(bytes, 22 + 8) << 16)) * 2u;
    EXPECT_EQ(bytes.size(), recorded + 22);
    std::filesystem::remove(path);
}

// The header has room for one resolution, here the horizontal 96. Vertical values are scaled by
// 96/120: the top 120 becomes 96 and the bottom 120 + 480 = 600 becomes 480.
TEST(MetaCanvas, PlaceableHeaderScalesVerticalValuesToTheHorizontalResolution) {
    const std::string h = placeable_Header({0, 120, 640, 480}, 96, 120);
    ASSERT_EQ(h.size(), 22u);
    EXPECT_EQ(word_At(h, 8), 96);
    EXPECT_EQ(word_At(h, 12), 480);
    EXPECT_EQ(word_At(h, 14), 96);
}

TEST(ClipCanvas, PutsThePlayableMetafileOnTheClipboard) {
    for (int kind : {kEnhancedMetafile, kWindowsMetafile}) {
        // Emptying the clipboard first ensures that what is found later came from this round's
        // canvas.
        OleSetClipboard(nullptr);
        {
            CClipCanvas canvas({0, 0, 100, 60}, kind);
            draw_RedBox(canvas);
        }
        com::ComPtr<IUnknown> held;
        ASSERT_EQ(OleGetClipboard(&held), S_OK) << kind;
        com::ComPtr<IDataObject> data;
        ASSERT_EQ(held->QueryInterface(IDataObject::tav_iid, &data), S_OK);
        Dib dib(100, 60);
        if (kind == kEnhancedMetafile) {
            FORMATETC format{CF_ENHMETAFILE, nullptr, DVASPECT_CONTENT, -1, TYMED_ENHMF};
            STGMEDIUM medium{};
            ASSERT_EQ(data->GetData(&format, &medium), S_OK);
            // Played onto its own bounds, the picture lands where it was drawn.
            ENHMETAHEADER header{};
            GetEnhMetaFileHeader(medium.hEnhMetaFile, sizeof header, &header);
            // The header's bounds include their last pixel while a RECT excludes it, hence the
            // added 1.
            const RECT bounds{header.rclBounds.left, header.rclBounds.top, header.rclBounds.right + 1,
                              header.rclBounds.bottom + 1};
            EXPECT_TRUE(PlayEnhMetaFile(dib.dc, medium.hEnhMetaFile, &bounds));
            DeleteEnhMetaFile(medium.hEnhMetaFile);
        } else {
            FORMATETC format{CF_METAFILEPICT, nullptr, DVASPECT_CONTENT, -1, TYMED_MFPICT};
            STGMEDIUM medium{};
            ASSERT_EQ(data->GetData(&format, &medium), S_OK);
            auto* picture = static_cast<METAFILEPICT*>(medium.hMetaFilePict);
            EXPECT_EQ(picture->mm, MM_TEXT);
            // The extents are one more than the canvas size, 100 + 1 and 60 + 1.
            EXPECT_EQ(picture->xExt, 101);
            EXPECT_EQ(picture->yExt, 61);
            EXPECT_TRUE(PlayMetaFile(dib.dc, picture->hMF));
            // The metafile handle is stored inside the picture block, so it is deleted before the
            // block is freed.
            DeleteMetaFile(picture->hMF);
            CoTaskMemFree(picture);
        }
        EXPECT_EQ(dib.at(30, 20), RGB(255, 0, 0)) << kind;
        EXPECT_EQ(dib.at(80, 50), RGB(255, 255, 255)) << kind;
        OleSetClipboard(nullptr);
    }
}

TEST(ClipCanvas, AClosedRecordingLeavesTheClipboardAlone) {
    OleSetClipboard(nullptr);
    void* handle = nullptr;
    {
        CClipCanvas canvas({0, 0, 10, 10}, kEnhancedMetafile);
        // Taking the handle closes the recording and passes it to the caller. A second call gives
        // null, the canvas then has nothing to publish, and the test frees the handle itself.
        handle = canvas.GetHandle();
        EXPECT_NE(handle, nullptr);
        EXPECT_EQ(canvas.GetHandle(), nullptr);
    }
    com::ComPtr<IUnknown> held;
    EXPECT_EQ(OleGetClipboard(&held), S_FALSE);
    free_MetafileHandle(kEnhancedMetafile, handle);

    void* delivered = nullptr;
    {
        // This canvas writes its handle through the pointer when it is destroyed, so delivered is
        // checked after the block and must outlive the canvas.
        CMetaHandleCanvas canvas({0, 0, 10, 10}, kEnhancedMetafile, &delivered);
        const CanvasRect box{1, 1, 5, 5};
        canvas.DrawFrame(&box);
    }
    EXPECT_NE(delivered, nullptr);
    EXPECT_EQ(OleGetClipboard(&held), S_FALSE);
    free_MetafileHandle(kEnhancedMetafile, delivered);
}

}  // namespace
}  // namespace TavGraph
