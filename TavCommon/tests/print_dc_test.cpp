// Printer contexts of the drawing layer: device geometry from the settings, documents written as PDF or
// PostScript files, and failures reported by the document calls.
#include <gtest/gtest.h>

#include "TavCommon/tests/print_support.h"
#include "platform/gdi/print.h"
#include "platform/gdi/printers.h"
#include "platform/win/error.h"

namespace {

using tavtest::make_Mode;
using tavtest::TempFolder;

// Owns one printer context for the length of a scope. Cleanup sits in the destructor because a
// failing ASSERT_ macro returns from the test at once and would skip a DeleteDC written further
// down. A copy would delete the same handle a second time, so keep one owner per context.
struct CDc {
    HDC dc;
    explicit CDc(HDC h) : dc(h) {}
    ~CDc() {
        // A refused context is null, and the wrapper still has to survive until the ASSERT_TRUE
        // that reports it.
        if (dc) DeleteDC(dc);
    }
};

// Returns null when the settings are refused; otherwise the caller owns the context and must
// delete it, usually by handing it to CDc.
HDC make_FileDc(const DeviceMode& mode) {
    return CreateDCW(PRINT_DRIVER_FILE, PRINT_DRIVER_FILE, PRINT_PORT_FILE, &mode);
}

// Runs a whole document and returns what EndDoc gives, so a result above zero means that every
// call succeeded. On a failing page call it returns at once without ending or aborting, so the
// document may still be open on the context.
int print_Pages(HDC dc, const std::u16string& output, int pages) {
    DOCINFOW info{sizeof(DOCINFOW), u"Test", output.c_str(), nullptr, 0};
    if (StartDocW(dc, &info) <= 0) return SP_ERROR;
    for (int i = 0; i < pages; ++i) {
        if (StartPage(dc) <= 0) return SP_ERROR;
        Rectangle(dc, 10, 10, 200, 200);
        if (EndPage(dc) <= 0) return SP_ERROR;
    }
    return EndDoc(dc);
}

// Expected values are in device pixels after the orientation is applied. The physical size is the
// whole sheet, the offsets lead to the printable corner, and horzRes and vertRes are what the
// margins leave over.
struct GeometryCase {
    const char* name;
    DeviceMode mode;
    int physicalWidth, physicalHeight, offsetX, offsetY, horzRes, vertRes, dpi;
};

TEST(PrintDc, DeviceGeometryFollowsTheSettings) {
    DeviceNames names;
    DeviceMode fileDevice;
    gdi::get_FileDeviceSettings(names, fileDevice);
    // Lengths are hundredths of a millimetre, so pixels are length * dpi / 2540, rounded: 21000 at
    // 600 dpi gives 4960.6, hence 4961, while 20997 gives 4960. In the uneven case the margins are
    // 60, 120, 180 and 240 pixels for left, top, right and bottom. Turned left, the top margin
    // becomes the x offset (120) and the right margin the y offset (180).
    const GeometryCase cases[] = {
        {"file device: A4 at 600 dpi", fileDevice, 4961, 7016, 0, 0, 4961, 7016, 600},
        {"the 600 dpi example", tavtest::example_Mode(), 4960, 7016, 100, 150, 4760, 6716, 600},
        {"the example turned", make_Mode(20997, 29701, {423, 635, 423, 635}, DMORIENT_LANDSCAPE), 7016, 4960,
         150, 100, 6716, 4760, 600},
        {"uneven margins turned left", make_Mode(21000, 29700, {254, 508, 762, 1016}, DMORIENT_LANDSCAPE),
         7016, 4961, 120, 180, 7016 - 120 - 240, 4961 - 180 - 60, 600},
        {"A4 at 300 dpi", make_Mode(21000, 29700, {}, DMORIENT_PORTRAIT, 300), 2480, 3508, 0, 0, 2480, 3508,
         300},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CDc dc(make_FileDc(c.mode));
        ASSERT_TRUE(dc.dc);
        EXPECT_EQ(GetDeviceCaps(dc.dc, PHYSICALWIDTH), c.physicalWidth);
        EXPECT_EQ(GetDeviceCaps(dc.dc, PHYSICALHEIGHT), c.physicalHeight);
        EXPECT_EQ(GetDeviceCaps(dc.dc, PHYSICALOFFSETX), c.offsetX);
        EXPECT_EQ(GetDeviceCaps(dc.dc, PHYSICALOFFSETY), c.offsetY);
        EXPECT_EQ(GetDeviceCaps(dc.dc, HORZRES), c.horzRes);
        EXPECT_EQ(GetDeviceCaps(dc.dc, VERTRES), c.vertRes);
        EXPECT_EQ(GetDeviceCaps(dc.dc, LOGPIXELSX), c.dpi);
        EXPECT_EQ(GetDeviceCaps(dc.dc, LOGPIXELSY), c.dpi);
        EXPECT_EQ(GetDeviceCaps(dc.dc, TECHNOLOGY), DT_RASPRINTER);
    }
}

TEST(PrintDc, BrokenSettingsAndUnknownDevicesMakeNoContext) {
    // Starts from settings that work and spoils a single field, so a refusal can only come from
    // that field.
    auto broken = [](auto change) {
        DeviceMode mode = make_Mode(21000, 29700);
        change(mode);
        return mode;
    };
    const std::pair<const char*, DeviceMode> cases[] = {
        {"size", broken([](DeviceMode& m) { m.dmSize = 12; })},
        {"driver extra", broken([](DeviceMode& m) { m.dmDriverExtra = 4; })},
        {"no paper", broken([](DeviceMode& m) { m.dmPaperWidth = 0; })},
        {"huge paper", broken([](DeviceMode& m) { m.dmPaperLength = 2000000000; })},
        {"margins over the paper", broken([](DeviceMode& m) {
             // Left and right add up to 21000, the full paper width, so no printable column is
             // left although each margin alone would fit.
             m.dmMargins = {11000, 0, 10000, 0};
         })},
        {"negative margin", broken([](DeviceMode& m) { m.dmMargins.top = -1; })},
        {"no resolution", broken([](DeviceMode& m) { m.dmResolution = 0; })},
        {"no copies", broken([](DeviceMode& m) { m.dmCopies = 0; })},
        {"orientation", broken([](DeviceMode& m) { m.dmOrientation = 3; })},
        {"output", broken([](DeviceMode& m) { m.dmOutput = 7; })},
        {"unterminated name", broken([](DeviceMode& m) {
             // Fills the last element too, so the name has no terminator within its array.
             std::fill(std::begin(m.dmDeviceName), std::end(m.dmDeviceName), u'x');
         })},
    };
    for (const auto& [name, mode] : cases) {
        SCOPED_TRACE(name);
        // Cleared in each round, otherwise the code left by the previous case would satisfy the
        // check below.
        SetLastError(0);
        EXPECT_EQ(make_FileDc(mode), nullptr);
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    }
    SetLastError(0);
    EXPECT_EQ(CreateDCW(u"Winspool", u"Printer", u"LPT1:", nullptr), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DEV_NOT_EXIST));
    // No print system is reachable here: its queues are unknown.
    EXPECT_EQ(CreateDCW(PRINT_DRIVER_QUEUE, u"Office", PRINT_PORT_QUEUE, nullptr), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DEV_NOT_EXIST));
    EXPECT_TRUE(gdi::enum_Printers().empty());
    EXPECT_TRUE(gdi::get_DefaultPrinter().empty());
}

TEST(PrintDc, DocumentBecomesAPdfFileWithAPageForEveryPage) {
    TempFolder folder;
    // The sizes are in points: 210 mm / 25.4 * 72 = 595.276 and 297 mm gives 841.89. Landscape has
    // to swap them in the file itself.
    const struct {
        const char* name;
        DeviceMode mode;
        const char* size;
    } cases[] = {
        {"portrait", make_Mode(21000, 29700), "595.276 x 841.89 pts (A4)"},
        {"landscape", make_Mode(21000, 29700, {}, DMORIENT_LANDSCAPE), "841.89 x 595.276 pts (A4)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder.path(std::string(c.name) + ".pdf");
        CDc dc(make_FileDc(c.mode));
        ASSERT_GT(print_Pages(dc.dc, text::from_Utf8(path), 3), 0);
        EXPECT_EQ(tavtest::pdf_Pages(path), 3);
        EXPECT_EQ(tavtest::pdf_Info(path, "Page size"), c.size);
        EXPECT_EQ(tavtest::pdf_Info(path, "Title"), "Test");
    }
    // Only the documents are left in the folder.
    EXPECT_EQ(folder.names().size(), 2u);
}

TEST(PrintDc, DeviceOriginIsThePrintableCornerAndNothingReachesTheMargins) {
    TempFolder folder;
    const std::string path = folder.path("margins.pdf");
    // 20 mm margins; a black fill reaching well beyond the printable area on every side.
    CDc dc(make_FileDc(make_Mode(21000, 29700, {2000, 2000, 2000, 2000})));
    const std::u16string output = text::from_Utf8(path);
    DOCINFOW info{sizeof(DOCINFOW), nullptr, output.c_str(), nullptr, 0};
    ASSERT_GT(StartDocW(dc.dc, &info), 0);
    ASSERT_GT(StartPage(dc.dc), 0);
    // These are the printable sizes, not those of the sheet, so the far corner of the printable
    // area is at (w, h).
    const int w = GetDeviceCaps(dc.dc, HORZRES), h = GetDeviceCaps(dc.dc, VERTRES);
    // A 20 mm margin is about 472 pixels at 600 dpi, so 1000 pixels reach past the edge of the
    // sheet. Only clipping to the printable area can keep the margins white.
    const RECT all{-1000, -1000, w + 1000, h + 1000};
    FillRect(dc.dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    ASSERT_GT(EndPage(dc.dc), 0);
    ASSERT_GT(EndDoc(dc.dc), 0);

    // At 50 dpi the page is 413 x 585 pixels and a 20 mm margin 39 pixels.
    cairo_surface_t* page = tavtest::render_PdfPage(path, 1, 50);
    ASSERT_TRUE(page);
    // The white samples lie in the top left corner, the top margin and the right margin, which
    // starts at 413 - 39 = 374. The black ones lie just inside two opposite corners and in the
    // middle; (366, 538) is still within 374 x 546.
    EXPECT_EQ(tavtest::pixel_At(page, 20, 20), 0xFFFFFFu);
    EXPECT_EQ(tavtest::pixel_At(page, 206, 20), 0xFFFFFFu);
    EXPECT_EQ(tavtest::pixel_At(page, 392, 300), 0xFFFFFFu);
    EXPECT_EQ(tavtest::pixel_At(page, 45, 45), 0x000000u);
    EXPECT_EQ(tavtest::pixel_At(page, 206, 292), 0x000000u);
    EXPECT_EQ(tavtest::pixel_At(page, 366, 538), 0x000000u);
    cairo_surface_destroy(page);
}

TEST(PrintDc, PostScriptSettingsWriteAPostScriptFile) {
    TempFolder folder;
    const std::string path = folder.path("out.ps");
    DeviceMode mode = make_Mode(21000, 29700);
    mode.dmOutput = DMOUTPUT_POSTSCRIPT;
    CDc dc(make_FileDc(mode));
    ASSERT_GT(print_Pages(dc.dc, text::from_Utf8(path), 2), 0);
    const std::string ps = tavtest::read_File(path);
    // Searching backwards from position 0 can match only at the very start, so this checks the
    // prefix of the file.
    EXPECT_EQ(ps.rfind("%!PS-Adobe", 0), 0u);
    EXPECT_NE(ps.find("%%Title: Test"), std::string::npos);
    EXPECT_NE(ps.find("%%Pages: 2"), std::string::npos);

    // A title stays one comment line: it cannot add comments of its own to the document.
    const std::u16string output = folder.wide("title.ps");
    // Each line break character becomes one space: the \n after Smith gives one, the \r\n before
    // Jones gives two, as the expected title below shows.
    DOCINFOW info{sizeof(DOCINFOW), u"Smith\n%%EOF\r\nJones", output.c_str(), nullptr, 0};
    ASSERT_GT(StartDocW(dc.dc, &info), 0);
    ASSERT_GT(StartPage(dc.dc), 0);
    // The page is left open on purpose; EndDoc closes it.
    ASSERT_GT(EndDoc(dc.dc), 0);
    const std::string titled = tavtest::read_File(folder.path("title.ps"));
    EXPECT_NE(titled.find("%%Title: Smith %%EOF  Jones\n"), std::string::npos);
}

// Walks one context through its states: no document, document open, page open, document ended.
// Each refused call must leave the state as it was, because the next steps rely on it.
TEST(PrintDc, CallsOutOfOrderOrOnOtherContextsFail) {
    TempFolder folder;
    const std::u16string path = folder.wide("order.pdf");
    CDc dc(make_FileDc(make_Mode(21000, 29700)));
    DOCINFOW info{sizeof(DOCINFOW), u"Order", path.c_str(), nullptr, 0};
    // A fresh context has no document, so page calls, ending and aborting all have nothing to work
    // on.
    EXPECT_EQ(StartPage(dc.dc), SP_ERROR);
    EXPECT_EQ(EndPage(dc.dc), SP_ERROR);
    EXPECT_EQ(EndDoc(dc.dc), SP_ERROR);
    EXPECT_EQ(AbortDoc(dc.dc), SP_ERROR);
    EXPECT_EQ(StartDocW(dc.dc, nullptr), SP_ERROR);
    ASSERT_GT(StartDocW(dc.dc, &info), 0);
    // A second start is refused while a document is open, and the first one carries on: its page
    // can still be started below.
    EXPECT_EQ(StartDocW(dc.dc, &info), SP_ERROR);
    EXPECT_EQ(EndPage(dc.dc), SP_ERROR);
    ASSERT_GT(StartPage(dc.dc), 0);
    EXPECT_EQ(StartPage(dc.dc), SP_ERROR);
    // EndDoc ends the open page.
    ASSERT_GT(EndDoc(dc.dc), 0);
    // One page proves that the refused second StartPage added none.
    EXPECT_EQ(tavtest::pdf_Pages(folder.path("order.pdf")), 1);

    // A memory context prints nothing.
    HDC memory = CreateCompatibleDC(nullptr);
    EXPECT_EQ(StartDocW(memory, &info), SP_ERROR);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    DeleteDC(memory);

    // The file device must be told its file.
    for (const char16_t* output : {static_cast<const char16_t*>(nullptr), u"", PRINT_PORT_FILE}) {
        DOCINFOW noFile{sizeof(DOCINFOW), u"No file", output, nullptr, 0};
        SetLastError(0);
        EXPECT_EQ(StartDocW(dc.dc, &noFile), SP_ERROR);
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    }
}

TEST(PrintDc, AnUnfinishedDocumentLeavesNoFileAndKeepsTheOldOne) {
    TempFolder folder;
    const std::string kept = folder.path("kept.pdf"), fresh = folder.path("fresh.pdf");
    tavtest::write_File(kept, "old contents");
    const std::u16string keptOutput = text::from_Utf8(kept), freshOutput = text::from_Utf8(fresh);
    {
        // The inner scope matters: the context has to be deleted with its second document still
        // open before the folder is checked.
        CDc dc(make_FileDc(make_Mode(21000, 29700)));
        DOCINFOW info{sizeof(DOCINFOW), nullptr, keptOutput.c_str(), nullptr, 0};
        ASSERT_GT(StartDocW(dc.dc, &info), 0);
        ASSERT_GT(StartPage(dc.dc), 0);
        EXPECT_GT(AbortDoc(dc.dc), 0);
        // Deleting the context in the middle of a document throws it away as well.
        DOCINFOW freshInfo{sizeof(DOCINFOW), nullptr, freshOutput.c_str(), nullptr, 0};
        // Starting again right after AbortDoc also shows that an aborted context is ready for
        // another document.
        ASSERT_GT(StartDocW(dc.dc, &freshInfo), 0);
        ASSERT_GT(StartPage(dc.dc), 0);
    }
    EXPECT_EQ(tavtest::read_File(kept), "old contents");
    // The full list of names also rules out temporary files left behind by either document.
    EXPECT_EQ(folder.names(), std::vector<std::string>{"kept.pdf"});

    // A finished document replaces the file.
    CDc dc(make_FileDc(make_Mode(21000, 29700)));
    ASSERT_GT(print_Pages(dc.dc, text::from_Utf8(kept), 1), 0);
    EXPECT_EQ(tavtest::pdf_Pages(kept), 1);
    EXPECT_EQ(folder.names(), std::vector<std::string>{"kept.pdf"});
}

TEST(PrintDc, OutputThatCannotBeWrittenIsReported) {
    TempFolder folder;
    CDc dc(make_FileDc(make_Mode(21000, 29700)));
    SetLastError(0);
    // Only a nonzero error is asked for here, whereas the full device below must give one exact
    // code. The same context is used again, so this failure must not leave a document open.
    EXPECT_EQ(print_Pages(dc.dc, folder.wide("missing/out.pdf"), 1), SP_ERROR);
    EXPECT_NE(GetLastError(), 0u);
    // A device that takes nothing: the document fails at one of its calls, never at none.
    SetLastError(0);
    // On Linux this device can be opened but every write to it fails for lack of space, so the
    // error may surface only once buffered output is written.
    EXPECT_EQ(print_Pages(dc.dc, u"/dev/full", 2), SP_ERROR);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DISK_FULL));
    // print_Pages may have returned with the document still open. The result is ignored because
    // the failing call may just as well have closed it, leaving nothing to abort.
    AbortDoc(dc.dc);
}

TEST(PrintDc, AQueueThatCannotBeReachedFailsTheDocument) {
    // With settings given, the queue is first asked for when the document goes to it.
    DeviceMode mode = make_Mode(21000, 29700);
    // The same queue without settings makes no context at all, as tested above; passing a mode is
    // what lets creation succeed here and moves the failure to the document.
    CDc dc(CreateDCW(PRINT_DRIVER_QUEUE, u"Office", PRINT_PORT_QUEUE, &mode));
    ASSERT_TRUE(dc.dc);
    SetLastError(0);
    EXPECT_EQ(print_Pages(dc.dc, u"", 1), SP_ERROR);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_READY));
}

}  // namespace
