// The tear-offs the citations answer: configuration, class information, copying and the tree's class face.
// Included by the citation sources only.
#pragma once

#include "TavCore/foundation/tearoffs/TableTearOffs.h"
#include "TavCore/record/sources/CCitation.h"
#include "model/IClassInfo.h"
#include "model/IConfigurable.h"
#include "model/ICopyTo.h"
#include "model/ITreeClass.h"

namespace citations {

template <class Owner>
class CConfigFace final : public com::TearOff<Owner, IConfigurable> {
public:
    using com::TearOff<Owner, IConfigurable>::TearOff;
    // Nothing is stored.
    bool load_Settings(IProperties*) override { return true; }
    // True here means no more than that nothing failed, so a caller that goes through several
    // objects carries on.
    bool save_Settings(IProperties*) override { return true; }
    bool Configure(HWND parent, IUnknown* other, LONG_PTR context) override {
        // The base class depends on Owner, so owner() is found only when written with this->.
        return this->owner()->configure(parent, other, context);
    }
};

// Passes on the owner's pointers as they are. query_TearOff makes this face only for a citation
// whose class_Name is not null.
template <class Owner>
class CClassFace final : public com::TearOff<Owner, IClassInfo> {
public:
    using com::TearOff<Owner, IClassInfo>::TearOff;
    const char16_t* get_ClassName() override { return this->owner()->class_Name(); }
    const GUID* get_ClassId() override { return this->owner()->class_Id(); }
};

// Relays every operation to the tree found through the owner and its parents.
template <class Owner>
class CTreeLinkFace final : public com::TearOff<Owner, ITreeClass> {
public:
    using com::TearOff<Owner, ITreeClass>::TearOff;
    HRESULT get_Folder(const char16_t** folder) override { return relay(&ITreeClass::get_Folder, folder); }
    HRESULT get_PersonCollection(IPersonLinkCollection** out) override {
        return relay(&ITreeClass::get_PersonCollection, out);
    }
    HRESULT Export(const char16_t* path, IPersonManager* persons, LONG_PTR option, HWND owner) override {
        return relay(&ITreeClass::Export, path, persons, option, owner);
    }
    HRESULT reserved(LONG_PTR first, LONG_PTR second, LONG_PTR third) override {
        return relay(&ITreeClass::reserved, first, second, third);
    }
    HRESULT create_Exporter(const char16_t* path, IUnknown** out) override {
        return relay(&ITreeClass::create_Exporter, path, out);
    }
    HRESULT notify_PersonSet() override { return relay(&ITreeClass::notify_PersonSet); }
    HRESULT create_GraphTree(IUnknown** out) override { return relay(&ITreeClass::create_GraphTree, out); }

private:
    // Params comes from the signature of the operation and Args from the call, so the two are
    // deduced apart and an argument may convert to the parameter type.
    template <class... Params, class... Args>
    HRESULT relay(HRESULT (ITreeClass::*operation)(Params...), Args... args) {
        // The tree is looked up anew at each call and released at its end, so the face keeps no
        // tree alive and follows a citation that has moved to another parent.
        com::ComPtr<ITreeClass> tree;
        const HRESULT hr = this->owner()->get_TreeClass(&tree);
        // When no tree is found the operation is not called and the out arguments stay untouched;
        // the caller must check the result before reading them.
        return FAILED(hr) ? hr : (tree.Get()->*operation)(args...);
    }
};

}  // namespace citations

template <class... Faces>
HRESULT CCitation<Faces...>::query_TearOff(REFIID iid, void** out) {
    using namespace citations;
    // Both tests must come before tear_Off, whose list names the class and copy faces for each
    // citation type and would hand them out regardless.
    if (iid == IID_IClassInfo && !class_Name()) return E_NOINTERFACE;
    if (iid == IID_ICopyTo && !can_Copy()) return E_NOINTERFACE;
    // Inside the template CCitation means this very instantiation, so each face calls the owner
    // with its full set of Faces.
    return com::tear_Off<CInfoTearOff<CCitation>, CIconTearOff<CCitation>, CConfigFace<CCitation>,
                         CTreeLinkFace<CCitation>, CClassFace<CCitation>, CCopyTearOff<CCitation>>(this, iid,
                                                                                                   out);
}
