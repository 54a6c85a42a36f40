// The parents page (kind 15, template 8874) of the person dialog: the person's father and mother, its
// siblings and the events of its parents' family, with the parent and sibling commands of the edit manager.
// The page is also that family (IFamily): its events are the ones its events pane shows, and new and
// removed children become new and removed siblings.
#pragma once

#include "TavDlgX/personpages/CPersonPageBase.h"
#include "TavDlgX/personpages/ParentLists.h"

inline constexpr UINT kParentPageTemplate = 8874;

class CPersonParentPage : public CPersonPageBase {
public:
    static constexpr int kParentsLabel = 8556, kParents = 8555, kSiblingsLabel = 8670, kSiblings = 8669,
                         kEventsLabel = 8553;
    static constexpr UINT kParentMenu = 9063, kSiblingMenu = 9084;
    static constexpr int kIcon = 8987;
    static constexpr UINT kParentInfo = 16418, kNewParent = 16424, kNewParents = 16425, kEditParent = 16411,
                          kReplaceParentNew = 16436, kFindParent = 16423, kReplaceParentFound = 16432,
                          kDeleteParents = 16406, kSiblingInfo = 16420, kNewBrother = 16430,
                          kNewSister = 16429, kNewSibling = 16428, kFindSibling = 16416, kEditSibling = 16414,
                          kReplaceSiblingNew = 16438, kReplaceSiblingFound = 16434, kDeleteSibling = 16409;

    explicit CPersonParentPage(IUnknown* context);
    ~CPersonParentPage() override;

    // ---- The page's operations.
    HRESULT get_ParentsEvents(IUnknown** out, IPerson* person);
    HRESULT get_FamilyEvents(IUnknown** out, IFamily* family);
    HRESULT clear_Page();
    HRESULT show_Person(IPerson* person) override;
    HRESULT show_Parents(IPersonManager* list) { return show_List(kFirst, list); }
    HRESULT load_Parents(IPerson* person);
    HRESULT reload_Parents() { return load_Parents(person()); }
    HRESULT show_Siblings(IPersonManager* list) { return show_List(kSecond, list); }
    HRESULT load_Siblings(IPerson* person);

    HRESULT replace_Sibling(IPerson* oldSibling, IPerson* newSibling);
    HRESULT replace_SelectedSibling(IPerson* sibling);
    HRESULT add_Sibling(IPerson* sibling);
    HRESULT create_Sibling(LONG sex, IPerson** out);
    HRESULT edit_Sibling(IPerson* sibling);
    HRESULT delete_Sibling(IPerson* sibling);
    HRESULT info_Person(IPerson* shown);
    HRESULT replace_Parent(IPerson* oldParent, IPerson* newParent);
    HRESULT replace_SelectedParent(IPerson* parent);
    HRESULT add_Parent(IPerson* parent);
    HRESULT create_Parent();
    HRESULT add_Parents(IPerson* father, IPerson* mother);
    HRESULT create_Parents();
    HRESULT edit_Parent(IPerson* parent);
    HRESULT delete_Parents();
    HRESULT get_SelectedSibling(IPerson** out) { return selected_In(kSecond, out); }
    HRESULT get_SelectedParent(IPerson** out) { return selected_In(kFirst, out); }
    HRESULT build_Parents(IPersonManager** out, IPerson* person);
    // E_FAIL and null unless both parents are known.
    HRESULT build_Siblings(IPersonManager** out, IPerson* person);
    HRESULT get_ParentsFamily(IFamily** out);
    HRESULT copy_Parent(IObjectSource* collector);
    HRESULT copy_Sibling(IObjectSource* collector);
    HRESULT paste_Person(IPerson* pasted) { return link_Person(active_List(), pasted); }
    // The sex of the person that replaces a parent: the sex of the parent's place (father 1, mother 2).
    LONG replacement_Sex(IPerson* parent);

    // The objects the two lists show (null when none).
    IPersonManager* parents_List() const { return parentsList_.Get(); }
    IPersonManager* siblings_List() const { return siblingsList_.Get(); }

protected:
    IUnknown* list_Object(List which) override;
    HRESULT link_Person(List which, IPerson* person) override;
    HRESULT unlink_Person(List which, IPerson* person) override;
    HRESULT copy_Selection(List which, IObjectSource* collector) override;
    UINT cut_Command(List which) override { return which == kSecond ? kDeleteSibling : 0; }
    HRESULT on_ChildrenChanged(IUnknown* person, IUnknown* family) override;
    HRESULT on_PartnerChanged(IUnknown* first, IUnknown* second) override;
    void* query_PageFace(REFIID iid) override;
    void add_PageCommands() override;
    ui::Pane page_Layout() override;

private:
    class CFaces;
    // The selected person and the parents' family into the collector.
    HRESULT copy_WithFamily(IPerson* selected, IObjectSource* collector);

    std::unique_ptr<CFaces> faces_;
    FamilyLink familyLink_;
    ComPtr<CParentsList> parentsList_;
    ComPtr<CSiblingsList> siblingsList_;
    ComPtr<IUnknown> parentsEvents_;
};
