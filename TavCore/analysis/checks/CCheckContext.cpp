/*
 * Gathers the events of persons, families or event lists into a CEventOrderList, orders them and
 * hands them to CEventRules. Each rule call gets a fresh CCheckState with the current reporter and
 * subject, and the flags collected in it are the result; composite checks join the flags of their
 * parts with OR. Reporter, progress and rule set are shared by successive checks, so the reporter
 * has to be set before the check whose findings it should receive. The checks use the rule set
 * directly and need init_Context to have run since the last release_Context.
 */
#include "TavCore/analysis/checks/CCheckContext.h"

#include "TavCommon/connections/CProgress.h"
#include "TavCore/record/events/ItemBatches.h"
#include "model/IEnumItems.h"
#include "model/IEnumObjects.h"
#include "model/IEventList.h"
#include "model/IFamily.h"
#include "model/IFamilyManager.h"
#include "model/IItemCollection.h"
#include "model/IObjectCollection.h"
#include "model/IPerson.h"
#include "model/IValidationResults.h"

namespace {

using com::ComPtr;

CProgress& silent_Progress() {
    // One object for all contexts, built on first use, so get_Progress can always answer a usable
    // pointer.
    static CProgress silent(nullptr);
    return silent;
}

// The events of a person or a family; any other object is taken as the events themselves.
void add_EventsOf(CEventOrderList& list, IUnknown* object) {
    ComPtr<IPerson> person;
    ComPtr<IFamily> family;
    ComPtr<IUnknown> events;
    // The order of the tests decides: person, then family, then the object itself. A null object
    // or a failed get_Events leaves events null, and add_Events then adds nothing.
    if (object && SUCCEEDED(object->QueryInterface(IID_PPV_ARGS(&person)))) {
        ComPtr<IEventList> own;
        if (SUCCEEDED(person->get_Events(&own))) events = static_cast<IUnknown*>(own.Get());
    } else if (object && SUCCEEDED(object->QueryInterface(IID_PPV_ARGS(&family)))) {
        family->get_Events(&events);
    } else {
        events = object;
    }
    list.add_Events(events.Get());
}

}  // namespace

CCheckContext::CCheckContext() {
    init_Context(nullptr);
}

CCheckContext::~CCheckContext() {
    release_Context();
}

// Starts over with a new rule set, so limits changed through the properties return to their
// built-in values.
void CCheckContext::init_Context(IUnknown* reporter) {
    set_Reporter(reporter);
    progress_ = nullptr;
    rules_ = std::make_unique<CEventRules>();
}

void CCheckContext::set_Reporter(IUnknown* reporter) {
    ComPtr<IValidationResults> results;
    // An object without IValidationResults leaves results null and so removes the previous
    // reporter too.
    if (reporter) reporter->QueryInterface(IID_PPV_ARGS(&results));
    reporter_ = std::move(results);
}

void CCheckContext::set_Progress(CProgress* progress) {
    progress_ = progress;
}

CProgress* CCheckContext::get_Progress() const {
    return progress_ ? progress_ : &silent_Progress();
}

// Afterwards caption and properties answer E_FAIL. The progress pointer is left as it was.
void CCheckContext::release_Context() {
    reporter_ = nullptr;
    rules_.reset();
}

HRESULT CCheckContext::get_Caption(const char16_t** kind, const char16_t** text) {
    return rules_ ? rules_->get_Caption(kind, text) : E_FAIL;
}

HRESULT CCheckContext::get_Properties(IUnknown** collection) {
    if (collection) *collection = nullptr;
    return rules_ ? rules_->get_Properties(collection) : E_FAIL;
}

CCheckState CCheckContext::new_State(IUnknown* subject) const {
    return CCheckState{reporter_.Get(), subject, 0};
}

LONG CCheckContext::check_Date(IDate* date) {
    // The date is an entry without an event, so a finding has null as its first object and the
    // date as its second.
    CCheckState state = new_State(date);
    rules_->check_EventDate(state, CEventListEntry::of_Date(date));
    return state.flags;
}

LONG CCheckContext::check_EventValue(IEvent* event, IUnknown* subject) {
    CCheckState state = new_State(subject);
    rules_->check_EventDate(state, CEventListEntry::of_Event(event));
    return state.flags;
}

LONG CCheckContext::check_Events(IUnknown* events) {
    CEventOrderList list(events);
    list.add_Events(events);
    // Ordering follows the last add: it drops undated entries and builds the tag index that the
    // rules look entries up in. Without it the precedence rules would find no events.
    list.order();
    return check_Record(list, events);
}

LONG CCheckContext::check_EventsWith(IUnknown* object, IUnknown* other, IUnknown* subject) {
    CEventOrderList list(object);
    add_EventsOf(list, object);
    // Both sets go into one list, so the rules can compare a person's event with a family's. A
    // birth in 1900 and a marriage in 1910, for example, are 10 years apart, below the minimum of
    // 15.
    add_EventsOf(list, other);
    list.order();
    return check_Record(list, subject);
}

LONG CCheckContext::check_Person(IPerson* person) {
    CEventOrderList list(person);
    add_EventsOf(list, person);
    list.order();
    return check_Record(list, person);
}

LONG CCheckContext::check_Record(const CEventOrderList& record, IUnknown* subject) {
    CCheckState state = new_State(subject);
    rules_->check_EventList(state, record);
    return state.flags;
}

LONG CCheckContext::check_PersonInFamily(IPerson* person, IFamily* family) {
    return check_EventsWith(person, family, person);
}

LONG CCheckContext::check_Partners(IFamily* family, IPerson* skip) {
    if (!family) return 0;
    ComPtr<IPerson> husband, wife;
    // A partner who is missing stays null and is passed over in the loop.
    family->get_Partners(&husband, &wife);
    LONG found = 0;
    for (IPerson* partner : {husband.Get(), wife.Get()})
        if (partner && !(skip && com::is_SameObject(partner, skip)))
            found |= check_PersonInFamily(partner, family);
    return found;
}

LONG CCheckContext::check_Families(IPerson* person, IItemCollection* families) {
    LONG found = 0;
    visit_Items<IUnknown, IEnumItems>(families, [&](IUnknown* item) {
        ComPtr<IFamily> family;
        // Items that are not families are skipped without a finding.
        if (FAILED(item->QueryInterface(IID_PPV_ARGS(&family)))) return;
        // The person's own combined list is checked once, not again as a partner's.
        found |= check_PersonInFamily(person, family.Get()) | check_Partners(family.Get(), person);
    });
    return found;
}

LONG CCheckContext::check_Compare(IPerson* first, IPerson* second, IUnknown* subject) {
    // Two separate lists, unlike check_EventsWith, because the pair rules compare one partner's
    // events with the other's and need to know whose is whose.
    CEventOrderList one(first), two(second);
    add_EventsOf(one, first);
    add_EventsOf(two, second);
    one.order();
    two.order();
    CCheckState state = new_State(subject);
    rules_->check_Partners(state, one, two);
    return state.flags;
}

LONG CCheckContext::check_PersonAll(IPerson* person) {
    if (!person) return 0;
    LONG found = check_Person(person);
    ComPtr<IFamilyManager> manager;
    ComPtr<IItemCollection> families;
    // A person who offers no IFamilyManager, or whose families can't be fetched, keeps the result
    // of the own events alone.
    if (SUCCEEDED(person->QueryInterface(IID_PPV_ARGS(&manager))) &&
        SUCCEEDED(manager->get_Families(&families)))
        found |= check_Families(person, families.Get());
    return found;
}

LONG CCheckContext::check_Object(IUnknown* object, IUnknown* subject) {
    CCheckState state = new_State(subject);
    rules_->check_Object(state, object);
    return state.flags;
}

LONG CCheckContext::check_All(IUnknown* source) {
    ComPtr<IObjectCollection> objects;
    if (!source || FAILED(source->QueryInterface(IID_PPV_ARGS(&objects)))) return 0;
    LONG found = 0;
    const CProgress& progress = *get_Progress();
    visit_Items<IUnknown, IEnumObjects>(objects.Get(), [&](IUnknown* object) {
        // Cancelling doesn't end the walk: the remaining objects are still visited but not tested,
        // and the flags found so far are returned.
        if (!progress.IsCanceled()) found |= check_Object(object, source);
    });
    return found;
}

LONG CCheckContext::check_Family(IFamily* family) {
    ComPtr<IPerson> husband, wife;
    if (family) family->get_Partners(&husband, &wife);
    return 0;
}
