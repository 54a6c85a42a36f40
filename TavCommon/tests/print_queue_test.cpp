// Printing to a queue of the print system: a print server of our own on 127.0.0.1 stands in for CUPS.
#include <gtest/gtest.h>

#include <signal.h>

#include <thread>

#include "TavCommon/printing/CTavPrinter.h"
#include "TavCommon/printing/PrintFactories.h"
#include "TavCommon/tests/print_fakes.h"
#include "TavCommon/tests/print_support.h"

namespace {

using tavtest::TempFolder;

// The server of fake_ipp_server.py, started for one test and ended with it. While it runs, new threads of
// the client library use it (the library keeps its server per thread).
class FakePrintServer {
public:
    explicit FakePrintServer(const TempFolder& folder) : folder_(folder) {
        const std::string script = std::string(TAV_SOURCE_DIR) + "/fake_ipp_server.py";
        pipe_ = popen(("exec /usr/bin/python3 '" + script + "' '" + folder.path("") + "'").c_str(), "r");
        if (!pipe_ || std::fscanf(pipe_, "%d %d", &port_, &pid_) != 2) port_ = pid_ = 0;
        if (port_ > 0) setenv("CUPS_SERVER", ("127.0.0.1:" + std::to_string(port_)).c_str(), 1);
    }
    ~FakePrintServer() {
        setenv("CUPS_SERVER", "127.0.0.1:1", 1);
        if (pid_ > 0) kill(pid_, SIGTERM);
        if (pipe_) pclose(pipe_);
    }
    FakePrintServer(const FakePrintServer&) = delete;
    FakePrintServer& operator=(const FakePrintServer&) = delete;

    bool running() const { return port_ > 0; }
    // The request lines whose operation is one of the given ones.
    std::vector<std::string> requests(std::initializer_list<const char*> operations) const {
        std::vector<std::string> found;
        std::istringstream log(tavtest::read_File(folder_.path("requests.log")));
        for (std::string line; std::getline(log, line);)
            for (const char* operation : operations)
                if (line.find(std::string("\"operation\": \"") + operation + "\"") != std::string::npos)
                    found.push_back(line);
        return found;
    }

private:
    const TempFolder& folder_;
    FILE* pipe_ = nullptr;
    int port_ = 0;
    int pid_ = 0;
};

TEST(PrintQueue, QueuesTheirSettingsAndDocuments) {
    TempFolder folder;
    FakePrintServer server(folder);
    ASSERT_TRUE(server.running());
    // Documents for the queue are written among the temporary files first.
    const char* temp = std::getenv("TMPDIR");
    const std::string savedTemp = temp ? temp : "";
    setenv("TMPDIR", folder.path("").c_str(), 1);
    std::thread([&] {
        EXPECT_EQ(gdi::enum_Printers(), std::vector<std::u16string>{u"Office"});
        EXPECT_EQ(gdi::get_DefaultPrinter(), u"Office");
        DeviceNames names;
        DeviceMode mode;
        ASSERT_TRUE(gdi::get_PrinterSettings(u"Office", names, mode));
        EXPECT_EQ(names, (DeviceNames{PRINT_DRIVER_QUEUE, u"Office", PRINT_PORT_QUEUE}));
        EXPECT_EQ(std::u16string(mode.dmFormName), u"A4");
        EXPECT_EQ(mode.dmPaperWidth, 21000);
        EXPECT_EQ(mode.dmPaperLength, 29700);
        EXPECT_EQ(mode.dmMargins, (PaperMargins{423, 423, 423, 423}));
        EXPECT_FALSE(gdi::get_PrinterSettings(u"Cellar", names, mode));

        // The printer takes the server's default queue; its name shows nothing of the device's address.
        auto printer = com::make_object<CTavPrinter>();
        const char16_t* name = nullptr;
        ASSERT_EQ(printer->get_Name(&name), S_OK);
        EXPECT_EQ(std::u16string(name), u"Office on CUPS");
        PrintableArea area{};
        ASSERT_EQ(printer->get_PrintableArea(&area), S_OK);
        EXPECT_EQ(area.left, 423);
        EXPECT_EQ(area.top, 423);

        // Two copies on A5.
        const DeviceNames* heldNames = nullptr;
        const DeviceMode* heldMode = nullptr;
        ASSERT_EQ(printer->get_DevHandles(&heldNames, &heldMode), S_OK);
        auto newNames = std::make_unique<DeviceNames>(*heldNames);
        auto newMode = std::make_unique<DeviceMode>(*heldMode);
        gdi::set_Paper(*newNames, *newMode, gdi::get_PaperSizes()[2]);
        newMode->dmCopies = 2;
        EXPECT_EQ(newMode->dmMargins, (PaperMargins{423, 423, 423, 423}));
        ASSERT_EQ(printer->set_DevHandles(std::move(newNames), std::move(newMode)), S_OK);

        auto tiles = com::make_object<tavtest::CFakeTiledPicture>(2);
        ComPtr<IPrint> printable;
        ASSERT_EQ(CreateTiledPrintable(&printable, tiles.Get()), S_OK);
        EXPECT_EQ(printer->print_Printable(0, printable.Get(), nullptr), S_OK);
    }).join();
    if (temp)
        setenv("TMPDIR", savedTemp.c_str(), 1);
    else
        unsetenv("TMPDIR");

    const auto jobs = server.requests({"Create-Job", "Print-Job"});
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_NE(jobs[0].find("\"job-name\": [\"Family\"]"), std::string::npos) << jobs[0];
    EXPECT_NE(jobs[0].find("\"copies\": [2]"), std::string::npos) << jobs[0];
    EXPECT_NE(jobs[0].find("\"media\": [\"iso_a5_148x210mm\"]"), std::string::npos) << jobs[0];
    const std::string document = folder.path("job-1.bin");
    EXPECT_EQ(tavtest::read_File(document).rfind("%PDF", 0), 0u);
    EXPECT_EQ(tavtest::pdf_Pages(document), 2);
    EXPECT_EQ(tavtest::pdf_Info(document, "Page size").rfind("419.528 x 595.276 pts", 0), 0u);
    // Nothing of the spooled file is left behind.
    for (const auto& entry : folder.names())
        EXPECT_NE(entry.rfind("tavprint-", 0), 0u) << entry;
}

}  // namespace
