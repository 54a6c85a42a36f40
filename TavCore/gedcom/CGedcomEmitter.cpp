/*
 * Gets the export selection for emitters by querying the writer for its filter holder and passing
 * on the holder's result; the preparation step here does nothing.
 */
#include "TavCore/gedcom/CGedcomEmitter.h"

#include "TavCore/model/IFilterHolder.h"
#include "TavCore/model/IGedcomWriter.h"
#include "platform/com/ComPtr.h"

HRESULT CGedcomEmitter::get_WriterFilter(IExportSelection** filter, IGedcomWriter* writer) {
    if (!filter) return E_POINTER;
    *filter = nullptr;
    com::ComPtr<IFilterHolder> holder;
    if (!writer || FAILED(writer->QueryInterface(IID_PPV_ARGS(&holder)))) return E_NOINTERFACE;
    return holder->get_Filter(filter);
}

void CGedcomEmitter::prepare(IUnknown*, int, const CGedcomWriter&) {}
