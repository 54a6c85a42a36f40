/*
 * Runs a report writer against a scratch file and moves the result over the target only when
 * opening and writing succeeded. The first failure skips the remaining steps, and its code is what
 * gets logged, shown and returned.
 */
#include "TavCore/reports/ReportExport.h"

#include "TavCommon/files/ExportFile.h"
#include "TavCore/foundation/module/CoreLog.h"
#include "TavCore/foundation/module/CoreModule.h"
#include "TavCore/foundation/module/CoreTexts.h"
#include "TavCore/reports/ReportFile.h"
#include "TavCore/tree/CFamilyTree.h"
#include "general/IGeneral.h"

namespace core {

HRESULT run_ReportExport(const char16_t* path, CFamilyTree* tree, LONG_PTR context, UINT captionId,
                         HWND owner, const ReportWriter& write) {
    if (!path || !*path) return E_INVALIDARG;
    // The main program's context is its service object: only a context that is a progress stands for the
    // tree's.
    const ComPtr<IProgressSrc> given = com::progress_OfContext(context);
    // Stays null when there is neither a progress in the context nor a tree; the writer is then
    // called with null.
    IProgressSrc* progress = given ? given.Get() : tree ? tree->progress() : nullptr;
    if (progress) {
        progress->begin(load_String(captionId));
        progress->set_Action(format_String(kTextZipMessage, general().get_NamePart(path)));
    }
    CReportFile file;
    HRESULT hr = file.open(path);
    if (SUCCEEDED(hr)) hr = write(file.stream(), progress);
    if (SUCCEEDED(hr)) hr = file.commit();
    // Runs after a failure too, so the progress display is closed before the error box appears.
    if (progress) progress->end();
    if (FAILED(hr)) {
        log_Failure("ReportExport", hr);
        tav::report_ExportFailure(owner, path, hr);
    }
    return hr;
}

}  // namespace core
