/*
 * Builds a text, information rows, a dialog and a person choice on the derived class's
 * get_Persons. get_String and get_Properties request the collection on each call and treat failure
 * as an empty set. get_Selected and get_Person both lead to choose_Person, which places a
 * CPersonChooser between the set and the dialog.
 */
#include "TavCore/people/sets/CPersonRef.h"

#include "TavCore/foundation/ObjectHelpers.h"
#include "TavCore/foundation/info/CInfoItem.h"
#include "TavCore/foundation/module/CoreModule.h"
#include "TavCore/people/sets/CPersonChooser.h"
#include "model/IObjectCollection.h"
#include "model/IObjectSequence.h"
#include "model/IPerson.h"
#include "platform/com/ConnectionContainer.h"
#include "platform/resources/resources.h"

namespace {

constexpr UINT kTextPersonCount = 4292;
constexpr UINT kTextPersonsKind = 4377;

}  // namespace

CPersonRef::CPersonRef(IUnknown* owner) : owner_(owner) {
    // This set is passed as the outer object of the aggregation. The result is not checked here;
    // query_TearOff tests events_ before using it.
    com::create_AggregatedConnectionContainer(events_.GetAddressOf(), get_Unknown());
}

CPersonRef::~CPersonRef() = default;

HRESULT CPersonRef::query_TearOff(REFIID iid, void** out) {
    return events_ ? events_->QueryInterface(iid, out) : E_NOINTERFACE;
}

HRESULT CPersonRef::get_String(const char16_t** text) {
    if (!text) return E_POINTER;
    LONG count = 0;
    ComPtr<IObjectCollection> persons;
    // Any failure shows as a count of zero instead of failing the text.
    if (FAILED(get_Persons(&persons)) || !persons || FAILED(persons->get_Count(&count))) count = 0;
    *text = core::format_String(kTextPersonCount, static_cast<int>(count));
    return *text ? S_OK : E_FAIL;
}

HRESULT CPersonRef::query_Object(REFIID iid, void** out) {
    return QueryInterface(iid, out);
}

HRESULT CPersonRef::get_Caption(const char16_t** kind, const char16_t** text) {
    if (kind) *kind = core::load_String(kTextPersonsKind);
    return text ? get_String(text) : S_OK;
}

HRESULT CPersonRef::get_Properties(IUnknown** collection) {
    if (!collection) return E_POINTER;
    *collection = nullptr;
    // Without a collection the sequence is empty; the failure is not reported.
    ComPtr<IObjectCollection> persons;
    if (FAILED(get_Persons(&persons))) persons.Reset();
    LONG count = 0;
    if (persons && FAILED(persons->get_Count(&count))) count = 0;
    InfoRows rows;
    // Items are numbered from 1, so a count of 3 asks for 1, 2 and 3. A person that cannot be
    // fetched is skipped, which can leave fewer rows than the count.
    for (LONG i = 1; i <= count; ++i) {
        ComPtr<IUnknown> person;
        if (SUCCEEDED(persons->get_Item(i, &person))) add_ObjectInfo(rows, person.Get());
    }
    return make_InfoCollection(IID_IObjectSequence, rows, com::void_pp(collection));
}

bool CPersonRef::Configure(HWND owner, IUnknown* other, LONG_PTR context) {
    return SUCCEEDED(core::CCoreModule::get().configure_Object(
        com::iid_of<IPersonManager>, static_cast<IPersonManager*>(this), other, context, owner));
}

HRESULT CPersonRef::get_Selected(REFIID iid, void** out) {
    // The cast holds because the requested id is IPerson, so out points to an IPerson pointer.
    // This path opens a dialog, without a parent window.
    if (iid == com::iid_of<IPerson>) return choose_Person(reinterpret_cast<IPerson**>(out), this, nullptr);
    return QueryInterface(iid, out);
}

HRESULT CPersonRef::get_Person(IPerson** person) {
    return choose_Person(person, this, nullptr);
}

HRESULT choose_Person(IPerson** out, IPersonManager* persons, HWND parent) {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (!persons) return E_POINTER;
    ComPtr<IPersonLink> chooser;
    HRESULT hr = com::create_object<CPersonChooser>(chooser.GetAddressOf(), persons);
    if (FAILED(hr)) return hr;
    hr = call_Configure(chooser.Get(), parent, persons, nullptr);
    // The chooser is released on return, so get_Person gives the caller a reference of its own. It
    // yields E_FAIL if the dialog ended without a choice.
    return FAILED(hr) ? hr : chooser->get_Person(out);
}
