/*
 * Presents the address slots of an owner as one COM object that hands out, lists, describes, joins
 * and copies the addresses. A record is wrapped in a new address object on each request, so a
 * change made through a wrapper reaches the record itself. Enumeration and property rows both
 * build on present_Addresses, while get_String walks the slots on its own; these look records up
 * with find and leave the current record alone. get_Address and copy_To do move the current
 * record, because they go through select.
 */
#include "TavCore/record/values/CAddressSet.h"

#include <string>
#include <vector>

#include "TavCore/foundation/CoreFactories.h"
#include "TavCore/foundation/collections/CCollection.h"
#include "TavCore/foundation/collections/ItemSources.h"
#include "TavCore/foundation/info/CInfoItem.h"
#include "TavCore/foundation/module/CoreModule.h"
#include "TavCore/foundation/tearoffs/TableTearOffs.h"
#include "TavCore/record/values/CAddressSlots.h"
#include "TavCore/record/values/CAddressValue.h"
#include "general/IGeneral.h"
#include "model/IAddress.h"
#include "model/IAddressList.h"
#include "model/IEnumAddresses.h"
#include "model/IObjectSequence.h"
#include "platform/win/module.h"

namespace {

constexpr UINT kCaption = 4295;
// The loops run over kinds 0, 1 and 2; a record of another kind is neither listed, joined nor
// copied.
constexpr LONG kKinds = 3;

// Identifies our own sets among copy targets, so that a missing kind can be made there.
constexpr IID kAddressSetClass = {
    0x3d1c0a52, 0x6f1e, 0x4b7a, {0x9c, 0x25, 0x48, 0x1f, 0x7e, 0x90, 0x2a, 0x61}};

}  // namespace

CAddressSet::CAddressSet(CAddressSlots* slots, IUnknown* owner) : slots_(slots), owner_(owner) {}

HRESULT CAddressSet::query_TearOff(REFIID iid, void** out) {
    return com::tear_Off<CInfoTearOff<CAddressSet>, CIconTearOff<CAddressSet>, CCopyTearOff<CAddressSet>>(
        this, iid, out);
}

// The class itself, for copies between our sets.
void* CAddressSet::query_Face(REFIID iid) {
    // copy_To casts the void pointer straight back to CAddressSet, so this must be the class
    // pointer itself and not one of its interface bases, whose addresses can differ.
    return iid == kAddressSetClass ? this : nullptr;
}

HRESULT CAddressSet::get_Address(LONG kind, IAddress** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    // find comes first because select would make a missing record. A missing kind therefore gives
    // E_FAIL and leaves the slots as they were; a present one becomes the current record.
    if (!slots_->find(kind) || !slots_->select(kind)) return E_FAIL;
    return create_AddressValue(slots_->current(), owner_.Get(), out);
}

HRESULT CAddressSet::present_Addresses(IAddressList** out) {
    std::vector<ComPtr<IUnknown>> items;
    // The list is in order of kind, not of slot. A missing record, or one whose wrapper cannot be
    // made, is left out without failing the call.
    for (LONG kind = 0; kind < kKinds; ++kind) {
        ComPtr<IAddress> address;
        if (CAddressRecord* record = slots_->find(kind);
            record && SUCCEEDED(create_AddressValue(record, owner_.Get(), &address)))
            items.emplace_back(address);
    }
    // The references move into a holder object that is given to the collection, since the local
    // vector ends with this call.
    auto holder = com::make_object<core::CVectorHolder<ComPtr<IUnknown>>>(std::move(items));
    return core::make_Collection(out, holder.Get(), core::HeldItems<IAddress>{holder.Get()});
}

HRESULT CAddressSet::get_Enumerator(IUnknown** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    ComPtr<IAddressList> list;
    HRESULT hr = present_Addresses(&list);
    if (FAILED(hr)) return hr;
    // A typed pointer is needed for get_Enum; it starts as null, and the assignment to the output
    // converts it to IUnknown.
    IEnumAddresses* addresses = nullptr;
    hr = list->get_Enum(&addresses);
    *out = addresses;
    return hr;
}

HRESULT CAddressSet::get_Caption(const char16_t** kind, const char16_t** text) {
    if (kind) *kind = core::load_String(kCaption);
    // Both outputs are optional; the joined text is only built when it is asked for.
    return text ? get_String(text) : S_OK;
}

HRESULT CAddressSet::query_Object(REFIID iid, void** out) {
    return QueryInterface(iid, out);
}

HRESULT CAddressSet::get_Properties(IObjectSequence** out) {
    // The cast picks the void** overload below; without it the method would call itself.
    return get_Properties(reinterpret_cast<void**>(out));
}

HRESULT CAddressSet::get_Properties(void** out) {
    return make_InfoCollection(IID_IObjectSequence, *this, out);
}

HRESULT CAddressSet::describe_Properties(CInfoRowSink& rows) {
    ComPtr<IAddressList> list;
    HRESULT hr = present_Addresses(&list);
    if (FAILED(hr)) return hr;
    // The count stays 0 if get_Count fails, which then gives no rows. Items are numbered from 1,
    // so the loop includes count itself.
    LONG count = 0;
    list->get_Count(&count);
    for (LONG i = 1; i <= count; ++i) {
        ComPtr<IAddress> address;
        if (SUCCEEDED(list->get_Item(i, &address))) add_ObjectInfo(rows, address.Get());
    }
    return S_OK;
}

HRESULT CAddressSet::get_Icon(IDisplayImage** out) {
    return load_Icon(out, kAddressIcon);
}

HRESULT CAddressSet::get_IconId(LONG_PTR* id) {
    if (!id) return E_POINTER;
    *id = kAddressIcon;
    return S_OK;
}

HRESULT CAddressSet::get_Icon(HICON* icon) {
    if (!icon) return E_POINTER;
    *icon = LoadIconW(win::this_Module(), MAKEINTRESOURCEW(kAddressIcon));
    return *icon ? S_OK : E_FAIL;
}

HRESULT CAddressSet::get_IconId(LONG* id) {
    if (!id) return E_POINTER;
    *id = kAddressIcon;
    return S_OK;
}

HRESULT CAddressSet::get_String(const char16_t** text) {
    if (!text) return E_POINTER;
    // A separator is added only in front of a part that follows another: with texts "A" for kind 0
    // and "B" for kind 2 and no kind 1, the result is "A, B". The joined text is passed as an
    // argument of "%s", so a percent sign in an address is not read as a format.
    std::u16string joined;
    for (LONG kind = 0; kind < kKinds; ++kind) {
        ComPtr<IAddress> address;
        ComPtr<IStringable> line;
        const char16_t* part = nullptr;
        CAddressRecord* record = slots_->find(kind);
        if (!record || FAILED(create_AddressValue(record, owner_.Get(), &address)) ||
            FAILED(address->QueryInterface(IID_PPV_ARGS(&line))) || FAILED(line->get_String(&part)) ||
            !part || !*part)
            continue;
        if (!joined.empty()) joined += u", ";
        joined += part;
    }
    *text = core::general().format_String(u"%s", joined.c_str());
    return S_OK;
}

bool CAddressSet::load_Settings(IProperties*) {
    return true;
}

bool CAddressSet::save_Settings(IProperties*) {
    return true;
}

bool CAddressSet::Configure(HWND, IUnknown*, LONG_PTR) {
    return false;
}

HRESULT CAddressSet::copy_To(IUnknown* target) {
    ComPtr<IAddressSet> other;
    if (!target) return E_INVALIDARG;
    // Any IAddressSet can be the target, but only one of this class also gives access to its
    // slots, which making a missing kind requires.
    HRESULT hr = target->QueryInterface(IID_PPV_ARGS(&other));
    if (FAILED(hr)) return hr;
    void* found = nullptr;
    ComPtr<CAddressSet> set;
    if (SUCCEEDED(target->QueryInterface(kAddressSetClass, &found)))
        set.Attach(static_cast<CAddressSet*>(found));
    for (LONG kind = 0; kind < kKinds; ++kind) {
        ComPtr<IAddress> source, destination;
        // A kind missing here is skipped, so the target keeps its own address of that kind. Each
        // get_Address also moves this set's current record: with kinds 0 and 2 present, kind 2 is
        // current afterwards.
        if (FAILED(get_Address(kind, &source))) continue;
        // The target gets the kind when it lacks it, instead of losing this address.
        if (FAILED(other->get_Address(kind, &destination)) && set && set->slots_->select(kind))
            other->get_Address(kind, &destination);
        // The destination is still null when the target lacks the kind and could not make it, for
        // instance because its three slots hold other kinds; the address is then passed over.
        ComPtr<ICopyTo> copy;
        if (destination && SUCCEEDED(source->QueryInterface(IID_PPV_ARGS(&copy))))
            copy->copy_To(destination.Get());
    }
    // The result tells that the target was an address set, not that each address was copied.
    return S_OK;
}

// The slots are held as a plain pointer, so a caller that passes no owner must keep them alive
// itself.
HRESULT create_AddressSet(CAddressSlots* slots, IUnknown* owner, IAddressSet** out) {
    if (!slots) return E_INVALIDARG;
    return com::create_object<CAddressSet, com::FailureAs<E_INVALIDARG>>(out, slots, owner);
}
