// One kind of edit command over one of the edit-command bases. The base holds the command's arguments and
// does the edit; its table is the implementation face (IEditCommandImpl). The kind adds the command face that
// answers its class IID, the reference count and creation. Slots 3 to 5 of both faces are one operation each.
#pragma once

#include "TavCore/model/IEditCommandImpl.h"

template <class Base, class Face>
class CEditCommandKind : public Base, public Face {
public:
    CEditCommandKind();
    ~CEditCommandKind() override;

    // IUnknown and the class IID answer the command face, IEditCommandImpl the implementation face.
    HRESULT QueryInterface(REFIID iid, void** out) override;
    ULONG AddRef() override;
    ULONG Release() override;

private:
    ULONG refs_;
};

// Makes the command kind of the class IID, binds it to the tree (set_Tree) and hands out its command face;
// a class IID of no kind makes nothing.
HRESULT create_EditCommand(REFIID clsid, void** out, IUnknown* tree);
