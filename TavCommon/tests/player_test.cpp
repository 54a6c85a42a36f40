// The record player: dispatch tables, which records are played on the reference context, which reach the
// device.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "TavCommon/metafile/CGdiPlusEmfPlayer.h"
#include "TavCommon/tests/image_support.h"

namespace {

// A dispatcher whose table chain has a base and a derived entry for the same type.
class CBase : public CRecordDispatcher {
public:
    // The handlers return distinct numbers, which Dispatch passes back, so the test can tell which
    // one ran.
    int OnTwo() { return 20; }
    const RecordTableNode* GetRecordTables() override {
        // The entries and the node are static because the caller receives a pointer to them that
        // must outlive this call. The end marker closes the entry list.
        static const RecordEntry e[] = {{2, record_Handler(&CBase::OnTwo)}, {RECORD_TABLE_END, nullptr}};
        static const RecordTableNode n = {CRecordDispatcher::GetRecordTables(), e};
        return &n;
    }
};
class CDerived : public CBase {
public:
    int OnTwoAgain() { return 22; }
    int OnSeven() { return 7; }
    const RecordTableNode* GetRecordTables() override {
        static const RecordEntry e[] = {{2, record_Handler(&CDerived::OnTwoAgain)},
                                        {7, record_Handler(&CDerived::OnSeven)},
                                        {RECORD_TABLE_END, nullptr}};
        // The qualified call links to the base class's node. An unqualified call is virtual and
        // would enter this function again while its static is being initialised.
        static const RecordTableNode n = {CBase::GetRecordTables(), e};
        return &n;
    }
};

TEST(PlayerDispatch, DerivedEntriesWinAndUnknownTypesGoToTheFallback) {
    CDerived d;
    // The index is built from the table chain before anything is dispatched. Its length is the
    // highest type plus one, here 7 + 1 = 8.
    d.BuildIndex();
    EXPECT_EQ(d.get_IndexLength(), 8u);
    EXPECT_EQ(d.Dispatch(2), 22);
    EXPECT_EQ(d.Dispatch(7), 7);
    // Types 3 and 0 are holes inside the index and 1000 lies beyond its end; all three give the
    // fallback's 4.
    EXPECT_EQ(d.Dispatch(3), 4);
    EXPECT_EQ(d.Dispatch(0), 4);
    EXPECT_EQ(d.Dispatch(1000), 4);
    CRecordDispatcher empty;
    empty.BuildIndex();
    EXPECT_EQ(empty.get_IndexLength(), 0u);
}

// A device that writes down the operations it receives.
class CLogDevice : public CGdiPlusDevice {
public:
    // Each override logs its call and then forwards to the real device, so playback still draws as
    // usual.
    std::vector<std::string> calls;
    BOOL Begin(HDC t, HDC r) override {
        calls.push_back("Begin");
        return CGdiPlusDevice::Begin(t, r);
    }
    void PolylineTo(const POINTL* p, DWORD n) override {
        calls.push_back("PolylineTo " + std::to_string(n) + " " + std::to_string(p[0].x) + "," +
                        std::to_string(p[0].y));
        CGdiPlusDevice::PolylineTo(p, n);
    }
    void SelectPen(HPEN h) override {
        calls.push_back("SelectPen");
        lastPen = h;
        CGdiPlusDevice::SelectPen(h);
    }
    void SelectBrush(HBRUSH h) override {
        calls.push_back("SelectBrush");
        lastBrush = h;
        CGdiPlusDevice::SelectBrush(h);
    }
    void SetBkMode(int m) override {
        calls.push_back("SetBkMode");
        CGdiPlusDevice::SetBkMode(m);
    }
    HGDIOBJ lastPen = nullptr, lastBrush = nullptr;
};

class CTestPlayer : public CEmfForwarder {
public:
    CLogDevice device;
    // Checks taken while the records play: the reference context's state after each record.
    std::vector<int> bkModes, mapModes;
    // The player is pointed at its own member. The destructor clears the pointer because members
    // are destroyed before the base class destructor runs, which would otherwise find a pointer to
    // a dead device.
    CTestPlayer() { device_ = &device; }
    ~CTestPlayer() override { device_ = nullptr; }

protected:
    // The base handler runs first, so the value read from hdc_ is the state after the record was
    // handled.
    int OnSetBkMode() override {
        const int r = CEmfForwarder::OnSetBkMode();
        bkModes.push_back(GetBkMode(hdc_));
        return r;
    }
    int OnSetMapMode() override {
        const int r = CEmfForwarder::OnSetMapMode();
        mapModes.push_back(GetMapMode(hdc_));
        return r;
    }
};

// Records the drawing into a metafile in memory. The caller owns the returned handle and must
// delete it.
HENHMETAFILE record(void (*draw)(HDC)) {
    HDC dc = CreateEnhMetaFileW(nullptr, nullptr, nullptr, nullptr);
    draw(dc);
    return CloseEnhMetaFile(dc);
}

TEST(PlayerForwarder, StateRecordsReachTheDeviceOrTheReferenceContextAsSpecified) {
    HENHMETAFILE emf = record([](HDC dc) {
        SetBkMode(dc, TRANSPARENT);
        SetMapMode(dc, MM_LOMETRIC);
        SelectObject(dc, GetStockObject(WHITE_PEN));
        MoveToEx(dc, 1, 2, nullptr);
        LineTo(dc, 30, -40);
    });
    tavtest::ImageDc img(50, 50);
    CTestPlayer p;
    RECT r{0, 0, 50, 50};
    EXPECT_EQ(p.Play(img.dc, emf, 0, &r), 0);
    // SETBKMODE goes to the device only; SETMAPMODE is also played on the reference context.
    ASSERT_EQ(p.bkModes.size(), 1u);
    // The metafile asked for TRANSPARENT; OPAQUE is a device context's default, so the reference
    // context was left alone.
    EXPECT_EQ(p.bkModes[0], OPAQUE);
    ASSERT_EQ(p.mapModes.size(), 1u);
    EXPECT_EQ(p.mapModes[0], MM_LOMETRIC);
    // The stock object is resolved from its index; LINETO arrives as a one-point PolylineTo.
    EXPECT_EQ(p.device.lastPen, GetStockObject(WHITE_PEN));
    // The point arrives in logical units as recorded, with the negative y that points down in
    // MM_LOMETRIC.
    EXPECT_NE(std::find(p.device.calls.begin(), p.device.calls.end(), "PolylineTo 1 30,-40"),
              p.device.calls.end());
    EXPECT_EQ(p.device.calls.front(), "Begin");
    DeleteEnhMetaFile(emf);
}

TEST(PlayerForwarder, UnknownRecordTypesDoNotStopPlayback) {
    HENHMETAFILE emf = record([](HDC dc) {
        const BYTE data[4] = {1, 2, 3, 4};
        GdiComment(dc, 4, data);
        Rectangle(dc, 0, 0, 10, 10);
    });
    // The first call only asks for the size, the second copies the bytes, after which the metafile
    // itself can go.
    auto size = GetEnhMetaFileBits(emf, 0, nullptr);
    std::vector<BYTE> d(size);
    GetEnhMetaFileBits(emf, size, d.data());
    DeleteEnhMetaFile(emf);
    // Turn the comment into types without a handler: 69, then a type above 122.
    for (DWORD type : {69u, 200u}) {
        auto copy = d;
        // Walks the records by the size in each 8-byte header. memcpy avoids reading a structure
        // through a byte pointer.
        for (size_t off = 0; off + 8 <= copy.size();) {
            EMR e;
            std::memcpy(&e, copy.data() + off, 8);
            // Only the type, the first four bytes, is replaced. The size stays, so the walk and
            // later playback still find the next record.
            if (e.iType == EMR_GDICOMMENT) std::memcpy(copy.data() + off, &type, 4);
            off += e.nSize;
        }
        HENHMETAFILE m = SetEnhMetaFileBits(static_cast<UINT>(copy.size()), copy.data());
        tavtest::ImageDc img(20, 20);
        CGdiPlusEmfPlayer p;
        RECT r{0, 0, 20, 20};
        EXPECT_EQ(p.Play(img.dc, m, 0, &r), 0) << type;
        DeleteEnhMetaFile(m);
    }
}

TEST(PlayerForwarder, PlaybackEndsWithFiveAtALyingRecordAndThreeWithoutAHeader) {
    HENHMETAFILE emf = record([](HDC dc) {
        Rectangle(dc, 0, 0, 10, 10);
        Ellipse(dc, 0, 0, 10, 10);
    });
    auto size = GetEnhMetaFileBits(emf, 0, nullptr);
    std::vector<BYTE> d(size);
    GetEnhMetaFileBits(emf, size, d.data());
    DeleteEnhMetaFile(emf);
    for (size_t off = 0; off + 8 <= d.size();) {
        EMR e;
        std::memcpy(&e, d.data() + off, 8);
        if (e.iType == EMR_RECTANGLE) {
            const DWORD lie = 16;  // shorter than a rectangle record
            // The size field follows the four-byte type. A rectangle record takes 24 bytes, 8 of
            // header and 16 of box, so 16 cuts the box in half.
            std::memcpy(d.data() + off + 4, &lie, 4);
            break;
        }
        off += e.nSize;
    }
    HENHMETAFILE bad = SetEnhMetaFileBits(static_cast<UINT>(d.size()), d.data());
    tavtest::ImageDc img(20, 20);
    CTestPlayer p;
    RECT r{0, 0, 20, 20};
    EXPECT_EQ(p.Play(img.dc, bad, 0, &r), 5);
    EXPECT_EQ(p.get_Result(), 5);
    DeleteEnhMetaFile(bad);
    // A handle that is no metafile has no header to read: 3, and the device is never called.
    CTestPlayer q;
    EXPECT_EQ(q.Play(img.dc, reinterpret_cast<HENHMETAFILE>(img.bitmap), 0, &r), 3);
    EXPECT_TRUE(q.device.calls.empty());
}

TEST(PlayerForwarder, WithoutADeviceTheResultIsSeventeen) {
    class CNoDevice : public CEmfForwarder {};
    CNoDevice p;
    tavtest::ImageDc img(4, 4);
    RECT r{0, 0, 4, 4};
    // The metafile is null as well, yet the result is 17 and not 3: the missing device is reported
    // ahead of the missing header.
    EXPECT_EQ(p.Play(img.dc, nullptr, 0, &r), 17);
}

TEST(PlayerForwarder, MonochromePatternBrushesTakeTheCurrentColours) {
    HENHMETAFILE emf = record([](HDC dc) {
        // Each row is padded to 16 bits, and the 8 pixels come from the first byte, so rows
        // alternate between all 0 and all 1 bits.
        const WORD rows[8] = {0x00, 0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0xFF};  // stripes of 0 and 1 bits
        HBITMAP bm = CreateBitmap(8, 8, 1, 1, rows);
        HBRUSH b = CreatePatternBrush(bm);
        // When GDI paints with a monochrome pattern, 0 bits take the text colour and 1 bits the
        // background colour, here red and yellow.
        SetTextColor(dc, RGB(255, 0, 0));
        SetBkColor(dc, RGB(255, 255, 0));
        SelectObject(dc, b);
        SelectObject(dc, GetStockObject(NULL_PEN));
        Rectangle(dc, 0, 0, 40, 40);
        // Selects another brush so that b is no longer in use when it is deleted.
        SelectObject(dc, GetStockObject(WHITE_BRUSH));
        DeleteObject(b);
        DeleteObject(bm);
    });
    ENHMETAHEADER h{};
    GetEnhMetaFileHeader(emf, sizeof(h), &h);
    tavtest::ImageDc img(40, 40);
    // The bounds include their last pixel, hence the added one.
    RECT r{0, 0, h.rclBounds.right + 1, h.rclBounds.bottom + 1};
    CGdiPlusEmfPlayer p;
    RenderSettings s;
    // The pixels are compared with exact colours, so smoothing is turned off.
    s.smoothingMode = SmoothingModeNone;
    p.get_Device().get_Settings() = s;
    EXPECT_EQ(p.Play(img.dc, emf, 0, &r), 0);
    int red = 0, yellow = 0;
    // Reads 25 pixels down one column. Stripes one pixel high give about 12 of each colour, so
    // more than 5 leaves room for scaling.
    for (int y = 5; y < 30; ++y) {
        red += img.pixel(10, y) == RGB(255, 0, 0);
        yellow += img.pixel(10, y) == RGB(255, 255, 0);
    }
    EXPECT_GT(red, 5);
    EXPECT_GT(yellow, 5);
    DeleteEnhMetaFile(emf);
}

}  // namespace
