/*
 * Runs the choice of a person through an object that stands between caller and dialog.
 * choose_Person makes a chooser over the source object, has it configured, and then reads the
 * result back. The dialog's pick arrives in set_Objects, which fills chosen_, and get_Person hands
 * it out with a reference of its own.
 */
#include "TavDlgX/persondlg/CPersonChooser.h"

#include "TavCore/foundation/objects/ObjectOperations.h"
#include "TavDlgX/entry/ObjectEntryPoints.h"

HRESULT CPersonChooser::get_Person(IPerson** person) {
    if (!person) return E_POINTER;
    *person = ComPtr<IPerson>(chosen_).Detach();
    return *person ? S_OK : E_FAIL;
}

bool CPersonChooser::Configure(HWND parent, IUnknown*, LONG_PTR context) {
    return SUCCEEDED(ConfigureObjectW(com::iid_of<IPersonLink>, static_cast<IPersonLink*>(this),
                                      object_.Get(), context, parent));
}

HRESULT CPersonChooser::set_Objects(IUnknown* object, IUnknown*) {
    // Cleared before the query, so an object that is no person leaves no earlier choice behind.
    chosen_ = nullptr;
    // A null object clears the choice, as reset does.
    if (!object) return S_OK;
    return object->QueryInterface(IID_PPV_ARGS(&chosen_));
}

HRESULT CPersonChooser::get_Object(REFIID iid, void** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (iid == com::iid_of<IPerson>) return get_Person(reinterpret_cast<IPerson**>(out));
    return object_ ? object_->QueryInterface(iid, out) : E_NOINTERFACE;
}

HRESULT CPersonChooser::reset() {
    chosen_ = nullptr;
    return S_OK;
}

HRESULT create_PersonChooser(IPersonLink** out, IUnknown* object) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    if (!object) return E_INVALIDARG;
    *out = com::make_object<CPersonChooser>(object).Detach();
    return *out ? S_OK : E_INVALIDARG;
}

HRESULT choose_Person(IPerson** out, IUnknown* object, HWND parent) {
    if (!out) return E_POINTER;
    ComPtr<IPersonLink> chooser;
    HRESULT hr = create_PersonChooser(&chooser, object);
    if (FAILED(hr)) return hr;
    if (FAILED(hr = configure_Object(chooser.Get(), parent, nullptr, 0))) return hr;
    ComPtr<IPerson> person;
    // The dialog may end well with no choice stored; this call fails then, and out is not yet
    // written.
    if (FAILED(hr = chooser->get_Person(&person))) return hr;
    *out = person.Detach();
    return hr;
}
