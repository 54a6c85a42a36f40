/*
 * Takes a print job from its preparation to the finished document, and keeps the one printer the
 * process prints on. print lets the client prepare, opens a context, starts the document and
 * passes the page range to run_Pages. That loop calls the client's steps and leaves the start and
 * end of a page to two callbacks, so it also serves a context without a document. Client,
 * callbacks and loop share the PrintInfo, whose continuePrinting flag stops the job between steps.
 */
#include "platform/ui/print/PrintLoop.h"

#include <wx/app.h>
#include <wx/progdlg.h>

#include <algorithm>
#include <memory>
#include <optional>

#include "platform/gdi/printers.h"
#include "platform/ui/StandardDialogs.h"
#include "platform/ui/WxText.h"
#include "platform/ui/print/PrintDialog.h"

namespace ui {

namespace {

// Empty means that no printer has been taken yet; app_Printer fills it on its next call.
std::optional<PrinterSettings>& stored_Printer() {
    static std::optional<PrinterSettings> printer;
    return printer;
}

// Deletes the context when the job ends, however it ends.
struct DcOwner {
    HDC dc;
    ~DcOwner() {
        if (dc) DeleteDC(dc);
    }
};

}  // namespace

PrinterSettings& app_Printer() {
    auto& printer = stored_Printer();
    if (!printer) {
        printer.emplace();
        const std::u16string queue = gdi::get_DefaultPrinter();
        // Without a default queue, or when its settings cannot be read, the file device takes its
        // place.
        if (queue.empty() || !gdi::get_PrinterSettings(queue, printer->names, printer->mode))
            gdi::get_FileDeviceSettings(printer->names, printer->mode);
    }
    return *printer;
}

// References handed out by app_Printer before this call must not be used afterwards.
void reset_AppPrinter() {
    stored_Printer().reset();
}

bool DoPreparePrinting(PrintInfo& info, HWND owner) {
    app_Printer();
    // A document without pages has nothing to print or show.
    if (info.maxPage < info.minPage) return false;
    // The end is limited first, since the start is then clamped against it: with maxPage 3, a
    // range of 7 to 65535 becomes 3 to 3.
    info.toPage = std::min(info.toPage, info.maxPage);
    info.fromPage = std::clamp(info.fromPage, info.minPage, info.toPage);
    if (info.preview || info.direct) return true;
    PrintDialog dialog(owner_Of(owner), info);
    if (dialog.ShowModal() != wxID_OK) return false;
    dialog.apply(info);
    return true;
}

HDC create_PrinterDC(const PrintInfo& info) {
    PrinterSettings& printer = app_Printer();
    // A copy, so the job's number of copies does not stay in the application's printer.
    DeviceMode mode = printer.mode;
    mode.dmCopies = static_cast<SHORT>(std::max(info.copies, 1));
    const std::u16string& port = printer.names.driver == PRINT_DRIVER_FILE && !info.outputFile.empty()
                                     ? info.outputFile
                                     : printer.names.port;
    return CreateDCW(printer.names.driver.c_str(), printer.names.device.c_str(), port.c_str(), &mode);
}

bool PrintLoop::run_Pages(HDC dc, PrintInfo& info, const std::function<bool()>& page,
                          const std::function<bool()>& done) {
    client_.OnBeginPrinting(dc, info);
    bool ok = true;
    // Set after OnBeginPrinting, so a client's stop takes effect from OnPrepareDC on.
    info.continuePrinting = true;
    for (UINT number = info.fromPage; number <= info.toPage && info.continuePrinting; ++number) {
        info.currentPage = number;
        client_.OnPrepareDC(dc, info);
        // A client that stops in OnPrepareDC does so before `page` runs, so no further page is
        // begun.
        if (!info.continuePrinting) break;
        if (page && !page()) {
            ok = false;
            break;
        }
        client_.OnPrint(dc, info);
        if (done && !done()) {
            ok = false;
            break;
        }
    }
    // Reached from every way out of the loop, so the client can release what it set up in
    // OnBeginPrinting.
    client_.OnEndPrinting(dc, info);
    // False stands for a failed callback; a stop through continuePrinting still gives true, which
    // is why print tests that flag as well.
    return ok;
}

bool PrintLoop::print(PrintInfo& info) {
    info.preview = false;
    if (!client_.OnPreparePrinting(info)) return false;
    DcOwner owner{create_PrinterDC(info)};
    if (!owner.dc) return false;
    const std::u16string output = app_Printer().names.driver == PRINT_DRIVER_FILE ? info.outputFile : u"";
    DOCINFOW document{sizeof(DOCINFOW), info.docName.c_str(), output.empty() ? nullptr : output.c_str(),
                      nullptr, 0};
    if (StartDocW(owner.dc, &document) <= 0) return false;
    std::unique_ptr<wxProgressDialog> progress;
    if (wxTheApp)
        progress = std::make_unique<wxProgressDialog>(to_Wx(info.caption), to_Wx(info.docName),
                                                      static_cast<int>(info.toPage - info.fromPage + 1),
                                                      owner_Of(owner_), wxPD_CAN_ABORT | wxPD_AUTO_HIDE);
    bool ok = run_Pages(
        owner.dc, info, [&] { return StartPage(owner.dc) > 0; },
        [&] {
            if (EndPage(owner.dc) <= 0) return false;
            // Progress counts from the start of the range: in a job of pages 2 to 4, page 3
            // reports 2 of 3. Update returns false once the user aborts, and the loop then ends
            // after this page.
            if (progress && !progress->Update(static_cast<int>(info.currentPage - info.fromPage + 1)))
                info.continuePrinting = false;
            return true;
        });
    // A failed or stopped job is aborted instead of ended, and both count as not printed.
    if (!ok || !info.continuePrinting) {
        AbortDoc(owner.dc);
        return false;
    }
    return EndDoc(owner.dc) > 0;
}

}  // namespace ui
