// The person list the user composes from other lists: the persons of the active included lists, optionally
// with their descendants and those descendants' partners, minus those of the active excluded lists.
#pragma once

#include <map>
#include <set>

#include "TavCore/lists/CFamilyRoot.h"
#include "TavCore/model/IMergedList.h"

class CListMerged final : public CFamilyRoot, public IMergedList {
public:
    explicit CListMerged(CFamilyTree* tree);
    ~CListMerged() override;

    void recompute() override;
    bool get_PersonVector(CPtrVector& persons) override;
    virtual HRESULT add_Include(IPersonManager* list);
    virtual HRESULT add_Exclude(IPersonManager* list);

    // IMergedList
    HRESULT get_List(LONG which, IPersonManagerList** out) override;
    HRESULT add_List(LONG which, IPersonManager* list) override;
    HRESULT remove_List(IPersonManager* list) override;
    HRESULT is_Active(IPersonManager* list) override;
    HRESULT set_Active(BOOL active, IPersonManager* list) override;
    HRESULT clear() override;
    HRESULT get_WithChildren(LONG which, BYTE* flag) override;
    HRESULT put_WithChildren(LONG which, BYTE flag) override;

private:
    // Ordered by pointer value, one reference each.
    std::map<IPersonManager*, com::ComPtr<IPersonManager>> includes_;
    std::map<IPersonManager*, com::ComPtr<IPersonManager>> excludes_;
    std::set<IPersonManager*> active_;
    std::set<IPersonManager*> inactive_;
    BYTE includeChildren_;
    BYTE excludeChildren_;
};

// Kind 5 gives a new merged list; any other kind null.
CFamilyRoot* create_MergedList(LONG kind, CFamilyTree* tree);
HRESULT create_MergedListObject(LONG kind, CFamilyTree* tree, REFIID iid, void** out);
