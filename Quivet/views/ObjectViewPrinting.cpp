// Printing of the object views: through the hosted dialog, in the framework's print loop when it prints page
// by page, else by the dialog's own printing.
#include <wx/app.h>

#include "Quivet/app/QuivetModule.h"
#include "Quivet/views/CObjectView.h"
#include "TavCore/printing/IPrintable.h"
#include "platform/ui/StandardDialogs.h"
#include "platform/ui/WxText.h"
#include "platform/ui/print/PreviewFrame.h"

namespace quivet {

namespace {

// The page-by-page face: the same table as the dialog's own printing, under its own IID.
struct IPrintView : IPrintable {
    TAV_INTERFACE(IPrintView, IPrintable, "C4C06006-FF11-498D-9CE3-EBEBF4F14B3D")
};

constexpr UINT kPrintCaption = 4096;

}  // namespace

bool CObjectView::OnPreparePrinting(ui::PrintInfo& info) {
    ComPtr<IPrintView> printer;
    HRESULT hr = ask_Control(printer);
    if (FAILED(hr) || !printer) return false;
    LONG pages = 0;
    const DeviceNames* names = nullptr;
    const DeviceMode* mode = nullptr;
    hr = printer->get_PageCount(info.preview ? 1 : 0, &pages, reinterpret_cast<LONG_PTR>(&names),
                                reinterpret_cast<LONG_PTR>(&mode));
    if (FAILED(hr)) {
        log_Failure("CObjectView::OnPreparePrinting", hr);
        return false;
    }
    if (names && mode) {
        // The dialog's printer becomes the application's, copied: the dialog keeps its own.
        ui::app_Printer() = ui::PrinterSettings{*names, *mode};
        info.lockPrinter = true;
    }
    info.minPage = 1;
    info.maxPage = static_cast<UINT>(static_cast<WORD>(pages));
    info.toPage = info.maxPage;
    return ui::DoPreparePrinting(info, hwnd());
}

void CObjectView::OnBeginPrinting(HDC dc, ui::PrintInfo& info) {
    ComPtr<IPrintView> printer;
    HRESULT hr = ask_Control(printer);
    if (FAILED(hr) || !printer)
        log_Failure("CObjectView::OnBeginPrinting", FAILED(hr) ? hr : E_FAIL);
    else
        printer->begin_Print(dc, dc);
    const char16_t* caption = load_String(kPrintCaption);
    info.caption = caption ? caption : u"";
}

void CObjectView::OnPrepareDC(HDC dc, ui::PrintInfo&) {
    ComPtr<IPrintView> printer;
    if (FAILED(ask_Control(printer)) || !printer) return;
    HRESULT hr = printer->begin_Page(dc, dc);
    if (FAILED(hr)) log_Failure("CObjectView::OnPrepareDC", hr);
}

void CObjectView::OnPrint(HDC dc, ui::PrintInfo& info) {
    ComPtr<IPrintView> printer;
    if (FAILED(ask_Control(printer)) || !printer) return;
    HRESULT hr = printer->PrintPage(dc, dc, static_cast<LONG>(info.currentPage));
    if (FAILED(hr)) log_Failure("CObjectView::OnPrint", hr);
}

void CObjectView::OnEndPrinting(HDC dc, ui::PrintInfo&) {
    ComPtr<IPrintView> printer;
    HRESULT hr = ask_Control(printer);
    if (FAILED(hr) || !printer) {
        log_Failure("CObjectView::OnEndPrinting", FAILED(hr) ? hr : E_FAIL);
        return;
    }
    printer->end_Print(dc, dc);
}

void CObjectView::OnFilePrint() {
    CLogMethod method(doc_Logger(), "CObjectView::OnFilePrint", __FILE__, __LINE__);
    ComPtr<IPrintView> pages;
    if (SUCCEEDED(ask_Control(pages)) && pages) {
        pages.Reset();
        ui::PrintInfo info;
        info.docName = GetDocument() ? ui::from_Wx(GetDocument()->GetTitle()) : u"";
        ui::PrintLoop(*this, hwnd()).print(info);
        return;
    }
    ComPtr<IPrintable> printable;
    HRESULT hr = ask_Control(printable);
    if (FAILED(hr) || !printable) {
        method.log_Failure(FAILED(hr) ? hr : E_NOINTERFACE);
        return;
    }
    printable->Print(service_.Get(), reinterpret_cast<LONG_PTR>(hwnd()));
}

void CObjectView::OnFilePrintPreview() {
    CLogMethod method(doc_Logger(), "CObjectView::OnFilePrintPreview", __FILE__, __LINE__);
    ComPtr<IPrintView> pages;
    if (SUCCEEDED(ask_Control(pages)) && pages) {
        pages.Reset();
        ui::PrintInfo info;
        info.preview = true;
        if (!OnPreparePrinting(info)) return;
        auto* frame = new ui::PreviewFrame(ui::owner_Of(hwnd()), *this, info);
        frame->Show();
        return;
    }
    ComPtr<IPrintable> printable;
    HRESULT hr = ask_Control(printable);
    if (FAILED(hr) || !printable) {
        method.log_Failure(FAILED(hr) ? hr : E_NOINTERFACE);
        return;
    }
    printable->reserved_Slot4();
}

void CObjectView::OnFilePrintSetup() {
    CLogMethod method(doc_Logger(), "CObjectView::OnFilePrintSetup", __FILE__, __LINE__);
    ComPtr<IPrintable> printable;
    HRESULT hr = ask_Control(printable);
    if (FAILED(hr) || !printable) {
        method.log_Failure(FAILED(hr) ? hr : E_NOINTERFACE);
        return;
    }
    printable->show_PrinterProperties(service_.Get(), hwnd());
}

}  // namespace quivet
