/*
 * Presents root persons of a family tree as a person manager of its own; its walks, collections
 * and membership test all start from children(). It subscribes to the tree's person, person-list
 * and family events. A changed list, a replaced partner or a changed child link drops the cached
 * lookup and is announced as a list change of this object, while the other events go on to its own
 * listeners with their arguments unchanged. The lookup is built by the first contains_Any and
 * serves until the next recompute.
 */
#include "TavCore/people/lists/CFamilyRoot.h"

#include <vector>

#include "TavCore/foundation/base/CTreeLock.h"
#include "TavCore/foundation/base/CoreGuard.h"
#include "TavCore/foundation/collections/CCollection.h"
#include "TavCore/foundation/collections/ItemSources.h"
#include "TavCore/people/sets/PersonHashSet.h"
#include "TavCore/record/attachments/Gathering.h"
#include "TavCore/tree/CFamilyTree.h"
#include "TavCore/tree/families/FamilyWalks.h"
#include "TavCore/tree/persons/CPerson.h"
#include "model/IObjectCollection.h"

namespace core {

CFamilyRoot::CFamilyRoot(CFamilyTree* tree) : ComExtension(tree, nullptr, nullptr), tree_(tree) {
    // Done before attach_Tree, so connections_ exists before the tree can send its first event.
    connections_.Create(get_RelayIdentity());
    attach_Tree();
}

CFamilyRoot::~CFamilyRoot() {
    lookup_.reset();
    // Ended here while the three sinks it was advised with, which are members too, still exist.
    subscription_.reset();
}

// The first visit that returns false ends the walk and makes the result false. Without a visitor
// the walk counts as complete.
bool CFamilyRoot::for_EachRoot(void* context, RootVisit visit, void* data) {
    if (!visit) return true;
    for (CPerson* root : children()) {
        // Scoped to one iteration: the lock is taken anew for each root, not held over the whole
        // walk.
        CTreeLock lock;
        if (!visit(context, root, data)) return false;
    }
    return true;
}

bool CFamilyRoot::traverse_Roots(LONG depth, FamilyVisit family, PersonVisit person, void* data) {
    for (CPerson* root : children()) {
        CTreeLock lock;
        if (!walk_PersonDescendants(root, depth, family, person, data)) return false;
    }
    return true;
}

void CFamilyRoot::recompute() {
    // A list that evaluates on every request keeps no root persons, but its lookup is stale all the same.
    drop_Lookup();
}

bool CFamilyRoot::get_PersonVector(CPtrVector<CPerson>& persons) {
    persons.array_RemoveAll();
    persons.append_All(children());
    return true;
}

// Takes the same path as a list change reported by the tree: passing the tree as sender satisfies
// the check in OnPersonListChanged, so recompute runs before listeners are told. Without a tree
// the argument is null and nothing is sent.
HRESULT CFamilyRoot::notify_Changed() {
    return OnPersonListChanged(tree_ ? static_cast<IPersonManager*>(tree_) : nullptr);
}

// Names this object as the changed list, not the tree, so a listener that checks the sender the
// way OnPersonListChanged does will recognise it.
HRESULT CFamilyRoot::fire_Changed() {
    return listNotify_.OnPersonListChanged(static_cast<IPersonManager*>(this));
}

HRESULT CFamilyRoot::set_Source(IPersonManager* source) {
    // The old subscription goes first, so two sources never feed the sinks at once; a null source
    // therefore just unsubscribes.
    subscription_.reset();
    if (!source) return S_OK;
    const HRESULT hr = guard_Logged([&] {
        subscription_ = std::make_unique<COutConnections>();
        return S_OK;
    });
    return FAILED(hr) ? hr : advise(source);
}

HRESULT CFamilyRoot::attach_Tree() {
    return set_Source(tree_ ? static_cast<IPersonManager*>(tree_) : nullptr);
}

HRESULT CFamilyRoot::advise(IPersonManager* source) {
    if (!subscription_ || !source) return E_FAIL;
    // All three sinks must be accepted; the first refusal skips the rest and gives E_FAIL.
    const bool advised =
        subscription_->Advise(source, static_cast<IPersonListEvents*>(&listSink_),
                              com::iid_of<IPersonListEvents>) &&
        subscription_->Advise(source, static_cast<IPersonEvents*>(&personSink_),
                              com::iid_of<IPersonEvents>) &&
        subscription_->Advise(source, static_cast<IFamilyEvents*>(&familySink_), com::iid_of<IFamilyEvents>);
    return advised ? S_OK : E_FAIL;
}

// The array ends with a null pointer. One match is enough for S_OK, and persons that give no id
// are passed over.
HRESULT CFamilyRoot::contains_Any(IPerson* const* persons) {
    if (!persons) return E_INVALIDARG;
    if (HRESULT hr = build_Lookup(); FAILED(hr)) return hr;
    for (; *persons; ++persons) {
        LONG id = 0;
        if (FAILED((*persons)->get_Id(&id))) continue;
        // Id and pointer must both match: a person from another tree who also has id 7 is found
        // under 7 but is not the same object, so does not count.
        if (auto found = lookup_->find(id); found != lookup_->end() && found->second == *persons) return S_OK;
    }
    return S_FALSE;
}

// The map holds uncounted pointers, so it may be used only until the persons change; recompute
// drops it for that reason. If two persons share an id, emplace keeps the first one met.
HRESULT CFamilyRoot::build_Lookup() {
    if (lookup_) return S_OK;
    PersonHashSet persons;
    ComPtr<IObjectCollection> collection;
    HRESULT hr = get_Persons(&collection);
    if (FAILED(hr)) return hr;
    collect_Members(persons, collection.Get());
    auto lookup = std::make_unique<std::map<LONG, IPerson*>>();
    for (IPerson* person : persons) {
        LONG id = 0;
        if (SUCCEEDED(person->get_Id(&id))) lookup->emplace(id, person);
    }
    // Stored only when complete, so a failure above leaves no lookup and the next call tries
    // again.
    lookup_ = std::move(lookup);
    return S_OK;
}

void CFamilyRoot::drop_Lookup() {
    lookup_.reset();
}

HRESULT CFamilyRoot::get_String(const char16_t** text) {
    if (!text) return E_POINTER;
    *text = get_ClassName();
    return S_OK;
}

HRESULT CFamilyRoot::get_Parent(IUnknown** out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    if (!tree_) return E_INVALIDARG;
    return tree_->QueryInterface(com::iid_of<IFamilyTree>, reinterpret_cast<void**>(out));
}

HRESULT CFamilyRoot::get_Root(IFamilyTree** out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    if (!tree_) return E_INVALIDARG;
    return tree_->QueryInterface(IID_PPV_ARGS(out));
}

HRESULT CFamilyRoot::get_Members(IUnknown** out) {
    return get_Persons(reinterpret_cast<IObjectCollection**>(out));
}

HRESULT CFamilyRoot::get_Persons(IObjectCollection** out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    CPtrVector<CPerson> persons(0, false);
    if (!get_PersonVector(persons)) return E_FAIL;
    std::vector<ComPtr<IUnknown>> items;
    items.reserve(static_cast<size_t>(persons.count()));
    for (CPerson* person : persons)
        items.emplace_back(person_Face(person));
    // The counted references move into a holder that the collection reads from. The result is a
    // snapshot: roots added or removed later do not alter it.
    auto holder = com::make_object<CVectorHolder<ComPtr<IUnknown>>>(std::move(items));
    return make_Collection(out, holder.Get(), HeldItems<IPerson>{holder.Get()});
}

HRESULT CFamilyRoot::Export(const char16_t* path, LONG_PTR context, HWND owner) {
    if (!tree_) return E_POINTER;
    return tree_->Export(path, static_cast<IPersonManager*>(this), context, owner);
}

HRESULT CFamilyRoot::get_Attachments(IUnknown** out) {
    return attachments::gather_Persons(static_cast<IPersonManager*>(this), out);
}

const char16_t* CFamilyRoot::get_ClassName() {
    // name_ keeps the text alive for callers of get_String; each call assigns it again, so earlier
    // pointers must not be kept.
    name_ = class_Name();
    return name_.c_str();
}

IUnknown* CFamilyRoot::source_Manager() {
    return tree_ ? static_cast<IPersonManager*>(tree_) : nullptr;
}

// Gives an empty text without a tree, and three question marks for an id the tree does not know.
std::u16string CFamilyRoot::person_Text(LONG id) const {
    if (!tree_) return {};
    CPerson* person = tree_->find_PersonById(id);
    return person ? person->display_Text() : u"???";
}

HRESULT CFamilyRoot::OnPersonListChanged(IUnknown* list) {
    // Lists other than the tree's own are ignored with S_OK.
    if (!list || !com::is_SameObject(list, source_Manager())) return S_OK;
    // Must precede fire_Changed, or a listener that calls contains_Any in response would be
    // answered from the old lookup.
    recompute();
    return fire_Changed();
}

HRESULT CFamilyRoot::OnNewPerson(IUnknown* person) {
    return personNotify_.OnNewPerson(person);
}

HRESULT CFamilyRoot::OnPersonChanged(LONG_PTR value) {
    return personNotify_.OnPersonChanged(value);
}

HRESULT CFamilyRoot::OnPersonsChanged(IUnknown* list) {
    return personNotify_.OnPersonsChanged(list);
}

// Handled as a list change instead of being passed on, so the lookup is dropped as well; the two
// persons are not needed for that.
HRESULT CFamilyRoot::OnPartnerReplaced(LONG_PTR, LONG_PTR) {
    return notify_Changed();
}

HRESULT CFamilyRoot::OnFamilyChanged(IUnknown* family) {
    return familyNotify_.OnFamilyChanged(family);
}

// The family is only tested for null; which child changed makes no difference, since the whole
// lookup is dropped.
HRESULT CFamilyRoot::OnChildrenChanged(IUnknown*, IUnknown* family) {
    if (!family) return E_INVALIDARG;
    return notify_Changed();
}

}  // namespace core
