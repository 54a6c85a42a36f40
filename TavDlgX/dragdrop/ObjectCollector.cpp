/*
 * Gathers objects into one data source and publishes it when the collector is destroyed. The first
 * successful put creates the source, later ones add to it, and the destructor hands it to the
 * clipboard only if the collector was made for that. Releasing the last reference is therefore
 * what completes a copy.
 */
#include "TavDlgX/dragdrop/ObjectCollector.h"

#include "general/GuiBridge.h"
#include "platform/com/clipboard.h"
#include "platform/ui/services.h"

namespace {

bool makes_Source(REFIID iid) {
    for (const IID* kind : {&com::iid_of<IImageManager>, &com::iid_of<IDisplayImage>, &com::iid_of<IPerson>,
                            &com::iid_of<IGraphTree>, &com::iid_of<ISelection>, &com::iid_of<IAttachments>})
        if (iid == *kind) return true;
    return false;
}

}  // namespace

HRESULT put_OnClipboard(IDataObject* data) {
    ui::IGuiServices* gui = general::get_Gui();
    if (gui && SUCCEEDED(gui->set_Clipboard(data))) return S_OK;
    // Reached without a GUI and also when its clipboard refuses the data.
    return OleSetClipboard(data);
}

CObjectCollector::CObjectCollector(bool toClipboard) : toClipboard_(toClipboard) {}

CObjectCollector::~CObjectCollector() {
    if (toClipboard_ && source_) put_OnClipboard(static_cast<IDataObject*>(source_.Get()));
}

HRESULT CObjectCollector::put(REFIID iid, IUnknown* object) {
    if (!object) return E_INVALIDARG;
    if (!source_) {
        if (!makes_Source(iid)) return E_NOINTERFACE;
        // A failed make leaves source_ null, so the next put counts as the first again.
        source_ = CObjectDataSource::make(iid, object);
        return source_ ? S_OK : E_NOINTERFACE;
    }
    return source_->set_Object(iid, object);
}

HRESULT create_ObjectSource(IObjectSource** out, bool toClipboard) {
    if (!out) return E_INVALIDARG;
    *out = com::make_object<CObjectCollector>(toClipboard).Detach();
    return S_OK;
}
