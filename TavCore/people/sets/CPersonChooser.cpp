/*
 * Carries a person choice from a dialog back to its caller. Configure passes this object to the
 * core module's dialog, set_Objects takes the pick, and get_Person or get_Object reads it; before
 * a pick or after reset, both answer E_FAIL for a person.
 */
#include "TavCore/people/sets/CPersonChooser.h"

#include "TavCore/foundation/module/CoreModule.h"

HRESULT CPersonChooser::get_Person(IPerson** person) {
    if (!person) return E_POINTER;
    *person = chosen_.Get();
    if (!*person) return E_FAIL;
    chosen_->AddRef();
    return S_OK;
}

bool CPersonChooser::Configure(HWND owner, IUnknown*, LONG_PTR context) {
    return SUCCEEDED(core::CCoreModule::get().configure_Object(
        com::iid_of<IPersonLink>, static_cast<IPersonLink*>(this), persons_.Get(), context, owner));
}

HRESULT CPersonChooser::set_Objects(IUnknown* object, IUnknown*) {
    if (!object) return E_POINTER;
    ComPtr<IPerson> person;
    // The query goes into a local pointer, so an object that is no person leaves the earlier
    // choice standing.
    HRESULT hr = object->QueryInterface(IID_PPV_ARGS(&person));
    if (FAILED(hr)) return hr;
    chosen_ = std::move(person);
    return S_OK;
}

HRESULT CPersonChooser::get_Object(REFIID iid, void** out) {
    if (!out) return E_POINTER;
    if (iid == com::iid_of<IPerson>) {
        *out = nullptr;
        return chosen_ ? chosen_->QueryInterface(iid, out) : E_FAIL;
    }
    return persons_ ? persons_->QueryInterface(iid, out) : E_NOINTERFACE;
}

HRESULT CPersonChooser::reset() {
    chosen_.Reset();
    return S_OK;
}
