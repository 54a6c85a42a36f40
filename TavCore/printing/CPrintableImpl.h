// The print loop of objects that print themselves: the page count, the printer's context, one document with
// a status display, and begin_Page and PrintPage for every page. The object implements the page operations;
// the base supplies the default printer.
#pragma once

#include <memory>
#include <string>

#include "TavCore/canvas/print/CPageSettings.h"
#include "TavCore/printing/IPrintable.h"
#include "platform/com/ComPtr.h"
#include "platform/com/IProgressSrc.h"

namespace core {

class CPrintableImpl : public IPrintable {
public:
    CPrintableImpl();
    virtual ~CPrintableImpl();
    CPrintableImpl(const CPrintableImpl&) = delete;
    CPrintableImpl& operator=(const CPrintableImpl&) = delete;

    HRESULT show_PrinterProperties(IUnknown* choice, HWND parent) override;
    HRESULT reserved_Slot4() override { return E_NOTIMPL; }
    // Prints every page. Answers the first failure of the document, of a page or of its end, E_ABORT when the
    // status display was cancelled, E_FAIL without a printer or context; S_OK without pages to count.
    HRESULT Print(IUnknown* choice, LONG_PTR unused) override;
    HRESULT reserved_Slot6() override { return E_NOTIMPL; }

    // The object's own printer; null (the default) lets the base use its default printer.
    virtual TavGraph::CWinPrinterU* get_OwnPrinter(IUnknown* choice);
    // The own printer, else the default printer, made on first use.
    TavGraph::CWinPrinterU* get_Printer(IUnknown* choice);

    // Where the document goes instead of the printer (empty: to the printer).
    void set_OutputFile(std::u16string path) { output_ = std::move(path); }
    // The status display of the print run (none: nothing shown, no cancel).
    void set_Progress(IProgressSrc* progress) { progress_ = progress; }

private:
    std::unique_ptr<TavGraph::CWinPrinterU> printer_;
    std::u16string output_;
    com::ComPtr<IProgressSrc> progress_;
};

}  // namespace core
