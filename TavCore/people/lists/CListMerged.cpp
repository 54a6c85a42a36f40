/*
 * Works out the persons of a composed list on demand and keeps the set of lists it is composed of.
 * get_PersonVector evaluates both sides, drops the excluded persons and sorts the rest; this class
 * stores no result. includes_ and excludes_ own a reference to each list, while active_ and
 * inactive_ mark the same lists by bare pointer, so adding, removing and clearing must keep the
 * four in step. Additions go through add_To, which refuses rings, and load_Lists uses the same
 * path for lists made again from the settings.
 */
#include "TavCore/people/lists/CListMerged.h"

#include <algorithm>
#include <string>
#include <vector>

#include "TavCommon/settings/IProperties.h"
#include "TavCore/foundation/collections/CCollection.h"
#include "TavCore/foundation/collections/ItemSources.h"
#include "TavCore/foundation/module/CoreLog.h"
#include "TavCore/foundation/module/CoreModule.h"
#include "TavCore/tree/CFamilyTree.h"
#include "TavCore/tree/persons/CPerson.h"
#include "model/IEnumPersonManagers.h"
#include "model/IPersonManagerList.h"
#include "platform/com/EnumCursor.h"
#include "platform/text/format.h"

namespace core {

namespace {

// Hands out a held list as IPersonManager through QueryInterface, so the receiver gets its own
// reference; an entry without a list gives E_FAIL.
struct ListDelivery {
    template <class Entry>
    static HRESULT deliver(const Entry& entry, void** out) {
        return entry.second ? entry.second->QueryInterface(com::iid_of<IPersonManager>, out) : E_FAIL;
    }
};

// One debug line: the prefix and the ids, "[1, 2]".
void log_Ids(const char* prefix, std::vector<LONG> ids) {
    // The ids are sorted in this copy only, so the same persons give the same line whatever order
    // they were gathered in: 7 and 3 become "[3, 7]".
    std::sort(ids.begin(), ids.end());
    std::string line = prefix;
    line += '[';
    for (size_t i = 0; i < ids.size(); ++i)
        line += (i ? ", " : "") + std::to_string(ids[i]);
    line += ']';
    TAV_LOG_DEBUG(get_Logger(), line);
}

void log_Set(const char* prefix, const PersonFlatSet& persons) {
    // Leaves before any id is gathered, so a large list costs nothing here while debug logging is
    // off.
    if (!get_Logger()->isDebugEnabled()) return;
    std::vector<LONG> ids;
    persons.for_Each([&](IPerson* person, std::uint8_t) {
        LONG id = 0;
        person->get_Id(&id);
        ids.push_back(id);
    });
    log_Ids(prefix, std::move(ids));
}

void log_Persons(const char* prefix, const CPtrVector<CPerson>& persons) {
    if (!get_Logger()->isDebugEnabled()) return;
    std::vector<LONG> ids;
    for (const CPerson* person : persons)
        ids.push_back(person->id());
    log_Ids(prefix, std::move(ids));
}

// COM promises one fixed pointer only for IUnknown, so two faces of one object compare equal only
// after this query. A null object gives a null identity.
ComPtr<IUnknown> identity_Of(IUnknown* object) {
    ComPtr<IUnknown> identity;
    if (object) object->QueryInterface(IID_PPV_ARGS(&identity));
    return identity;
}

}  // namespace

CListMerged::CListMerged(CFamilyTree* tree) : ComExtension(tree) {}

CListMerged::~CListMerged() = default;

// Only the lookup by id goes; the persons themselves are gathered afresh by each get_PersonVector.
void CListMerged::recompute() {
    drop_Lookup();
}

// Both log lines are written even when withChildren is false; they then show the same ids.
PersonFlatSet CListMerged::evaluate(const ListSet& lists, bool withChildren, const char* prefix,
                                    const char* extendedPrefix) {
    PersonFlatSet persons;
    for (const auto& [key, list] : lists)
        if (active_.contains(key)) collect_Members(persons, list.Get());
    log_Set(prefix, persons);
    if (withChildren) extend_WithDescendants(persons);
    log_Set(extendedPrefix, persons);
    return persons;
}

// Starts at false, so a list with no active include does not count as the whole tree. Inactive
// includes are passed over: the tree active beside an inactive list still gives true, the tree
// beside a second active list gives false.
bool CListMerged::includes_WholeTree() const {
    if (!tree_) return false;
    const ComPtr<IUnknown> tree = identity_Of(static_cast<IPersonManager*>(tree_));
    bool whole = false;
    for (const auto& [key, list] : includes_) {
        if (!active_.contains(key)) continue;
        if (identity_Of(list.Get()) != tree) return false;
        whole = true;
    }
    return whole;
}

bool CListMerged::get_PersonVector(CPtrVector<CPerson>& persons) {
    // An export of the whole tree includes the tree itself: it holds every descendant and partner already,
    // so its persons are taken as they stand rather than gathered and extended one by one.
    const bool whole = includes_WholeTree();
    // Stays empty on the whole-tree path; only the other branch below reads it.
    PersonFlatSet included;
    if (whole) {
        log_Persons("included: ", tree_->persons());
        log_Persons("included and children: ", tree_->persons());
    } else {
        included = evaluate(includes_, includeChildren_ != 0, "included: ", "included and children: ");
    }
    // The excluded side is evaluated on both paths, because a whole-tree list can still have
    // persons taken out.
    const PersonFlatSet excluded =
        evaluate(excludes_, excludeChildren_ != 0, "excluded: ", "excluded and children: ");
    if (whole) {
        // tree_ needs no test here: includes_WholeTree answers false without a tree. The count is
        // only an upper estimate, since null entries and excluded persons are left out.
        persons.reserve(tree_->persons().count());
        for (CPerson* person : tree_->listed_Persons())
            if (person && !excluded.find(person->person_Face())) persons.array_Add(person);
    } else {
        // Both sets hold IPerson faces, so the exclusion compares faces; a face that from_Face
        // cannot turn into a CPerson is dropped.
        included.for_Each([&](IPerson* face, std::uint8_t) {
            if (excluded.find(face)) return;
            if (CPerson* person = CPerson::from_Face(face)) persons.array_Add(person);
        });
    }
    log_Persons("final: ", persons);
    // Puts the result in number order, so it does not depend on the order in which the set yields
    // its persons.
    sort_ByNumber(persons.begin(), persons.end());
    return true;
}

// Walks the held lists with a stack of its own instead of recursion. Example: A holds B and B
// holds C. When A is offered to C, the walk goes from A to B to C, meets itself and returns true,
// so add_To refuses A.
bool CListMerged::holds_This(IPersonManager* list) {
    ComPtr<IUnknown> self = identity_Of(static_cast<IMergedList*>(this));
    std::vector<ComPtr<IUnknown>> pending{identity_Of(list)};
    std::set<IUnknown*> seen;
    while (!pending.empty()) {
        ComPtr<IUnknown> next = std::move(pending.back());
        pending.pop_back();
        // Each object is expanded once, which ends the walk even if the lists offered already form
        // a ring or share members.
        if (!next || !seen.insert(next.Get()).second) continue;
        if (next == self) return true;
        ComPtr<IMergedList> merged;
        if (FAILED(next->QueryInterface(IID_PPV_ARGS(&merged))) || !merged) continue;
        // Both sides are followed, since a ring through an excluded list is a ring too. Activity
        // is not asked, because an inactive list can be switched on later without another check.
        for (LONG which : {0, 1}) {
            ComPtr<IPersonManagerList> held;
            if (FAILED(merged->get_List(which, &held))) continue;
            for (com::CursorOf<IPersonManagerList> cursor(held.Get()); !cursor.at_End(); cursor.advance())
                pending.push_back(identity_Of(cursor.get()));
        }
    }
    return false;
}

// Adding a list again keeps its single entry and reference but makes it active again. A list may
// stand on both sides; it then has one shared active mark, as that is kept by pointer alone.
HRESULT CListMerged::add_To(ListSet& lists, IPersonManager* list) {
    if (!list || holds_This(list)) return E_INVALIDARG;
    lists.emplace(list, list);
    return set_Active(TRUE, list);
}

HRESULT CListMerged::add_Include(IPersonManager* list) {
    return add_To(includes_, list);
}

HRESULT CListMerged::add_Exclude(IPersonManager* list) {
    return add_To(excludes_, list);
}

// 0 asks for the included lists, 1 for the excluded ones, active or not. The collection is given
// the address of the set itself, not a copy.
HRESULT CListMerged::get_List(LONG which, IPersonManagerList** out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    if (which != 0 && which != 1) return E_INVALIDARG;
    return make_Collection(out, static_cast<IMergedList*>(this),
                           NodeItems<ListSet, ListDelivery>{which == 0 ? &includes_ : &excludes_});
}

HRESULT CListMerged::add_List(LONG which, IPersonManager* list) {
    if (which == 0) return add_Include(list);
    if (which == 1) return add_Exclude(list);
    return E_INVALIDARG;
}

HRESULT CListMerged::remove_List(IPersonManager* list) {
    // The references go last: the list may hold the final one.
    ListSet removed;
    for (ListSet* lists : {&includes_, &excludes_})
        if (auto found = lists->find(list); found != lists->end()) {
            // The reference moves to the local set before the entry is erased, so a list that dies
            // does so after all four sets have forgotten it. A list that was not held is no error.
            removed.emplace(found->first, std::move(found->second));
            lists->erase(found);
        }
    active_.erase(list);
    inactive_.erase(list);
    return S_OK;
}

// "No" is E_FAIL rather than S_FALSE, so callers can test the answer with SUCCEEDED.
HRESULT CListMerged::is_Active(IPersonManager* list) {
    return active_.contains(list) ? S_OK : E_FAIL;
}

// Inserting on one side and erasing on the other keeps a list from being marked both active and
// inactive.
HRESULT CListMerged::set_Active(BOOL active, IPersonManager* list) {
    (active ? active_ : inactive_).insert(list);
    (active ? inactive_ : active_).erase(list);
    return S_OK;
}

HRESULT CListMerged::clear() {
    // Swapped into locals, the references are released on return, when the members are already
    // empty. The two children flags are left as they are.
    ListSet includes, excludes;
    includes.swap(includes_);
    excludes.swap(excludes_);
    active_.clear();
    inactive_.clear();
    return S_OK;
}

HRESULT CListMerged::get_WithChildren(LONG which, BYTE* flag) {
    if (!flag) return E_INVALIDARG;
    *flag = 0;
    if (which == 0)
        *flag = includeChildren_;
    else if (which == 1)
        *flag = excludeChildren_;
    else
        return E_INVALIDARG;
    return S_OK;
}

// The byte is stored as given, and any non-zero value counts as on. A 2 reads back as 2 but
// becomes 1 after saving and loading.
HRESULT CListMerged::put_WithChildren(LONG which, BYTE flag) {
    if (which == 0)
        includeChildren_ = flag;
    else if (which == 1)
        excludeChildren_ = flag;
    else
        return E_INVALIDARG;
    return S_OK;
}

bool CListMerged::save_Lists(IProperties* store, const ListSet& lists, const char16_t* countKey,
                             const char16_t* entry) {
    store->write_Int(countKey, static_cast<int>(lists.size()));
    int index = 0;
    // The numbers follow pointer order, so a list's section number may differ from one run to the
    // next; nothing may rely on it.
    for (const auto& [key, list] : lists) {
        store->push_Section(text::format(entry, index++).c_str());
        store->write_Int(u"Active", active_.contains(key) ? 1 : 0);
        ComPtr<IClassInfo> info;
        if (SUCCEEDED(list->QueryInterface(IID_PPV_ARGS(&info))) && info)
            store->write_Struct(u"CLSID", info->get_ClassId(), sizeof(GUID));
        // The list writes its own settings inside its numbered section, where load_Lists has it
        // read them back.
        ComPtr<IConfigurable> settings;
        if (SUCCEEDED(list->QueryInterface(IID_PPV_ARGS(&settings))) && settings)
            settings->save_Settings(store);
        store->pop_Section();
    }
    return true;
}

void CListMerged::load_Lists(IProperties* store, bool includes, const char16_t* countKey,
                             const char16_t* entry) {
    int count = 0;
    store->read_Int(countKey, &count, 0);
    for (int index = 0; index < count; ++index) {
        store->push_Section(text::format(entry, index).c_str());
        bool active = true;
        store->read_Bool(u"Active", &active, true);
        GUID clsid{};
        if (store->read_Struct(u"CLSID", &clsid, sizeof(clsid))) {
            // An unknown class id gives null and the entry is skipped, but its section is still
            // popped below so the next one is found.
            if (CFamilyRoot* made = create_PersonList(clsid, tree_)) {
                // Takes the first reference, so a list that is then refused is released at the end
                // of this block.
                ComPtr<IPersonManager> list(static_cast<IPersonManager*>(made));
                made->load_Settings(store);
                if (SUCCEEDED(includes ? add_Include(list.Get()) : add_Exclude(list.Get())))
                    set_Active(active, list.Get());
            }
        }
        store->pop_Section();
    }
}

bool CListMerged::save_Settings(IProperties* store) {
    // A merged list inside another writes this section within its own numbered one, as in
    // CListMerged, Include0, CListMerged, so their keys do not collide.
    store->push_Section(u"CListMerged");
    store->write_Bool(u"IncludeChildren", includeChildren_ != 0);
    store->write_Bool(u"ExcludeChildren", excludeChildren_ != 0);
    save_Lists(store, includes_, u"NumberOfIncludes", u"Include%d");
    save_Lists(store, excludes_, u"NumberOfExcludes", u"Exclude%d");
    return store->pop_Section();
}

bool CListMerged::load_Settings(IProperties* store) {
    clear();
    store->push_Section(u"CListMerged");
    // The current flags serve as defaults, so a store without these keys leaves them unchanged.
    bool includeChildren = includeChildren_ != 0, excludeChildren = excludeChildren_ != 0;
    store->read_Bool(u"IncludeChildren", &includeChildren, includeChildren);
    store->read_Bool(u"ExcludeChildren", &excludeChildren, excludeChildren);
    includeChildren_ = includeChildren ? 1 : 0;
    excludeChildren_ = excludeChildren ? 1 : 0;
    load_Lists(store, true, u"NumberOfIncludes", u"Include%d");
    load_Lists(store, false, u"NumberOfExcludes", u"Exclude%d");
    return store->pop_Section();
}

bool CListMerged::Configure(HWND owner, IUnknown* object, LONG_PTR context) {
    return SUCCEEDED(CCoreModule::get().configure_Object(
        com::iid_of<IMergedList>, static_cast<IMergedList*>(this), object, context, owner));
}

std::u16string CListMerged::class_Name() {
    return load_String(4633);
}

CFamilyRoot* create_MergedList(LONG kind, CFamilyTree* tree) {
    return kind == 5 ? new CListMerged(tree) : nullptr;
}

HRESULT create_MergedListObject(LONG kind, CFamilyTree* tree, REFIID iid, void** out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    CFamilyRoot* list = kind == 5 ? create_MergedList(kind, tree) : nullptr;
    if (!list) return E_INVALIDARG;
    // The new list has no reference yet. This one keeps it alive during the query and frees it if
    // the interface is refused; on success the caller's reference remains.
    ComPtr<IPersonManager> held(static_cast<IPersonManager*>(list));
    return held->QueryInterface(iid, out);
}

}  // namespace core
