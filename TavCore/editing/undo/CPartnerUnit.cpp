/*
 * Joins two persons as partners or dissolves their family. Undoing a partnership deletes the
 * family the two share, and redoing it first looks for that removed family before making a new
 * one.
 */
#include "TavCore/editing/undo/CPartnerUnit.h"

#include "TavCore/editing/undo/RemovedFamilies.h"
#include "TavCore/tree/CFamilyTree.h"
#include "TavCore/tree/persons/CPerson.h"
#include "model/IFamily.h"
#include "model/IPerson.h"

HRESULT CPartnerUnit::get_String(const char16_t** text) {
    std::u16string first = text_Of(object_.Get(), 4112);
    return describe(text, 4402, 4401, first.c_str(), text_Of(other_.Get(), 4175));
}

HRESULT CPartnerUnit::reverse_Action() {
    auto first = ask<IPerson>(object_.Get());
    if (!first) return E_NOINTERFACE;
    com::ComPtr<IFamily> family;
    // The unit keeps the two persons and not the family, so the family is looked up by the partner
    // each time.
    HRESULT hr = first->find_Family(ask<IPerson>(other_.Get()).Get(), &family);
    if (FAILED(hr)) return hr;
    return first->del_Family(family.Get());
}

HRESULT CPartnerUnit::forward_Action() {
    auto first = ask<IPerson>(object_.Get());
    if (!first) return E_NOINTERFACE;
    auto second = ask<IPerson>(other_.Get());
    // The family dissolved before comes back as the same object, with its events, note, sources and
    // children, so units recorded against it keep working.
    core::CPerson* a = core::CPerson::from_Face(first.Get());
    core::CPerson* b = core::CPerson::from_Face(second.Get());
    if (a && a->tree()) {
        core::CFamily* removed = core::find_RemovedFamily(*a->tree(), a, b);
        if (removed && core::restore_Family(*a->tree(), removed)) return S_OK;
    }
    // Reached when no removed family of the two is found or restored; they then get a family
    // through add_Partner.
    com::ComPtr<IFamily> family;
    return first->add_Partner(second.Get(), &family);
}
