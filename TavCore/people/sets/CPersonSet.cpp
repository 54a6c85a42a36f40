/*
 * Presents a hash set of persons as an IPersonManager object. new_PersonSetObject swaps the
 * caller's set into a new object, while copy_PersonSetObject stores a copy and leaves the caller's
 * set alone. get_Persons serves the stored set in place.
 */
#include "TavCore/people/sets/CPersonSet.h"

#include "TavCore/foundation/base/CoreGuard.h"
#include "TavCore/foundation/collections/CCollection.h"
#include "TavCore/foundation/collections/ItemSources.h"
#include "model/IObjectCollection.h"
#include "model/IPerson.h"
#include "platform/invariant.h"

namespace {

struct PersonDelivery {
    static HRESULT deliver(IPerson* person, void** out) {
        // A successful query adds the reference that the receiver must release; the set holds
        // none.
        return person ? person->QueryInterface(com::iid_of<IPerson>, out) : E_FAIL;
    }
};

}  // namespace

HRESULT CPersonSet::get_Persons(IObjectCollection** out) {
    return core::make_Collection(out, get_Unknown(),
                                 core::NodeItems<PersonHashSet, PersonDelivery>{&persons_});
}

HRESULT CPersonSet::get_String(const char16_t** text) {
    // The returned text is the name's own buffer, so it is valid only while this object lives.
    if (!text) return E_POINTER;
    *text = name_.c_str();
    return S_OK;
}

HRESULT new_PersonSetObject(IPersonManager** out, PersonHashSet& persons) {
    HRESULT hr = com::create_object<CPersonSet, com::FailureAs<E_INVALIDARG>>(out, PersonHashSet());
    // Moved only once the object exists, so a failure leaves the caller's set as it was.
    if (SUCCEEDED(hr)) tav::down_cast<CPersonSet*>(*out)->take(persons);
    return hr;
}

HRESULT copy_PersonSetObject(IPersonManager** out, const PersonHashSet& persons) {
    if (out) *out = nullptr;
    // Copying the set allocates and can throw, so the copy is made inside the guard, after the
    // output was cleared.
    return core::guard_Logged([&] {
        return com::create_object<CPersonSet, com::FailureAs<E_INVALIDARG>>(out, PersonHashSet(persons));
    });
}
