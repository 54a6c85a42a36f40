// The edit command kinds by class IID, in the order the factory compares them.
#include <array>

#include "TavCore/editing/CEditCommandKind.h"
#include "TavCore/editing/ChildOperations.h"
#include "TavCore/editing/LinkOperations.h"
#include "TavCore/editing/PartnerOperations.h"
#include "TavCore/editing/PersonOperations.h"

namespace {

using Creator = HRESULT (*)(ComPtr<IEditCommandImpl>& out);

// Gives every kind a creator of one signature, so that the table can hold them as plain function
// pointers. The command is made as its concrete class and passed on as IEditCommandImpl, still
// without a tree.
template <class Kind>
HRESULT create(ComPtr<IEditCommandImpl>& out) {
    ComPtr<Kind> made;
    HRESULT hr = new_EditCommand(made);
    if (SUCCEEDED(hr)) out = made.Get();
    return hr;
}

struct KindEntry {
    const IID& clsid;
    Creator create;
};

// Each row's class IID must be a face its kind answers, because create_EditCommand asks the new
// command for that same IID. The array size has to grow with each added row.
const std::array<KindEntry, 13> kKinds = {{
    {IID_IObjectPairCommand, &create<edit::CChildKind>},
    {IID_IObjectLinkCommand, &create<edit::CChildRemovalKind>},
    {IID_IPersonOfCommand, &create<edit::CNewPersonKind>},
    {IID_INullCommand, &create<edit::CUnbuiltKind>},
    {IID_IExchangeSexCommand, &create<edit::CExchangeSexKind>},
    {IID_IObjectEditCommand, &create<edit::CPartnerFamilyKind>},
    {IID_IEditCommand7, &create<edit::CDissolvePartnersKind>},
    {IID_IEditCommand8, &create<edit::CReplacePartnerKind>},
    {IID_IDelegatingCommand, &create<edit::CDelegatingChildKind>},
    {IID_IEditCommand10, &create<edit::CCheckedChildRemovalKind>},
    {IID_IEditCommand11, &create<edit::CTripleChildRemovalKind>},
    {IID_ITextObjectCommand, &create<edit::CSetFileLinkKind>},
    {IID_ITextObjectPairCommand, &create<edit::CAddImageKind>},
}};

}  // namespace

// Walks the table to the first matching row; IID_IEditCommand8, for example, passes seven rows and
// makes a CReplacePartnerKind. A null tree fails in set_Tree, and the command just made is
// released with the local pointer.
HRESULT create_EditCommand(REFIID clsid, void** out, IUnknown* tree) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    for (const KindEntry& kind : kKinds) {
        if (kind.clsid != clsid) continue;
        ComPtr<IEditCommandImpl> command;
        HRESULT hr = kind.create(command);
        if (SUCCEEDED(hr)) hr = command->set_Tree(tree);
        if (FAILED(hr)) return hr;
        return command->QueryInterface(clsid, out);
    }
    return E_FAIL;
}
