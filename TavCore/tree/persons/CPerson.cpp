/*
 * Holds the data side of one person of the tree: it makes, copies and frees the object, orders
 * persons by id, and answers the interface calls that read or change a person. Common data lies in
 * the person itself, rarer data in the extension record that extra() makes on first need; calls
 * that hand out something editable make that record, while plain questions only test whether it is
 * there. Event lists, collections and address sets are new objects built over the person's own
 * storage, so they are given the tree as owner where there is one. Persons and families themselves
 * go out as plain pointers, as the tree owns them.
 */
#include "TavCore/tree/persons/CPerson.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <new>
#include <utility>
#include <vector>

#include "TavCore/foundation/base/CoreGuard.h"
#include "TavCore/foundation/collections/CCollection.h"
#include "TavCore/foundation/collections/ItemSources.h"
#include "TavCore/foundation/objects/KnownCast.h"
#include "TavCore/record/events/CEventListImpl.h"
#include "TavCore/record/notes/CNote.h"
#include "TavCore/record/values/CAddressSet.h"
#include "TavCore/record/values/CName.h"
#include "TavCore/record/values/CTextValue.h"
#include "TavCore/record/values/FeatureText.h"
#include "TavCore/record/values/ReligionCodes.h"
#include "TavCore/tree/CFamilyTree.h"
#include "TavCore/tree/CObjectPool.h"
#include "TavCore/tree/links/LinkChanges.h"
#include "TavCore/tree/persons/CFamily.h"
#include "TavCore/tree/persons/CPersonExtra.h"
#include "TavCore/tree/persons/CPersonFace.h"
#include "model/IFeature.h"
#include "model/IFeatureCatalog.h"
#include "model/IItemCollection.h"
#include "model/IObjectCollection.h"
#include "platform/text/text.h"
#include "platform/win/time.h"

namespace core {

// Compares instead of subtracting: the difference of two LONGs can overflow, as 2147483647 - (-1)
// does, and would then give the wrong sign.
int compare_PersonIds(const CPerson* a, const CPerson* b) {
    return a->id() < b->id() ? -1 : a->id() > b->id() ? 1 : 0;
}

// Takes the half-open range and reads each person's id, so no entry may be null. The size picks
// the way: up to 32 persons are inserted in place, up to 255 go through std::stable_sort, more
// through the digit passes. All three ways are stable, and a change to one must keep that, or
// equal numbers would change their order with the size of the range.
void sort_ByNumber(CPerson** first, CPerson** last) {
    // A few persons are sorted in place: the keys cost more than the reads they save.
    constexpr std::ptrdiff_t kInPlace = 32;
    // An empty range ends here too, before any memory is asked for.
    if (last - first <= kInPlace) {
        for (CPerson** next = first; next != last; ++next) {
            CPerson* const person = *next;
            const LONG number = person->id();
            CPerson** at = next;
            // The strict comparison stops behind an equal number, which keeps equal numbers in
            // their order. For 5, 3, 4 the 3 moves 5 up and takes the first place, then the 4
            // moves 5 up and stops behind the 3.
            for (; at != first && (*(at - 1))->id() > number; --at)
                *at = *(at - 1);
            *at = person;
        }
        return;
    }
    // The number's bits with the sign flipped, so that unsigned order is the numbers' order, and the person.
    struct Key {
        std::uint32_t number;
        CPerson* person;
    };
    std::vector<Key> keys;
    keys.reserve(static_cast<std::size_t>(last - first));
    bool sorted = true;
    for (CPerson** person = first; person != last; ++person) {
        // For example, -1 (0xFFFFFFFF) becomes 0x7FFFFFFF and 0 becomes 0x80000000, so -1 comes
        // first in unsigned order as well.
        const std::uint32_t number = static_cast<std::uint32_t>((*person)->id()) ^ 0x80000000u;
        // Each number is compared with the one before it only; once a pair is out of order the
        // flag stays false, while the loop goes on to collect the remaining keys.
        sorted = sorted && (keys.empty() || keys.back().number <= number);
        keys.push_back({number, *person});
    }
    // Persons already in order, equal numbers included, leave the range untouched.
    if (sorted) return;
    // Many persons are sorted by the digits of their numbers, eleven bits a pass from the lowest, each pass
    // keeping the order of the one before: three passes over the keys instead of some thirteen comparisons a
    // person. A digit all numbers share takes no pass.
    constexpr std::size_t kRadixFrom = 256;
    // The digit passes clear and walk three tables of 2048 counters, 6144 in all, whatever the
    // number of keys; for a short range that costs more than comparing.
    if (keys.size() < kRadixFrom) {
        std::stable_sort(keys.begin(), keys.end(),
                         [](const Key& a, const Key& b) { return a.number < b.number; });
    } else {
        constexpr unsigned kDigitBits = 11;
        constexpr unsigned kPasses = 3;
        constexpr std::uint32_t kDigits = 1u << kDigitBits;
        // One block holds the three tables, filled in a single walk over the keys. How often a
        // digit occurs does not depend on the order of the keys, so the counts stay right after
        // the earlier passes have moved them.
        std::vector<std::uint32_t> counts(kPasses * kDigits, 0);
        for (const Key& key : keys) {
            ++counts[key.number & (kDigits - 1)];
            ++counts[kDigits + ((key.number >> kDigitBits) & (kDigits - 1))];
            // The highest digit needs no mask: 32 - 22 leaves ten bits, so the index is at most
            // 1023.
            ++counts[2 * kDigits + (key.number >> (2 * kDigitBits))];
        }
        std::vector<Key> other(keys.size());
        for (unsigned pass = 0; pass < kPasses; ++pass) {
            std::uint32_t* const count = &counts[pass * kDigits];
            const unsigned shift = pass * kDigitBits;
            // A count equal to the number of keys means that every key has this digit, so the pass
            // would copy the keys in the order they have. Skipping it also skips the swap, so keys
            // still holds the latest result.
            if (std::find(count, count + kDigits, static_cast<std::uint32_t>(keys.size())) != count + kDigits)
                continue;
            // Turns the counts into the first place of each digit: counts of 2, 0 and 3 become 0,
            // 2 and 2, and start ends at 5.
            std::uint32_t start = 0;
            for (std::uint32_t digit = 0; digit < kDigits; ++digit)
                start += std::exchange(count[digit], start);
            // Reading forward and moving each place on by one puts keys with the same digit down
            // in the order they arrive. The passes rely on this: a later one must not undo the
            // order the lower digits have set.
            for (const Key& key : keys)
                other[count[(key.number >> shift) & (kDigits - 1)]++] = key;
            keys.swap(other);
        }
    }
    // The swap after each pass leaves the result in keys, whether one, two or three passes ran.
    // The caller's range is written only here, after the last allocation, so running out of memory
    // earlier leaves it as it was.
    for (const Key& key : keys)
        *first++ = key.person;
}

// Must give the same order as compare_PersonIds, so that a list sorted by one can be searched by
// id with the other.
int compare_PersonToId(const CPerson* person, const LONG& id) {
    return person->id() < id ? -1 : person->id() > id ? 1 : 0;
}

namespace {

// The numbers name the list of the tree's feature catalog: hand_Feature passes them to get_List,
// set_Feature to store_Feature.
enum FeatureKind : LONG { kOccupations = 5, kPlaces = 6, kExtras = 9 };
// Ages from this on are taken for mistakes.
constexpr LONG kAgeLimit = 126;

// Today, read again after a minute (or when the clock went back): a program left running over midnight
// counts ages to the new day.
const CJulianDate& today() {
    // FILETIME counts in steps of 100 nanoseconds, so 10'000'000 of them are one second.
    constexpr ULONGLONG kMinute = 60ull * 10'000'000;
    // Each thread keeps its own date and reading time, so no lock is needed. The reference handed
    // out stays valid in that thread, but a later call may change the date behind it.
    thread_local CJulianDate date;
    thread_local ULONGLONG readAt = 0;
    FILETIME now{};
    GetSystemTimeAsFileTime(&now);
    const ULONGLONG ticks = win::to_Ticks(now);
    // Zero means that this thread has not read the date yet. A date read at 23:59:30 is still
    // given at 00:00:10, and the first call from 00:00:30 on reads the new day.
    if (readAt == 0 || ticks < readAt || ticks - readAt >= kMinute) {
        date = CJulianDate();
        date.set_Today();
        readAt = ticks;
    }
    return date;
}

// A fixed event of the person as an event-list entry; the person keeps the value.
template <class Value>
class FixedEvent final : public EventHolder {
public:
    // Keeps only a reference, so the entry must not outlive the person.
    explicit FixedEvent(Value& value) : value_(value) {}
    HRESULT get_Event(IUnknown* owner, IEvent** event) override {
        return value_.new_EventObject(owner, event);
    }
    const char16_t* get_Tag() override { return value_.get_Tag(); }
    bool is_Empty() override { return value_.is_Empty(); }
    // Builds a CValueHolder from the value; another FixedEvent would still refer to the value
    // inside the person.
    std::unique_ptr<EventHolder> clone() const override {
        return std::make_unique<CValueHolder<Value>>(value_);
    }
    EventKindMaker kind_Maker() const override { return &make_ValueHolder<Value>; }

private:
    Value& value_;
};

// The children of a person's families held by a vector holder; the collection itself holds the tree.
struct ChildItems {
    // The children as they were when get_Children ran: later changes to the families do not reach
    // this list. The counted pointer keeps it alive for as long as a copy of this struct exists.
    ComPtr<CVectorHolder<ComPtr<IUnknown>>> holder;
    LONG count() const { return HeldItems<IPerson>{holder.Get()}.count(); }
    HRESULT get(LONG index, void** out) const { return HeldItems<IPerson>{holder.Get()}.get(index, out); }
};

}  // namespace

PersonDetails::PersonDetails() = default;
PersonDetails::PersonDetails(const PersonDetails& other) = default;
PersonDetails::~PersonDetails() = default;

// Covers every member whose features count as uses. A new member of that kind has to be added
// here, or its uses would not follow the person in and out of the tree.
void PersonDetails::set_Counted(bool counted) {
    name.set_Counted(counted);
    // The list type is written out because the events are of different classes, from which the
    // compiler could not deduce a common pointer type.
    for (CEventValue* event : std::initializer_list<CEventValue*>{&birth, &christening, &death, &burial})
        event->set_Counted(counted);
    for (FeatureUse* feature : {&place, &occupation, &extra})
        feature->set_Counted(counted);
}

// A large file holds hundreds of thousands of persons: the rarely used parts of a person and of its events
// live in blocks made on first need.
static_assert(sizeof(CPerson) <= 512, "a person keeps its rarely used parts out of line");

CPerson::CPerson(CFamilyTree* tree, LONG id) : id_(id), tree_(tree) {}

// The families, the cached texts and the visit stamp are left out and start fresh. The parents and
// the tree still point to those of the original until they are set anew. The extension record gets
// this person while the placeholder mark, the taken-sex flag and the stamp are not yet
// initialized, so its constructor must not read them.
CPerson::CPerson(const CPerson& other)
    : StaticObject(),
      id_(other.id_),
      religion_(other.religion_),
      sex_(other.sex_),
      father_(other.father_),
      mother_(other.mother_),
      refNumber_(other.refNumber_),
      details_(other.details_),
      tree_(other.tree_),
      extra_(other.extra_ ? std::make_unique<CPersonExtra>(*other.extra_, this) : nullptr),
      placeholder_(other.placeholder_),
      sexTaken_(other.sexTaken_) {}

// Defined here because the header only declares CPersonExtra, and destroying the unique_ptr needs
// the whole class. The parents are plain pointers and are not touched.
CPerson::~CPerson() = default;

// Taking the mark away tells the tree nothing; the mark alone does not make a placeholder either,
// as is_Placeholder also asks holds_NothingOfItsOwn each time.
void CPerson::set_Placeholder(bool placeholder) {
    placeholder_ = placeholder;
    if (placeholder && tree_) tree_->note_Placeholder();
}

void CPerson::set_Tree(CFamilyTree* tree) {
    tree_ = tree;
    if (placeholder_ && tree_) tree_->note_Placeholder();
}

// Decides whether a marked person still counts as a placeholder, which is written as no record.
// Any new kind of person data has to be tested here unless is_EmptyPerson covers it, or a person
// holding only that data would be lost on writing.
bool CPerson::holds_NothingOfItsOwn() const {
    // One family is allowed, since a placeholder is made as a partner in one; a second shows that
    // the person is used beyond that.
    if (father_ || mother_ || families_.count() > 1 || religion_ != 0 || !refNumber_.empty()) return false;
    const CNameParts& parts = name();
    // The given name is not in the list, as that is where the read puts the placeholder's name.
    // The parts are dereferenced below, so an unset part has to come back as an empty string, not
    // as null.
    const char16_t* others[] = {parts.get_Surname(), parts.get_Nickname(), parts.get_SurnamePrefix(),
                                parts.get_NameSuffix()};
    if (std::any_of(std::begin(others), std::end(others), [](const char16_t* part) { return *part; }))
        return false;
    // Having the record proves nothing, because merely asking for the pictures or the address
    // makes it; only its contents count.
    if (const CPersonExtra* extra = extra_.get()) {
        if (!extra->kept_Lines().empty() || extra->has_SourceList()) return false;
        if (extra->events() && extra->events()->count() > 0) return false;
        if (extra->addresses() && extra->addresses()->has_Text()) return false;
        if (extra->pictures() && !extra->pictures()->is_Empty()) return false;
    }
    return is_EmptyPerson(this);
}

void* CPerson::operator new(std::size_t size) {
    return object_Pool<CPerson>().new_ObjectOrThrow(size);
}
void* CPerson::operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return object_Pool<CPerson>().new_Object(size);
}
void CPerson::operator delete(void* object) noexcept {
    object_Pool<CPerson>().delete_Object(object);
}
// The language calls this form when a constructor throws after the nothrow new; the slot must go
// back to the pool it came from.
void CPerson::operator delete(void* object, const std::nothrow_t&) noexcept {
    object_Pool<CPerson>().delete_Object(object);
}

void CPerson::delete_All(CPerson* const* first, CPerson* const* last) noexcept {
    delete_Pooled(first, last);
}

CPerson* CPerson::from_Face(IPerson* face) {
    static thread_local KnownCast<CPerson> as_Person;
    return as_Person(face);
}

IFeatureCatalog* CPerson::feature_Catalog() const {
    return tree_ ? tree_->feature_Catalog() : nullptr;
}

void CPerson::set_Counted(bool counted) {
    details_.set_Counted(counted);
    if (extra_) extra_->set_Counted(counted);
}

// Does not mark the tree as modified itself. Without a tree the catalog passed on is null.
void CPerson::set_Names(const char16_t* given, const char16_t* surname) {
    IFeatureCatalog* catalog = feature_Catalog();
    if (given) name().set_GivenName(given, catalog);
    if (surname) name().set_Surname(surname, catalog);
}

const char16_t* CPerson::get_PlaceText() const {
    return text_Of(details_.place.Get());
}

const char16_t* CPerson::get_OccupationText() const {
    return text_Of(details_.occupation.Get());
}

const char16_t* CPerson::get_ExtraText() const {
    return text_Of(details_.extra.Get());
}

HRESULT CPerson::get_ExtraFeature(IFeature** out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    return details_.extra ? details_.extra.CopyTo(out) : E_INVALIDARG;
}

// The member pointer picks the slot, so the three features share one path: put_Place goes through
// set_PlaceFeature and arrives here with the place slot and kind 6.
HRESULT CPerson::set_Feature(FeatureUse PersonDetails::*slot, LONG kind, const char16_t* text,
                             IFeatureCatalog* catalog) {
    return store_Feature(details_.*slot, catalog, kind, text);
}

HRESULT CPerson::set_OccupationFeature(const char16_t* text, IFeatureCatalog* catalog) {
    return set_Feature(&PersonDetails::occupation, kOccupations, text, catalog);
}

HRESULT CPerson::set_PlaceFeature(const char16_t* text, IFeatureCatalog* catalog) {
    return set_Feature(&PersonDetails::place, kPlaces, text, catalog);
}

HRESULT CPerson::set_ExtraFeature(const char16_t* text, IFeatureCatalog* catalog) {
    return set_Feature(&PersonDetails::extra, kExtras, text, catalog);
}

// A record already made is kept, because address sets are given the address of data inside it.
// Code that only looks should test extra_ instead, so that a question does not cost a record.
CPersonExtra* CPerson::extra() {
    if (!extra_) extra_.reset(new (std::nothrow) CPersonExtra(this));
    return extra_.get();
}

// Copies the children into a list of its own. Nothing removes duplicates, so a child listed in two
// families of this person appears twice.
HRESULT CPerson::get_Children(IObjectCollection** out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    // Growing the vector and making the holder can throw, so both run inside the guard; the result
    // pointer is already null by then.
    return core::guard_Logged([&] {
        std::vector<ComPtr<IUnknown>> children;
        for (CFamily* family : families_)
            for (CPerson* child : family->children())
                children.emplace_back(child->person_Face());
        ComPtr<CVectorHolder<ComPtr<IUnknown>>> holder =
            new CVectorHolder<ComPtr<IUnknown>>(std::move(children));
        // The collection keeps the tree alive, which owns the children.
        ComPtr<IUnknown> owner = held_Tree(this);
        // Without a tree the holder itself serves as owner, so the owner passed on is never null.
        return make_Collection(out, owner ? owner.Get() : holder.Get(), ChildItems{holder});
    });
}

// Makes the extension record even when there are no further events, since the list is built over
// the record's own event list as well as the four fixed ones.
HRESULT CPerson::new_EventList(IUnknown*, IUnknown* tree, IEventList** out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    CPersonExtra* record = extra();
    if (!record) return E_INVALIDARG;
    return guard_Logged([&] {
        CEventList& further = record->get_Events();
        // These four entries live only until the return, so create_EventList has to take what it
        // needs from them during the call.
        FixedEvent<CBirthValue> birth(details_.birth);
        FixedEvent<CChristeningValue> christening(details_.christening);
        FixedEvent<CDeathValue> death(details_.death);
        FixedEvent<CBurialValue> burial(details_.burial);
        // The null ends the array; it has no separate count.
        EventHolder* const holders[] = {&birth, &christening, &death, &burial, nullptr};
        return create_EventList(holders, &further, further.types(), tree, person_Face(), out);
    });
}

// The living flag is kept in the death event, where put_Living stores it. Clearing it is enough
// for a false answer, even with no date of death.
bool CPerson::is_Alive() const {
    return details_.death.get_Known() && details_.death.is_Empty();
}

// A year of 0 stands for a missing date. The dates are tried in order: today for the living, else
// the death, else the burial. Someone born in 1900 whose death has no year but who was buried in
// 1980 is thus measured to 1980; with neither year the answer is -1.
LONG CPerson::age() const {
    const CJulianDate& birth = details_.birth.date();
    if (birth.get_Year() == 0) return -1;
    const CJulianDate* reference = nullptr;
    if (is_Alive())
        reference = &today();
    else if (details_.death.date().get_Year() != 0)
        reference = &details_.death.date();
    else if (details_.burial.date().get_Year() != 0)
        reference = &details_.burial.date();
    if (!reference) return -1;
    const LONG years = CJulianDate::years_Between(birth, *reference);
    // 125 years are still answered, 126 become -1: a person born in 1850 with the living flag set
    // gets no age.
    return years >= kAgeLimit ? -1 : years;
}

HRESULT CPerson::query_TearOff(REFIID iid, void** out) {
    return com::tear_Off<CPersonConfigurable, CPersonObjectInfo, CPersonIconSource, CPersonFamilies,
                         CPersonCitations, CPersonAttachments>(this, iid, out);
}

HRESULT CPerson::get_Parent(IUnknown** out) {
    if (!out) return E_FAIL;
    *out = nullptr;
    // With both parents set the answer is their family, and a missing family is an error. With one
    // parent or none the tree takes its place, asked for its own IFamily face.
    if (father_ && mother_) {
        CFamily* family = father_->find_Family(mother_);
        if (!family) return E_INVALIDARG;
        *out = static_cast<IFamily*>(family);
        return S_OK;
    }
    if (!tree_) return E_INVALIDARG;
    return tree_->QueryInterface(com::iid_of<IFamily>, reinterpret_cast<void**>(out));
}

HRESULT CPerson::get_Root(IFamilyTree** out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    if (!tree_) return E_INVALIDARG;
    return tree_->QueryInterface(com::iid_of<IFamilyTree>, reinterpret_cast<void**>(out));
}

HRESULT CPerson::get_Families(IItemCollection** out) {
    if (!out) return E_INVALIDARG;
    // The collection keeps the tree alive, which owns the person.
    IUnknown* owner =
        tree_ ? static_cast<IUnknown*>(static_cast<IFamilyTree*>(tree_)) : static_cast<IPerson*>(this);
    // The collection is given the address of the person's own vector, not a copy as in
    // get_Children, so the person has to outlive it.
    return make_Collection(out, owner, VectorItems<CFamily, IFamily, &family_Face>{&families_});
}

HRESULT CPerson::get_Id(LONG* id) {
    if (!id) return E_POINTER;
    *id = id_;
    return S_OK;
}

HRESULT CPerson::get_ParentFamily(IFamily** out) {
    if (!out) return E_POINTER;
    // Both parents are needed: with only one known the answer is null and E_FAIL. Unlike
    // get_Parent, this never falls back to the tree.
    CFamily* family = father_ && mother_ ? father_->find_Family(mother_) : nullptr;
    *out = family;
    return family ? S_OK : E_FAIL;
}

// Either pointer may be left out. An unknown parent is given as null and the answer is still S_OK,
// so callers must test the pointers.
HRESULT CPerson::get_Parents(IPerson** father, IPerson** mother) {
    if (father) *father = father_;
    if (mother) *mother = mother_;
    return S_OK;
}

HRESULT CPerson::find_Family(IPerson* partner, IFamily** out) {
    CPerson* other = from_Face(partner);
    if (!partner) return E_INVALIDARG;
    // The CPerson pointer selects the lookup overload in the header, not this method again. A
    // caller that passes no out pointer just learns whether the family exists.
    CFamily* family = find_Family(other);
    if (out) *out = family;
    return family ? S_OK : E_FAIL;
}

bool CPerson::has_Picture() const {
    const CPictureList* pictures = extra_ ? extra_->pictures() : nullptr;
    return pictures && !pictures->is_Empty();
}

// S_FALSE passes the SUCCEEDED test, so callers have to compare with S_OK, here as in the other
// has_ methods.
HRESULT CPerson::has_Images() {
    return has_Picture() ? S_OK : S_FALSE;
}

HRESULT CPerson::has_Events() {
    // The death is left out here because it needs the test of its living flag below.
    const CEventValue* records[] = {&details_.birth, &details_.christening, &details_.burial};
    for (const CEventValue* record : records)
        if (!record->is_Empty()) return S_OK;
    // A cleared living flag records the death by itself.
    if (!details_.death.get_Known() || !details_.death.is_Empty()) return S_OK;
    const CEventList* further = extra_ ? extra_->events() : nullptr;
    return further && further->has_Data() ? S_OK : S_FALSE;
}

HRESULT CPerson::has_Note() {
    return details_.note.is_Empty() ? S_FALSE : S_OK;
}

// An unknown kind gives E_FAIL, the same answer as a state that does not hold.
HRESULT CPerson::check_State(LONG kind) {
    switch (kind) {
        case 0:
            return is_Living();
        case 1:
            return is_EmptyPerson(this) ? S_OK : E_FAIL;
        default:
            return E_FAIL;
    }
}

// Answers no with E_FAIL rather than with S_FALSE as the has_ methods do, so SUCCEEDED tells the
// two answers apart.
HRESULT CPerson::is_Living() {
    return is_Alive() ? S_OK : E_FAIL;
}

// The age is written in both cases: with S_FALSE the caller finds a negative number, not an
// untouched variable.
HRESULT CPerson::get_Age(LONG* years) {
    if (!years) return E_POINTER;
    *years = age();
    return *years < 0 ? S_FALSE : S_OK;
}

HRESULT CPerson::get_Sex(LONG* sex) {
    if (!sex) return E_POINTER;
    *sex = sex_;
    return S_OK;
}

HRESULT CPerson::get_Religion(LONG* index) {
    if (!index) return E_POINTER;
    *index = religion_;
    return S_OK;
}

HRESULT CPerson::get_ReligionText(const char16_t** text) {
    if (!text) return E_POINTER;
    *text = get_ReligionName(religion_);
    return S_OK;
}

HRESULT CPerson::get_Name(IName** out) {
    return create_NameObject(&name(), feature_Catalog(), out);
}

// Points into the person's own string: the text is good only until the number is set again or the
// person is deleted.
HRESULT CPerson::get_RefNumber(const char16_t** text) {
    if (!text) return E_POINTER;
    *text = refNumber_.c_str();
    return S_OK;
}

HRESULT CPerson::get_Note(INote** out) {
    return new_NoteObject(&details_.note, person_Face(), out);
}

HRESULT CPerson::get_Person(IPerson** out) {
    if (!out) return E_INVALIDARG;
    *out = this;
    return S_OK;
}

// Features are counted, unlike persons, so the one handed out gets a reference that the caller has
// to release. No feature is no error: the pointer is null and the answer S_OK. The list stays null
// without a tree.
HRESULT CPerson::hand_Feature(IFeature* feature, LONG kind, IFeature** out, IFeatureList** list) {
    if (out) {
        *out = feature;
        if (feature) feature->AddRef();
    }
    if (list) {
        *list = nullptr;
        if (IFeatureCatalog* catalog = feature_Catalog()) catalog->get_List(kind, list);
    }
    return S_OK;
}

HRESULT CPerson::get_Place(IFeature** feature, IFeatureList** list) {
    return hand_Feature(details_.place.Get(), kPlaces, feature, list);
}

HRESULT CPerson::get_Occupation(IFeature** feature, IFeatureList** list) {
    return hand_Feature(details_.occupation.Get(), kOccupations, feature, list);
}

HRESULT CPerson::get_PlaceText(const char16_t** text) {
    if (!text) return E_POINTER;
    *text = nullptr;
    if (!details_.place) return E_POINTER;
    *text = get_PlaceText();
    return S_OK;
}

HRESULT CPerson::get_OccupationText(const char16_t** text) {
    if (!text) return E_POINTER;
    *text = nullptr;
    if (!details_.occupation) return E_POINTER;
    *text = get_OccupationText();
    return S_OK;
}

HRESULT CPerson::get_Images(IImageManager** out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    CPersonExtra* record = extra();
    return record ? record->get_Pictures().make_Manager(person_Face(), out) : E_INVALIDARG;
}

HRESULT CPerson::get_Sources(ISourceable** out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    CPersonExtra* record = extra();
    return record ? record->get_Sources(out) : E_INVALIDARG;
}

HRESULT CPerson::get_Events(IEventList** out) {
    // The cast goes through IFamilyTree to name the one IUnknown base that is meant. A person
    // without a tree passes its own face instead.
    IUnknown* tree = tree_ ? static_cast<IUnknown*>(static_cast<IFamilyTree*>(tree_)) : person_Face();
    return new_EventList(nullptr, tree, out);
}

HRESULT CPerson::get_Event(const char16_t* tag, IEvent** out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    const std::u16string_view wanted = text::view(tag);
    // The fixed events are tried first, so a further event with the same tag is not reached
    // through here.
    CEventValue* fixed[] = {&details_.birth, &details_.christening, &details_.death, &details_.burial};
    for (CEventValue* value : fixed)
        if (wanted == value->get_Tag()) return value->new_EventObject(person_Face(), out);
    // Tests the extension record without making it, so asking for an event leaves the person as it
    // was. A null tag does not search the further events.
    EventHolder* holder = extra_ && extra_->events() && tag ? extra_->events()->find_Event(wanted) : nullptr;
    return holder ? holder->get_Event(person_Face(), out) : E_FAIL;
}

HRESULT CPerson::get_Address(IAddressSet** out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    CPersonExtra* record = extra();
    if (!record) return E_INVALIDARG;
    // The set holds the tree, which owns this person and so the slots.
    ComPtr<IUnknown> owner = held_Tree(this);
    return create_AddressSet(&record->get_Addresses(), owner ? owner.Get() : static_cast<IPerson*>(this),
                             out);
}

HRESULT CPerson::get_FamilySource(IFamilyManager** out) {
    return QueryInterface(com::iid_of<IFamilyManager>, reinterpret_cast<void**>(out));
}

// A sex set here counts as stated, so the flag for one taken from a place in a family is cleared,
// even when the value stays the same.
HRESULT CPerson::put_Sex(LONG sex) {
    sex_ = sex;
    sexTaken_ = false;
    if (tree_) tree_->set_Modified();
    return S_OK;
}

HRESULT CPerson::put_Religion(LONG index) {
    religion_ = index;
    if (tree_) tree_->set_Modified();
    return S_OK;
}

HRESULT CPerson::put_RefNumber(const char16_t* text) {
    refNumber_ = text ? text : u"";
    if (tree_) tree_->set_Modified();
    return S_OK;
}

HRESULT CPerson::put_Place(const char16_t* text) {
    return set_PlaceFeature(text, feature_Catalog());
}

HRESULT CPerson::put_Occupation(const char16_t* text) {
    return set_OccupationFeature(text, feature_Catalog());
}

HRESULT CPerson::put_NoteText(const char16_t* text) {
    details_.note.put_Text(text);
    if (tree_) tree_->set_Modified();
    return S_OK;
}

// Zero records a death without any date: is_Alive turns false, has_Events answers S_OK, and age()
// no longer counts to today but to the death or burial date, if there is one.
HRESULT CPerson::put_Living(BYTE living) {
    details_.death.put_Known(living);
    if (tree_) tree_->set_Modified();
    return S_OK;
}

}  // namespace core
