// Enhanced metafiles: what the recorder writes, and how playback checks and plays records.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/gdi/cairo_dc.h"
#include "platform/gdi/emf.h"

namespace {

// Records small drawings into enhanced metafiles, then inspects the resulting bytes or plays them
// back onto a bitmap. Most checks work on the raw byte copy: a test takes it, walks or patches it,
// and turns it back into a metafile with SetEnhMetaFileBits. The size in each record's first eight
// bytes leads to the next record, so a walk is valid only while those sizes are intact. Damaged
// headers must be refused on loading, while a damaged later record must load and then stop
// enumeration at that record.
std::vector<BYTE> bytes_Of(HENHMETAFILE emf) {
    std::vector<BYTE> d(GetEnhMetaFileBits(emf, 0, nullptr));
    GetEnhMetaFileBits(emf, static_cast<UINT>(d.size()), d.data());
    return d;
}

// A small drawing used by several tests: a filled rectangle, a line and a text.
HENHMETAFILE record_Sample() {
    HDC dc = CreateEnhMetaFileW(nullptr, nullptr, nullptr, u"test\0sample\0");
    HBRUSH b = CreateSolidBrush(RGB(200, 0, 0));
    HGDIOBJ old = SelectObject(dc, b);
    Rectangle(dc, 10, 10, 60, 40);
    // The brush has to leave the context before it is deleted, because GDI does not delete an
    // object that is still selected.
    SelectObject(dc, old);
    DeleteObject(b);
    MoveToEx(dc, 0, 50, nullptr);
    LineTo(dc, 70, 50);
    HFONT font = CreateFontW(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, u"Arial");
    old = SelectObject(dc, font);
    TextOutW(dc, 5, 55, u"Ab", 2);
    SelectObject(dc, old);
    DeleteObject(font);
    return CloseEnhMetaFile(dc);
}

// Lists the record types in file order by stepping from one size field to the next. A size of zero
// would keep the loop in place forever, so pass it only bytes whose sizes are intact.
std::vector<DWORD> types_Of(const std::vector<BYTE>& d) {
    std::vector<DWORD> t;
    for (size_t off = 0; off + 8 <= d.size();) {
        EMR e;
        std::memcpy(&e, d.data() + off, 8);
        t.push_back(e.iType);
        off += e.nSize;
    }
    return t;
}

// Counts the records delivered through the int whose address arrives in data. Returning nonzero
// asks for the next record, so an early end comes from the enumeration itself and not from this
// callback.
int count_Proc(HDC, HANDLETABLE*, const ENHMETARECORD*, int, LPARAM data) {
    ++*reinterpret_cast<int*>(data);
    return 1;
}

TEST(EmfRecording, HeaderBoundsFrameAndRecords) {
    HENHMETAFILE emf = record_Sample();
    ASSERT_NE(emf, nullptr);
    ENHMETAHEADER h{};
    ASSERT_EQ(GetEnhMetaFileHeader(emf, sizeof(h), &h), sizeof(h));
    EXPECT_EQ(h.dSignature, ENHMETA_SIGNATURE);
    EXPECT_LE(h.rclBounds.left, 10);
    EXPECT_GE(h.rclBounds.right, 59);
    EXPECT_GE(h.rclBounds.bottom, 55);
    // The frame is the bounds in 0.01 mm at 96 dpi.
    EXPECT_NEAR(h.rclFrame.right, h.rclBounds.right * 2540 / 96, 30);
    // Four letters, a zero, six letters and a zero make 12, and the literal's own terminator makes
    // 13.
    EXPECT_EQ(h.nDescription, 13u);
    const auto data = bytes_Of(emf);
    EXPECT_EQ(h.nBytes, data.size());
    const auto t = types_Of(data);
    EXPECT_EQ(t.front(), EMR_HEADER);
    EXPECT_EQ(t.back(), EMR_EOF);
    // The header and the end record are counted too.
    EXPECT_EQ(h.nRecords, t.size());
    for (DWORD want : {EMR_CREATEBRUSHINDIRECT, EMR_SELECTOBJECT, EMR_RECTANGLE, EMR_DELETEOBJECT,
                       EMR_MOVETOEX, EMR_LINETO, EMR_EXTCREATEFONTINDIRECTW, EMR_EXTTEXTOUTW})
        EXPECT_NE(std::find(t.begin(), t.end(), want), t.end()) << want;
    DeleteEnhMetaFile(emf);
}

TEST(EmfPlayback, DrawsWhatTheRecordingDrew) {
    HENHMETAFILE emf = record_Sample();
    ENHMETAHEADER h{};
    GetEnhMetaFileHeader(emf, sizeof(h), &h);
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bm = gdi::CreateImageBitmap(100, 100);
    HGDIOBJ old = SelectObject(dc, bm);
    // Play at 1:1 where the frame was recorded.
    RECT r{h.rclBounds.left, h.rclBounds.top, h.rclBounds.right + 1, h.rclBounds.bottom + 1};
    // The bounds include their last pixel while a RECT excludes its right and bottom edges, hence
    // the added ones above. Without them playback would shrink the picture slightly.
    ASSERT_TRUE(PlayEnhMetaFile(dc, emf, &r));
    EXPECT_EQ(GetPixel(dc, 30, 25), RGB(200, 0, 0));
    bool line = false;
    // The line was recorded at y = 50; two rows either side allow for rounding when the frame is
    // mapped to the rectangle.
    for (int y = 48; y <= 52; ++y)
        line = line || GetPixel(dc, 30, y) == 0u;
    EXPECT_TRUE(line);
    EXPECT_EQ(GetPixel(dc, 80, 80), 0xFFFFFFu);
    // The context's own state is back after playback.
    EXPECT_EQ(GetMapMode(dc), MM_TEXT);
    SelectObject(dc, old);
    DeleteObject(bm);
    DeleteDC(dc);
    DeleteEnhMetaFile(emf);
}

// Byte patches that make a record lie about its sizes; each must stop the enumeration.
struct Lie {
    const char* what;
    DWORD type;
    size_t offset;  // within the record
    DWORD value;
};

TEST(EmfPlayback, RecordsThatLieAboutTheirSizesEndPlayback) {
    // Offset 4 is the record's size field. An intact rectangle record has 24 bytes, 8 of type and
    // size plus 16 of coordinates, so 12 is too short and 26 is not aligned. The point count
    // 0x40000000 times 4 bytes per point is 2^32, which becomes 0 in 32-bit arithmetic, so a check
    // that multiplies in 32 bits would let it through.
    const Lie lies[] = {{"record size past the end", EMR_RECTANGLE, 4, 0x7FFFFFF0},
                        {"record size not a multiple of four", EMR_RECTANGLE, 4, 26},
                        {"record size below its fixed part", EMR_RECTANGLE, 4, 12},
                        {"text count past the record", EMR_EXTTEXTOUTW, 44, 100000},
                        {"text offset past the record", EMR_EXTTEXTOUTW, 48, 0x7FFFFFF0},
                        {"advance offset past the record", EMR_EXTTEXTOUTW, 72, 0xFFFFFFF0},
                        {"point count past the record", EMR_POLYLINE16, 24, 0x40000000}};
    for (const auto& lie : lies) {
        HDC dc = CreateEnhMetaFileW(nullptr, nullptr, nullptr, nullptr);
        Rectangle(dc, 1, 1, 5, 5);
        POINT p[3] = {{0, 0}, {5, 5}, {9, 0}};
        Polyline(dc, p, 3);
        TextOutW(dc, 0, 0, u"x", 1);
        Rectangle(dc, 2, 2, 6, 6);
        HENHMETAFILE emf = CloseEnhMetaFile(dc);
        auto data = bytes_Of(emf);
        DeleteEnhMetaFile(emf);
        size_t off = 0, at = 0;
        int index = 0, patched = -1;
        // The walk runs before the patch because it relies on the size fields. It picks the first
        // record of the wanted type, although the drawing holds two rectangles.
        while (off + 8 <= data.size()) {
            EMR e;
            std::memcpy(&e, data.data() + off, 8);
            if (e.iType == lie.type && patched < 0) {
                at = off;
                patched = index;
            }
            off += e.nSize;
            ++index;
        }
        // With no match, at would still be 0 and the patch would land in the header.
        ASSERT_GE(patched, 0) << lie.what;
        std::memcpy(data.data() + at + lie.offset, &lie.value, 4);
        emf = SetEnhMetaFileBits(static_cast<UINT>(data.size()), data.data());
        ASSERT_NE(emf, nullptr);
        int seen = 0;
        EXPECT_FALSE(EnumEnhMetaFile(nullptr, emf, count_Proc, &seen, nullptr)) << lie.what;
        // The index counts from 0 at the header, so it equals the number of records before the
        // patched one. A patched record at index 2 must leave seen at 2.
        EXPECT_EQ(seen, patched) << lie.what;  // nothing from the lying record on
        DeleteEnhMetaFile(emf);
    }
}

TEST(EmfPlayback, HeadersThatDoNotHoldAreRefused) {
    HENHMETAFILE emf = record_Sample();
    auto data = bytes_Of(emf);
    DeleteEnhMetaFile(emf);
    auto bad = data;
    bad[40] = 'X';  // signature
    EXPECT_EQ(SetEnhMetaFileBits(static_cast<UINT>(bad.size()), bad.data()), nullptr);
    bad = data;
    // Four more than the buffer holds keeps the size a multiple of four, so the mismatch with the
    // buffer is what has to be noticed.
    const DWORD huge = static_cast<DWORD>(data.size() + 4);
    std::memcpy(bad.data() + offsetof(ENHMETAHEADER, nBytes), &huge, 4);
    EXPECT_EQ(SetEnhMetaFileBits(static_cast<UINT>(bad.size()), bad.data()), nullptr);
    // The bytes are intact here, but 40 of them end just before the signature.
    EXPECT_EQ(SetEnhMetaFileBits(40, data.data()), nullptr);
}

TEST(EmfPlayback, SetDIBitsToDeviceDrawsOnlyTheGivenScanLines) {
    // A 4 x 4 red DIB of which only the bottom two scan lines are given.
    BITMAPINFO bi{};
    bi.bmiHeader = {sizeof(BITMAPINFOHEADER), 4, 4, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    std::vector<uint32_t> bits(8, 0x00FF0000);
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bm = gdi::CreateImageBitmap(8, 8);
    HGDIOBJ old = SelectObject(dc, bm);
    EXPECT_EQ(SetDIBitsToDevice(dc, 0, 0, 4, 4, 0, 0, 0, 2, bits.data(), &bi, DIB_RGB_COLORS), 2);
    EXPECT_EQ(GetPixel(dc, 1, 3), RGB(255, 0, 0));
    EXPECT_EQ(GetPixel(dc, 1, 2), RGB(255, 0, 0));
    SelectObject(dc, old);
    DeleteObject(bm);
    DeleteDC(dc);
}

TEST(EmfPlayback, WindowsFilesPlayWithoutStopping) {
    for (const char* name :
         {"test-001.emf", "test-010.emf", "test-030.emf", "test-040.emf", "test-060.emf"}) {
        const std::string path = std::string(TAV_TESTDATA) + "/emf/" + name;
        // Widening char by char gives correct UTF-16 only for ASCII paths.
        std::u16string wide(path.begin(), path.end());
        HENHMETAFILE emf = GetEnhMetaFileW(wide.c_str());
        ASSERT_NE(emf, nullptr) << name;
        int seen = 0;
        EXPECT_TRUE(EnumEnhMetaFile(nullptr, emf, count_Proc, &seen, nullptr)) << name;
        EXPECT_GT(seen, 2) << name;
        DeleteEnhMetaFile(emf);
    }
}

}  // namespace
