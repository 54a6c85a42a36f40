// The printer object: the PDF file device when the system has no printer, the printable area in 1/100 mm,
// settings handed over and their notifications, and device contexts.
#include <gtest/gtest.h>

#include "TavCommon/printing/CTavPrinter.h"
#include "TavCommon/printing/PrintFactories.h"
#include "TavCommon/tests/picture_support.h"
#include "TavCommon/tests/print_support.h"

namespace {

using tavtest::CChangeCounter;

// Every test starts from a new printer made here, hands it settings through set_Settings or leaves
// it to its default, and reads the outcome back through area_Of or the getters. A failed creation
// is recorded with EXPECT, since gtest's ASSERT macros only work in void functions.
ComPtr<IPrintDevice> make_Printer() {
    ComPtr<IPrintDevice> printer;
    EXPECT_EQ(CreatePrinter(&printer), S_OK);
    return printer;
}

// Both structures are copied into new objects whose ownership passes to the printer, so a test can
// hand over the same mode twice or compare with it afterwards. Without names the settings are for
// the PDF file device.
HRESULT set_Settings(IPrintDevice* printer, const DeviceMode& mode,
                     const DeviceNames& names = {PRINT_DRIVER_FILE, u"PDF", PRINT_PORT_FILE}) {
    return printer->set_DevHandles(std::make_unique<DeviceNames>(names), std::make_unique<DeviceMode>(mode));
}

std::vector<LONG> area_Of(IPrintDevice* printer, HRESULT expected = S_OK) {
    // No test expects a one, so a field the call leaves untouched shows up; the failing case
    // relies on this to prove that all six fields are zeroed.
    PrintableArea area{1, 1, 1, 1, 1, 1};
    EXPECT_EQ(printer->get_PrintableArea(&area), expected);
    return {area.paperWidth, area.paperHeight, area.left, area.top, area.width, area.height};
}

TEST(PrintPrinter, WithoutPrintersThePdfFileDeviceIsTheDefault) {
    ComPtr<IPrintDevice> printer = make_Printer();
    // Nothing is chosen before it is needed.
    const DeviceNames* names = nullptr;
    const DeviceMode* mode = nullptr;
    EXPECT_EQ(printer->get_DevHandles(&names, &mode), S_OK);
    EXPECT_EQ(names, nullptr);
    EXPECT_EQ(mode, nullptr);

    const char16_t* name = nullptr;
    ASSERT_EQ(printer->get_Name(&name), S_OK);
    EXPECT_EQ(std::u16string(name), u"PDF on FILE:");
    ComPtr<IStringable> text;
    ASSERT_EQ(printer->QueryInterface(IID_PPV_ARGS(&text)), S_OK);
    const char16_t* same = nullptr;
    EXPECT_EQ(text->get_String(&same), S_OK);
    EXPECT_EQ(std::u16string(same), u"PDF on FILE:");
    // A4 at 600 dpi without margins: 4961 x 7016 pixels, 21002 x 29701 back in 1/100 mm.
    EXPECT_EQ(area_Of(printer.Get()), (std::vector<LONG>{21002, 29701, 0, 0, 21002, 29701}));
    // The call that gave two nulls above now gives the settings chosen in between.
    EXPECT_EQ(printer->get_DevHandles(&names, &mode), S_OK);
    ASSERT_TRUE(names && mode);
    EXPECT_EQ(names->driver, PRINT_DRIVER_FILE);
    EXPECT_EQ(mode->dmResolution, 600);
    EXPECT_EQ(std::u16string(mode->dmFormName), u"A4");
    EXPECT_EQ(printer->get_DevHandles(nullptr, nullptr), S_OK);
}

TEST(PrintPrinter, PrintableAreaInHundredthsOfAMillimetre) {
    const struct {
        const char* name;
        DeviceMode mode;
        // In the order of area_Of. Sizes go through whole pixels and may come back changed: 21000
        // at 300 dpi is 2480.3, rounded to 2480 pixels, and 2480 * 2540 / 300 gives 20997. In
        // landscape the sides swap and the margins with them, so 635 becomes the left edge.
        std::vector<LONG> area;
    } cases[] = {
        {"the 600 dpi example", tavtest::example_Mode(), {20997, 29701, 423, 635, 20151, 28431}},
        {"the example turned",
         tavtest::make_Mode(20997, 29701, {423, 635, 423, 635}, DMORIENT_LANDSCAPE),
         {29701, 20997, 635, 423, 28431, 20151}},
        {"A4 at 300 dpi",
         tavtest::make_Mode(21000, 29700, {}, DMORIENT_PORTRAIT, 300),
         {20997, 29701, 0, 0, 20997, 29701}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ComPtr<IPrintDevice> printer = make_Printer();
        ASSERT_EQ(set_Settings(printer.Get(), c.mode), S_OK);
        EXPECT_EQ(area_Of(printer.Get()), c.area);
    }
}

TEST(PrintPrinter, NewSettingsAreAnnouncedOnce) {
    ComPtr<IPrintDevice> printer = make_Printer();
    CChangeCounter counter;
    ASSERT_TRUE(counter.advise(printer.Get()));
    const DeviceMode mode = tavtest::example_Mode();
    ASSERT_EQ(set_Settings(printer.Get(), mode), S_OK);
    EXPECT_EQ(counter.changes, std::vector<DISPID>{DISPID_REFRESH});
    // The same settings again change nothing.
    ASSERT_EQ(set_Settings(printer.Get(), mode), S_OK);
    // Each handover brings new objects, so sameness is judged by value and not by pointer.
    EXPECT_EQ(counter.changes.size(), 1u);
    // Another device is another printer, with its own name.
    ASSERT_EQ(set_Settings(printer.Get(), mode, {PRINT_DRIVER_FILE, u"Poster", u"/tmp/poster.pdf"}), S_OK);
    EXPECT_EQ(counter.changes.size(), 2u);
    const char16_t* name = nullptr;
    ASSERT_EQ(printer->get_Name(&name), S_OK);
    EXPECT_EQ(std::u16string(name), u"Poster on /tmp/poster.pdf");
    const DeviceMode* held = nullptr;
    ASSERT_EQ(printer->get_DevHandles(nullptr, &held), S_OK);
    ASSERT_TRUE(held);
    EXPECT_EQ(*held, mode);

    // Without settings the next use takes the default printer again, silently.
    ASSERT_EQ(printer->set_DevHandles(nullptr, nullptr), S_OK);
    // Dropping the settings is itself a change, the third; taking the default in the next line
    // adds none.
    EXPECT_EQ(counter.changes.size(), 3u);
    EXPECT_EQ(area_Of(printer.Get()), (std::vector<LONG>{21002, 29701, 0, 0, 21002, 29701}));
    EXPECT_EQ(counter.changes.size(), 3u);
}

TEST(PrintPrinter, DeviceContextsOfThePrinter) {
    ComPtr<IPrintDevice> printer = make_Printer();
    ASSERT_EQ(set_Settings(printer.Get(), tavtest::example_Mode()), S_OK);
    HDC dc = nullptr;
    ASSERT_EQ(printer->create_DC(&dc), S_OK);
    ASSERT_TRUE(dc);
    EXPECT_EQ(GetDeviceCaps(dc, PHYSICALWIDTH), 4960);
    // 4960 pixels of paper less the 423 margin on either side, 100 pixels each at 600 dpi.
    EXPECT_EQ(GetDeviceCaps(dc, HORZRES), 4760);
    EXPECT_EQ(printer->delete_DC(dc), S_OK);
    EXPECT_EQ(printer->delete_DC(nullptr), E_FAIL);

    // Settings no device takes make no context, and the printer says so.
    DeviceMode broken = tavtest::example_Mode();
    // A zero resolution is accepted at the handover; the failure appears only when a context or
    // the area is asked for.
    broken.dmResolution = 0;
    ASSERT_EQ(set_Settings(printer.Get(), broken), S_OK);
    // The non-null start value shows that the failed call itself clears the output.
    dc = reinterpret_cast<HDC>(1);
    EXPECT_EQ(printer->create_DC(&dc), E_FAIL);
    EXPECT_EQ(dc, nullptr);
    EXPECT_EQ(area_Of(printer.Get(), E_FAIL), (std::vector<LONG>{0, 0, 0, 0, 0, 0}));
}

}  // namespace
