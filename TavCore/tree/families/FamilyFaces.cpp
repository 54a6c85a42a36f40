#include "TavCore/tree/families/FamilyFaces.h"

#include "TavCore/foundation/tearoffs/CTearOff.h"
#include "TavCore/tree/persons/CFamily.h"
#include "model/IAttachments.h"
#include "model/ISourceOwner.h"
#include "model/ISourceable.h"

namespace core {

namespace {
class CFamilySources final : public CTearOff<ISourceOwner, CFamily> {
public:
    using CTearOff::CTearOff;
    HRESULT get_Sources(ISourceable** out) override { return owner()->get_Sources(out); }
};
class CFamilyAttachments final : public CTearOff<IAttachments, CFamily> {
public:
    using CTearOff::CTearOff;
    HRESULT get_Attachments(IUnknown** out) override { return owner()->get_Attachments(out); }
};
}  // namespace

HRESULT new_FamilyFace(CFamily* family, REFIID iid, void** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (iid == com::iid_of<IObjectInfo>) return new_TearOff<CInfoTearOff<CFamily>>(family, out);
    if (iid == com::iid_of<IIconSource>) return new_TearOff<CIconTearOff<CFamily>>(family, out);
    if (iid == com::iid_of<ISourceOwner>) return new_TearOff<CFamilySources>(family, out);
    if (iid == com::iid_of<IAttachments>) return new_TearOff<CFamilyAttachments>(family, out);
    return E_NOINTERFACE;
}

}  // namespace core
