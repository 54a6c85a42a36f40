// A family of the tree: husband, wife and the children they have together, sorted by person id. Families
// belong to their tree and are not counted.
#pragma once

#include "TavCore/base/CPtrVector.h"
#include "TavCore/base/CTreeLock.h"
#include "TavCore/model/IFamily.h"
#include "streams/stringable.h"

namespace core {

class CFamilyTree;
class CPerson;

class CFamily : public IStringable, public IFamily {
public:
    CFamily(CFamilyTree* tree, CPerson* husband, CPerson* wife);
    // A copy for another tree: the same partners and children until the tree relinks them.
    CFamily(const CFamily& other);
    CFamily& operator=(const CFamily&) = delete;
    virtual ~CFamily();

    CPerson* husband() const { return husband_; }
    CPerson* wife() const { return wife_; }
    void set_Partners(CPerson* husband, CPerson* wife) {
        husband_ = husband;
        wife_ = wife;
    }
    CPtrVector<CPerson>& children() { return children_; }
    CFamilyTree* tree() const { return tree_; }
    void set_Tree(CFamilyTree* tree) { tree_ = tree; }
    // The other partner; null when the person is neither.
    CPerson* other_Partner(const CPerson* person) const;
    bool is_Partner(const CPerson* person) const { return person && (person == husband_ || person == wife_); }
    // Inserts the child at its place by id; the listed person when one with the id is there already.
    CPerson* insert_Child(CPerson* child);
    // Removes the child with the id; the removed person or null.
    CPerson* remove_Child(LONG id);
    // The consistency check of the family's links; reports its first fault to the message list.
    bool check_Consistency();

    HRESULT QueryInterface(REFIID iid, void** out) override;
    ULONG AddRef() override { return 2; }
    ULONG Release() override { return 1; }

    HRESULT get_String(const char16_t** text) override;

    HRESULT get_Parent(IUnknown** out) override;
    HRESULT get_Root(IFamilyTree** out) override;
    HRESULT get_Members(IUnknown** out) override {
        return get_Children(reinterpret_cast<IObjectCollection**>(out));
    }
    HRESULT has_Events() override { return S_FALSE; }
    HRESULT get_Partners(IPerson** husband, IPerson** wife) override;
    HRESULT get_Partner(IPerson* person, IPerson** out) override;
    HRESULT has_Children() override { return children_.empty() ? S_FALSE : S_OK; }
    HRESULT get_Children(IObjectCollection** out) override;
    HRESULT get_Events(IUnknown** out) override { return E_NOTIMPL; }
    HRESULT get_Event(const char16_t* tag, IUnknown** out) override { return E_NOTIMPL; }
    HRESULT new_Child(LONG sex, IPerson** out) override { return E_NOTIMPL; }
    HRESULT add_Child(IPerson* person) override { return E_NOTIMPL; }
    HRESULT del_Child(IPerson* person) override { return E_NOTIMPL; }
    HRESULT replace_Partner(IPerson* oldPartner, IPerson* newPartner) override { return E_NOTIMPL; }

private:
    CPerson* husband_;
    CPerson* wife_;
    CPtrVector<CPerson> children_{4, false};
    CFamilyTree* tree_;
    CTreeStamp stamp_;
    std::u16string text_;
};

inline IUnknown* family_Face(CFamily* family) {
    return family ? static_cast<IFamily*>(family) : nullptr;
}

}  // namespace core
