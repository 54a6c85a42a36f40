/*
 * Shows the partners of one person in a first list, the children of the family shared with the
 * selected partner in a second, and that family's events below. Data runs from show_Person through
 * build_Partners, which fills both the partner list and partnerMap_, to get_SelectedFamily, which
 * turns the selected partner into a family, and on to show_Family, which builds the rest. A change
 * of the selected partner enters the same path at on_Selected. Commands do not touch the lists:
 * they pass through the edit operations, and on_PartnerChanged and on_ChildrenChanged rebuild what
 * is shown. Because families are found only through partnerMap_, build_Partners has to run before
 * any operation that needs a family.
 */
#include "TavDlgX/personpages/CPersonPartnerPage.h"

#include "TavDlgX/personpages/BirthOrder.h"
#include "model/IEditDialog.h"
#include "model/IEventList.h"
#include "model/IFamilyManager.h"
#include "model/IItemCollection.h"
#include "model/IObjectCollection.h"
#include "model/IPluginManager.h"
#include "model/ISelectionTarget.h"
#include "platform/com/EnumCursor.h"

namespace {

// Each pair names the partner list's entry before the child list's, matching kFirst for partners
// and kSecond for children throughout the page. Swapping one pair would tie a label, menu or info
// command to the wrong list.
constexpr CPersonPageBase::PageSpec kPartnerSpec{
    kPartnerPageTemplate,
    CPersonPartnerPage::kIcon,
    u"PersonPartnerPage",
    {CPersonPartnerPage::kPartners, CPersonPartnerPage::kChildren},
    {CPersonPartnerPage::kPartnerLabel, CPersonPartnerPage::kChildrenLabel, CPersonPartnerPage::kEventsLabel},
    {CPersonPartnerPage::kPartnerMenu, CPersonPartnerPage::kChildMenu},
    {CPersonPartnerPage::kPartnerInfo, CPersonPartnerPage::kChildInfo},
};

}  // namespace

// The faces the page answers after those of the base: the family items and its selection.
class CPersonPartnerPage::CFaces {
public:
    // Both faces keep a plain pointer to the page, which is valid because the page owns this
    // object through faces_.
    explicit CFaces(CPersonPartnerPage* page) : items(page), selection(page) {}

    class Items final : public com::MemberFace<IFamilyManager> {
    public:
        explicit Items(CPersonPartnerPage* page) : MemberFace(page->self()), page_(page) {}
        HRESULT get_Families(IItemCollection** out) override { return page_->get_Families(out); }

    private:
        CPersonPartnerPage* page_;
    } items;

    // Answers the page's selection by interface id, so a caller can ask for a person, a family,
    // events or the partner list without knowing the page class.
    class Selection final : public com::MemberFace<ISelection> {
    public:
        explicit Selection(CPersonPartnerPage* page) : MemberFace(page->self()), page_(page) {}
        HRESULT get_Selected(REFIID iid, void** out) override { return page_->get_Selected(iid, out); }

    private:
        CPersonPartnerPage* page_;
    } selection;
};

// The base is constructed before faces_, so page->self() can already be called when the faces are
// built.
CPersonPartnerPage::CPersonPartnerPage(IUnknown* context)
    : CPersonPageBase(kPartnerSpec, context), faces_(std::make_unique<CFaces>(this)) {}

// Defaulted here rather than in the class because destroying faces_ needs the complete CFaces,
// which is defined above.
CPersonPartnerPage::~CPersonPartnerPage() = default;

// Each face is cast to its interface before it becomes a void pointer, so the address is that of
// the interface and not of the enclosing face object. No reference is added here.
void* CPersonPartnerPage::query_PageFace(REFIID iid) {
    if (iid == com::iid_of<IFamilyManager>) return static_cast<IFamilyManager*>(&faces_->items);
    if (iid == com::iid_of<ISelection>) return static_cast<ISelection*>(&faces_->selection);
    return nullptr;
}

IUnknown* CPersonPartnerPage::list_Object(List which) {
    // The cast fixes the base through which the list is seen as IUnknown. Before the first
    // build_Partners there is no list and the answer is null.
    if (which == kFirst) return partners_ ? static_cast<IPersonManager*>(partners_.Get()) : nullptr;
    if (which == kSecond) return children_ ? static_cast<IPersonManager*>(children_.Get()) : nullptr;
    return nullptr;
}

// The upper row holds the partner column, the child column and the hint; the events label and the
// events pane lie below it across the whole page.
ui::Pane CPersonPartnerPage::page_Layout() {
    return ui::vpane(4) << (ui::hpane(4)
                            << (ui::vpane(2) << ui::item(kPartnerLabel) << ui::item(kPartners, ui::grow))
                            << (ui::vpane(2) << ui::item(kChildrenLabel) << ui::item(kChildren, ui::grow))
                            << ui::item(kHint, ui::top))
                        << ui::item(kEventsLabel, ui::grow_h) << ui::item(kEvents, ui::grow);
}

// ---- selection

HRESULT CPersonPartnerPage::get_SelectedChild(IPerson** out) {
    return selected_In(kSecond, out);
}

HRESULT CPersonPartnerPage::get_SelectedPartner(IPerson** out) {
    return selected_In(kFirst, out);
}

// Fails with E_INVALIDARG when the selection answers success but no partner, since build_Partners
// never enters a null key in the map.
HRESULT CPersonPartnerPage::get_SelectedFamily(IFamily** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    ComPtr<IPerson> partner;
    const HRESULT hr = get_SelectedPartner(&partner);
    if (FAILED(hr)) return hr;
    return find_Family(partner.Get(), out);
}

// Looks the partner up by its interface pointer in the map that build_Partners filled last. A
// person who is not a partner in that map gives E_INVALIDARG and a null family.
HRESULT CPersonPartnerPage::find_Family(IPerson* partner, IFamily** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    auto found = partnerMap_.find(partner);
    // The temporary ComPtr takes its own reference and Detach hands it to the caller, so the map
    // keeps its reference and the caller must release the one received.
    if (found == partnerMap_.end() || !found->second) return E_INVALIDARG;
    *out = ComPtr<IFamily>(found->second).Detach();
    return S_OK;
}

HRESULT CPersonPartnerPage::get_Selected(REFIID iid, void** out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    // A request for a person means the selected child, not the partner. The casts are valid
    // because the id compared just before fixes the type behind out.
    if (iid == com::iid_of<IPerson>) return get_SelectedChild(reinterpret_cast<IPerson**>(out));
    if (iid == com::iid_of<IFamily>) return get_SelectedFamily(reinterpret_cast<IFamily**>(out));
    if (iid == com::iid_of<IEventList>)
        return familyEvents_ ? familyEvents_->QueryInterface(iid, out) : E_FAIL;
    // The list answered here is the partner list; the children list is not reachable through this
    // method.
    if (iid == com::iid_of<IPersonManager>) return partners_ ? partners_->QueryInterface(iid, out) : E_FAIL;
    return E_NOINTERFACE;
}

HRESULT CPersonPartnerPage::get_Families(IItemCollection** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    // The host's person: the person as the host edits it, when the host's edit manager answers one.
    ComPtr<IPerson> hostPerson;
    // The result is ignored on purpose: when the query fails, hostPerson stays null and is passed
    // on as such.
    edit_Manager()->QueryInterface(IID_PPV_ARGS(&hostPerson));
    return make_FamilyItems(person(), hostPerson.Get(), out);
}

// ---- showing

HRESULT CPersonPartnerPage::show_Person(IPerson* shown) {
    ComPtr<IPersonManager> list;
    const HRESULT hr = build_Partners(&list, shown);
    if (FAILED(hr)) return hr;
    return show_Partners(list.Get());
}

// Shows the list, then derives the family from its selection and shows that too. A null or failing
// list also empties the children and events, since they would otherwise belong to a partner no
// longer listed.
HRESULT CPersonPartnerPage::show_Partners(IPersonManager* list) {
    HRESULT hr = show_List(kFirst, list);
    // The list is emptied after a failure, but hr keeps the first error, which is what the caller
    // receives.
    if (list && FAILED(hr)) show_List(kFirst, nullptr);
    if (!list || FAILED(hr)) {
        clear_Children();
        clear_Events();
        return hr;
    }
    ComPtr<ISelectionTarget> select;
    // The family shown follows whatever row the list keeps selected.
    if (SUCCEEDED(query_Pane(kPartners, com::iid_of<ISelectionTarget>, com::void_pp(&select))) && select)
        (void)select->set_SelectedId(0);
    // The selection has to be set before this point, because the family is read from it. If no
    // family is found the pointer stays null, and show_Family then clears the panes.
    ComPtr<IFamily> family;
    get_SelectedFamily(&family);
    show_Family(family.Get());
    return hr;
}

// The null case returns right after show_List has emptied the list, as there is no row to select
// and no child to report.
HRESULT CPersonPartnerPage::show_Children(IPersonManager* list) {
    HRESULT hr = show_List(kSecond, list);
    if (!list) return hr;
    if (FAILED(hr)) {
        show_List(kSecond, nullptr);
        return hr;
    }
    ComPtr<ISelectionTarget> select;
    // The child shown follows whatever row the list keeps selected.
    if (SUCCEEDED(query_Pane(kChildren, com::iid_of<ISelectionTarget>, com::void_pp(&select))) && select)
        (void)select->set_SelectedId(0);
    ComPtr<IPerson> child;
    if (SUCCEEDED(get_SelectedChild(&child))) on_ChildSelected(child.Get());
    return hr;
}

// Replaces children and events together. Only the result of showing the children is returned; a
// failure to fetch the events just leaves the events pane without any.
HRESULT CPersonPartnerPage::show_Family(IFamily* family) {
    if (!family) {
        clear_Events();
        clear_Children();
    }
    // Both members are dropped before building, so if build_Children fails they stay null and
    // nothing of the previous family is shown.
    children_ = nullptr;
    familyEvents_ = nullptr;
    if (family) {
        ComPtr<IPersonManager> children;
        // build_Children stores its list in children_ as well; the local pointer merely receives
        // the extra reference and releases it at the end of the block.
        if (SUCCEEDED(build_Children(&children, family))) get_FamilyEvents(&familyEvents_, family);
    }
    show_Events(familyEvents_.Get());
    return show_Children(children_.Get());
}

// Rebuilds the children alone and leaves familyEvents_ and its pane untouched, which is enough
// when only the set of children changed.
HRESULT CPersonPartnerPage::refresh_Children(IFamily* family) {
    if (!family) {
        clear_Children();
        children_ = nullptr;
    } else {
        ComPtr<IPersonManager> children;
        build_Children(&children, family);
    }
    return show_Children(children_.Get());
}

// Walks the person's families and makes one pair of partner and family for each that has a
// partner, while filling partnerMap_ for find_Family. The new list is kept in partners_ and also
// returned with a reference of its own.
HRESULT CPersonPartnerPage::build_Partners(IPersonManager** out, IPerson* shown) {
    if (!out || !shown) return E_INVALIDARG;
    *out = nullptr;
    // Emptied first so that families of the previously shown person cannot be found any more.
    partnerMap_.clear();
    ComPtr<IFamilyManager> own;
    ComPtr<IItemCollection> families;
    HRESULT hr = shown->get_FamilySource(&own);
    // A call that succeeds but gives no object is turned into E_FAIL, so the code below can rely
    // on a non-null pointer.
    if (FAILED(hr) || !own) return FAILED(hr) ? hr : E_FAIL;
    if (FAILED(hr = own->get_Families(&families)) || !families) return FAILED(hr) ? hr : E_FAIL;
    std::vector<CPartnerList::Pair> pairs;
    for (com::CEnumCursor<IEnumItems> cursor(families.Get()); !cursor.at_End(); cursor.advance()) {
        ComPtr<IFamily> family;
        ComPtr<IPerson> partner;
        IUnknown* item = cursor.get();
        if (!item || FAILED(item->QueryInterface(IID_PPV_ARGS(&family)))) continue;
        // A family without a second partner has no row: a row is a partner.
        if (FAILED(family->get_Partner(shown, &partner)) || !partner) continue;
        // The later family of the same partner wins.
        partnerMap_[partner.Get()] = family;
        pairs.emplace_back(partner, family);
    }
    // Plain pointers suffice for sorting because pairs holds the references until the function
    // ends. The two vectors must keep the same order, since the indexes from birth_Order are
    // applied to pairs.
    std::vector<IPerson*> partners;
    for (const CPartnerList::Pair& pair : pairs)
        partners.push_back(pair.first.Get());
    std::vector<CPartnerList::Pair> sorted;
    // With three pairs and the order 2, 0, 1, sorted receives pairs[2], pairs[0] and pairs[1], so
    // each partner moves together with its family.
    for (std::size_t index : birth_Order(partners))
        sorted.push_back(pairs[index]);
    partners_ = com::make_object<CPartnerList>(std::move(sorted));
    *out = ComPtr<IPersonManager>(partners_.Get()).Detach();
    return S_OK;
}

// Works like build_Partners: collect, order by index, store in children_ and return a second
// reference. On failure children_ is left as it was, which is why show_Family resets it
// beforehand.
HRESULT CPersonPartnerPage::build_Children(IPersonManager** out, IFamily* family) {
    if (!out || !family) return E_INVALIDARG;
    *out = nullptr;
    ComPtr<IObjectCollection> collection;
    const HRESULT hr = family->get_Children(&collection);
    if (FAILED(hr) || !collection) return FAILED(hr) ? hr : E_FAIL;
    std::vector<ComPtr<IPerson>> children;
    for (com::CEnumCursor<IEnumObjects> cursor(collection.Get()); !cursor.at_End(); cursor.advance()) {
        ComPtr<IPerson> child;
        // Null items and objects that are not persons are skipped, so a mixed collection still
        // gives a list.
        if (IUnknown* item = cursor.get(); item && SUCCEEDED(item->QueryInterface(IID_PPV_ARGS(&child))))
            children.push_back(child);
    }
    std::vector<IPerson*> persons;
    for (const ComPtr<IPerson>& child : children)
        persons.push_back(child.Get());
    std::vector<ComPtr<IPerson>> sorted;
    for (std::size_t index : birth_Order(persons))
        sorted.push_back(children[index]);
    // The list is given the family as well as the children, so it is tied to the family it was
    // built from.
    children_ = com::make_object<CChildrenList>(std::move(sorted), family);
    *out = ComPtr<IPersonManager>(children_.Get()).Detach();
    return S_OK;
}

HRESULT CPersonPartnerPage::get_FamilyEvents(IUnknown** out, IFamily* family) {
    if (!out || !family) return E_INVALIDARG;
    return family->get_Events(out);
}

// ---- children

HRESULT CPersonPartnerPage::replace_SelectedChild(IPerson* child) {
    if (!child) return E_INVALIDARG;
    ComPtr<IPerson> old;
    const HRESULT hr = get_SelectedChild(&old);
    if (FAILED(hr)) return hr;
    return replace_Child(old.Get(), child);
}

HRESULT CPersonPartnerPage::replace_Child(IPerson* oldChild, IPerson* newChild) {
    if (!oldChild || !newChild) return E_INVALIDARG;
    ComPtr<IFamily> family;
    const HRESULT hr = get_SelectedFamily(&family);
    if (FAILED(hr)) return hr;
    // The page's own edit manager; exchanging children is not possible there (E_NOTIMPL).
    return mark_Changed(CEditImpl::xch_Child(family.Get(), oldChild, newChild, self()));
}

// The child joins the family of the selected partner; without such a family nothing is passed to
// the edit manager.
HRESULT CPersonPartnerPage::add_Child(IPerson* child) {
    ComPtr<IFamily> family;
    const HRESULT hr = get_SelectedFamily(&family);
    if (FAILED(hr)) return hr;
    return edit_Manager()->new_Child(family.Get(), child);
}

// A sex of 1 makes a son, 2 a daughter and 0 leaves it open, as the three commands in
// add_PageCommands pass it.
HRESULT CPersonPartnerPage::create_Child(LONG sex, IPerson** out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    ComPtr<IFamily> family;
    const HRESULT hr = get_SelectedFamily(&family);
    if (FAILED(hr)) return hr;
    return edit_Manager()->new_Child(family.Get(), sex, out);
}

HRESULT CPersonPartnerPage::edit_Child(IPerson* child) {
    return edit_Manager()->edit_Person(child);
}

HRESULT CPersonPartnerPage::delete_Child(IPerson* child) {
    ComPtr<IFamily> family;
    const HRESULT hr = get_SelectedFamily(&family);
    if (FAILED(hr)) return hr;
    return edit_Manager()->del_Child(family.Get(), child);
}

HRESULT CPersonPartnerPage::info_Child(IPerson* child) {
    return edit_Manager()->configure_Object(child);
}

// ---- partners

HRESULT CPersonPartnerPage::replace_SelectedPartner(IPerson* partner) {
    if (!partner) return E_INVALIDARG;
    ComPtr<IPerson> old;
    const HRESULT hr = get_SelectedPartner(&old);
    if (FAILED(hr)) return hr;
    return replace_Partner(old.Get(), partner);
}

HRESULT CPersonPartnerPage::replace_Partner(IPerson* oldPartner, IPerson* newPartner) {
    if (!oldPartner || !newPartner) return E_INVALIDARG;
    ComPtr<IFamily> family;
    return mark_Changed(CEditImpl::xch_Partner(person(), oldPartner, newPartner, &family));
}

HRESULT CPersonPartnerPage::add_Partner(IPerson* partner) {
    ComPtr<IFamily> family;
    return edit_Manager()->new_Partner(person(), partner, &family);
}

// The edit manager answers the new family, not the new person, so the partner is read back as the
// one in that family who stands beside the page's person.
HRESULT CPersonPartnerPage::create_Partner(IPerson** out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    ComPtr<IFamily> family;
    HRESULT hr = edit_Manager()->new_Partner(person(), &family);
    if (FAILED(hr)) return hr;
    if (!family) return E_FAIL;
    return family->get_Partner(person(), out);
}

HRESULT CPersonPartnerPage::edit_Partner(IPerson* partner) {
    return edit_Manager()->edit_Person(partner);
}

HRESULT CPersonPartnerPage::delete_Partner(IPerson* partner) {
    return edit_Manager()->del_Partner(person(), partner);
}

// ---- clipboard and list events

HRESULT CPersonPartnerPage::copy_Partner(IObjectSource* collector) {
    ComPtr<IPerson> partner;
    ComPtr<IFamily> family;
    HRESULT hr = get_SelectedPartner(&partner);
    if (FAILED(hr) || FAILED(hr = get_SelectedFamily(&family))) return hr;
    if (FAILED(hr = collector->put(com::iid_of<IPerson>, partner.Get()))) return hr;
    return collector->put(com::iid_of<IFamily>, family.Get());
}

HRESULT CPersonPartnerPage::copy_Child(IObjectSource* collector) {
    ComPtr<IPerson> child;
    ComPtr<IFamily> family;
    HRESULT hr = get_SelectedChild(&child);
    if (FAILED(hr) || FAILED(hr = get_SelectedFamily(&family))) return hr;
    if (FAILED(hr = collector->put(com::iid_of<IPerson>, child.Get()))) return hr;
    return collector->put(com::iid_of<IFamily>, family.Get());
}

// Any list other than kSecond is treated as the partner list here and in unlink_Person, whereas
// link_Person refuses an unknown list with E_FAIL.
HRESULT CPersonPartnerPage::copy_Selection(List which, IObjectSource* collector) {
    if (!collector) return E_INVALIDARG;
    return which == kSecond ? copy_Child(collector) : copy_Partner(collector);
}

HRESULT CPersonPartnerPage::link_Person(List which, IPerson* linked) {
    if (which == kFirst) return add_Partner(linked);
    if (which == kSecond) return add_Child(linked);
    return E_FAIL;
}

HRESULT CPersonPartnerPage::unlink_Person(List which, IPerson* linked) {
    return which == kSecond ? delete_Child(linked) : delete_Partner(linked);
}

// Only a partner row decides which family is shown, so selecting a child changes nothing. A null
// or unmapped partner leads to show_Family with null, which empties children and events.
HRESULT CPersonPartnerPage::on_Selected(List which, IPerson* partner) {
    if (which != kFirst) return S_OK;
    ComPtr<IFamily> family;
    if (partner) find_Family(partner, &family);
    return show_Family(family.Get());
}

// ---- the tree's changes

HRESULT CPersonPartnerPage::on_ChildrenChanged(IUnknown*, IUnknown* family) {
    ComPtr<IFamily> selected;
    // A change in another family of the same person is ignored, because its children are not on
    // display; they are built anew when that partner is selected.
    if (FAILED(get_SelectedFamily(&selected)) || !com::is_SameObject(selected.Get(), family)) return S_OK;
    return refresh_Children(selected.Get());
}

HRESULT CPersonPartnerPage::on_PartnerChanged(IUnknown* changed, IUnknown* partner) {
    if (!person() || !com::is_SameObject(changed, person())) return S_OK;
    // Holds a reference of its own so the person stays alive while the page is rebuilt around it.
    ComPtr<IPerson> shown(person());
    show_Person(shown.Get());
    ComPtr<ISelectionTarget> select;
    ComPtr<IPerson> related;
    // show_Person has just set the selection anew, so the partner concerned is selected
    // afterwards; doing it earlier would be undone by the rebuild.
    if (partner) partner->QueryInterface(IID_PPV_ARGS(&related));
    if (SUCCEEDED(query_Pane(kPartners, com::iid_of<ISelectionTarget>, com::void_pp(&select))) && select)
        (void)select->set_Selected(related.Get());  // a partner it cannot find leaves the selection as it was
    return S_OK;
}

// ---- commands

void CPersonPartnerPage::add_PageCommands() {
    ui::CommandMap& map = commands();
    // Wraps a plain condition as an update handler; the condition is moved into it because the
    // handler outlives this call.
    const auto when = [](std::function<bool()> condition) {
        return [condition = std::move(condition)](ui::CmdUI& state) { state.Enable(condition()); };
    };
    const auto partner_Selected = [this] {
        ComPtr<IPerson> partner;
        return SUCCEEDED(get_SelectedPartner(&partner)) && partner;
    };
    const auto child_Selected = [this] {
        ComPtr<IPerson> child;
        return SUCCEEDED(get_SelectedChild(&child)) && child;
    };
    const auto family_Selected = [this] {
        ComPtr<IFamily> family;
        return SUCCEEDED(get_SelectedFamily(&family)) && family;
    };
    // True even for a person without partners, as build_Partners creates a list from zero pairs
    // too. This lets the first partner be added.
    const auto has_Partners = [this] { return partners_ != nullptr; };
    // A command on the selected partner or child.
    const auto on_Partner = [this](auto action) {
        // The action is captured by value, since the handler runs long after the lambda passed in
        // has gone.
        return [this, action] {
            ComPtr<IPerson> partner;
            if (SUCCEEDED(get_SelectedPartner(&partner))) action(partner.Get());
        };
    };
    const auto on_Child = [this](auto action) {
        return [this, action] {
            ComPtr<IPerson> child;
            if (SUCCEEDED(get_SelectedChild(&child))) action(child.Get());
        };
    };

    // The person's own dialog is the answer; it fails only for no person, which on_Partner never passes.
    map.on(kPartnerInfo, on_Partner([this](IPerson* p) { (void)edit_Manager()->configure_Object(p); }));
    map.on(kNewPartner, [this] {
        ComPtr<IPerson> made;
        create_Partner(&made);
    });
    map.on(kEditPartner, on_Partner([this](IPerson* p) { edit_Partner(p); }));
    map.on(kReplacePartnerNew, [this] {
        if (!person()) return;
        // Starts at 0, so if the sex cannot be read the value is still defined. A person of sex 1
        // gets a new partner of sex 2; 2 and 0 both give 1.
        LONG sex = 0;
        person()->get_Sex(&sex);
        ComPtr<IPerson> made;
        if (SUCCEEDED(edit_Manager()->new_Person(sex == 1 ? 2 : 1, &made)))
            replace_SelectedPartner(made.Get());
    });
    map.on(kFindPartner, [this] {
        ComPtr<IPerson> found;
        if (SUCCEEDED(edit_Manager()->find_Person(&found))) add_Partner(found.Get());
    });
    // The found person takes the place of the selected partner, whereas kFindPartner adds one; a
    // failing search changes nothing in either case.
    map.on(kReplacePartnerFound, [this] {
        ComPtr<IPerson> found;
        if (SUCCEEDED(edit_Manager()->find_Person(&found))) replace_SelectedPartner(found.Get());
    });
    map.on(kDeletePartner, on_Partner([this](IPerson* p) { delete_Partner(p); }));
    for (UINT id : {kPartnerInfo, kEditPartner, kReplacePartnerNew, kReplacePartnerFound, kDeletePartner})
        map.on_update(id, id, when(partner_Selected));
    for (UINT id : {kNewPartner, kFindPartner})
        map.on_update(id, id, when(has_Partners));

    map.on(kChildInfo, on_Child([this](IPerson* c) { info_Child(c); }));
    for (const auto& [id, sex] :
         {std::pair{kNewSon, 1L}, std::pair{kNewDaughter, 2L}, std::pair{kNewChild, 0L}})
        map.on(id, [this, sex = sex] {
            ComPtr<IPerson> made;
            create_Child(sex, &made);
        });
    map.on(kEditChild, on_Child([this](IPerson* c) { edit_Child(c); }));
    map.on(kReplaceChildNew, [this] {
        ComPtr<IPerson> made;
        if (SUCCEEDED(edit_Manager()->new_PersonDefault(&made))) replace_SelectedChild(made.Get());
    });
    map.on(kFindChild, [this] {
        ComPtr<IPerson> found;
        if (SUCCEEDED(edit_Manager()->find_Person(&found))) add_Child(found.Get());
    });
    map.on(kReplaceChildFound, [this] {
        ComPtr<IPerson> found;
        if (SUCCEEDED(edit_Manager()->find_Person(&found))) replace_SelectedChild(found.Get());
    });
    map.on(kDeleteChild, on_Child([this](IPerson* c) { delete_Child(c); }));
    for (UINT id : {kChildInfo, kEditChild, kReplaceChildNew, kReplaceChildFound, kDeleteChild})
        map.on_update(id, id, when(child_Selected));
    // These commands add to a family, so they need a selected partner with a family but no
    // selected child, unlike the group above.
    for (UINT id : {kNewSon, kNewDaughter, kNewChild, kFindChild})
        map.on_update(id, id, when(family_Selected));
}
