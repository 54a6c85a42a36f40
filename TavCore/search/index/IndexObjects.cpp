/*
 * Wraps the person indices in counted objects, from the kind switches down to the letter groups.
 * The manager turns its flags into one index object per switched-on kind, and the index list
 * carries them. An index builds its entries in rebuild, which get_Entries runs first;
 * find_Entries, get_Groups and get_Persons read what the last build left. Entry objects store only
 * a position and the index's generation number, and look the entry up when asked for its key, text
 * or persons. Person lists pass through person_Collection, which drops doubles.
 */
#include "TavCore/search/index/IndexObjects.h"

#include <algorithm>
#include <cwctype>
#include <unordered_set>

#include "TavCommon/settings/IProperties.h"
#include "TavCore/foundation/CoreFactories.h"
#include "TavCore/foundation/collections/CCollection.h"
#include "TavCore/foundation/collections/ItemSources.h"
#include "TavCore/foundation/module/CoreModule.h"
#include "TavCore/tree/persons/CPerson.h"
#include "model/IObjectCollection.h"
#include "model/IPerson.h"

namespace core {

namespace {

constexpr const char16_t* kSection = u"CIndexManager";
constexpr const char16_t* kFlagsKey = u"Flags";
constexpr UINT kIndexListText = 4174;
constexpr UINT kEntryCaption = 4173;
constexpr LONG kEntryIcon = 8197;

using ObjectHolder = CVectorHolder<ComPtr<IUnknown>>;

bool valid_Kind(LONG kind) {
    return kind >= 0 && kind < kIndexKinds;
}

// The persons, without doubles and in order of first appearance, as a new person collection.
HRESULT person_Collection(IObjectCollection** out, const std::vector<CPerson*>& persons) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    std::vector<ComPtr<IUnknown>> faces;
    faces.reserve(persons.size());
    // An entry's persons are in number order without doubles already; only other lists need the search.
    const bool ordered =
        std::adjacent_find(persons.begin(), persons.end(), [](const CPerson* a, const CPerson* b) {
            // Stops at the first pair out of strict order. Numbers 3, 5, 9 have none, so ordered
            // is true; 3, 5, 5 or a null beside a person make it false. An empty or one-person
            // list counts as ordered, as it cannot hold a double.
            return !a || !b || a->id() >= b->id();
        }) == persons.end();
    std::unordered_set<const CPerson*> seen;
    // Nulls are skipped. The insert answers false for a person already seen, so the first place in
    // the list wins.
    for (CPerson* person : persons)
        if (person && (ordered || seen.insert(person).second)) faces.emplace_back(person_Face(person));
    auto holder = com::make_object<ObjectHolder>(std::move(faces));
    return make_Collection(out, holder.Get(), HeldItems<IPerson>{holder.Get()});
}

// Interfaces held by a vector that the collection's owner keeps.
template <class Stored, class Item>
struct HeldVectorItems {
    // A bare pointer: the vector must belong to the object passed to make_Collection as owner. The
    // index is not checked here, and a null item answers E_FAIL.
    const std::vector<ComPtr<Stored>>* items;
    LONG count() const { return static_cast<LONG>(items->size()); }
    HRESULT get(LONG index, void** out) const {
        Stored* item = (*items)[index].Get();
        return item ? item->QueryInterface(com::iid_of<Item>, out) : E_FAIL;
    }
};

// A snapshot of entry objects as a new entries list.
HRESULT entries_Of(IIndexEntries** out, std::vector<ComPtr<IUnknown>> entries) {
    auto holder = com::make_object<ObjectHolder>(std::move(entries));
    return make_Collection(out, holder.Get(), HeldItems<IIndexEntry>{holder.Get()});
}

// The entries of an index, each handed out as a new entry object.
struct EntryItems {
    CIndexObject* index;
    LONG count() const { return index->index().count(); }
    HRESULT get(LONG i, void** out) const {
        return index->make_Entry(static_cast<int>(i), com::iid_of<IIndexEntry>, out);
    }
};

// QueryInterface takes the caller's reference, so the clone and factory methods may drop their
// local pointer on return. A null object, as after a failed make_object, answers E_INVALIDARG.
HRESULT answer(IUnknown* object, REFIID iid, void** out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    return object ? object->QueryInterface(iid, out) : E_INVALIDARG;
}

}  // namespace

// ---- CIndexManager

CIndexManager::CIndexManager() {
    // Kinds 0 to 20 start switched on, 21 and 22 off.
    for (LONG kind = 0; kind < kIndexKinds; ++kind)
        flags_[kind] = kind <= 20 ? 1 : 0;
}

HRESULT CIndexManager::set_Flag(LONG kind, bool on) {
    if (!valid_Kind(kind)) return E_INVALIDARG;
    flags_[kind] = on ? 1 : 0;
    return S_OK;
}

HRESULT CIndexManager::get_Flag(LONG kind, bool* on) {
    if (!on) return E_POINTER;
    *on = false;
    if (!valid_Kind(kind)) return E_INVALIDARG;
    *on = flags_[kind] != 0;
    return S_OK;
}

// The indices come in ascending kind order, which becomes the order of the list. None is rebuilt
// here; that waits for get_Entries. On failure the vector keeps the indices made so far.
HRESULT CIndexManager::get_Indexes(std::vector<ComPtr<IIndex>>& indexes, IUnknown* context) {
    indexes.clear();
    for (LONG kind = 0; kind < kIndexKinds; ++kind) {
        if (!flags_[kind]) continue;
        auto index = com::make_object<CIndexObject>(kind, context);
        if (!index) return E_OUTOFMEMORY;
        indexes.emplace_back(index.Get());
    }
    return S_OK;
}

HRESULT CIndexManager::create_IndexList(IIndexList** out, IUnknown* context) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    auto list = com::make_object<CIndexList>();
    if (!list) return E_INVALIDARG;
    HRESULT hr = get_Indexes(list->indexes(), context);
    if (FAILED(hr)) return hr;
    return list->QueryInterface(IID_PPV_ARGS(out));
}

HRESULT CIndexManager::clone_Object(REFIID iid, void** out) {
    auto copy = com::make_object<CIndexManager>();
    if (!copy) return E_INVALIDARG;
    copy->flags_ = flags_;
    return answer(static_cast<IIndexManager*>(copy.Get()), iid, out);
}

HRESULT CIndexManager::new_Object(REFIID iid, void** out) {
    auto fresh = com::make_object<CIndexManager>();
    return answer(fresh ? static_cast<IIndexManager*>(fresh.Get()) : nullptr, iid, out);
}

bool CIndexManager::load_Settings(IProperties* store) {
    if (!store) return false;
    store->push_Section(kSection);
    // Read into a copy, so that a failed read leaves the current flags as they were. The result is
    // that of pop_Section, so true does not mean that stored flags were found.
    std::array<BYTE, kIndexKinds> read = flags_;
    if (store->read_Struct(kFlagsKey, read.data(), static_cast<UINT>(read.size()))) flags_ = read;
    return store->pop_Section();
}

bool CIndexManager::save_Settings(IProperties* store) {
    if (!store) return false;
    store->push_Section(kSection);
    // One byte per kind, in kind order: renumbering the kinds would give flags already stored
    // another meaning.
    store->write_Struct(kFlagsKey, flags_.data(), static_cast<UINT>(flags_.size()));
    return store->pop_Section();
}

}  // namespace core

HRESULT create_IndexManager(IIndexManager** out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    auto manager = com::make_object<core::CIndexManager>();
    if (!manager) return E_INVALIDARG;
    *out = manager.Detach();
    return S_OK;
}

namespace core {

// ---- CIndexList

HRESULT CIndexList::get_Name(const char16_t** name) {
    if (!name) return E_POINTER;
    *name = load_String(kIndexListText);
    return S_OK;
}

HRESULT CIndexList::get_Indexes(IIndexes** out) {
    return make_Collection(out, static_cast<IIndexList*>(this), HeldVectorItems<IIndex, IIndex>{&indexes_});
}

HRESULT CIndexList::get_PersonManager(IUnknown** out) {
    if (!out) return E_INVALIDARG;
    *out = static_cast<IPersonManager*>(this);
    AddRef();
    return S_OK;
}

HRESULT CIndexList::clone_Object(REFIID iid, void** out) {
    // Copies the pointers, not the indices: a rebuild through one list shows in its clone too.
    auto copy = com::make_object<CIndexList>(indexes_);
    return answer(copy ? static_cast<IIndexList*>(copy.Get()) : nullptr, iid, out);
}

HRESULT CIndexList::new_Object(REFIID iid, void** out) {
    auto fresh = com::make_object<CIndexList>();
    return answer(fresh ? static_cast<IIndexList*>(fresh.Get()) : nullptr, iid, out);
}

HRESULT CIndexList::get_Persons(IObjectCollection** out) {
    std::vector<CPerson*> persons;
    for (const ComPtr<IIndex>& index : indexes_) {
        auto* object = dynamic_cast<CIndexObject*>(index.Get());
        if (!object) continue;
        // Reads the entries already built. One person can stand in several entries and indices,
        // and the numbers can fall back where a new entry starts, so person_Collection then needs
        // its set to find the doubles.
        for (int i = 0; i < object->index().count(); ++i)
            for (CPerson* person : object->index().entry(i).persons)
                persons.push_back(person);
    }
    return person_Collection(out, persons);
}

// ---- CIndexObject

CIndexObject::CIndexObject(LONG kind, IUnknown* context) : index_(kind), context_(context) {}

HRESULT CIndexObject::get_Kind(LONG* kind) {
    if (!kind) return E_POINTER;
    *kind = index_.kind();
    return S_OK;
}

HRESULT CIndexObject::get_Name(const char16_t** name) {
    if (!name) return E_POINTER;
    *name = report_Text(index_.kind());
    return *name ? S_OK : E_FAIL;
}

HRESULT CIndexObject::rebuild() {
    // Raised before the build, so that entry objects handed out earlier stop answering even if the
    // build fails.
    ++generation_;
    return index_.build(index_.kind(), context_.Get(), nullptr) ? S_OK : E_FAIL;
}

// Builds anew at every call, which ends the entry objects of earlier lists; get_CurrentEntries
// lists the same index without that.
HRESULT CIndexObject::get_Entries(IIndexEntries** out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    HRESULT hr = rebuild();
    return FAILED(hr) ? hr : get_CurrentEntries(out);
}

HRESULT CIndexObject::get_CurrentEntries(IIndexEntries** out) {
    return make_Collection(out, static_cast<IIndex*>(this), EntryItems{this});
}

HRESULT CIndexObject::make_Entry(int i, REFIID iid, void** out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    if (i < 0 || i >= index_.count()) return E_FAIL;
    auto entry = com::make_object<CIndexEntryObject>(this, i);
    if (!entry) return E_INVALIDARG;
    return entry->QueryInterface(iid, out);
}

void CIndexObject::release_Entries() {
    ++generation_;
    index_.clear_Entries();
}

// Scans the entries as last built, without a rebuild; no match gives an empty list, not an error.
// The matches are collected at once, so the list keeps its length, but its entry objects still go
// stale with the next rebuild.
HRESULT CIndexObject::find_Entries(IIndexEntries** out, IUnknown* person) {
    if (!out || !person) return E_INVALIDARG;
    *out = nullptr;
    ComPtr<IPerson> face;
    if (FAILED(person->QueryInterface(IID_PPV_ARGS(&face)))) return E_INVALIDARG;
    const CPerson* wanted = dynamic_cast<const CPerson*>(face.Get());
    std::vector<ComPtr<IUnknown>> found;
    for (int i = 0; i < index_.count(); ++i) {
        if (index_.entry(i).persons.find_Item(wanted) < 0) continue;
        ComPtr<IUnknown> entry;
        HRESULT hr = make_Entry(i, IID_PPV_ARGS(&entry));
        if (FAILED(hr)) return hr;
        found.push_back(std::move(entry));
    }
    return entries_Of(out, std::move(found));
}

// Walks the entries once and opens a new group whenever the upper-cased first character of the key
// changes. Keys "adam", "Abel", "bell" give A with two members and B with one. Only the latest
// group is compared, so a letter that comes back after another one gets a second group: one group
// per letter depends on the entries lying in key order.
HRESULT CIndexObject::make_Groups(std::vector<ComPtr<IUnknown>>& groups) {
    groups.clear();
    ComPtr<CIndexGroup> group;
    for (int i = 0; i < index_.count(); ++i) {
        const char16_t* key = index_.entry(i).sort_Key();
        // An empty key gives its terminator here, so such entries gather under character 0.
        const char16_t letter = static_cast<char16_t>(std::towupper(static_cast<wint_t>(key[0])));
        if (!group || group->letter() != letter) {
            group = com::make_object<CIndexGroup>(letter);
            if (!group) return E_OUTOFMEMORY;
            groups.emplace_back(static_cast<IIndexGroup*>(group.Get()));
        }
        ComPtr<IIndexEntry> entry;
        HRESULT hr = make_Entry(i, IID_PPV_ARGS(&entry));
        if (FAILED(hr)) return hr;
        group->add_Member(entry.Get());
    }
    return S_OK;
}

HRESULT CIndexObject::build_Groups() {
    std::vector<ComPtr<IUnknown>> groups;
    return make_Groups(groups);
}

HRESULT CIndexObject::get_Groups(IIndexGroups** out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    std::vector<ComPtr<IUnknown>> groups;
    HRESULT hr = make_Groups(groups);
    if (FAILED(hr)) return hr;
    auto holder = com::make_object<ObjectHolder>(std::move(groups));
    return make_Collection(out, holder.Get(), HeldItems<IIndexGroup>{holder.Get()});
}

HRESULT CIndexObject::get_PersonManager(IUnknown** out) {
    if (!out) return E_INVALIDARG;
    *out = static_cast<IPersonManager*>(this);
    AddRef();
    return S_OK;
}

HRESULT CIndexObject::get_Persons(IObjectCollection** out) {
    std::vector<CPerson*> persons;
    for (int i = 0; i < index_.count(); ++i)
        for (CPerson* person : index_.entry(i).persons)
            persons.push_back(person);
    return person_Collection(out, persons);
}

HRESULT CIndexObject::get_Objects(IObjectList** out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    ComPtr<IIndexEntries> entries;
    // Goes through get_Entries and so rebuilds: asking for the objects ends the entry objects
    // handed out before.
    HRESULT hr = get_Entries(&entries);
    return FAILED(hr) ? hr : entries->QueryInterface(IID_PPV_ARGS(out));
}

// ---- CIndexEntryObject

CIndexEntryObject::CIndexEntryObject(CIndexObject* index, int entry)
    : index_(index), entry_(entry), generation_(index->generation()) {}

const CIndexEntry* CIndexEntryObject::entry() const {
    // The generation must match because after a rebuild the position may be in range and yet name
    // another entry. An object made at generation 3 for position 7 gets null once the index is at
    // 4, even if it then has 50 entries. The pointer returned is good only until the next rebuild
    // or release_Entries.
    if (index_->generation() != generation_ || entry_ >= index_->index().count()) return nullptr;
    return &index_->index().entry(entry_);
}

HRESULT CIndexEntryObject::get_Key(const char16_t** key) {
    if (!key) return E_POINTER;
    *key = nullptr;
    const CIndexEntry* current = entry();
    if (!current) return E_FAIL;
    *key = current->sort_Key();
    return S_OK;
}

// The pointer leads into the index's own entry, so a caller must copy the text to keep it past the
// next rebuild or release.
HRESULT CIndexEntryObject::get_String(const char16_t** text) {
    if (!text) return E_POINTER;
    *text = nullptr;
    const CIndexEntry* current = entry();
    if (!current) return E_FAIL;
    *text = current->text.c_str();
    return S_OK;
}

HRESULT CIndexEntryObject::get_PersonManager(IUnknown** out) {
    if (!out) return E_INVALIDARG;
    *out = static_cast<IPersonManager*>(this);
    AddRef();
    return S_OK;
}

HRESULT CIndexEntryObject::get_Persons(REFIID iid, void** out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    const CIndexEntry* current = entry();
    if (!current) return E_FAIL;
    ComPtr<IObjectCollection> persons;
    // The new collection holds its own references to the persons, so it does not go stale with the
    // entry when the index is rebuilt.
    HRESULT hr =
        person_Collection(&persons, std::vector<CPerson*>(current->persons.begin(), current->persons.end()));
    return FAILED(hr) ? hr : persons->QueryInterface(iid, out);
}

HRESULT CIndexEntryObject::get_Persons(IObjectCollection** out) {
    return get_Persons(IID_IObjectCollection, reinterpret_cast<void**>(out));
}

HRESULT CIndexEntryObject::get_Objects(IObjectList** out) {
    return get_Persons(com::iid_of<IObjectList>, reinterpret_cast<void**>(out));
}

HRESULT CIndexEntryObject::query_Object(REFIID iid, void** out) {
    return answer(static_cast<IIndexEntry*>(this), iid, out);
}

// Either pointer may be null if the caller wants only the other text. A stale entry answers E_FAIL
// and leaves both untouched.
HRESULT CIndexEntryObject::get_Caption(const char16_t** kind, const char16_t** text) {
    const CIndexEntry* current = entry();
    if (!current) return E_FAIL;
    if (kind) *kind = load_String(kEntryCaption);
    if (text) *text = current->text.c_str();
    return S_OK;
}

HRESULT CIndexEntryObject::get_Icon(HICON* icon) {
    if (!icon) return E_POINTER;
    *icon = nullptr;
    return E_NOTIMPL;
}

// Does not look the entry up, so it answers even after a rebuild.
HRESULT CIndexEntryObject::get_IconId(LONG* id) {
    if (!id) return E_POINTER;
    *id = kEntryIcon;
    return S_OK;
}

// ---- CIndexGroup

HRESULT CIndexGroup::get_Letter(const char16_t** letter) {
    if (!letter) return E_POINTER;
    *letter = letter_.c_str();
    return S_OK;
}

HRESULT CIndexGroup::get_Members(REFIID iid, void** out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    ComPtr<IIndexEntries> members;
    // The collection reads members_ in place, so the group is passed as its owner to keep the
    // vector alive.
    HRESULT hr = make_Collection(members.GetAddressOf(), static_cast<IIndexGroup*>(this),
                                 HeldVectorItems<IIndexEntry, IIndexEntry>{&members_});
    return FAILED(hr) ? hr : members->QueryInterface(iid, out);
}

HRESULT CIndexGroup::add_Member(IIndexEntry* entry) {
    if (!entry) return E_INVALIDARG;
    // Takes a reference; the entry object in turn holds its index, so a group keeps the index
    // alive.
    members_.emplace_back(entry);
    return S_OK;
}

HRESULT CIndexGroup::get_Objects(IObjectList** out) {
    return get_Members(com::iid_of<IObjectList>, reinterpret_cast<void**>(out));
}

}  // namespace core
