/*
 * Collects a document as PostScript in a temporary file and prints that file through Ghostscript
 * once the document ends. The base class does the writing; finish closes the document, finds a
 * device context, lets print_File render into it and deletes the file. While printing, the page
 * counter reports back into the canvas's count and moves the progress.
 */
#include "TavCore/ghostscript/CPsStreamCanvas.h"

#include <algorithm>

#include "TavCommon/connections/CProgressRange.h"
#include "TavCore/foundation/module/CoreModule.h"
#include "TavCore/ghostscript/CGhostscript.h"
#include "TavCore/ghostscript/GsPrograms.h"
#include "general/IGeneral.h"
#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"
#include "platform/gdi/drawtext.h"
#include "platform/gdi/gdi.h"
#include "platform/win/file.h"
#include "streams/streams.h"

namespace TavGraph {

namespace {

// A string cannot be built from a null pointer, so a failed request becomes an empty name.
std::u16string temp_Ps() {
    const char16_t* made = core::general().create_TempFile(u".ps");
    return made ? std::u16string(made) : std::u16string();
}

// Each printed page advances the progress range over the highest page begun, and is counted.
class CPageCounter final : public com::ComObject<IPageNotify> {
public:
    // Keeps references to the canvas's progress and counter, so it must not outlive the canvas.
    CPageCounter(const CProgress& progress, int highest, int& printed)
        : progress_(progress),
          range_(progress, static_cast<ULONG>(highest), 0),
          highest_(highest),
          printed_(printed) {}
    HRESULT on_Start(LONG) override { return E_NOTIMPL; }
    // The printer sink calls this before it sets the page, and a failure code from here would stop
    // the run.
    HRESULT page_Printed(LONG, LONG page, HDC) override {
        ++printed_;
        range_.Step();
        progress_.Format(4638, static_cast<int>(page), highest_);
        return S_OK;
    }

private:
    const CProgress& progress_;
    CProgressRange range_;
    int highest_;
    int& printed_;
};

}  // namespace

CPsStreamCanvas::CPsStreamCanvas(CPageSettings* settings, IProgressSrc* progress, HDC printer)
    : CPsDocCanvas(temp_Ps().c_str(), settings, progress), printer_(printer) {}

bool CPsStreamCanvas::StartPage(int page) {
    // Pages may be started in any order, so the highest number is kept, not the last one.
    highest_ = std::max(highest_, page);
    return CPsDocCanvas::StartPage(page);
}

bool CPsStreamCanvas::print_File(HDC dc) {
    if (!core::general().file_Exists(path().c_str())) return false;
    progress().SetMessage(4662);
    com::ComPtr<CGhostscript> gs = com::make_object<CGhostscript>();
    gs->set_Progress(progress());
    com::ComPtr<IStream> input;
    if (FAILED(CreateStreamOnFileW(&input, path().c_str(), GENERIC_READ))) return false;
    int box[4] = {};
    if (FAILED(gs->read_BoundingBox(input.Get(), box))) return false;
    // Reading the box has used up the beginning of the stream, so the file is opened afresh for
    // the interpreter.
    input = nullptr;
    if (FAILED(CreateStreamOnFileW(&input, path().c_str(), GENERIC_READ))) return false;
    com::ComPtr<CPageCounter> pages = com::make_object<CPageCounter>(progress(), highest_, printed_);
    const bool printed = SUCCEEDED(gs->print_ToDC(input.Get(), box, dc, pages.Get()));
    pages = nullptr;
    return printed;
}

// Works only once: done_ is set first, and later calls, the destructor's included, get the stored
// result.
bool CPsStreamCanvas::finish() {
    if (done_) return result_;
    done_ = true;
    result_ = end_Document();
    HDC dc = printer_;
    bool owned = false;
    if (!dc) {
        if (auto* printer = dynamic_cast<CWinPrinterU*>(settings())) dc = printer->get_PrinterDC();
        // Without the settings' printer the user chooses one (headless there is no dialog: nothing printed).
        if (!dc) dc = ask_Printer(nullptr);
        // Only a context obtained here is deleted below; one given to the constructor stays with
        // the caller.
        owned = dc != nullptr;
    }
    result_ = result_ && dc && print_File(dc);
    if (owned) DeleteDC(dc);
    if (!path().empty()) core::general().delete_File(path().c_str());
    return result_;
}

CPsStreamCanvas::~CPsStreamCanvas() {
    // Has to be called here, since the base destructor could no longer reach this override.
    finish();
}

}  // namespace TavGraph
