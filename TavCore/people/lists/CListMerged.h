// The person list the user composes from other lists: the persons of the active included lists, optionally
// with their descendants and those descendants' partners, minus those of the active excluded lists. A merged
// list never holds itself, directly or through the lists it holds.
#pragma once

#include <map>
#include <set>

#include "TavCore/people/lists/PersonLists.h"
#include "TavCore/people/sets/PersonHashSet.h"
#include "model/IMergedList.h"

namespace core {

class CListMerged final : public com::ComExtension<CFamilyRoot, IMergedList> {
public:
    explicit CListMerged(CFamilyTree* tree);
    ~CListMerged() override;

    void recompute() override;
    bool get_PersonVector(CPtrVector<CPerson>& persons) override;
    const GUID* get_ClassId() override { return &kClsidListMerged; }
    // E_INVALIDARG for a null list and for a list that holds this one.
    virtual HRESULT add_Include(IPersonManager* list);
    virtual HRESULT add_Exclude(IPersonManager* list);

    bool load_Settings(IProperties* store) override;
    bool save_Settings(IProperties* store) override;
    bool Configure(HWND owner, IUnknown* object, LONG_PTR context) override;

    // IMergedList
    HRESULT get_List(LONG which, IPersonManagerList** out) override;
    HRESULT add_List(LONG which, IPersonManager* list) override;
    HRESULT remove_List(IPersonManager* list) override;
    HRESULT is_Active(IPersonManager* list) override;
    HRESULT set_Active(BOOL active, IPersonManager* list) override;
    HRESULT clear() override;
    HRESULT get_WithChildren(LONG which, BYTE* flag) override;
    HRESULT put_WithChildren(LONG which, BYTE flag) override;

protected:
    std::u16string class_Name() override;

private:
    using ListSet = std::map<IPersonManager*, ComPtr<IPersonManager>>;

    HRESULT add_To(ListSet& lists, IPersonManager* list);
    // True when the tree itself is the only active included list.
    bool includes_WholeTree() const;
    // True when the list is this one or holds it, at any depth.
    bool holds_This(IPersonManager* list);
    // The persons of the active lists of the set, extended with descendants and partners when asked.
    // Each stage goes to the debug log under its prefix.
    PersonFlatSet evaluate(const ListSet& lists, bool withChildren, const char* prefix,
                           const char* extendedPrefix);
    bool save_Lists(IProperties* store, const ListSet& lists, const char16_t* countKey,
                    const char16_t* entry);
    void load_Lists(IProperties* store, bool includes, const char16_t* countKey, const char16_t* entry);

    // Ordered by pointer value, one reference each.
    ListSet includes_;
    ListSet excludes_;
    std::set<IPersonManager*> active_;
    std::set<IPersonManager*> inactive_;
    BYTE includeChildren_ = 1;
    BYTE excludeChildren_ = 0;
};

// Kind 5 gives a new merged list (without a reference yet); any other kind null.
CFamilyRoot* create_MergedList(LONG kind, CFamilyTree* tree);
HRESULT create_MergedListObject(LONG kind, CFamilyTree* tree, REFIID iid, void** out);

}  // namespace core
