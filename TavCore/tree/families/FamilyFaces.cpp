/*
 * Gives a family further interfaces through small separate objects, so that the family itself need
 * not inherit them. new_FamilyFace picks the class by the requested interface id, and its methods
 * pass each call to the family or, for the property list, build a collection. No face keeps data
 * of its own.
 */
#include "TavCore/tree/families/FamilyFaces.h"

#include "TavCore/foundation/info/CInfoItem.h"
#include "TavCore/tree/persons/CFamily.h"
#include "model/IAttachments.h"
#include "model/IIconSource.h"
#include "model/IObjectInfo.h"
#include "model/IObjectSequence.h"
#include "model/ISourceOwner.h"
#include "model/ISourceable.h"
#include "platform/com/TearOff.h"

namespace core {

namespace {
// Both interfaces sit in one class because get_Properties hands this same object on as the source
// of the rows, which describe_Properties then supplies from the family.
class CFamilyInfo final : public com::TearOff<CFamily, IObjectInfo, IInfoRowSource> {
public:
    using TearOff::TearOff;
    HRESULT query_Object(REFIID iid, void** out) override { return owner()->query_Object(iid, out); }
    HRESULT get_Caption(const char16_t** kind, const char16_t** text) override {
        return owner()->get_Caption(kind, text);
    }
    HRESULT get_Properties(IUnknown** out) override {
        // The collection is requested as IObjectSequence but stored in an IUnknown slot, which
        // works because a COM interface starts with the IUnknown methods.
        return make_InfoCollection(IID_IObjectSequence, *this, reinterpret_cast<void**>(out));
    }
    HRESULT describe_Properties(CInfoRowSink& rows) override { return owner()->describe_Properties(rows); }
};
class CFamilyIcon final : public com::TearOff<CFamily, IIconSource> {
public:
    using TearOff::TearOff;
    HRESULT get_Icon(HICON* icon) override { return owner()->get_Icon(icon); }
    HRESULT get_IconId(LONG* id) override { return owner()->get_IconId(id); }
};
class CFamilySources final : public com::TearOff<CFamily, ISourceOwner> {
public:
    using TearOff::TearOff;
    HRESULT get_Sources(ISourceable** out) override { return owner()->get_Sources(out); }
};
class CFamilyAttachments final : public com::TearOff<CFamily, IAttachments> {
public:
    using TearOff::TearOff;
    HRESULT get_Attachments(IUnknown** out) override { return owner()->get_Attachments(out); }
};
}  // namespace

HRESULT new_FamilyFace(CFamily* family, REFIID iid, void** out) {
    return com::tear_Off<CFamilyInfo, CFamilyIcon, CFamilySources, CFamilyAttachments>(family, iid, out);
}

}  // namespace core
