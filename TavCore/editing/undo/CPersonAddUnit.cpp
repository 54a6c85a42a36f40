#include "TavCore/editing/undo/CPersonAddUnit.h"

#include "TavCore/editing/undo/RemovedFamilies.h"
#include "model/IFamily.h"
#include "model/IFamilyTree.h"
#include "model/IParentLink.h"
#include "model/IPerson.h"

namespace {
// The root family of the person's tree, whose children are all persons.
HRESULT root_Family(CPersonAddUnit& unit, IUnknown* person, com::ComPtr<IFamily>& family) {
    com::ComPtr<IFamilyTree> tree;
    HRESULT hr = unit.get_Tree(person, &tree);
    if (FAILED(hr)) return hr;
    // A tree without a root family cannot take the person: a failure, not a success.
    if (!tree) return E_FAIL;
    hr = tree.As(&family);
    return FAILED(hr) ? hr : family ? S_OK : E_NOINTERFACE;
}
}  // namespace

HRESULT CPersonAddUnit::get_Tree(IUnknown* object, IFamilyTree** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    // The object's tree, else its owners' through their parent links (a bounded walk: links may loop).
    com::ComPtr<IUnknown> current(object);
    for (int depth = 0; current && depth < 32; ++depth) {
        if (SUCCEEDED(current->QueryInterface(com::iid_of<IFamilyTree>, com::void_pp(out))) && *out)
            return S_OK;
        auto link = ask<IParentLink>(current.Get());
        if (!link) break;
        if (SUCCEEDED(link->get_Root(out)) && *out) return S_OK;
        com::ComPtr<IUnknown> parent;
        if (FAILED(link->get_Parent(&parent))) break;
        current = parent;
    }
    if (*out) (*out)->Release();
    *out = nullptr;
    return E_FAIL;
}

HRESULT CPersonAddUnit::get_String(const char16_t** text) {
    return describe(text, 4398, 4397, text_Of(object_.Get(), 4112));
}

HRESULT CPersonAddUnit::reverse_Action() {
    com::ComPtr<IFamily> root;
    HRESULT hr = root_Family(*this, object_.Get(), root);
    return FAILED(hr) ? hr : root->del_Child(ask<IPerson>(object_.Get()).Get());
}

HRESULT CPersonAddUnit::forward_Action() {
    com::ComPtr<IFamily> root;
    HRESULT hr = root_Family(*this, object_.Get(), root);
    if (FAILED(hr)) return hr;
    auto person = ask<IPerson>(object_.Get());
    hr = root->add_Child(person.Get());
    if (SUCCEEDED(hr)) core::restore_FamiliesOf(person.Get());
    return hr;
}
