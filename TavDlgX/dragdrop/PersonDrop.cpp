/*
 * Turns dragged data into a person of the target's own tree and hands it to a listener on the
 * drop. DragEnter and Drop both resolve the data through person_Of, so nothing found while
 * entering is kept for the drop; the highlight flag is the only state that changes during a drag.
 */
#include "TavDlgX/dragdrop/PersonDrop.h"

#include "TavDlgX/edit/PersonData.h"
#include "model/IFamilyTree.h"
#include "model/IPerson.h"
#include "platform/win/sync.h"

namespace {

bool offers_Person(IDataObject* data) {
    FORMATETC format{person_ClipFormat(), nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    return data && data->QueryGetData(&format) == S_OK;
}

}  // namespace

CPersonDropTarget::CPersonDropTarget(IFamilyTree* tree, Listener dropped)
    : tree_(tree), dropped_(std::move(dropped)) {}

// The result tells the refusals apart: DV_E_FORMATETC when the data yields no person record,
// S_FALSE when the record belongs elsewhere or there is no tree, otherwise what the tree's lookup
// answered.
ComPtr<IPerson> CPersonDropTarget::person_Of(IDataObject* data, HRESULT* result) const {
    *result = DV_E_FORMATETC;
    ComPtr<IPersonClipData> clip;
    PersonClip person;
    // Offering the format is not enough: the record is read through IPersonClipData, so a source
    // without that interface is refused too.
    if (!offers_Person(data) || FAILED(data->QueryInterface(IID_PPV_ARGS(&clip))) || !clip ||
        FAILED(clip->get_Person(&person)))
        return nullptr;
    // Only a person of this process's tree: ids of another process or tree name someone else.
    *result = S_FALSE;
    if (!tree_ || person.processId != GetCurrentProcessId() || person.treeToken != tree_Token(tree_.Get()))
        return nullptr;
    ComPtr<IPerson> found;
    *result = tree_->get_Person(person.personId, &found);
    if (FAILED(*result) || !found) return nullptr;
    *result = S_OK;
    return found;
}

HRESULT CPersonDropTarget::DragEnter(IDataObject* data, DWORD, POINTL, DWORD* effect) {
    if (!effect) return E_POINTER;
    HRESULT result = S_OK;
    *effect = person_Of(data, &result) ? DROPEFFECT_LINK : DROPEFFECT_NONE;
    highlighted_ = true;
    return S_OK;
}

HRESULT CPersonDropTarget::DragOver(DWORD, POINTL, DWORD* effect) {
    return effect ? S_OK : E_POINTER;
}

HRESULT CPersonDropTarget::DragLeave() {
    highlighted_ = false;
    return S_OK;
}

HRESULT CPersonDropTarget::Drop(IDataObject* data, DWORD, POINTL, DWORD* effect) {
    if (!effect) return E_POINTER;
    // OLE ends a drag with either DragLeave or Drop, so the highlight has to be cleared here as
    // well.
    highlighted_ = false;
    *effect = DROPEFFECT_NONE;
    HRESULT result = S_OK;
    ComPtr<IPerson> person = person_Of(data, &result);
    if (!person) return result;
    result = dropped_ ? dropped_(person.Get(), data) : S_OK;
    *effect = DROPEFFECT_MOVE;
    return result;
}
