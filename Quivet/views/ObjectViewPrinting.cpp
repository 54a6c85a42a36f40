// Printing of the object views: through the hosted dialog, in the framework's print loop when it prints page
// by page, else by the dialog's own printing.
#include <wx/app.h>

#include <chrono>
#include <thread>

#include "Quivet/app/QuivetModule.h"
#include "Quivet/document/CQuivetDoc.h"
#include "Quivet/views/CObjectView.h"
#include "TavCore/printing/IPrintable.h"
#include "model/DialogKind.h"
#include "model/IEditDialog.h"
#include "model/IFamilyTree.h"
#include "model/IGraphTree.h"
#include "model/IObjectCollection.h"
#include "model/IPerson.h"
#include "model/IPersonManager.h"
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
// The person set whose first member roots a family file's chart.
constexpr LONG kRootPersonSet = 9;

}  // namespace

bool CObjectView::OnPreparePrinting(ui::PrintInfo& info) {
    ComPtr<IPrintView> printer;
    HRESULT hr = ask_Control(printer);
    if (FAILED(hr) || !printer) return false;
    LONG pages = 0;
    const DeviceNames* names = nullptr;
    const DeviceMode* mode = nullptr;
    // A direct print goes to the printer: the dialog's choice of another output is not asked, as for the
    // preview.
    hr = printer->get_PageCount(info.preview || info.direct ? 1 : 0, &pages,
                                reinterpret_cast<LONG_PTR>(&names), reinterpret_cast<LONG_PTR>(&mode));
    if (FAILED(hr)) {
        log_Failure("CObjectView::OnPreparePrinting", hr);
        return false;
    }
    if (directPrinter_) {
        ui::app_Printer() = *directPrinter_;
    } else if (names && mode) {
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

HRESULT CObjectView::new_RootChart(IUnknown** out) {
    // The selected person, else the first of the tree's roots.
    ComPtr<IPerson> person;
    if (FAILED(get_SelectedPerson(&person))) person.Reset();
    ComPtr<IFamilyTree> tree;
    HRESULT hr = get_TreeOf(&tree);
    if (FAILED(hr)) return hr;
    ComPtr<IUnknown> roots;
    ComPtr<IPersonManager> rootList;
    ComPtr<IObjectCollection> members;
    ComPtr<IUnknown> first;
    LONG count = 0;
    if (!person && SUCCEEDED(tree->get_PersonSet(kRootPersonSet, nullptr, &roots)) && roots &&
        SUCCEEDED(roots.As(&rootList)) && SUCCEEDED(rootList->get_Persons(&members)) && members &&
        SUCCEEDED(members->get_Count(&count)) && count > 0 && SUCCEEDED(members->get_Item(1, &first)) &&
        first)
        first.As(&person);
    if (!person) return E_FAIL;
    ComPtr<IPersonManager> persons;
    if (FAILED(tree.As(&persons))) persons.Reset();
    CQuivetDoc* doc = document();
    return doc ? doc->OnNewView(0, 0, person.Get(), persons.Get(), tree.Get(), out) : E_FAIL;
}

bool CObjectView::print_Direct(const ui::PrinterSettings& printer, const std::u16string& outputFile) {
    CLogMethod method(doc_Logger(), "CObjectView::print_Direct", __FILE__, __LINE__);
    ComPtr<IPrintView> pages;
    if (FAILED(ask_Control(pages)) || !pages) {
        // A view that does not print page by page (the person list) prints the family-tree chart of its
        // person, in a view of its own.
        ComPtr<IUnknown> chart;
        CObjectView* chartView = nullptr;
        if (kind_ != dialogkind::kChart && SUCCEEDED(new_RootChart(&chart)) && chart)
            chartView = dynamic_cast<CObjectView*>(static_cast<IEditDialog*>(chart.Get()));
        if (chartView) return chartView->print_Direct(printer, outputFile);
        method.log_Failure(E_NOINTERFACE);
        return false;
    }
    // A chart is made when it is first drawn or asked for; a view that was never shown is asked.
    ComPtr<IEditDialog> edit;
    ComPtr<IGraphTree> graph;
    if (SUCCEEDED(ask_Control(edit)) && edit)
        (void)edit->get_Object(com::iid_of<IGraphTree>, reinterpret_cast<void**>(graph.GetAddressOf()));
    // A view made just now may finish its chart in the toolkit's next passes: they run until it has pages,
    // for ten seconds at most.
    LONG count = 0;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (FAILED(pages->get_PageCount(1, &count, 0, 0)) && std::chrono::steady_clock::now() < until) {
        if (wxTheApp) wxTheApp->Yield(true);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    pages.Reset();
    ui::PrintInfo info;
    info.direct = true;
    info.outputFile = outputFile;
    info.docName = GetDocument() ? ui::from_Wx(GetDocument()->GetTitle()) : u"";
    directPrinter_ = printer;
    const bool printed = ui::PrintLoop(*this, hwnd()).print(info);
    directPrinter_.reset();
    return printed;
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
