/*
 * Links a child to a family again or takes it out, with object_ as the child and other_ as the
 * family, so one class serves additions and removals alike.
 */
#include "TavCore/editing/undo/CChildUnit.h"

#include "TavCore/editing/undo/RemovedFamilies.h"
#include "TavCore/tree/CFamilyTree.h"
#include "model/IFamily.h"
#include "model/IPerson.h"

HRESULT CChildUnit::get_String(const char16_t** text) {
    // The child's text is copied first, so the second text_Of call cannot change it.
    std::u16string child = text_Of(object_.Get(), 4112);
    return describe(text, 4400, 4399, child.c_str(), text_Of(other_.Get(), 4114));
}

HRESULT CChildUnit::reverse_Action() {
    auto family = ask<IFamily>(other_.Get());
    if (!family) return E_NOINTERFACE;
    return family->del_Child(ask<IPerson>(object_.Get()).Get());
}

HRESULT CChildUnit::forward_Action() {
    auto family = ask<IFamily>(other_.Get());
    if (!family) return E_NOINTERFACE;
    auto person = ask<IPerson>(object_.Get());
    HRESULT hr = family->add_Child(person.Get());
    // A person put back into the tree (the tree's root family) brings back the families removed with it.
    if (SUCCEEDED(hr) && core::CFamilyTree::from_Unknown(other_.Get()))
        core::restore_FamiliesOf(person.Get());
    return hr;
}
