// Printer contexts: a device context over the printable area of a page of a PDF or PostScript document, and
// the document and page calls on it.
#include <atomic>
#include <cstring>

#include "platform/gdi/internal.h"
#include "platform/gdi/print.h"
#include "platform/gdi/printers.h"
#include "platform/gdi/printjob.h"
#include "platform/win/error.h"

using namespace gdi::detail;

namespace {

// Turns printer names and settings into a device context and carries one document at a time
// through it. CreateDCW settles the names and the page geometry, StartDocW opens the document and
// attaches a cairo context that draws on its surface, StartPage and EndPage bracket a page, and
// EndDoc delivers the result or AbortDoc drops it. The calls share the PrintDevice held by the Dc:
// its document is set from StartDocW until EndDoc or AbortDoc, and pageOpen marks a page in
// progress. Calls out of that order fail with ERROR_INVALID_PARAMETER.
int fail(DWORD error) {
    SetLastError(error);
    return SP_ERROR;
}

// The context's printing, when it is a printer context.
PrintDevice* printer_Of(const DcPtr& dc) {
    return dc ? dc->printer.get() : nullptr;
}

// Gives up the drawing context of the document before the document goes (it draws on its surface).
void release_Drawing(Dc& dc) {
    if (dc.external) cairo_destroy(dc.external);
    dc.external = nullptr;
}

}  // namespace

HDC CreateDCW(LPCWSTR driver, LPCWSTR device, LPCWSTR port, const DeviceMode* mode) {
    if (!driver) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto printer = std::make_shared<PrintDevice>();
    const std::u16string_view name = driver;
    if (name == PRINT_DRIVER_FILE) {
        gdi::get_FileDeviceSettings(printer->names, printer->mode);
    } else if (name == PRINT_DRIVER_QUEUE && device && *device) {
        // With settings given the queue is only asked when a document goes to it.
        if (mode) {
            printer->names = DeviceNames{PRINT_DRIVER_QUEUE, device, PRINT_PORT_QUEUE};
        } else if (!gdi::get_PrinterSettings(device, printer->names, printer->mode)) {
            SetLastError(ERROR_DEV_NOT_EXIST);
            return nullptr;
        }
    } else {
        SetLastError(ERROR_DEV_NOT_EXIST);
        return nullptr;
    }
    // For the file device this port can be the output path that StartDocW falls back on.
    if (port) printer->names.port = port;
    if (mode) std::memcpy(&printer->mode, mode, sizeof(DeviceMode));
    // Settings from the caller and from the queue both pass this check before a size is derived
    // from them.
    if (!get_PrintGeometry(printer->mode, printer->geometry)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }

    auto dc = std::make_shared<Dc>(Dc::Cairo);
    const PrintGeometry& g = printer->geometry;
    // A4 without margins at 600 dpi gives 4961 x 7016 pixels.
    dc->width = g.printable.cx;
    dc->height = g.printable.cy;
    dc->dpiX = dc->dpiY = g.dpi;
    dc->technology = DT_RASPRINTER;
    dc->paper = g.paper;
    dc->paperOffset = g.offset;
    dc->printer = std::move(printer);
    return static_cast<HDC>(register_Object(dc));
}

int StartDocW(HDC hdc, const DOCINFOW* info) {
    // Counts documents started in this process; it is not the print system's job number.
    static std::atomic<int> lastJob{0};
    DcPtr dc = find_Dc(hdc);
    PrintDevice* printer = printer_Of(dc);
    if (!printer || !info || printer->document) return fail(ERROR_INVALID_PARAMETER);
    const bool toQueue = printer->names.driver == PRINT_DRIVER_QUEUE;
    // Just one of the two targets is filled in: the queue's name for a queue, the port for the
    // file device.
    printer->document = PrintDocument::open(printer->mode, printer->geometry, *info,
                                            toQueue ? printer->names.device : std::u16string(),
                                            toQueue ? std::u16string() : printer->names.port);
    if (!printer->document) return SP_ERROR;

    // Device space: pixels at the device's resolution from the corner of the printable area.
    cairo_t* cr = cairo_create(printer->document->get_Surface());
    const PrintGeometry& g = printer->geometry;
    // Cairo's PDF and PostScript units are points, so at 600 dpi a pixel is 0.12 points. The
    // translation comes after the scale and therefore takes the margin offset in pixels.
    cairo_scale(cr, 72.0 / g.dpi, 72.0 / g.dpi);
    cairo_translate(cr, g.offset.x, g.offset.y);
    // Cairo keeps the first error in the context, so one check covers the three calls above.
    if (cairo_status(cr) != CAIRO_STATUS_SUCCESS) {
        cairo_destroy(cr);
        printer->document.reset();
        return fail(ERROR_NOT_ENOUGH_MEMORY);
    }
    dc->external = cr;
    // Taken after scale and translation, so it holds the whole mapping from pixels to points.
    cairo_get_matrix(cr, &dc->externalBase);
    return ++lastJob;
}

int StartPage(HDC hdc) {
    DcPtr dc = find_Dc(hdc);
    PrintDevice* printer = printer_Of(dc);
    if (!printer || !printer->document || printer->document->pageOpen || !dc->external)
        return fail(ERROR_INVALID_PARAMETER);
    // Nothing reaches the paper outside the printable area.
    cairo_t* cr = dc->external;
    // Drops the clip and path left by the previous page, which would otherwise narrow or extend
    // the new clip.
    cairo_reset_clip(cr);
    cairo_new_path(cr);
    cairo_rectangle(cr, 0, 0, printer->geometry.printable.cx, printer->geometry.printable.cy);
    cairo_clip(cr);
    printer->document->pageOpen = true;
    return 1;
}

int EndPage(HDC hdc) {
    DcPtr dc = find_Dc(hdc);
    PrintDevice* printer = printer_Of(dc);
    if (!printer || !printer->document || !printer->document->pageOpen) return fail(ERROR_INVALID_PARAMETER);
    // Cleared before the page is shown, so a page that fails is not ended a second time by EndDoc.
    printer->document->pageOpen = false;
    return printer->document->show_Page() ? 1 : SP_ERROR;
}

int EndDoc(HDC hdc) {
    DcPtr dc = find_Dc(hdc);
    PrintDevice* printer = printer_Of(dc);
    if (!printer || !printer->document) return fail(ERROR_INVALID_PARAMETER);
    // A page still open is ended first, so its drawing is part of the document.
    const bool pageDone = !printer->document->pageOpen || EndPage(hdc) > 0;
    release_Drawing(*dc);
    // Taken out of the context before the outcome is known: the context can start another document
    // even after a failure, and an undelivered file goes when this pointer does.
    std::unique_ptr<PrintDocument> document = std::move(printer->document);
    if (!pageDone) return SP_ERROR;
    const std::u16string_view queue =
        printer->names.driver == PRINT_DRIVER_QUEUE ? std::u16string_view(printer->names.device) : u"";
    return document->finish(queue, printer->mode) ? 1 : SP_ERROR;
}

int AbortDoc(HDC hdc) {
    DcPtr dc = find_Dc(hdc);
    PrintDevice* printer = printer_Of(dc);
    if (!printer || !printer->document) return fail(ERROR_INVALID_PARAMETER);
    release_Drawing(*dc);
    printer->document.reset();
    return 1;
}
