/*
 * Works out the parents and siblings from the person on each call instead of storing them, so a
 * list follows changes to its person. Both lists give their result as a new CPersonCollection. The
 * parents list also answers as a family through its member face: the partners come from the person
 * itself, and the remaining supported calls go through the shared link to the page's family, which
 * can be gone before the list is.
 */
#include "TavDlgX/personpages/ParentLists.h"

#include <vector>

#include "TavDlgX/edit/PersonCollection.h"
#include "model/IObjectCollection.h"
#include "platform/com/EnumCursor.h"

// ---- parents

HRESULT CParentsList::get_Persons(IObjectCollection** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    ComPtr<IPerson> father, mother;
    // The pointers decide and not the result code, so a failed call that leaves them null ends
    // like an unknown parent.
    person_->get_Parents(&father, &mother);
    if (!father || !mother) return E_INVALIDARG;
    *out = com::make_object<CPersonCollection>(std::vector<ComPtr<IPerson>>{father, mother}).Detach();
    return S_OK;
}

void* CParentsList::query_Face(REFIID iid) {
    // The pointer leaves as void*, so it has to be cast to exactly the requested interface while
    // its type is still known.
    if (iid == com::iid_of<IFamily>) return static_cast<IFamily*>(&family_);
    if (iid == com::iid_of<IParentLink>) return static_cast<IParentLink*>(&family_);
    return nullptr;
}

HRESULT CParentsList::CFamilyFace::get_Parent(IUnknown** out) {
    if (out) *out = nullptr;
    return E_NOTIMPL;
}

HRESULT CParentsList::CFamilyFace::get_Root(IFamilyTree** out) {
    if (out) *out = nullptr;
    return E_NOTIMPL;
}

// Does not need the page, so the partners can still be read after the link has become null. Unlike
// get_Persons it also passes on a single known parent.
HRESULT CParentsList::CFamilyFace::get_Partners(IPerson** husband, IPerson** wife) {
    return owner_->person_->get_Parents(husband, wife);
}

// The rest is the page's family.
HRESULT CParentsList::CFamilyFace::get_Members(IUnknown** out) {
    // Capturing by reference is enough here and below, because to_Page runs the call before it
    // returns.
    return to_Page([&](IFamily* family) { return family->get_Members(out); });
}
HRESULT CParentsList::CFamilyFace::has_Events() {
    return to_Page([&](IFamily* family) { return family->has_Events(); });
}
HRESULT CParentsList::CFamilyFace::get_Partner(IPerson* person, IPerson** out) {
    return to_Page([&](IFamily* family) { return family->get_Partner(person, out); });
}
HRESULT CParentsList::CFamilyFace::has_Children() {
    return to_Page([&](IFamily* family) { return family->has_Children(); });
}
HRESULT CParentsList::CFamilyFace::get_Children(IObjectCollection** out) {
    return to_Page([&](IFamily* family) { return family->get_Children(out); });
}
HRESULT CParentsList::CFamilyFace::get_Events(IUnknown** out) {
    return to_Page([&](IFamily* family) { return family->get_Events(out); });
}
HRESULT CParentsList::CFamilyFace::get_Event(const char16_t* tag, IUnknown** out) {
    return to_Page([&](IFamily* family) { return family->get_Event(tag, out); });
}
HRESULT CParentsList::CFamilyFace::new_Child(LONG sex, IPerson** out) {
    return to_Page([&](IFamily* family) { return family->new_Child(sex, out); });
}
HRESULT CParentsList::CFamilyFace::add_Child(IPerson* person) {
    return to_Page([&](IFamily* family) { return family->add_Child(person); });
}
HRESULT CParentsList::CFamilyFace::del_Child(IPerson* person) {
    return to_Page([&](IFamily* family) { return family->del_Child(person); });
}
HRESULT CParentsList::CFamilyFace::replace_Partner(IPerson* oldPartner, IPerson* newPartner) {
    return to_Page([&](IFamily* family) { return family->replace_Partner(oldPartner, newPartner); });
}

// ---- siblings

HRESULT CSiblingsList::get_Persons(IObjectCollection** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    ComPtr<IFamily> family;
    ComPtr<IObjectCollection> children;
    HRESULT hr = person_->get_ParentFamily(&family);
    // A success without a family becomes E_FAIL; returning hr as it is would report success with a
    // null out.
    if (FAILED(hr) || !family) return FAILED(hr) ? hr : E_FAIL;
    if (FAILED(hr = family->get_Children(&children)) || !children) return FAILED(hr) ? hr : E_FAIL;
    std::vector<ComPtr<IPerson>> siblings;
    for (com::CEnumCursor<IEnumObjects> cursor(children.Get()); !cursor.at_End(); cursor.advance()) {
        ComPtr<IPerson> child;
        IUnknown* item = cursor.get();
        // Compares object identity, because one person can be reached through different interface
        // pointers. Children A, B, C with B as the person give A, C; an only child gives an empty
        // collection and S_OK.
        if (item && SUCCEEDED(item->QueryInterface(IID_PPV_ARGS(&child))) && child &&
            !com::is_SameObject(child.Get(), person_.Get()))
            siblings.push_back(child);
    }
    *out = com::make_object<CPersonCollection>(std::move(siblings)).Detach();
    return S_OK;
}
