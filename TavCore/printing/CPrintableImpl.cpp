/*
 * Runs a print job from page count to closed document, calling back into the derived object for
 * the page content. Print takes the printer from get_Printer, which show_PrinterProperties also
 * uses, so both act on the same settings for a given choice. Once the document is open, end_Print
 * and EndDoc run whatever the pages returned, and the first failure is kept as the result.
 */
#include "TavCore/printing/CPrintableImpl.h"

#include "TavCommon/connections/CProgressRange.h"
#include "TavCore/foundation/module/CoreModule.h"
#include "TavCore/foundation/module/CoreTexts.h"
#include "platform/gdi/print.h"
#include "platform/win/error.h"

namespace core {

namespace {

constexpr UINT kTextDocumentName = 4096;
constexpr UINT kTextEntries = 4357;
constexpr UINT kTextPrinting = 4393;
constexpr UINT kTextPages = 4406;

// A printer context, deleted on every path.
struct PrinterDC {
    HDC dc = nullptr;
    ~PrinterDC() {
        if (dc) DeleteDC(dc);
    }
};

// Must be called right after the failing call, before anything else can change the thread's last
// error. A last error of 0 would convert to S_OK, so E_FAIL stands in for it.
HRESULT print_Failure() {
    const DWORD error = GetLastError();
    return error ? HRESULT_FROM_WIN32(error) : E_FAIL;
}

}  // namespace

CPrintableImpl::CPrintableImpl() = default;

CPrintableImpl::~CPrintableImpl() = default;

TavGraph::CWinPrinterU* CPrintableImpl::get_OwnPrinter(IUnknown*) {
    return nullptr;
}

// The own printer is asked for on every call, so it can differ by choice; the fallback ignores the
// choice and stays owned by this object.
TavGraph::CWinPrinterU* CPrintableImpl::get_Printer(IUnknown* choice) {
    if (TavGraph::CWinPrinterU* own = get_OwnPrinter(choice)) return own;
    if (!printer_) printer_ = std::make_unique<TavGraph::CWinPrinterU>();
    return printer_.get();
}

HRESULT CPrintableImpl::show_PrinterProperties(IUnknown* choice, HWND parent) {
    TavGraph::CWinPrinterU* printer = get_Printer(choice);
    if (!printer) return E_FAIL;
    // S_FALSE still passes SUCCEEDED, so callers that need to tell the two outcomes apart must
    // compare with S_OK.
    return printer->show_PrinterProperties(parent) ? S_OK : S_FALSE;
}

HRESULT CPrintableImpl::Print(IUnknown* choice, LONG_PTR) {
    LONG pages = 0;
    if (FAILED(get_PageCount(0, &pages, 0, 0))) return S_OK;
    TavGraph::CWinPrinterU* printer = get_Printer(choice);
    if (!printer) return E_FAIL;
    DeviceNames names;
    DeviceMode mode{};
    if (!printer->copy_Settings(names, mode)) return E_FAIL;
    PrinterDC printerDC{CreateDCW(names.driver.c_str(), names.device.c_str(), names.port.c_str(), &mode)};
    HDC dc = printerDC.dc;
    if (!dc) return E_FAIL;
    const std::u16string documentName = load_String(kTextDocumentName);
    DOCINFOW info{20, documentName.c_str(), output_.empty() ? nullptr : output_.c_str(), nullptr, 0};
    if (StartDocW(dc, &info) <= 0) return print_Failure();

    CProgress status(progress_.Get());
    if (progress_) {
        progress_->begin(load_String(kTextPrinting));
        progress_->set_Action(format_String(kTextZipMessage, documentName.c_str()));
        progress_->set_Message(load_String(kTextEntries));
    }
    HRESULT hr = begin_Print(dc, dc);
    if (SUCCEEDED(hr)) {
        CProgressRange range(progress_.Get(), static_cast<ULONG>(pages < 0 ? 0 : pages), kTextPages);
        for (LONG page = 1; SUCCEEDED(hr) && page <= pages; ++page) {
            // Cancel is noticed only between pages: with 3 pages and a cancel seen before page 3,
            // pages 1 and 2 are already ended and the result is E_ABORT.
            if (status.IsCanceled()) {
                hr = E_ABORT;
                break;
            }
            range.Step();
            if (StartPage(dc) <= 0) {
                hr = print_Failure();
                break;
            }
            // Drops the context changes of begin_Page and PrintPage, so each page starts from the
            // state begin_Print left.
            const int saved = SaveDC(dc);
            hr = begin_Page(dc, dc);
            if (SUCCEEDED(hr)) hr = PrintPage(dc, dc, page);
            RestoreDC(dc, saved);
            // A started page is ended even when its drawing failed; that earlier error then wins
            // over one from EndPage.
            if (EndPage(dc) <= 0 && SUCCEEDED(hr)) hr = print_Failure();
        }
    }
    // Also runs when begin_Print failed, so end_Print must cope with an incomplete start.
    const HRESULT ended = end_Print(dc, dc);
    if (SUCCEEDED(hr)) hr = ended;
    // The pages printed before a failure or a cancel still go out.
    if (EndDoc(dc) <= 0 && SUCCEEDED(hr)) hr = print_Failure();
    if (progress_) progress_->end();
    return hr;
}

}  // namespace core
