/*
 * Turns stored partners, children and families into the collections that the lists and the host
 * read. The two lists copy their persons into a new collection on each call. make_FamilyItems
 * wraps each family of the page's person in a CFamilyItem, which passes plain reads to the family
 * but puts the host's person in the place of the page's. The item's caption is built from its own
 * get_Partners, so names and partners keep the same order.
 */
#include "TavDlgX/personpages/PartnerLists.h"

#include "TavDlgX/edit/CEditImpl.h"
#include "TavDlgX/edit/PersonCollection.h"
#include "TavDlgX/personpages/ItemCollection.h"
#include "model/IFamilyManager.h"
#include "model/IItemCollection.h"
#include "platform/com/EnumCursor.h"

// ---- partner rows and children

HRESULT CPartnerList::get_Persons(IObjectCollection** out) {
    if (!out) return E_POINTER;
    std::vector<ComPtr<IPerson>> partners;
    for (const Pair& pair : pairs_)
        partners.push_back(pair.first);
    *out = com::make_object<CPersonCollection>(std::move(partners)).Detach();
    return S_OK;
}

HRESULT CChildrenList::get_Persons(IObjectCollection** out) {
    if (!out) return E_POINTER;
    *out = com::make_object<CPersonCollection>(children_).Detach();
    return S_OK;
}

HRESULT CChildrenList::get_Selected(REFIID iid, void** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    // A list built without a family answers like one asked for an unsupported interface.
    if (iid != com::iid_of<IFamily> || !family_) return E_INVALIDARG;
    return family_->QueryInterface(iid, out);
}

// ---- family items

CFamilyItem::CFamilyItem(IFamily* family, IPerson* hostPerson, IPerson* pagePerson)
    : family_(family), host_(hostPerson ? hostPerson : pagePerson), page_(pagePerson) {}

HRESULT CFamilyItem::get_Parent(IUnknown** out) {
    if (out) *out = nullptr;
    return E_NOTIMPL;
}

HRESULT CFamilyItem::get_Root(IFamilyTree** out) {
    if (out) *out = nullptr;
    return E_NOTIMPL;
}

HRESULT CFamilyItem::get_Partners(IPerson** first, IPerson** second) {
    ComPtr<IPerson> partner;
    // The family is asked with the page's person, the one it was listed for; the host's person
    // only enters afterwards. Without a partner that side stays null and the call still succeeds.
    family_->get_Partner(page_.Get(), &partner);
    LONG sex = 0;
    // A missing host or unreadable sex counts as 0 and so takes the second place: sex 1 gives
    // host, partner; 0 or 2 gives partner, host.
    if (!host_ || FAILED(host_->get_Sex(&sex))) sex = 0;
    ComPtr<IPerson> one = sex == 1 ? host_ : partner;
    ComPtr<IPerson> two = sex == 1 ? partner : host_;
    if (first) *first = one.Detach();
    if (second) *second = two.Detach();
    return S_OK;
}

HRESULT CFamilyItem::get_Partner(IPerson* person, IPerson** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    ComPtr<IPerson> partner;
    const HRESULT hr = family_->get_Partner(person, &partner);
    if (FAILED(hr)) return hr;
    // Asked with the other partner, the family answers with the page's person, which must not
    // reach the host and is exchanged here.
    if (partner && com::is_SameObject(partner.Get(), page_.Get())) partner = host_;
    *out = partner.Detach();
    return hr;
}

HRESULT CFamilyItem::new_Child(LONG, IPerson** out) {
    if (out) *out = nullptr;
    return E_NOTIMPL;
}

HRESULT CFamilyItem::get_String(const char16_t** text) {
    if (!text) return E_POINTER;
    ComPtr<IPerson> first, second;
    get_Partners(&first, &second);
    // The text is kept in a member because the caller gets a bare pointer into it; a local string
    // would be gone on return.
    caption_ = stringable_Text(first.Get()) + u" \u00d7 " + stringable_Text(second.Get());
    *text = caption_.c_str();
    return S_OK;
}

HRESULT make_FamilyItems(IPerson* pagePerson, IPerson* hostPerson, IItemCollection** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (!pagePerson) return E_INVALIDARG;
    ComPtr<IFamilyManager> own;
    ComPtr<IItemCollection> families;
    HRESULT hr = pagePerson->get_FamilySource(&own);
    if (FAILED(hr) || !own) return FAILED(hr) ? hr : E_FAIL;
    if (FAILED(hr = own->get_Families(&families)) || !families) return FAILED(hr) ? hr : E_FAIL;
    std::vector<ComPtr<IUnknown>> items;
    for (com::CEnumCursor<IEnumItems> cursor(families.Get()); !cursor.at_End(); cursor.advance()) {
        ComPtr<IFamily> family;
        // Entries that are not families are left out, so the result can be shorter than the
        // source. The cast to IFamily picks one of the item's two interface bases, since a direct
        // conversion to IUnknown would be ambiguous.
        if (IUnknown* item = cursor.get(); item && SUCCEEDED(item->QueryInterface(IID_PPV_ARGS(&family))))
            items.emplace_back(static_cast<IFamily*>(
                com::make_object<CFamilyItem>(family.Get(), hostPerson, pagePerson).Get()));
    }
    *out = com::make_object<CItemCollection>(std::move(items)).Detach();
    return S_OK;
}
