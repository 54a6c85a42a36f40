/*
 * Gets the export selection out of a writer, by a direct call when as_Writer_ recognises it and
 * through its IFilterHolder interface otherwise.
 */
#include "TavCore/formats/gedcom/CGedcomEmitter.h"

#include "TavCore/formats/gedcom/CGedcomWriter.h"
#include "model/IExportSelection.h"
#include "model/IFilterHolder.h"
#include "model/IGedcomWriter.h"
#include "platform/com/ComPtr.h"

CGedcomWriter* CGedcomEmitter::own_Writer(IGedcomWriter* writer) {
    return as_Writer_(writer);
}

HRESULT CGedcomEmitter::get_WriterFilter(IExportSelection** filter, IGedcomWriter* writer) {
    if (!filter) return E_POINTER;
    *filter = nullptr;
    // This library's writer is asked for every record: it hands its selection out without a query.
    if (const CGedcomWriter* own = as_Writer_(writer)) {
        *filter = own->selection();
        if (!*filter) return E_FAIL;
        (*filter)->AddRef();
        return S_OK;
    }
    // Another writer has to be asked by interface. The null test stands first because the query
    // goes through the pointer, and get_Filter's own result goes back unchanged.
    com::ComPtr<IFilterHolder> holder;
    if (!writer || FAILED(writer->QueryInterface(IID_PPV_ARGS(&holder)))) return E_NOINTERFACE;
    return holder->get_Filter(filter);
}

void CGedcomEmitter::prepare(IUnknown*, int, const gedcom::WriteAhead&) {}
