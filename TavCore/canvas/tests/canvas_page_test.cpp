// Page settings: paper names by size, the default printer, and printer settings kept in a settings store.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "TavCore/canvas/print/CPageSettings.h"
#include "TavCore/foundation/settings/CIniSettings.h"
#include "platform/com/ComPtr.h"
#include "platform/testing/TempFolder.h"

namespace TavGraph {
namespace {

// Sizes are in device dots. 60 dots off both ways is a distance of about 84 and still matches,
// while 80 both ways is about 113 and falls outside the window of 100. The fallback name is built
// from whole inches: 5040 / 600 = 8.4 and 7095 / 600 = 11.8 give P8x11.
TEST(PageSettings, PaperNamesBySize) {
    struct Case {
        SIZE paper, resolution;
        const char16_t* name;
        bool landscape;
    } cases[] = {
        {{4960, 7015}, {600, 600}, u"A4 Small", false},  // A4 and A4 Small both match: the later wins
        {{7015, 4960}, {600, 600}, u"A4 Small", true},
        {{6000, 6000}, {600, 600}, u"P10x10", false},
        {{5100, 6600}, {600, 600}, u"Letter", false},
        // At 300 dpi the 100-unit window also takes Quarto, a later entry.
        {{2550, 3300}, {300, 300}, u"Quarto", false},
        {{4960 + 60, 7015 + 60}, {600, 600}, u"A4 Small", false},  // 84 units away still matches
        {{4960 + 80, 7015 + 80}, {600, 600}, u"P8x11", false},
        // A resolution of 0 never divides.
        {{6000, 6000}, {0, 0}, u"P0x0", false},
    };
    for (const auto& c : cases) {
        // Starts as the opposite of the expected value, so the check fails if the function leaves
        // the flag unwritten.
        bool landscape = !c.landscape;
        EXPECT_EQ(paper_Name(c.paper, c.resolution, &landscape), c.name) << c.paper.cx << "x" << c.paper.cy;
        EXPECT_EQ(landscape, c.landscape);
    }
    CPageSettings builtIn;
    bool landscape = true;
    EXPECT_EQ(builtIn.get_PaperName(&landscape), u"A4 Small");
    EXPECT_FALSE(landscape);
    EXPECT_EQ(builtIn.get_Name(), u"Velmor's Postscript Printer");
    // The count starts at 1 for an object on the stack, and the matched pair brings it back there
    // without reaching zero.
    EXPECT_EQ(builtIn.AddRef(), 2u);
    EXPECT_EQ(builtIn.Release(), 1u);
}

// Without a print system the default printer is the device that writes PDF files: A4 at 600 dpi.
TEST(WinPrinter, DefaultsToTheSystemsPrinterOrTheFileDevice) {
    CWinPrinterU printer;
    SIZE paper{}, resolution{};
    ASSERT_TRUE(printer.get_PaperSize(paper));
    ASSERT_TRUE(printer.get_Resolution(resolution));
    EXPECT_GT(resolution.cx, 0);
    EXPECT_FALSE(printer.get_Name().empty());
    ASSERT_NE(printer.get_DevMode(), nullptr);
    // On a machine with a print system the paper and resolution depend on its setup, so exact
    // values are checked just for the file device.
    if (printer.get_DevNames()->driver == PRINT_DRIVER_FILE) {
        bool landscape = true;
        EXPECT_EQ(printer.get_PaperName(&landscape), u"A4 Small");
        EXPECT_EQ(resolution.cx, 600);
    }
    HDC dc = printer.get_PrinterDC();
    EXPECT_NE(dc, nullptr);
    // The context belongs to the caller, who deletes it.
    DeleteDC(dc);
}

class PrinterStore : public testing::Test {
protected:
    // Opens a new store on the same file at each call. Attach takes over the reference that the
    // factory returns, without adding another.
    com::ComPtr<IProperties> open() {
        com::ComPtr<IProperties> store;
        store.Attach(create_IniSettings(path_.c_str()));
        return store;
    }
    tavtest::TempFolder folder_;
    // Must stay declared after folder_, since members are initialised in declaration order and
    // this one asks the folder for its path.
    std::u16string path_ = folder_.wide("printer.ini");
};

TEST_F(PrinterStore, SavedSettingsLoadBackByteForByte) {
    CWinPrinterU printer;
    DeviceNames names;
    DeviceMode mode;
    ASSERT_TRUE(printer.copy_Settings(names, mode));
    // The temporary store is released at the end of this statement, so the file can be read on the
    // next line.
    ASSERT_TRUE(printer.save_Settings(open().Get()));
    const std::string saved = folder_.read("printer.ini");

    CWinPrinterU loaded;
    ASSERT_TRUE(loaded.load_Settings(open().Get()));
    ASSERT_NE(loaded.get_DevMode(), nullptr);
    EXPECT_EQ(std::memcmp(loaded.get_DevMode(), printer.get_DevMode(), sizeof(DeviceMode)), 0);
    EXPECT_EQ(*loaded.get_DevNames(), *printer.get_DevNames());
    // Saving the loaded settings again must reproduce the same text, which shows that nothing
    // drifts in a round trip.
    ASSERT_TRUE(loaded.save_Settings(open().Get()));
    EXPECT_EQ(folder_.read("printer.ini"), saved);
}

// Stored blocks are taken at their record's size only: a size the store claims is checked before anything
// is read or allocated, and broken names keep the held ones.
TEST_F(PrinterStore, BrokenStoredBlocksKeepTheHeldSettings) {
    CWinPrinterU printer;
    printer.get_Name();
    ASSERT_TRUE(printer.get_DevMode());
    // Copies, not pointers, so that a load which changes the held blocks shows up in the
    // comparison.
    const DeviceMode before = *printer.get_DevMode();
    const DeviceNames namesBefore = *printer.get_DevNames();
    // The size is written separately from the data, so a row can claim far more bytes than it
    // stores. The last two rows have matching sizes and are broken in their contents instead.
    struct Case {
        const char* what;
        int size;
        std::string data;
        const char16_t* section;
    } cases[] = {
        {"huge mode", 0x7FFFFFFF, std::string(16, 'x'), u"DEVMODE"},
        {"short mode", 16, std::string(16, 'x'), u"DEVMODE"},
        {"mode of the wrong size field", static_cast<int>(sizeof(DeviceMode)),
         std::string(sizeof(DeviceMode), '\x7f'), u"DEVMODE"},
        {"huge names", 0x40000000, std::string(16, 'x'), u"DEVNAME"},
        {"names past the block", 8, std::string("\x40\x00\x40\x00\x40\x00\x00\x00", 8), u"DEVNAME"},
        {"names without an end", 12, std::string("\x04\x00\x04\x00\x04\x00\x00\x00\x41\x00\x42\x00", 12),
         u"DEVNAME"},
    };
    for (const auto& c : cases) {
        {
            auto store = open();
            store->push_Section(u"CWinPrinterU");
            store->push_Section(c.section);
            store->write_Int(u"Size", c.size);
            store->write_Struct(u"Data", c.data.data(), static_cast<UINT>(c.data.size()));
            store->pop_Section();
            store->pop_Section();
        }
        // Loading still reports success when a stored block is refused; the held values simply
        // stay.
        EXPECT_TRUE(printer.load_Settings(open().Get())) << c.what;
        EXPECT_EQ(*printer.get_DevMode(), before) << c.what;
        EXPECT_EQ(*printer.get_DevNames(), namesBefore) << c.what;
        // Removes the file so that the sections of one case are not still there for the next.
        std::remove(std::string(path_.begin(), path_.end()).c_str());
    }
}

TEST(WinPrinter, DeviceNamesBlocksRoundTrip) {
    const DeviceNames names{u"CUPS", u"Büro Drucker", u"CUPS"};
    DeviceNames back;
    ASSERT_TRUE(unpack_DeviceNames(pack_DeviceNames(names), back));
    EXPECT_EQ(back, names);
    // The block starts with four 16-bit fields, 8 bytes, so 7 bytes cannot hold even that.
    EXPECT_FALSE(unpack_DeviceNames(std::string(7, '\0'), back));
}

}  // namespace
}  // namespace TavGraph
