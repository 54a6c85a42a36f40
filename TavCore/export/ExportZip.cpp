/*
 * Exports a family tree to a ZIP file by handing the work to the tree's own ZIP writer. The
 * factory checks the tree and makes the exporter; Export then reads the encoding, opens the
 * progress display and wait cursor, runs the writer, and closes both whatever the result.
 */
#include "TavCore/export/ExportTexts.h"
#include "TavCore/export/Exporters.h"
#include "TavCore/foundation/module/CoreLog.h"
#include "TavCore/foundation/module/CoreModule.h"
#include "TavCore/foundation/module/CoreTexts.h"
#include "TavCore/tree/CFamilyTree.h"
#include "general/IGeneral.h"
#include "model/IFileEncoding.h"

namespace core {

CExportZIP::CExportZIP(CFamilyTree* tree, IFileEncoding* encoding) : tree_(tree), encoding_(encoding) {}

HRESULT CExportZIP::Export(const char16_t* path, LONG_PTR, HWND) {
    if (!path || !*path) return E_INVALIDARG;
    const char16_t* encoding = nullptr;
    // The factory accepts a null encoding object, so its absence first shows here, as E_POINTER
    // before any progress is opened.
    HRESULT hr = encoding_ ? encoding_->get_Encoding(&encoding) : E_POINTER;
    if (FAILED(hr)) return log_Failure("ExportZip", hr);
    // The ring entry of the encoding may be reused while the tree writes.
    const std::u16string name = encoding ? encoding : u"";
    IProgressSrc* progress = tree_->progress();
    progress->begin(load_String(kTextExportTitle));
    general().begin_WaitCursor();
    progress->set_Action(format_String(kTextZipMessage, general().get_NamePart(path)));
    // The result is kept, not returned at once, so that a failed write also ends the progress and
    // the wait cursor.
    hr = tree_->WriteZip(path, name.c_str(), progress);
    progress->end();
    general().end_WaitCursor();
    return hr;
}

HRESULT create_ZipExporter(CFamilyTree* tree, IFileEncoding* encoding, IExport** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (!tree) return E_INVALIDARG;
    *out = com::make_object<CExportZIP>(tree, encoding).Detach();
    return S_OK;
}

}  // namespace core
