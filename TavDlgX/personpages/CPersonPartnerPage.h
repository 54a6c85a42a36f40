// The partner page (kind 14, template 8875) of the person dialog: the person's partners, one row for each
// of its families, the children of the family of the selected partner, and that family's events. Its
// commands make, find, edit, show, replace and delete partners and children through the edit manager. It
// hands its host the person's families as family items seen from the host's person (IFamilyManager).
#pragma once

#include <map>

#include "TavDlgX/personpages/CPersonPageBase.h"
#include "TavDlgX/personpages/PartnerLists.h"

inline constexpr UINT kPartnerPageTemplate = 8875;

class CPersonPartnerPage : public CPersonPageBase {
public:
    static constexpr int kPartnerLabel = 8562, kPartners = 8559, kChildrenLabel = 8274, kChildren = 8273,
                         kEventsLabel = 8560;
    static constexpr UINT kPartnerMenu = 9065, kChildMenu = 9021;
    static constexpr int kIcon = 8988;
    // Commands of the two menus.
    static constexpr UINT kPartnerInfo = 16419, kNewPartner = 16426, kEditPartner = 16412,
                          kReplacePartnerNew = 16437, kFindPartner = 16415, kReplacePartnerFound = 16433,
                          kDeletePartner = 16407, kChildInfo = 16707, kNewSon = 16431, kNewDaughter = 16422,
                          kNewChild = 16421, kEditChild = 16410, kReplaceChildNew = 16439, kFindChild = 16417,
                          kReplaceChildFound = 16435, kDeleteChild = 16404;

    explicit CPersonPartnerPage(IUnknown* context);
    ~CPersonPartnerPage() override;

    // ---- The page's operations.
    HRESULT get_SelectedChild(IPerson** out);
    HRESULT get_SelectedFamily(IFamily** out);
    HRESULT get_SelectedPartner(IPerson** out);
    // The family of a partner row; E_INVALIDARG and null for a partner without one.
    HRESULT find_Family(IPerson* partner, IFamily** out);
    // Children and events of the family; null empties both.
    HRESULT show_Family(IFamily* family);
    HRESULT show_Person(IPerson* person) override;
    HRESULT clear_Events() { return show_Events(nullptr); }
    HRESULT clear_Children() { return show_Children(nullptr); }
    HRESULT show_Children(IPersonManager* list);
    HRESULT refresh_Children(IFamily* family);
    HRESULT show_Partners(IPersonManager* list);
    HRESULT on_ChildSelected(IPerson*) { return S_OK; }
    // The person's partner rows, sorted by birth, with a new partner map.
    HRESULT build_Partners(IPersonManager** out, IPerson* person);
    // The family's children, sorted by birth; the page's children list becomes that list.
    HRESULT build_Children(IPersonManager** out, IFamily* family);
    HRESULT get_FamilyEvents(IUnknown** out, IFamily* family);

    HRESULT replace_SelectedChild(IPerson* child);
    HRESULT replace_Child(IPerson* oldChild, IPerson* newChild);
    HRESULT add_Child(IPerson* person);
    HRESULT create_Child(LONG sex, IPerson** out);
    HRESULT edit_Child(IPerson* child);
    HRESULT delete_Child(IPerson* child);
    HRESULT info_Child(IPerson* child);
    HRESULT replace_SelectedPartner(IPerson* partner);
    HRESULT replace_Partner(IPerson* oldPartner, IPerson* newPartner);
    HRESULT add_Partner(IPerson* partner);
    HRESULT create_Partner(IPerson** out);
    HRESULT edit_Partner(IPerson* partner);
    HRESULT delete_Partner(IPerson* partner);
    HRESULT copy_Partner(IObjectSource* collector);
    HRESULT copy_Child(IObjectSource* collector);
    HRESULT paste_Person(IPerson* person) { return link_Person(active_List(), person); }

    // The family items of the person (IFamilyManager).
    HRESULT get_Families(IItemCollection** out);
    // IPerson: the selected child; IFamily: the selected family; IEventList: the family's events;
    // IPersonManager: the partner rows.
    HRESULT get_Selected(REFIID iid, void** out);

    // The objects the two lists show (null when none).
    IPersonManager* partner_List() const { return partners_.Get(); }
    IPersonManager* children_List() const { return children_.Get(); }

protected:
    IUnknown* list_Object(List which) override;
    HRESULT link_Person(List which, IPerson* person) override;
    HRESULT unlink_Person(List which, IPerson* person) override;
    HRESULT on_Selected(List which, IPerson* person) override;
    HRESULT copy_Selection(List which, IObjectSource* collector) override;
    UINT cut_Command(List which) override { return which == kSecond ? kDeleteChild : kDeletePartner; }
    HRESULT on_ChildrenChanged(IUnknown* person, IUnknown* family) override;
    HRESULT on_PartnerChanged(IUnknown* person, IUnknown* partner) override;
    void* query_PageFace(REFIID iid) override;
    void add_PageCommands() override;
    ui::Pane page_Layout() override;

private:
    class CFaces;

    std::unique_ptr<CFaces> faces_;
    ComPtr<CPartnerList> partners_;
    ComPtr<CChildrenList> children_;
    ComPtr<IUnknown> familyEvents_;
    // The family of each partner, by the partner's pointer.
    std::map<IPerson*, ComPtr<IFamily>> partnerMap_;
};
