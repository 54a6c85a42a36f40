/*
 * Creates a reference-counted object that adds no members or behaviour of its own to
 * IReferenceList, and passes its one reference to the caller.
 */
#include "TavDlgX/services/ReferenceList.h"

#include "model/IReferenceList.h"
#include "platform/com/ComObject.h"

namespace {

class CReferenceList final : public com::ComObject<IReferenceList> {};

}  // namespace

HRESULT create_ReferenceList(IUnknown** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    ComPtr<IReferenceList> list = com::make_object<CReferenceList>();
    if (!list) return E_OUTOFMEMORY;
    *out = list.Detach();
    return S_OK;
}
