/*
 * Shows a person's parents, the siblings and the events of the parents' family, and carries out
 * changes to these relations. Showing runs from show_Person through load_Parents to load_Siblings,
 * each building a list object and handing it to its pane. Changes fetch the parents' family where
 * the edit needs one and go to an edit manager; the display follows when the tree reports the
 * change to on_ChildrenChanged or on_PartnerChanged. To others the page also answers as a family
 * and as a person manager, through two nested objects that share its identity.
 */
#include "TavDlgX/personpages/CPersonParentPage.h"

#include "model/IEvent.h"
#include "model/IEventList.h"
#include "model/IFamilyTree.h"
#include "model/IObjectCollection.h"
#include "model/IPluginManager.h"
#include "platform/com/MemberFace.h"
#include "platform/invariant.h"

namespace {

// The pairs are indexed by List, so the parents must stay first and the siblings second in every
// one of them; swapping one pair alone would, for instance, open the sibling menu over the
// parents. The events label has to be the third label, the one that gets the bevel.
constexpr CPersonPageBase::PageSpec kParentSpec{
    kParentPageTemplate,
    CPersonParentPage::kIcon,
    u"PersonParentPage",
    {CPersonParentPage::kParents, CPersonParentPage::kSiblings},
    {CPersonParentPage::kParentsLabel, CPersonParentPage::kSiblingsLabel, CPersonParentPage::kEventsLabel},
    {CPersonParentPage::kParentMenu, CPersonParentPage::kSiblingMenu},
    {CPersonParentPage::kParentInfo, CPersonParentPage::kSiblingInfo},
};

}  // namespace

// The faces the page answers after those of the base: the parents' family and the parents.
class CPersonParentPage::CFaces {
public:
    explicit CFaces(CPersonParentPage* page) : family(page), parents(page) {}

    // Stands in for the parents' family with three sources: partners and children are read from
    // the real family, events from the pane, and edits go through the page's own methods so that
    // they also mark it modified.
    class Family final : public com::MemberFace<IFamily> {
    public:
        explicit Family(CPersonParentPage* page) : MemberFace(page->self()), page_(page) {}
        // The out pointer is cleared even though the call is not supported, so a caller that
        // ignores the result does not use a stale pointer.
        HRESULT get_Parent(IUnknown** out) override {
            if (out) *out = nullptr;
            return E_NOTIMPL;
        }
        HRESULT get_Root(IFamilyTree** out) override {
            if (!out) return E_POINTER;
            *out = nullptr;
            ComPtr<IUnknown> tree;
            // The page's tree comes as a plain IUnknown and is converted here; a success without a
            // tree is turned into E_FAIL, so the query below has an object to work on.
            const HRESULT hr = page_->get_Tree(&tree);
            if (FAILED(hr) || !tree) return FAILED(hr) ? hr : E_FAIL;
            return tree->QueryInterface(IID_PPV_ARGS(out));
        }
        HRESULT get_Members(IUnknown** out) override {
            if (!out) return E_POINTER;
            *out = nullptr;
            // Forwards to get_Children and hands its reference over with Detach. When that fails
            // the pointer is null, so the caller gets null together with the failure.
            ComPtr<IObjectCollection> children;
            const HRESULT hr = get_Children(&children);
            *out = children.Detach();
            return hr;
        }
        HRESULT has_Events() override { return E_NOTIMPL; }
        // This and the three methods below hand their arguments straight to the real family.
        // Without one they return before touching the out pointers, so callers should start with
        // null pointers, as on_PartnerChanged does.
        HRESULT get_Partners(IPerson** first, IPerson** second) override {
            return with_Family([&](IFamily* family) { return family->get_Partners(first, second); });
        }
        HRESULT get_Partner(IPerson* person, IPerson** out) override {
            return with_Family([&](IFamily* family) { return family->get_Partner(person, out); });
        }
        HRESULT has_Children() override {
            return with_Family([](IFamily* family) { return family->has_Children(); });
        }
        HRESULT get_Children(IObjectCollection** out) override {
            return with_Family([&](IFamily* family) { return family->get_Children(out); });
        }
        // The events as the user currently sees them in the events pane.
        HRESULT get_Events(IUnknown** out) override {
            if (!out) return E_POINTER;
            *out = nullptr;
            // Asks the pane for its list and not the family for its stored events, so the caller
            // gets the pane's own object. Without a dialog in the pane the call fails.
            ComPtr<IEventList> events;
            const HRESULT hr = page_->query_Pane(kEvents, com::iid_of<IEventList>, com::void_pp(&events));
            if (FAILED(hr) || !events) return FAILED(hr) ? hr : E_FAIL;
            *out = static_cast<IUnknown*>(events.Detach());
            return S_OK;
        }
        HRESULT get_Event(const char16_t* tag, IUnknown** out) override {
            if (!out) return E_POINTER;
            *out = nullptr;
            ComPtr<IUnknown> shown;
            ComPtr<IEventList> events;
            ComPtr<IEvent> event;
            // Goes through get_Events, whose success guarantees a list, so the pointer can be used
            // without a further test. The event is released to the caller only after the last step
            // succeeded.
            HRESULT hr = get_Events(&shown);
            if (FAILED(hr) || FAILED(hr = shown->QueryInterface(IID_PPV_ARGS(&events))) ||
                FAILED(hr = events->get_EventByTag(tag, &event)))
                return hr;
            *out = static_cast<IUnknown*>(event.Detach());
            return hr;
        }
        // The sex goes on to create_Sibling unchanged: a new child of the parents' family is a
        // sibling of the shown person.
        HRESULT new_Child(LONG sex, IPerson** out) override { return page_->create_Sibling(sex, out); }
        HRESULT add_Child(IPerson* person) override {
            // The shown person is a child of this family already, so adding it again succeeds
            // without an edit.
            if (com::is_SameObject(person, page_->person())) return S_OK;
            return page_->add_Sibling(person);
        }
        HRESULT del_Child(IPerson* person) override {
            // The shown person is not one of its own siblings, so removing it from the family is
            // refused here. Taking its parents away has a method of its own, delete_Parents.
            if (com::is_SameObject(person, page_->person())) return E_INVALIDARG;
            return page_->delete_Sibling(person);
        }
        HRESULT replace_Partner(IPerson* oldPartner, IPerson* newPartner) override {
            return page_->replace_Parent(oldPartner, newPartner);
        }

    private:
        // The call on the person's parents' family; that family's failure without one.
        template <class Call>
        HRESULT with_Family(Call call) {
            // The family is fetched anew for each call, so the answer follows the person shown
            // now. The local pointer keeps it alive until the call has returned.
            ComPtr<IFamily> family;
            const HRESULT hr = page_->get_ParentsFamily(&family);
            if (FAILED(hr) || !family) return FAILED(hr) ? hr : E_FAIL;
            return call(family.Get());
        }
        CPersonParentPage* page_;
    } family;

    // The shown person's father and mother.
    class Parents final : public com::MemberFace<IPersonManager> {
    public:
        explicit Parents(CPersonParentPage* page) : MemberFace(page->self()), page_(page) {}
        // Builds a new parents list for every call instead of giving out the one in the pane.
        // Without a shown person build_Parents refuses, and the out pointer is cleared here.
        HRESULT get_Persons(IObjectCollection** out) override {
            ComPtr<IPersonManager> parents;
            const HRESULT hr = page_->build_Parents(&parents, page_->person());
            if (FAILED(hr)) {
                if (out) *out = nullptr;
                return hr;
            }
            return parents->get_Persons(out);
        }

    private:
        CPersonParentPage* page_;
    } parents;
};

// The link is a shared slot that holds the address of the family face. Parents lists share the
// slot and not the face, so the page can empty it for all of them at once. As the slot points into
// faces_, that object has to be built first.
CPersonParentPage::CPersonParentPage(IUnknown* context)
    : CPersonPageBase(kParentSpec, context),
      faces_(std::make_unique<CFaces>(this)),
      familyLink_(std::make_shared<IFamily*>(&faces_->family)) {}

CPersonParentPage::~CPersonParentPage() {
    // Parents lists handed out outlive the page: their family face answers E_FAIL from now on.
    *familyLink_ = nullptr;
}

// IParentLink is a base of IFamily, so the same object answers both ids. Null tells the caller
// that the page has no such face either.
void* CPersonParentPage::query_PageFace(REFIID iid) {
    if (iid == com::iid_of<IFamily>) return static_cast<IFamily*>(&faces_->family);
    if (iid == com::iid_of<IPersonManager>) return static_cast<IPersonManager*>(&faces_->parents);
    if (iid == com::iid_of<IParentLink>) return static_cast<IParentLink*>(&faces_->family);
    return nullptr;
}

// list_Of compares event managers with what this returns, so it must be the very object handed to
// the pane and not a new one with the same content.
IUnknown* CPersonParentPage::list_Object(List which) {
    if (which == kFirst) return parentsList_ ? static_cast<IPersonManager*>(parentsList_.Get()) : nullptr;
    if (which == kSecond) return siblingsList_ ? static_cast<IPersonManager*>(siblingsList_.Get()) : nullptr;
    return nullptr;
}

ui::Pane CPersonParentPage::page_Layout() {
    // Two columns stand above the events pane, which has the full width. The growing item without
    // a control takes up the spare width beside the siblings label, which pushes the hint button
    // to the right end.
    return ui::vpane(4) << (ui::hpane(4)
                            << (ui::vpane(2) << ui::item(kParentsLabel) << ui::item(kParents, ui::grow))
                            << (ui::vpane(2) << (ui::hpane(2) << ui::item(kSiblingsLabel)
                                                              << ui::item(0, ui::grow_h) << ui::item(kHint))
                                             << ui::item(kSiblings, ui::grow)))
                        << ui::item(kEventsLabel, ui::grow_h) << ui::item(kEvents, ui::grow);
}

// ---- showing

HRESULT CPersonParentPage::get_ParentsEvents(IUnknown** out, IPerson* shown) {
    // Takes the person as an argument instead of using person(), so load_Parents gets the events
    // that belong to the person it is loading.
    if (!out || !shown) return E_INVALIDARG;
    *out = nullptr;
    ComPtr<IFamily> family;
    const HRESULT hr = shown->get_ParentFamily(&family);
    if (FAILED(hr) || !family) return FAILED(hr) ? hr : E_FAIL;
    return get_FamilyEvents(out, family.Get());
}

HRESULT CPersonParentPage::get_FamilyEvents(IUnknown** out, IFamily* family) {
    if (!out || !family) return E_INVALIDARG;
    return family->get_Events(out);
}

HRESULT CPersonParentPage::get_ParentsFamily(IFamily** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    // Without a shown person this is E_FAIL, and the edit methods that start here then return
    // before they reach an edit manager.
    return person() ? person()->get_ParentFamily(out) : E_FAIL;
}

HRESULT CPersonParentPage::clear_Page() {
    // The members are dropped together with the display, so list_Of no longer recognises the old
    // parents list. The siblings are not touched here; show_Person sees to their pane.
    parentsList_ = nullptr;
    parentsEvents_ = nullptr;
    show_Parents(nullptr);
    return show_Events(nullptr);
}

// The siblings are loaded only after the parents succeeded. If either step fails, the siblings
// pane is given null, so it does not go on showing the previous person's siblings.
HRESULT CPersonParentPage::show_Person(IPerson* shown) {
    HRESULT hr = load_Parents(shown);
    if (SUCCEEDED(hr)) hr = load_Siblings(shown);
    if (FAILED(hr)) show_Siblings(nullptr);
    return hr;
}

HRESULT CPersonParentPage::load_Parents(IPerson* shown) {
    ComPtr<IPersonManager> parents;
    HRESULT hr = build_Parents(&parents, shown);
    if (SUCCEEDED(hr)) {
        // The cast holds because build_Parents makes nothing but a CParentsList. The member is set
        // before the pane gets the list, so an event the pane sends while it fills can already be
        // matched.
        parentsList_ = tav::down_cast<CParentsList*>(parents.Get());
        hr = show_Parents(parents.Get());
    }
    if (FAILED(hr)) {
        clear_Page();
        return hr;
    }
    // Cleared first, so a person without a parents' family ends with null and an emptied events
    // pane. Missing events are not an error: the result stays that of the parents list.
    parentsEvents_ = nullptr;
    get_ParentsEvents(&parentsEvents_, shown);
    show_Events(parentsEvents_.Get());
    return hr;
}

HRESULT CPersonParentPage::load_Siblings(IPerson* shown) {
    ComPtr<IPersonManager> siblings;
    // No siblings list is a normal case. If, say, the father is known and the mother is not,
    // build_Siblings fails, the member stays null and the pane is given null.
    siblingsList_ = nullptr;
    if (SUCCEEDED(build_Siblings(&siblings, shown)))
        siblingsList_ = tav::down_cast<CSiblingsList*>(siblings.Get());
    return show_Siblings(siblingsList_.Get());
}

// Succeeds for any person, known parents or not. The list gets the shared link, through which it
// can reach the page's family face while the page lives.
HRESULT CPersonParentPage::build_Parents(IPersonManager** out, IPerson* shown) {
    if (!out || !shown) return E_INVALIDARG;
    *out = com::make_object<CParentsList>(shown, familyLink_).Detach();
    return S_OK;
}

HRESULT CPersonParentPage::build_Siblings(IPersonManager** out, IPerson* shown) {
    if (!out || !shown) return E_INVALIDARG;
    *out = nullptr;
    ComPtr<IPerson> father, mother;
    // The result is not needed: a failed call and an unknown parent both leave a null pointer, and
    // the next line asks for both parents.
    shown->get_Parents(&father, &mother);
    if (!father || !mother) return E_FAIL;
    *out = com::make_object<CSiblingsList>(shown).Detach();
    return S_OK;
}

// ---- siblings

HRESULT CPersonParentPage::replace_Sibling(IPerson* oldSibling, IPerson* newSibling) {
    if (!oldSibling || !newSibling) return E_INVALIDARG;
    ComPtr<IFamily> family;
    const HRESULT hr = get_ParentsFamily(&family);
    if (FAILED(hr)) return hr;
    // The page's own edit manager; exchanging siblings is not possible there (E_NOTIMPL).
    return mark_Changed(CEditImpl::xch_Sibling(family.Get(), oldSibling, newSibling, self()));
}

HRESULT CPersonParentPage::replace_SelectedSibling(IPerson* sibling) {
    if (!sibling) return E_INVALIDARG;
    ComPtr<IPerson> old;
    // A success without a selected person is caught one step later, where replace_Sibling refuses
    // a null old sibling.
    const HRESULT hr = get_SelectedSibling(&old);
    if (FAILED(hr)) return hr;
    return replace_Sibling(old.Get(), sibling);
}

HRESULT CPersonParentPage::add_Sibling(IPerson* sibling) {
    // A sibling is added as a child of the parents' family, so without that family the edit ends
    // here. The list is not refreshed; that happens when the tree reports the changed children.
    ComPtr<IFamily> family;
    const HRESULT hr = get_ParentsFamily(&family);
    if (FAILED(hr)) return hr;
    return mark_Changed(edit_Manager()->new_Sibling(family.Get(), sibling));
}

// As add_Sibling, but the edit manager makes the person and returns it through the out pointer.
// The sex uses the values 1 and 2, or 0 for an open one, as the commands below pass them.
HRESULT CPersonParentPage::create_Sibling(LONG sex, IPerson** out) {
    ComPtr<IFamily> family;
    const HRESULT hr = get_ParentsFamily(&family);
    if (FAILED(hr)) return hr;
    return mark_Changed(edit_Manager()->new_Sibling(family.Get(), sex, out));
}

HRESULT CPersonParentPage::edit_Sibling(IPerson* sibling) {
    // Editing a person changes no relation of this page, so the result is not wrapped in
    // mark_Changed.
    return edit_Manager()->edit_Person(sibling);
}

HRESULT CPersonParentPage::delete_Sibling(IPerson* sibling) {
    ComPtr<IFamily> family;
    const HRESULT hr = get_ParentsFamily(&family);
    if (FAILED(hr)) return hr;
    return mark_Changed(edit_Manager()->del_Sibling(family.Get(), sibling));
}

HRESULT CPersonParentPage::info_Person(IPerson* shown) {
    return edit_Manager()->configure_Object(shown);
}

// ---- parents

HRESULT CPersonParentPage::replace_Parent(IPerson* oldParent, IPerson* newParent) {
    if (!oldParent || !newParent) return E_INVALIDARG;
    // Calls the inherited edit manager by its qualified name, so the exchange does not go to the
    // host's manager. The family it returns is not needed and is released on leaving.
    ComPtr<IFamily> family, changed;
    const HRESULT hr = get_ParentsFamily(&family);
    if (FAILED(hr)) return hr;
    return mark_Changed(CEditImpl::xch_Parent(family.Get(), oldParent, newParent, &changed));
}

HRESULT CPersonParentPage::replace_SelectedParent(IPerson* parent) {
    if (!parent) return E_INVALIDARG;
    ComPtr<IPerson> old;
    const HRESULT hr = get_SelectedParent(&old);
    if (FAILED(hr)) return hr;
    return replace_Parent(old.Get(), parent);
}

HRESULT CPersonParentPage::add_Parent(IPerson* parent) {
    // Unlike the sibling edits this does not ask for the parents' family first: the person itself
    // is passed, so a first parent can be added too. The resulting family is dropped.
    ComPtr<IFamily> family;
    return mark_Changed(edit_Manager()->new_Parent(parent, person(), &family));
}

HRESULT CPersonParentPage::create_Parent() {
    ComPtr<IFamily> family;
    return mark_Changed(edit_Manager()->new_Parent(person(), &family));
}

HRESULT CPersonParentPage::add_Parents(IPerson* father, IPerson* mother) {
    ComPtr<IFamily> family;
    return mark_Changed(edit_Manager()->new_Parents(father, mother, person(), &family));
}

HRESULT CPersonParentPage::create_Parents() {
    ComPtr<IFamily> family;
    // The parents creator's dialog of the page's own edit manager.
    return CEditImpl::new_Parents(person(), &family);
}

HRESULT CPersonParentPage::edit_Parent(IPerson* parent) {
    return edit_Manager()->edit_Person(parent);
}

HRESULT CPersonParentPage::delete_Parents() {
    // The edit names both the family and the shown person, whose parents are to go; without a
    // family there is nothing to delete.
    ComPtr<IFamily> family;
    const HRESULT hr = get_ParentsFamily(&family);
    if (FAILED(hr)) return hr;
    return mark_Changed(edit_Manager()->del_Parents(family.Get(), person()));
}

// The role counts before the recorded sex: someone listed as father gives 1 even if the record
// says 0, and the mother gives 2. A replacement made with this value therefore fits the place it
// is meant for.
LONG CPersonParentPage::replacement_Sex(IPerson* parent) {
    ComPtr<IPerson> father, mother;
    if (person()) person()->get_Parents(&father, &mother);
    if (parent && com::is_SameObject(parent, father.Get())) return 1;
    if (parent && com::is_SameObject(parent, mother.Get())) return 2;
    // Someone who is neither parent gives the own recorded sex. Null or an unreadable record gives
    // 0.
    LONG sex = 0;
    if (!parent || FAILED(parent->get_Sex(&sex))) sex = 0;
    return sex;
}

// ---- clipboard and list events

HRESULT CPersonParentPage::copy_WithFamily(IPerson* selected, IObjectSource* collector) {
    // The family is fetched before anything is put, so without one the collector stays untouched.
    // The person goes in first and the family second; if the second put fails, the person is
    // already in the collector.
    ComPtr<IFamily> family;
    HRESULT hr = get_ParentsFamily(&family);
    if (FAILED(hr)) return hr;
    if (FAILED(hr = collector->put(com::iid_of<IPerson>, selected))) return hr;
    return collector->put(com::iid_of<IFamily>, family.Get());
}

HRESULT CPersonParentPage::copy_Parent(IObjectSource* collector) {
    ComPtr<IPerson> parent;
    const HRESULT hr = get_SelectedParent(&parent);
    if (FAILED(hr)) return hr;
    return copy_WithFamily(parent.Get(), collector);
}

HRESULT CPersonParentPage::copy_Sibling(IObjectSource* collector) {
    ComPtr<IPerson> sibling;
    const HRESULT hr = get_SelectedSibling(&sibling);
    if (FAILED(hr)) return hr;
    return copy_WithFamily(sibling.Get(), collector);
}

HRESULT CPersonParentPage::copy_Selection(List which, IObjectSource* collector) {
    if (!collector) return E_INVALIDARG;
    // Any value other than the second list means the parents, which agrees with active_List, whose
    // default is the first list.
    return which == kSecond ? copy_Sibling(collector) : copy_Parent(collector);
}

// Both a drop and a paste end here, so they make the same edit as the commands that find a person
// and add it.
HRESULT CPersonParentPage::link_Person(List which, IPerson* linked) {
    if (which == kFirst) return add_Parent(linked);
    if (which == kSecond) return add_Sibling(linked);
    return E_FAIL;
}

HRESULT CPersonParentPage::unlink_Person(List which, IPerson* linked) {
    // A parent dragged away stays the person's parent.
    return which == kSecond ? delete_Sibling(linked) : S_OK;
}

// ---- the tree's changes

HRESULT CPersonParentPage::on_ChildrenChanged(IUnknown* child, IUnknown* family) {
    if (!person()) return S_OK;
    // A reference of its own keeps the person alive through the reload, even if the page is given
    // another person meanwhile.
    ComPtr<IPerson> shown(person());
    // If the shown person is the child that changed, its parents may be different ones, so both
    // lists and the events are loaded again.
    if (com::is_SameObject(child, shown.Get())) return show_Person(shown.Get());
    // If another child changed, only the siblings can be affected, and only when the family is
    // that of the shown person's parents. Changes in other families are ignored.
    ComPtr<IFamily> parents;
    if (SUCCEEDED(shown->get_ParentFamily(&parents)) && com::is_SameObject(parents.Get(), family))
        return load_Siblings(shown.Get());
    return S_OK;
}

HRESULT CPersonParentPage::on_PartnerChanged(IUnknown* first, IUnknown* second) {
    ComPtr<IPerson> father, mother;
    // Asks the page's own family face, which goes to the current parents' family. Without one no
    // parent can be affected, and the notification is simply accepted.
    if (FAILED(faces_->family.get_Partners(&father, &mother))) return S_OK;
    for (IPerson* parent : {father.Get(), mother.Get()})
        if (parent && (com::is_SameObject(parent, first) || com::is_SameObject(parent, second))) {
            // One match is enough: with both parents among the changed partners, the first already
            // causes the reload and the loop ends.
            reload_Parents();
            break;
        }
    return S_OK;
}

// ---- commands

void CPersonParentPage::add_PageCommands() {
    ui::CommandMap& map = commands();
    // Turns a plain condition into an update handler. The condition is moved into the handler and
    // evaluated at every update, so the entries follow the current selection.
    const auto when = [](std::function<bool()> condition) {
        return [condition = std::move(condition)](ui::CmdUI& state) { state.Enable(condition()); };
    };
    const auto parent_Selected = [this] {
        ComPtr<IPerson> parent;
        return SUCCEEDED(get_SelectedParent(&parent)) && parent;
    };
    const auto sibling_Selected = [this] {
        ComPtr<IPerson> sibling;
        return SUCCEEDED(get_SelectedSibling(&sibling)) && sibling;
    };
    const auto has_Parents = [this] { return parentsList_ != nullptr; };
    // Deleting the parents is offered only when both are known; with a father alone the entry is
    // disabled.
    const auto both_Known = [this] {
        ComPtr<IPerson> father, mother;
        if (person()) person()->get_Parents(&father, &mother);
        return father && mother;
    };
    const auto on_Parent = [this](auto action) {
        // The action is captured by value because the handler outlives this call. The selection is
        // read when the command runs, and without a readable one the action is skipped.
        return [this, action] {
            ComPtr<IPerson> parent;
            if (SUCCEEDED(get_SelectedParent(&parent))) action(parent.Get());
        };
    };
    const auto on_Sibling = [this](auto action) {
        return [this, action] {
            ComPtr<IPerson> sibling;
            if (SUCCEEDED(get_SelectedSibling(&sibling))) action(sibling.Get());
        };
    };

    map.on(kParentInfo, on_Parent([this](IPerson* p) { info_Person(p); }));
    map.on(kNewParent, [this] { create_Parent(); });
    map.on(kNewParents, [this] { create_Parents(); });
    map.on(kEditParent, on_Parent([this](IPerson* p) { edit_Parent(p); }));
    map.on(kReplaceParentNew, on_Parent([this](IPerson* p) {
               ComPtr<IPerson> made;
               // The new person gets the sex of the role it is to fill. replace_SelectedParent
               // then reads the selection again to find whom it replaces, so a change of selection
               // in between would change the target.
               if (SUCCEEDED(edit_Manager()->new_Person(replacement_Sex(p), &made)))
                   replace_SelectedParent(made.Get());
           }));
    map.on(kFindParent, [this] {
        ComPtr<IPerson> found;
        // A search that fails leaves the relations alone; the person found takes the same way as a
        // dropped one.
        if (SUCCEEDED(edit_Manager()->find_Person(&found))) add_Parent(found.Get());
    });
    map.on(kReplaceParentFound, [this] {
        ComPtr<IPerson> found;
        if (SUCCEEDED(edit_Manager()->find_Person(&found))) replace_SelectedParent(found.Get());
    });
    map.on(kDeleteParents, [this] { delete_Parents(); });
    // Each id is registered as a range of one. These four commands act on the selected parent,
    // while adding a parent needs no selection and gets no condition here.
    for (UINT id : {kParentInfo, kEditParent, kReplaceParentNew, kReplaceParentFound})
        map.on_update(id, id, when(parent_Selected));
    map.on_update(kDeleteParents, kDeleteParents, when(both_Known));

    map.on(kSiblingInfo, on_Sibling([this](IPerson* s) { info_Person(s); }));
    // One handler serves three commands that differ in the sex alone: the brother passes 1, the
    // sister 2 and the neutral sibling 0.
    for (const auto& [id, sex] :
         {std::pair{kNewBrother, 1L}, std::pair{kNewSister, 2L}, std::pair{kNewSibling, 0L}})
        map.on(id, [this, sex = sex] {
            // The sex is copied under its own name in the capture because C++17 does not let a
            // lambda capture a structured binding directly. The created person is not used further
            // and is released here.
            ComPtr<IPerson> made;
            create_Sibling(sex, &made);
        });
    map.on(kFindSibling, [this] {
        ComPtr<IPerson> found;
        if (SUCCEEDED(edit_Manager()->find_Person(&found))) add_Sibling(found.Get());
    });
    map.on(kEditSibling, on_Sibling([this](IPerson* s) { edit_Sibling(s); }));
    map.on(kReplaceSiblingNew, [this] {
        ComPtr<IPerson> made;
        // No sex is passed, as a sibling, unlike a parent, has no role that would prescribe one.
        if (SUCCEEDED(edit_Manager()->new_PersonDefault(&made))) replace_SelectedSibling(made.Get());
    });
    map.on(kReplaceSiblingFound, [this] {
        ComPtr<IPerson> found;
        if (SUCCEEDED(edit_Manager()->find_Person(&found))) replace_SelectedSibling(found.Get());
    });
    map.on(kDeleteSibling, on_Sibling([this](IPerson* s) { delete_Sibling(s); }));
    // Adding a sibling depends on the loaded parents list and not on a selection, whereas the
    // commands in the next loop act on the selected sibling and need one.
    for (UINT id : {kNewBrother, kNewSister, kNewSibling, kFindSibling})
        map.on_update(id, id, when(has_Parents));
    for (UINT id : {kSiblingInfo, kEditSibling, kReplaceSiblingNew, kReplaceSiblingFound, kDeleteSibling})
        map.on_update(id, id, when(sibling_Selected));
}
