/*
 * Implements a family: its partners, children, events, note and sources, with the interfaces that
 * hand them out. Children are kept in order of person number and found by it. The note and the
 * extras are made late, so tests that should leave a family small look at note_ and extras_
 * directly, while the getters make what they need. Editing methods turn faces into persons, check
 * the request, let the free functions of LinkChanges change the links and notify the tree last.
 * Objects handed out hold event_Owner(), which keeps the tree and thus the family alive.
 */
#include "TavCore/tree/persons/CFamily.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <iterator>
#include <memory>
#include <vector>

#include "TavCore/foundation/collections/CCollection.h"
#include "TavCore/foundation/collections/ItemSources.h"
#include "TavCore/foundation/tearoffs/LazyPart.h"
#include "TavCore/record/attachments/AttachmentLists.h"
#include "TavCore/record/attachments/Gathering.h"
#include "TavCore/record/events/CEventListImpl.h"
#include "TavCore/record/notes/CNote.h"
#include "TavCore/tree/CFamilyTree.h"
#include "TavCore/tree/CObjectPool.h"
#include "TavCore/tree/creators/CPersonCreatorImpl.h"
#include "TavCore/tree/families/CFamilyExtra.h"
#include "TavCore/tree/families/FamilyFaces.h"
#include "TavCore/tree/families/FamilyWalks.h"
#include "TavCore/tree/links/LinkChanges.h"
#include "TavCore/tree/persons/CPerson.h"
#include "model/IEvent.h"
#include "model/IItemCollection.h"
#include "model/IObjectCollection.h"
#include "platform/text/text.h"

namespace core {

namespace {
// Families copied when the collection was made; the collection holds the tree that owns them.
struct FamilySnapshot {
    // Shared and const, so copies of the source use one list and later changes to the families do
    // not alter it. get does not test the index; it has to be from 0 to count() - 1.
    std::shared_ptr<const std::vector<CFamily*>> families;
    LONG count() const { return static_cast<LONG>(families->size()); }
    HRESULT get(LONG index, void** out) const {
        return static_cast<IFamily*>((*families)[index])->QueryInterface(com::iid_of<IFamily>, out);
    }
};

// The counter is atomic, so families made on different threads get different numbers. The first
// family gets 1, the next 2.
LONG next_IconId() {
    static std::atomic<LONG> last{0};
    return ++last;
}
}  // namespace

CFamily::CFamily(CFamilyTree* tree, CPerson* husband, CPerson* wife)
    : husband_(husband), wife_(wife), tree_(tree), iconId_(next_IconId()) {}

// A copy refers to the same partners, children and tree but takes an icon number of its own. The
// persons are not told of the copy: their parents and family lists stay as they were.
CFamily::CFamily(const CFamily& other)
    : StaticObject(),
      husband_(other.husband_),
      wife_(other.wife_),
      marriage_(other.marriage_),
      divorce_(other.divorce_),
      engagement_(other.engagement_),
      children_(other.children_),
      reference_(other.reference_),
      note_(copy_LazyPart(other.note_)),
      tree_(other.tree_),
      iconId_(next_IconId()) {
    // The extras are rebuilt with this as their family; a plain copy would go on referring to the
    // other one.
    if (other.extras_) extras_ = std::make_unique<CFamilyExtra>(*other.extras_, this);
}

// Leaves tree_ and iconId_ alone, so the family stays in its tree and keeps its icon number while
// its contents are replaced.
CFamily& CFamily::operator=(const CFamily& other) {
    if (this == &other) return *this;
    husband_ = other.husband_;
    wife_ = other.wife_;
    marriage_ = other.marriage_;
    divorce_ = other.divorce_;
    engagement_ = other.engagement_;
    children_ = other.children_;
    reference_ = other.reference_;
    assign_LazyPart(note_, other.note_);
    extras_ = other.extras_ ? std::make_unique<CFamilyExtra>(*other.extras_, this) : nullptr;
    return *this;
}

// Defined here, where CFamilyExtra is a complete type, as the unique_ptr needs for deleting it.
CFamily::~CFamily() = default;

// A new field that takes a family past 416 bytes stops the build. Data that few families have
// belongs in CFamilyExtra or in a lazy part.
static_assert(sizeof(CFamily) <= 416,
              "a family keeps its note and the rarely used parts of its events apart");

// Can make the note, so code that just wants to know whether there is one tests note_ first, as
// file_Parts does.
CNoteRecord& CFamily::note() {
    return lazy_Part(note_);
}

// Both forms of new take from the same pool and both forms of delete give back to it. They have to
// change together, or memory would go back to the wrong allocator.
void* CFamily::operator new(std::size_t size) {
    return object_Pool<CFamily>().new_ObjectOrThrow(size);
}
void* CFamily::operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return object_Pool<CFamily>().new_Object(size);
}
void CFamily::operator delete(void* object) noexcept {
    object_Pool<CFamily>().delete_Object(object);
}
// The language calls this form when a constructor throws within new (std::nothrow).
void CFamily::operator delete(void* object, const std::nothrow_t&) noexcept {
    object_Pool<CFamily>().delete_Object(object);
}

void CFamily::delete_All(CFamily* const* first, CFamily* const* last) noexcept {
    delete_Pooled(first, last);
}

// The reference from the query is given back at once, so the result is borrowed and lives as long
// as its owner keeps it. The dynamic_cast gives null for an IFamily that some other class
// implements.
CFamily* to_Family(IUnknown* face) {
    if (!face) return nullptr;
    IFamily* family = nullptr;
    if (FAILED(face->QueryInterface(&family)) || !family) return nullptr;
    family->Release();
    return dynamic_cast<CFamily*>(family);
}

CPerson* CFamily::other_Partner(const CPerson* person) const {
    if (person == husband_) return wife_;
    if (person == wife_) return husband_;
    return nullptr;
}

// A failed search leaves the place for the new child in index, which keeps the list ordered by
// number: with children 3 and 7, child 5 goes in at index 1. When the number is taken, the person
// already there is returned, so callers compare the result with the child they passed.
CPerson* CFamily::insert_Child(CPerson* child) {
    int index = 0;
    if (children_.array_Find(child->id(), &compare_PersonToId, &index)) return children_[index];
    return children_.insert_At(index, child) ? child : nullptr;
}

// The number finds the place, but the object must be the same too: another person with an equal
// number is not a child.
bool CFamily::has_Child(const CPerson* child) const {
    int index = 0;
    return child && children_.array_Find(child->id(), &compare_PersonToId, &index) &&
           children_[index] == child;
}

// Takes the child out of the list alone; its parents are not cleared here, as del_Child does.
CPerson* CFamily::remove_Child(LONG id) {
    int index = 0;
    return children_.array_Find(id, &compare_PersonToId, &index) ? children_.remove_At(index) : nullptr;
}

// Made on first use without throwing, so the result is null when memory runs out and callers test
// it.
CFamilyExtra* CFamily::extras() {
    if (!extras_) extras_.reset(new (std::nothrow) CFamilyExtra(this));
    return extras_.get();
}

HRESULT CFamily::QueryInterface(REFIID iid, void** out) {
    // A query makes the extras as a side effect. get_Attachments therefore returns early for a
    // family without files, before its own query.
    extras();
    return StaticObject::QueryInterface(iid, out);
}

void* CFamily::query_Face(REFIID iid) {
    return iid == com::iid_of<IPersonManager> ? static_cast<IPersonManager*>(&persons_) : nullptr;
}

HRESULT CFamily::query_TearOff(REFIID iid, void** out) {
    return new_FamilyFace(this, iid, out);
}

// The text is built anew on each call and kept in text_, so the pointer holds until the next call
// or the end of the family. Two partners give "Karl × Anna", one gives that name alone.
HRESULT CFamily::get_String(const char16_t** text) {
    if (!text) return E_POINTER;
    if (husband_ && wife_)
        (text_ = husband_->display_Text()).append(u" × ").append(wife_->display_Text());
    else if (husband_ || wife_)
        text_ = (husband_ ? husband_ : wife_)->display_Text();
    else
        text_ = u"???";
    *text = text_.c_str();
    return S_OK;
}

HRESULT CFamily::get_Parent(IUnknown** out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    // The husband comes first, then the wife; a family without partners falls back on the tree.
    if (CPerson* partner = husband_ ? husband_ : wife_) {
        *out = static_cast<IPerson*>(partner);
        return S_OK;
    }
    return tree_ ? tree_->QueryInterface(com::iid_of<IFamily>, reinterpret_cast<void**>(out)) : E_FAIL;
}

HRESULT CFamily::get_Root(IFamilyTree** out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    return tree_ ? tree_->QueryInterface(com::iid_of<IFamilyTree>, reinterpret_cast<void**>(out))
                 : E_INVALIDARG;
}

// Either out pointer may be null, and a missing partner comes out as null with S_OK.
HRESULT CFamily::get_Partners(IPerson** husband, IPerson** wife) {
    if (husband) *husband = husband_;
    if (wife) *wife = wife_;
    return S_OK;
}

HRESULT CFamily::get_Partner(IPerson* person, IPerson** out) {
    if (!out) return E_INVALIDARG;
    // A null person asks for the husband. A person who is not a partner here gives null and
    // E_FAIL.
    CPerson* partner = person ? other_Partner(CPerson::from_Face(person)) : husband_;
    *out = partner;
    return partner ? S_OK : E_FAIL;
}

IUnknown* CFamily::event_Owner() {
    // The tree owns the family, so holding the tree keeps the family's data alive.
    return tree_ ? static_cast<IUnknown*>(static_cast<IFamilyTree*>(tree_)) : static_cast<IFamily*>(this);
}

// The array ends with a null entry, which is where the loop in get_Event stops.
EventHolder* const* CFamily::fixed_Events() {
    return fixed_;
}

// False asks for the list without making it, so null means that there are no further events.
CEventList* CFamily::further_Events() const {
    return extras_ ? extras_->get_EventList(false) : nullptr;
}

void CFamily::set_Counted(bool counted) {
    for (CEventValue* event :
         std::initializer_list<CEventValue*>{&marriage_.value(), &divorce_.value(), &engagement_.value()})
        event->set_Counted(counted);
    if (CEventList* events = further_Events()) events->set_Counted(counted);
}

HRESULT CFamily::get_Children(IObjectCollection** out) {
    if (!out) return E_INVALIDARG;
    // The collection reads children_ itself, so later changes show in it. get_ChildFamilies copies
    // its families instead.
    return make_Collection(out, event_Owner(), VectorItems<CPerson, IPerson, &person_Face>{&children_});
}

HRESULT CFamily::get_ChildFamilies(IUnknown** out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    auto families = std::make_shared<std::vector<CFamily*>>();
    // Children with 2, 0 and 1 families give 3 entries in the order of the children. Nothing is
    // filtered, so a family whose partners are both children here appears twice.
    for (CPerson* child : children_)
        for (CFamily* family : child->families())
            families->push_back(family);
    IItemCollection* items = nullptr;
    HRESULT hr = make_Collection(&items, event_Owner(), FamilySnapshot{std::move(families)});
    *out = items;
    return hr;
}

// Called after the links have changed, so listeners see the new state. The structure notification
// goes first, and the result of OnChildrenChanged is what the caller gets. Without a tree there is
// nobody to tell.
HRESULT CFamily::notify_Child(bool added, CPerson* child) {
    if (!tree_) return S_OK;
    IUnknown* childFace = person_Face(child);
    IUnknown* familyFace = static_cast<IFamily*>(this);
    IStructureNotify* structure = tree_->structure_Notify();
    if (added)
        structure->OnCreateChild(childFace, familyFace);
    else
        structure->OnDeleteChild(childFace, familyFace);
    return tree_->family_Notify()->OnChildrenChanged(childFace, familyFace);
}

HRESULT CFamily::add_Child(IPerson* face) {
    CPerson* person = CPerson::from_Face(face);
    if (!person) return E_INVALIDARG;
    // Counts as done: no link changes and no notification goes out.
    if (is_Descendant(person)) return S_OK;
    // A partner or a partner's ancestor would become a descendant of itself.
    if (is_PartnerOrAncestor(*this, person)) return E_FAIL;
    // The core:: is needed because the member of the same name hides the free function.
    if (!core::add_Child(this, person, tree_)) return E_FAIL;
    return notify_Child(true, person);
}

HRESULT CFamily::del_Child(IPerson* face) {
    CPerson* person = CPerson::from_Face(face);
    if (!person) return E_INVALIDARG;
    int index = 0;
    // The object is compared as well as the number, so another person with the same number is
    // never removed in its place.
    if (!children_.array_Find(person->id(), &compare_PersonToId, &index) || children_[index] != person)
        return E_FAIL;
    children_.remove_At(index);
    person->clear_Parents();
    if (tree_) tree_->set_Modified();
    return notify_Child(false, person);
}

HRESULT CFamily::new_Child(LONG sex, IPerson** out) {
    if (!out) return E_INVALIDARG;
    // The count is taken before the creator runs, to tell afterwards whether the tree's persons
    // changed.
    const int before = tree_ ? tree_->persons().count() : 0;
    CPerson* child = core::new_Child(this, sex, tree_, &create_PersonWithDialog);
    *out = child ? child->person_Face() : nullptr;
    // Goes by the count and not by child, and comes before the failure return: a person can have
    // been made although linking it to the family failed.
    if (tree_ && tree_->persons().count() != before) {
        ComPtr<IPersonNotify> notify;
        if (SUCCEEDED(tree_->QueryInterface(IID_PPV_ARGS(&notify))) && notify)
            notify->OnPersonsChanged(nullptr);
    }
    if (!child) return E_FAIL;
    return notify_Child(true, child);
}

HRESULT CFamily::replace_Partner(IPerson* oldFace, IPerson* newFace) {
    if (!oldFace || !newFace) return E_INVALIDARG;
    CPerson* oldPartner = CPerson::from_Face(oldFace);
    CPerson* newPartner = CPerson::from_Face(newFace);
    if (oldPartner == newPartner) return S_OK;
    // Found before the change, because afterwards oldPartner is no longer in the family and
    // other_Partner would answer null. The notification below needs it.
    CPerson* remaining = other_Partner(oldPartner);
    // The remaining partner cannot become its own partner.
    if (!oldPartner || !newPartner || !is_Partner(oldPartner) || newPartner == remaining) return E_FAIL;
    // An old partner left empty is deleted in this call, so neither oldPartner nor oldFace is used
    // after it.
    if (!core::replace_Partner(this, oldPartner, newPartner, tree_)) return E_FAIL;
    if (!tree_) return S_OK;
    ComPtr<IPersonNotify> notify;
    if (FAILED(tree_->QueryInterface(IID_PPV_ARGS(&notify))) || !notify) return S_OK;
    return notify->OnPartnerReplaced(reinterpret_cast<LONG_PTR>(person_Face(remaining)),
                                     reinterpret_cast<LONG_PTR>(person_Face(newPartner)));
}

// S_FALSE is a success code too, so callers have to compare with S_OK instead of using SUCCEEDED.
HRESULT CFamily::has_Events() {
    CEventList* further = extras_ ? extras_->get_EventList(false) : nullptr;
    return core::has_Events(fixed_Events(), further) ? S_OK : S_FALSE;
}

HRESULT CFamily::get_Events(IUnknown** out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    CFamilyExtra* extra = extras();
    // True makes the list when it is missing, unlike in has_Events and get_Event, because the
    // event list object is built over it. Null here means that memory ran out.
    CEventList* further = extra ? extra->get_EventList(true) : nullptr;
    if (!further) return E_OUTOFMEMORY;
    IEventList* list = nullptr;
    HRESULT hr = create_EventList(fixed_Events(), further, further->types(), event_Owner(),
                                  static_cast<IFamily*>(this), &list);
    *out = list;
    return hr;
}

HRESULT CFamily::get_Event(const char16_t* tag, IUnknown** out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    const std::u16string_view wanted = text::view(tag);
    // The fixed events are tried before the further ones, and tags are compared with case.
    for (EventHolder* const* fixed = fixed_Events(); *fixed; ++fixed) {
        if (wanted != (*fixed)->get_Tag()) continue;
        IEvent* event = nullptr;
        if (SUCCEEDED((*fixed)->get_Event(event_Owner(), &event)) && event) {
            *out = event;
            return S_OK;
        }
        // The tag was found but its holder gave no event; the search goes on among the further
        // events.
        break;
    }
    CEventList* further = extras_ ? extras_->get_EventList(false) : nullptr;
    EventHolder* holder = further && tag ? further->find_Event(wanted) : nullptr;
    if (!holder) return E_FAIL;
    IEvent* event = nullptr;
    HRESULT hr = holder->get_Event(event_Owner(), &event);
    *out = event;
    return hr;
}

HRESULT CFamily::get_Note(INote** out) {
    return new_NoteObject(&note(), event_Owner(), out);
}

HRESULT CFamily::get_Sources(ISourceable** out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    CFamilyExtra* extra = extras();
    return extra ? extra->get_Sources(out) : E_OUTOFMEMORY;
}

// Reads what exists without making a note, extras or an event list, so it can be asked of every
// family at little cost.
CFamily::FileParts CFamily::file_Parts() {
    // Pictures and a note are the parts of an event that hold files; any further event counts.
    const CEventValue* fixed[] = {&engagement(), &marriage(), &divorce()};
    const CEventList* further = further_Events();
    FileParts parts;
    parts.note = note_ && !note_->is_Empty();
    parts.sources = extras_ && extras_->has_SourceList();
    parts.events =
        std::any_of(std::begin(fixed), std::end(fixed),
                    [](const CEventValue* event) { return event->has_Images() || event->has_NoteText(); }) ||
        (further && further->has_Data());
    return parts;
}

bool CFamily::may_HoldFiles() {
    const FileParts parts = file_Parts();
    return parts.note || parts.sources || parts.events;
}

HRESULT CFamily::get_Attachments(IUnknown** out) {
    // A family without events, note or sources gathers without making them: a save into another folder asks
    // every family, twice.
    const FileParts parts = file_Parts();
    // Even with nothing to gather the caller gets a list, an empty one, and a null out pointer
    // gives E_POINTER.
    if (!parts.note && !parts.sources && !parts.events)
        return out ? create_AttachmentList({}, reinterpret_cast<IAttachmentList**>(out)) : E_POINTER;
    ComPtr<INote> note;
    ComPtr<ISourceable> sources;
    // A part that file_Parts did not report stays null and is passed to gather_Family as null, so
    // its getter never makes it.
    if (parts.note) get_Note(&note);
    if (parts.sources) get_Sources(&sources);
    attachments::RecordParts walked;
    walked.events = parts.events;
    ComPtr<IFamily> family;
    QueryInterface(IID_PPV_ARGS(&family));
    return attachments::gather_Family(family.Get(), note.Get(), sources.Get(), out, walked);
}

}  // namespace core
