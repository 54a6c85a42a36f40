// Print jobs over tiles: the print job picture and the printable, on printer contexts that write PDF files,
// checked with poppler's tools.
#include <gtest/gtest.h>

#include "TavCommon/printing/CTavPrinter.h"
#include "TavCommon/printing/PrintFactories.h"
#include "TavCommon/printing/TargetDevice.h"
#include "TavCommon/tests/print_fakes.h"
#include "TavCommon/tests/print_support.h"

namespace {

using tavtest::CFakeTiledPicture;
using tavtest::TempFolder;

// A target device description for the PDF file device with the given settings, writing to a file.
TargetDevicePtr file_Target(const std::u16string& file, const DeviceMode& mode) {
    return make_TargetDevice(DeviceNames{PRINT_DRIVER_FILE, u"PDF", file}, mode);
}

// Print of a printable with a target device.
HRESULT print(IPrint* printable, DVTARGETDEVICE* device, DWORD flags = PRINTFLAG_PRINTTOFILE) {
    PAGESET* pages = nullptr;
    LONG printed = -1;
    return printable->Print(flags, &device, &pages, nullptr, nullptr, 0, &printed, nullptr);
}

// A tiled picture of a 2 x 3 grid of coloured cells, laid out on 2 x 3 pages so that every page's middle
// shows the cell of its own column and row.
struct CellSheet {
    ComPtr<ITiledPicture> tiles;
    CellSheet() {
        auto cells = com::make_object<tavtest::CCellsPicture>(3300, 7500, 2, 3);
        EXPECT_EQ(CreateTiledPicture(&tiles, nullptr), S_OK);
        ComPtr<IResettablePicture> picture;
        EXPECT_EQ(tiles->get_Picture(&picture), S_OK);
        EXPECT_EQ(picture->reset_Picture(cells.Get()), S_OK);
        // 2 x 21000 - 3000 across, 3 x 29000 - 2 x 3000 down: the area is 33000 x 75000, like the cells.
        EXPECT_EQ(tiles->set_SheetSize(39000, 81000), S_OK);
        LONG columns = 0, rows = 0;
        tiles->get_Grid(&columns, &rows);
        EXPECT_EQ(columns, 2);
        EXPECT_EQ(rows, 3);
    }
};

// Every page of the PDF shows in its middle the cell of the tile printed on it, row by row.
void expect_CellPages(const std::string& path) {
    ASSERT_EQ(tavtest::pdf_Pages(path), 6);
    EXPECT_EQ(tavtest::pdf_Info(path, "Page size"), "595.276 x 841.89 pts (A4)");
    for (int page = 1; page <= 6; ++page) {
        cairo_surface_t* image = tavtest::render_PdfPage(path, page, 20);
        ASSERT_TRUE(image) << "page " << page;
        const COLORREF cell = tavtest::cell_Colour(page - 1);
        const uint32_t rgb = (GetRValue(cell) << 16) | (GetGValue(cell) << 8) | GetBValue(cell);
        EXPECT_EQ(tavtest::pixel_At(image, cairo_image_surface_get_width(image) / 2,
                                    cairo_image_surface_get_height(image) / 2),
                  rgb)
            << "page " << page;
        cairo_surface_destroy(image);
    }
}

TEST(PrintJobs, PrintablePrintsTheTilesRowByRowOnPagesOfTheirOwn) {
    TempFolder folder;
    const std::string path = folder.path("cells.pdf");
    CellSheet sheet;
    ComPtr<IPrint> printable;
    ASSERT_EQ(CreateTiledPrintable(&printable, sheet.tiles.Get()), S_OK);
    // Through the printer: the PDF file device with its file as its port.
    auto printer = com::make_object<CTavPrinter>();
    auto names = std::make_unique<DeviceNames>(DeviceNames{PRINT_DRIVER_FILE, u"PDF", text::from_Utf8(path)});
    auto mode = std::make_unique<DeviceMode>(tavtest::make_Mode(21000, 29700));
    ASSERT_EQ(printer->set_DevHandles(std::move(names), std::move(mode)), S_OK);
    ASSERT_EQ(printer->print_Printable(PRINTFLAG_PRINTTOFILE, printable.Get(), nullptr), S_OK);
    expect_CellPages(path);
}

TEST(PrintJobs, PrintTilesRunsAWholeJobOnTheContextItIsGiven) {
    TempFolder folder;
    const std::string path = folder.path("job.pdf");
    CellSheet sheet;
    ComPtr<IPictureTransform> job;
    ASSERT_EQ(CreateTiledPrint(&job, sheet.tiles.Get()), S_OK);
    ComPtr<IResettablePicture> picture;
    ASSERT_EQ(job->get_Picture(&picture), S_OK);
    const DeviceMode mode = tavtest::make_Mode(21000, 29700);
    HDC dc = CreateDCW(PRINT_DRIVER_FILE, u"PDF", text::from_Utf8(path).c_str(), &mode);
    ASSERT_TRUE(dc);
    const int offX = GetDeviceCaps(dc, PHYSICALOFFSETX), offY = GetDeviceCaps(dc, PHYSICALOFFSETY);
    const int physW = GetDeviceCaps(dc, PHYSICALWIDTH), physH = GetDeviceCaps(dc, PHYSICALHEIGHT);
    LONG W = 0, H = 0;
    picture->get_Width(&W);
    picture->get_Height(&H);
    EXPECT_EQ(W, 21000);
    EXPECT_EQ(H, 29000);
    EXPECT_EQ(picture->Render(dc, -offX, -offY, physW, physH, 0, H, W, -H, nullptr), S_OK);
    DeleteDC(dc);
    expect_CellPages(path);
}

TEST(PrintJobs, PrintTilesKeepsTheLayoutItWasMadeWith) {
    CellSheet sheet;
    ComPtr<IPictureTransform> job;
    ASSERT_EQ(CreateTiledPrint(&job, sheet.tiles.Get()), S_OK);
    TileLayout layout;
    layout.paperWidth = 30000;
    ASSERT_EQ(sheet.tiles->set_Layout(&layout), S_OK);
    PagePlacement p{};
    ASSERT_EQ(job->get_Placement(&p), S_OK);
    EXPECT_EQ(p, (PagePlacement{21000, 29000, 1000, 1000, 19000, 27000}));

    // A tiled picture that cannot give its layout makes no job; the failure comes back as it is.
    auto broken = com::make_object<CFakeTiledPicture>(1);
    broken->layoutResult = E_OUTOFMEMORY;
    ComPtr<IPictureTransform> none;
    EXPECT_EQ(CreateTiledPrint(&none, broken.Get()), E_OUTOFMEMORY);
    EXPECT_FALSE(none);
    EXPECT_EQ(CreateTiledPrint(&none, nullptr), E_INVALIDARG);
}

TEST(PrintJobs, PrintTilesReportsADocumentThatFails) {
    auto tiles = com::make_object<CFakeTiledPicture>(3);
    ComPtr<IPictureTransform> job;
    ASSERT_EQ(CreateTiledPrint(&job, tiles.Get()), S_OK);
    ComPtr<IResettablePicture> picture;
    ASSERT_EQ(job->get_Picture(&picture), S_OK);
    // A memory context starts no document: no tile is asked for, and the caller hears of it.
    HDC memory = CreateCompatibleDC(nullptr);
    EXPECT_TRUE(FAILED(picture->Render(memory, 0, 0, 100, 100, 0, 29000, 21000, -29000, nullptr)));
    DeleteDC(memory);
    EXPECT_EQ(tiles->listCalls, 0);
    // A device that takes no bytes fails the document at the latest when it ends.
    const DeviceMode mode = tavtest::make_Mode(21000, 29700);
    HDC full = CreateDCW(PRINT_DRIVER_FILE, u"PDF", u"/dev/full", &mode);
    ASSERT_TRUE(full);
    EXPECT_EQ(picture->Render(full, 0, 0, 100, 100, 0, 29000, 21000, -29000, nullptr),
              HRESULT_FROM_WIN32(ERROR_DISK_FULL));
    DeleteDC(full);
}

TEST(PrintJobs, PrintTilesStopsAtAFailedPage) {
    TempFolder folder;
    const std::string path = folder.path("stopped.pdf");
    auto tiles = com::make_object<CFakeTiledPicture>(4);
    tiles->tiles[1]->pictureResult = E_ACCESSDENIED;
    ComPtr<IPictureTransform> job;
    ASSERT_EQ(CreateTiledPrint(&job, tiles.Get()), S_OK);
    ComPtr<IResettablePicture> picture;
    ASSERT_EQ(job->get_Picture(&picture), S_OK);
    const DeviceMode mode = tavtest::make_Mode(21000, 29700);
    HDC dc = CreateDCW(PRINT_DRIVER_FILE, u"PDF", text::from_Utf8(path).c_str(), &mode);
    EXPECT_EQ(picture->Render(dc, 1, 2, 300, 400, 0, 29000, 21000, -29000, nullptr), E_ACCESSDENIED);
    DeleteDC(dc);
    // The second page failed: the third and fourth were not started, the document was still ended.
    EXPECT_EQ(tiles->order, (std::vector<int>{0, 1}));
    EXPECT_EQ(tavtest::pdf_Pages(path), 2);
    EXPECT_EQ(tavtest::pdf_Info(path, "Title"), "Family");
    // The first tile got the job's placement unchanged.
    ASSERT_EQ(tiles->tiles[0]->content->calls.size(), 1u);
    EXPECT_EQ(tiles->tiles[0]->content->calls[0],
              (tavtest::RenderCall{1, 2, 300, 400, 0, 29000, 21000, -29000}));
}

TEST(PrintJobs, PrintableFillsThePhysicalPageWithEveryTile) {
    TempFolder folder;
    const std::string path = folder.path("example.pdf");
    auto tiles = com::make_object<CFakeTiledPicture>(3);
    ComPtr<IPrint> printable;
    ASSERT_EQ(CreateTiledPrintable(&printable, tiles.Get()), S_OK);
    TargetDevicePtr device = file_Target(text::from_Utf8(path), tavtest::example_Mode());
    ASSERT_EQ(print(printable.Get(), device.get()), S_OK);
    EXPECT_EQ(tiles->order, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(tavtest::pdf_Pages(path), 3);
    for (const auto& tile : tiles->tiles) {
        ASSERT_EQ(tile->content->boundsCalls.size(), 1u);
        const tavtest::BoundsCall& c = tile->content->boundsCalls[0];
        EXPECT_EQ(c.call, (tavtest::RenderCall{-100, -150, 4960, 7016, 0, 29000, 21000, -29000}));
        ASSERT_TRUE(c.hasBounds);
        EXPECT_EQ(c.bounds.left, -100);
        EXPECT_EQ(c.bounds.top, -150);
        EXPECT_EQ(c.bounds.right, 4860);
        EXPECT_EQ(c.bounds.bottom, 6866);
    }
}

TEST(PrintJobs, PrintableChecksItsArgumentsFirst) {
    auto tiles = com::make_object<CFakeTiledPicture>(2);
    ComPtr<IPrint> printable;
    ASSERT_EQ(CreateTiledPrintable(&printable, tiles.Get()), S_OK);
    TargetDevicePtr device = file_Target(u"/nonexistent/never.pdf", tavtest::make_Mode(21000, 29700));
    DVTARGETDEVICE* target = device.get();
    DVTARGETDEVICE* noTarget = nullptr;
    PAGESET* pages = nullptr;
    LONG printed = 0;
    EXPECT_EQ(printable->Print(0, &target, &pages, nullptr, nullptr, 0, nullptr, nullptr), E_POINTER);
    EXPECT_EQ(printable->Print(0, nullptr, &pages, nullptr, nullptr, 0, &printed, nullptr), E_POINTER);
    EXPECT_EQ(printable->Print(0, &target, nullptr, nullptr, nullptr, 0, &printed, nullptr), E_POINTER);
    EXPECT_EQ(printable->Print(0, &noTarget, &pages, nullptr, nullptr, 0, &printed, nullptr), E_INVALIDARG);
    EXPECT_EQ(tiles->listCalls, 0);

    LONG first = 7, count = 9;
    EXPECT_EQ(printable->GetPageInfo(&first, &count), S_OK);
    EXPECT_EQ(first, 7);
    EXPECT_EQ(count, 9);
    EXPECT_EQ(printable->SetInitialPageNum(3), S_OK);

    ComPtr<IStringable> title;
    ASSERT_EQ(printable->QueryInterface(IID_PPV_ARGS(&title)), S_OK);
    const char16_t* text = nullptr;
    EXPECT_EQ(title->get_String(&text), S_OK);
    EXPECT_EQ(std::u16string(text), u"Family");
    ComPtr<IUnknown> identity;
    ASSERT_EQ(printable->QueryInterface(IID_PPV_ARGS(&identity)), S_OK);
    EXPECT_EQ(identity.Get(), static_cast<IUnknown*>(title.Get()));
    ComPtr<ITiledPicture> other;
    EXPECT_EQ(printable->QueryInterface(IID_PPV_ARGS(&other)), E_NOINTERFACE);
}

TEST(PrintJobs, PrintableReportsContextDocumentAndTileFailures) {
    TempFolder folder;
    auto tiles = com::make_object<CFakeTiledPicture>(3);
    ComPtr<IPrint> printable;
    ASSERT_EQ(CreateTiledPrintable(&printable, tiles.Get()), S_OK);

    // A description whose names run past its end makes no context.
    TargetDevicePtr broken = file_Target(folder.wide("broken.pdf"), tavtest::make_Mode(21000, 29700));
    broken->tdPortNameOffset = static_cast<WORD>(broken->tdSize - 1);
    EXPECT_EQ(print(printable.Get(), broken.get()), E_UNEXPECTED);
    // Settings no device can take make no context either.
    DeviceMode noPaper = tavtest::make_Mode(21000, 29700);
    noPaper.dmPaperWidth = 0;
    EXPECT_EQ(print(printable.Get(), file_Target(folder.wide("nopaper.pdf"), noPaper).get()), E_UNEXPECTED);
    // A file in a folder that is not there: the document cannot start.
    EXPECT_EQ(print(printable.Get(),
                    file_Target(folder.wide("missing/out.pdf"), tavtest::make_Mode(21000, 29700)).get()),
              E_UNEXPECTED);
    EXPECT_TRUE(tiles->order.empty());

    // A tile that fails gets an empty page; the others are printed, and the caller hears of the failure.
    tiles->tiles[1]->pictureResult = E_ACCESSDENIED;
    const std::string path = folder.path("partial.pdf");
    EXPECT_EQ(
        print(printable.Get(), file_Target(text::from_Utf8(path), tavtest::make_Mode(21000, 29700)).get()),
        E_ACCESSDENIED);
    EXPECT_EQ(tiles->order, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(tavtest::pdf_Pages(path), 3);
}

TEST(PrintJobs, TargetDeviceDescriptionLayout) {
    const DeviceMode mode = tavtest::example_Mode();
    TargetDevicePtr device = make_TargetDevice(DeviceNames{u"PDF", u"Dev", u"FILE:"}, mode);
    ASSERT_TRUE(device);
    // 16 bytes, the names with their terminators, then the record.
    EXPECT_EQ(device->tdDriverNameOffset, 16);
    EXPECT_EQ(device->tdDeviceNameOffset, 16 + 8);
    EXPECT_EQ(device->tdPortNameOffset, 16 + 8 + 8);
    EXPECT_EQ(device->tdExtDevmodeOffset, 16 + 8 + 8 + 12);
    EXPECT_EQ(device->tdSize, 16u + 8 + 8 + 12 + sizeof(DeviceMode));
    DeviceNames names;
    std::optional<DeviceMode> read;
    ASSERT_TRUE(read_TargetDevice(*device, names, read));
    EXPECT_EQ(names, (DeviceNames{u"PDF", u"Dev", u"FILE:"}));
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, mode);
    // Without a device mode the description still names the device.
    device->tdExtDevmodeOffset = 0;
    ASSERT_TRUE(read_TargetDevice(*device, names, read));
    EXPECT_FALSE(read);
    // A stated size that cuts the record off.
    device->tdExtDevmodeOffset = 16 + 8 + 8 + 12;
    device->tdSize -= 4;
    EXPECT_FALSE(read_TargetDevice(*device, names, read));
}

}  // namespace
