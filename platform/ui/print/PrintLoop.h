// The framework's print loop: a print client (a view) prepares the job, the loop asks for the printer and the
// pages, opens a printer context of platform/gdi on the chosen device and has the client draw each page.
//
//     ui::PrintInfo info;
//     if (client.OnPreparePrinting(info))   // calls ui::DoPreparePrinting(info, owner) itself
//         ui::PrintLoop(client, owner).print(info);
//
// The application keeps one printer (`app_Printer`): the print dialog starts from it and stores the user's
// choice back, and a client may replace it before the dialog shows.
#pragma once

#include <functional>
#include <string>

#include "platform/gdi/print.h"
#include "platform/win/types.h"

namespace ui {

// A printer: which device and its settings.
struct PrinterSettings {
    DeviceNames names;
    DeviceMode mode{};
};

// The application's printer; the default queue (else the device that writes PDF files) until set.
PrinterSettings& app_Printer();
// Forgets the application's printer: the next use takes the default again.
void reset_AppPrinter();

// One print or preview job as the loop and its client see it.
struct PrintInfo {
    bool preview = false;
    bool direct = false;  // no print dialog
    UINT minPage = 1, maxPage = 0xFFFF;
    UINT fromPage = 1, toPage = 0xFFFF;
    int copies = 1;
    UINT currentPage = 0;
    bool continuePrinting = true;
    // The print dialog shows the printer but does not let the user change it.
    bool lockPrinter = false;
    // Where the device that writes PDF files puts the document (its port when empty).
    std::u16string outputFile;
    std::u16string docName;
    // The caption of the progress box while printing.
    std::u16string caption;
};

// The steps a view takes in the loop, in this order.
class PrintClient {
public:
    virtual bool OnPreparePrinting(PrintInfo& info) = 0;
    virtual void OnBeginPrinting(HDC dc, PrintInfo& info) = 0;
    virtual void OnPrepareDC(HDC dc, PrintInfo& info) = 0;
    virtual void OnPrint(HDC dc, PrintInfo& info) = 0;
    virtual void OnEndPrinting(HDC dc, PrintInfo& info) = 0;

protected:
    ~PrintClient() = default;
};

// Shows the print dialog unless the job is a preview or direct; the choices go into the info and the
// application's printer. False when the user cancelled.
bool DoPreparePrinting(PrintInfo& info, HWND owner);

// A printer context on the application's printer (the output file of the info for the file device); null
// when the device cannot be opened.
HDC create_PrinterDC(const PrintInfo& info);

class PrintLoop {
public:
    PrintLoop(PrintClient& client, HWND owner) : client_(client), owner_(owner) {}

    // The print command: prepare (dialog), then each page of the range on a printer context. False when
    // cancelled or when the document could not be written.
    bool print(PrintInfo& info);
    // The pages of a prepared job on a context the caller made: begin, every page of the range, end. For
    // each page `page` runs before the client draws (a document page starts, a bitmap is cleared) and
    // `done` after; a false return ends the job.
    bool run_Pages(HDC dc, PrintInfo& info, const std::function<bool()>& page,
                   const std::function<bool()>& done);

private:
    PrintClient& client_;
    HWND owner_;
};

}  // namespace ui
