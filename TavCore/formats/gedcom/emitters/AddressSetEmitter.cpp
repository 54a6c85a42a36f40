// The addresses of a person (or of an editor) of the kinds 0, 1 and 2, in this order.
#include "TavCore/formats/gedcom/emitters/CEmitterOf.h"
#include "TavCore/formats/gedcom/emitters/GedcomEmitters.h"
#include "TavCore/formats/gedcom/emitters/GedcomRecord.h"
#include "model/IAddress.h"
#include "model/IAddressSet.h"

namespace gedcom {
namespace {

class CAddressSetEmitter final : public CEmitterOf<IAddressSet> {
    HRESULT emit(IAddressSet* addresses, IGedcomWriter* writer) override {
        GedcomRecord record(writer, IID_IPersonAddresses, addresses);
        for (LONG kind = 0; kind < 3; ++kind) {
            com::ComPtr<IAddress> address;
            if (SUCCEEDED(addresses->get_Address(kind, &address))) record.sub(IID_IAddress, address.Get());
        }
        return record.close();
    }
};

}  // namespace

HRESULT create_AddressSetEmitter(IGedcomEmitter** out) {
    return com::create_object<CAddressSetEmitter, com::FailureAs<E_INVALIDARG>>(out);
}

}  // namespace gedcom
