/*
 * Presents the events of a person or family as one list. CEventListImpl joins the event objects of
 * the fixed holders, fetched once in its constructor, with those of a CEventList of custom events,
 * asked for at each call. Cloning gives a CEventListCopy, which makes its events in a CEventList
 * of its own and answers from eventsByTag_, while CEventPairList merges the events of two objects
 * by tag. compare_EventLists and copy_EventList work through IEventList alone, so they do not
 * depend on which of these lists they get.
 */
#include "TavCore/record/events/CEventListImpl.h"

#include <algorithm>

#include "TavCore/foundation/collections/CCollection.h"
#include "TavCore/foundation/collections/ItemSources.h"
#include "TavCore/foundation/info/CInfoItem.h"
#include "TavCore/foundation/module/CoreModule.h"
#include "TavCore/foundation/module/CoreTexts.h"
#include "TavCore/record/events/CEventTypeList.h"
#include "TavCore/record/events/CStandardEventTypes.h"
#include "TavCore/record/events/EventComparisons.h"
#include "model/ICloneable.h"
#include "model/IComparable.h"
#include "model/ICopyTo.h"
#include "model/IEnumEvents.h"
#include "model/IEventTypeCollection.h"
#include "model/IFamilyTree.h"
#include "platform/com/TearOff.h"
#include "platform/text/text.h"

namespace core {

namespace {

constexpr LONG kEventListIcon = 134;

// The caller gets a reference of its own; a null event leaves a null result and E_FAIL, so the
// result of find_In can be passed straight in.
HRESULT hand_Out(IEvent* event, IEvent** out) {
    *out = event;
    if (!event) return E_FAIL;
    event->AddRef();
    return S_OK;
}

IEvent* find_In(const EventsByTag& events, std::u16string_view tag) {
    auto found = events.find(tag);
    return found != events.end() ? found->second.Get() : nullptr;
}

std::u16string_view event_Tag(IEvent* event) {
    const char16_t* tag = nullptr;
    return event && SUCCEEDED(event->get_Type(&tag)) && tag ? std::u16string_view(tag)
                                                            : std::u16string_view();
}

// The view outlives the stringable pointer made here, so it is good only while the object lives
// and keeps its text; the callers copy it into a string at once.
std::u16string_view text_Of(IUnknown* object) {
    ComPtr<IStringable> stringable;
    const char16_t* text = nullptr;
    if (!object || FAILED(object->QueryInterface(IID_PPV_ARGS(&stringable))) ||
        FAILED(stringable->get_String(&text)) || !text)
        return {};
    return text;
}

// The vector moves into a holder object, so the enumerator walks a snapshot: events added to the
// list or removed from it later do not change a walk under way.
HRESULT make_EventEnumerator(std::vector<ComPtr<IUnknown>> events, IEnumEvents** out) {
    if (!out) return E_INVALIDARG;
    auto holder = com::make_object<CVectorHolder<ComPtr<IUnknown>>>(std::move(events));
    return com::create_object<CEnumerator<IEnumEvents, HeldItems<IEvent>>, com::FailureAs<E_INVALIDARG>>(
        out, holder.Get(), HeldItems<IEvent>{holder.Get()});
}

// The events an IEventList enumerates, in its order.
HRESULT events_Of(IEventList* list, std::vector<ComPtr<IEvent>>& events) {
    ComPtr<IEnumEvents> walk;
    HRESULT hr = list->enum_Events(&walk);
    if (FAILED(hr)) return hr;
    IEvent* event = nullptr;
    // Next hands over a reference with the event, and Attach takes it without counting it again.
    // The fetched count may be null because one item is asked for.
    while (walk->Next(1, &event, nullptr) == S_OK)
        events.emplace_back().Attach(event);
    return S_OK;
}

// A list seen as an event-type map: the types of its events first, then the event types' own.
class CEventTypeMapView final : public com::ComObject<IEventTypeMap> {
public:
    // The map is kept by reference, so the view shows it as it is at each call. For a plain
    // CEventListImpl it holds the fixed events; the types of custom events show up only if
    // eventTypes offers them.
    CEventTypeMapView(IEventList* list, const EventsByTag& events, IEventTypeMap* eventTypes)
        : list_(list), events_(events), eventTypes_(eventTypes) {}

    HRESULT enumerate(IEventTypeCollection** out) override {
        if (!out) return E_INVALIDARG;
        std::vector<ComPtr<IUnknown>> items;
        // A tag is taken once and its first type wins: events of types X and Y followed by own
        // types Y and Z give X, Y, Z.
        std::map<std::u16string, bool, TagLess> seen;
        auto add = [&](IEventType* type) {
            if (type && seen.emplace(std::u16string(tag_Of(type)), true).second) items.emplace_back(type);
        };
        for (const auto& [tag, event] : events_) {
            ComPtr<IEventType> type;
            if (SUCCEEDED(event->get_Type(&type))) add(type.Get());
        }
        ComPtr<IEventTypeCollection> own;
        LONG count = 0;
        // Items of the collection count from 1. An item that cannot be fetched or is not an event
        // type is passed over.
        if (eventTypes_ && SUCCEEDED(eventTypes_->enumerate(&own)) && SUCCEEDED(own->get_Count(&count)))
            for (LONG index = 1; index <= count; ++index) {
                ComPtr<IUnknown> item;
                ComPtr<IEventType> type;
                if (SUCCEEDED(own->get_Item(index, &item)) &&
                    SUCCEEDED(item->QueryInterface(IID_PPV_ARGS(&type))))
                    add(type.Get());
            }
        return make_EventTypeCollection(std::move(items), out);
    }
    // The type of an event in the map wins over the one the event types hold for the same tag.
    HRESULT find(const char16_t* tag, IEventType** out) override {
        if (!tag || !out) return E_INVALIDARG;
        if (IEvent* event = find_In(events_, tag)) return event->get_Type(out);
        return eventTypes_ ? eventTypes_->find(tag, out) : E_FAIL;
    }
    HRESULT get_EventType(const char16_t* tag, IEventType** out) override {
        if (!tag || !out) return E_INVALIDARG;
        if (IEvent* event = find_In(events_, tag)) return event->get_Type(out);
        *out = nullptr;
        return eventTypes_ ? eventTypes_->get_EventType(tag, out) : E_FAIL;
    }

private:
    // Keeps the list, whose map this view reads, alive.
    ComPtr<IEventList> list_;
    const EventsByTag& events_;
    ComPtr<IEventTypeMap> eventTypes_;
};

// A face made for one query that forwards to the list, which it holds; the list answers every other id, its
// identity included.
template <class Face>
class CListTearOff : public com::TearOff<CEventListImpl, Face> {
public:
    using com::TearOff<CEventListImpl, Face>::TearOff;

protected:
    CEventListImpl* list() const { return this->owner(); }
};

class CCloneTearOff final : public CListTearOff<ICloneable> {
public:
    using CListTearOff::CListTearOff;
    HRESULT clone_Object(REFIID iid, void** out) override { return list()->clone_List(iid, out); }
    HRESULT new_Object(REFIID iid, void** out) override { return list()->new_List(iid, out); }
};

class CCompareTearOff final : public CListTearOff<IComparable> {
public:
    using CListTearOff::CListTearOff;
    HRESULT compare_To(IUnknown* other, LONG* result) override { return list()->compare_To(other, result); }
};

class CCopyTearOff final : public CListTearOff<ICopyTo> {
public:
    using CListTearOff::CListTearOff;
    // The list is the source here and the argument the target, the opposite of copy_From.
    HRESULT copy_To(IUnknown* target) override {
        ComPtr<IEventList> other;
        if (!target || FAILED(target->QueryInterface(IID_PPV_ARGS(&other)))) return E_INVALIDARG;
        return copy_EventList(other.Get(), list());
    }
};

}  // namespace

// A difference in the number of events decides at once: 5 events against 3 give 2, and no event is
// looked at. With equal numbers the first event that differs sets the result, and a tag the other
// list cannot find gives -1.
HRESULT compare_EventLists(IEventList* list, IEventList* other, LONG* difference) {
    if (!list || !other || !difference) return E_INVALIDARG;
    std::vector<ComPtr<IEvent>> mine;
    std::vector<ComPtr<IEvent>> theirs;
    HRESULT hr = events_Of(list, mine);
    if (SUCCEEDED(hr)) hr = events_Of(other, theirs);
    if (FAILED(hr)) return hr;
    *difference = static_cast<LONG>(mine.size()) - static_cast<LONG>(theirs.size());
    // Each event against the other list's event of its tag; an event that compares itself decides, others go
    // attribute by attribute.
    for (std::size_t index = 0; *difference == 0 && index < mine.size(); ++index) {
        ComPtr<IEvent> match;
        const std::u16string tag(event_Tag(mine[index].Get()));
        if (FAILED(other->get_EventByTag(tag.c_str(), &match)) || !match) {
            *difference = -1;
            break;
        }
        ComPtr<IComparable> comparable;
        if (SUCCEEDED(mine[index]->QueryInterface(IID_PPV_ARGS(&comparable))))
            hr = comparable->compare_To(match.Get(), difference);
        else
            hr = compare_Events(mine[index].Get(), match.Get(), difference);
        if (FAILED(hr)) return hr;
    }
    return S_OK;
}

// Takes events whose tags the source lacks out of the target, then copies event by event. Both
// lists are read into vectors first, because removing and making events changes the target during
// the work. A failure part way returns at once and leaves the changes made so far in place.
HRESULT copy_EventList(IEventList* target, IEventList* source) {
    if (!target || !source) return E_INVALIDARG;
    std::vector<ComPtr<IEvent>> targets;
    std::vector<ComPtr<IEvent>> sources;
    HRESULT hr = events_Of(target, targets);
    if (SUCCEEDED(hr)) hr = events_Of(source, sources);
    if (FAILED(hr)) return hr;
    std::map<std::u16string, bool, TagLess> wanted;
    for (const auto& event : sources)
        wanted.emplace(event_Tag(event.Get()), true);
    for (const auto& event : targets) {
        ComPtr<IEventType> type;
        // Standard events cannot be removed (they refuse); they are emptied by the copy below where the
        // source has none.
        if (!wanted.count(event_Tag(event.Get())) && SUCCEEDED(event->get_Type(&type)))
            (void)target->remove_Event(type.Get());
    }
    for (const auto& event : sources) {
        ComPtr<IEventType> type;
        ComPtr<IEvent> copy;
        std::u16string tag(event_Tag(event.Get()));
        // The event of the tag first: a fixed event is found, not made as a custom one.
        if (FAILED(target->get_EventByTag(tag.c_str(), &copy)) && SUCCEEDED(event->get_Type(&type)))
            target->get_Event(type.Get(), &copy);
        // The pointer is tested and not the result, because get_Event may succeed with a null
        // event, as CEventListImpl does for a standard type.
        if (!copy) return E_FAIL;
        hr = event->copy_To(copy.Get());
        if (FAILED(hr)) return hr;
    }
    return S_OK;
}

// ---- CEventListImpl ----

CEventListImpl::CEventListImpl(EventHolder* const* holders, CEventList* customEvents,
                               IEventTypeMap* eventTypes, IUnknown* tree, IUnknown* owner)
    : customEvents_(customEvents), tree_(tree), owner_(owner), eventTypes_(eventTypes) {
    // A list is made for every person and family written: room for all fixed events at once.
    std::size_t count = 0;
    // holders is an array ended by a null entry, or null itself, as CEventListCopy passes it.
    while (holders && holders[count])
        ++count;
    fixedTags_.reserve(count);
    fixedKinds_.reserve(count);
    fixedEvents_.reserve(count);
    for (; holders && *holders; ++holders) {
        ComPtr<IEvent> event;
        // A holder that gives no event is left out of all three vectors, so one index means the
        // same event in each.
        if (FAILED((*holders)->get_Event(tree_, &event)) || !event) continue;
        fixedTags_.emplace_back((*holders)->get_Tag());
        fixedKinds_.push_back((*holders)->kind_Maker());
        fixedEvents_.push_back(std::move(event));
    }
}

// tagged_ counts the fixed events already entered, so a second call adds nothing. A CEventListCopy
// has no fixed events; its map is filled by take_Event and get_Event instead.
const EventsByTag& CEventListImpl::events_ByTag() {
    // Made on first use: a list that is only walked never needs it.
    for (; tagged_ < fixedEvents_.size(); ++tagged_)
        eventsByTag_.emplace(fixedTags_[tagged_], fixedEvents_[tagged_]);
    return eventsByTag_;
}

// The tear-offs are made anew for each query and hold the list.
HRESULT CEventListImpl::query_TearOff(REFIID iid, void** out) {
    return com::tear_Off<CCloneTearOff, CCompareTearOff, CCopyTearOff>(this, iid, out);
}

// Fixed events come first, in the order of their holders, then the custom ones in tag order;
// describe_Properties relies on this. The custom events are read anew at each call, so those added
// since the last one are included.
HRESULT CEventListImpl::collect_Events(std::vector<ComPtr<IUnknown>>& events) {
    for (const auto& event : fixedEvents_)
        events.emplace_back(event.Get());
    for (std::size_t index = 0; customEvents_ && index < customEvents_->count(); ++index) {
        ComPtr<IEvent> event;
        HRESULT hr = customEvents_->at(index)->get_Event(tree_, &event);
        if (FAILED(hr)) return hr;
        events.emplace_back(event.Get());
    }
    return S_OK;
}

HRESULT CEventListImpl::enum_Events(IEnumEvents** out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    std::vector<ComPtr<IUnknown>> events;
    HRESULT hr = collect_Events(events);
    return SUCCEEDED(hr) ? make_EventEnumerator(std::move(events), out) : hr;
}

HRESULT CEventListImpl::get_TypeMap(IEventTypeMap** out) {
    if (!out) return E_INVALIDARG;
    return com::create_object<CEventTypeMapView, com::FailureAs<E_INVALIDARG>>(out, this, events_ByTag(),
                                                                               eventTypes_.Get());
}

// CEventList::get_Event adds an event when it has none of the type, so asking here can change the
// list and call its listener. A type without a tag, or one the maker refuses, ends as
// E_INVALIDARG.
HRESULT CEventListImpl::make_Event(IEventType* type, IEvent** out) {
    EventHolder* holder = customEvents_ ? customEvents_->get_Event(type) : nullptr;
    return holder ? holder->get_Event(tree_, out) : E_INVALIDARG;
}

HRESULT CEventListImpl::get_Event(IEventType* type, IEvent** out) {
    if (!type || !out) return E_INVALIDARG;
    *out = nullptr;
    // The fixed events are reached through their owner, not made here.
    if (type->is_Standard() == S_OK) return S_OK;
    return make_Event(type, out);
}

HRESULT CEventListImpl::remove_Event(IEventType* type) {
    if (!type) return E_INVALIDARG;
    if (!customEvents_) return E_POINTER;
    return customEvents_->remove_Event(type) ? S_OK : E_FAIL;
}

// Looks without making: find_Event, unlike get_Event, leaves the custom events as they are. A
// fixed event wins over a custom one of the same tag.
HRESULT CEventListImpl::get_EventByTag(const char16_t* tag, IEvent** out) {
    if (!tag || !out) return E_INVALIDARG;
    *out = nullptr;
    if (IEvent* event = find_In(events_ByTag(), tag)) return hand_Out(event, out);
    EventHolder* holder = customEvents_ ? customEvents_->find_Event(tag) : nullptr;
    return holder ? holder->get_Event(tree_, out) : E_FAIL;
}

HRESULT CEventListImpl::get_EventOfType(IEventType* type, IEvent** out) {
    if (!type || !out) return E_INVALIDARG;
    std::u16string tag(tag_Of(type));
    return get_EventByTag(tag.c_str(), out);
}

HRESULT CEventListImpl::compare_To(IUnknown* other, LONG* difference) {
    ComPtr<IEventList> list;
    if (!other || !difference || FAILED(other->QueryInterface(IID_PPV_ARGS(&list)))) return E_INVALIDARG;
    return compare_EventLists(this, list.Get(), difference);
}

HRESULT CEventListImpl::copy_From(IUnknown* other) {
    ComPtr<IEventList> list;
    if (!other || FAILED(other->QueryInterface(IID_PPV_ARGS(&list)))) return E_INVALIDARG;
    return copy_EventList(this, list.Get());
}

// Builds a separate list with the same tree and owner: the events are made anew by tag in the copy
// and then filled by copy_To. If one fails, the half-built copy is released and the result stays
// null.
HRESULT CEventListImpl::clone_List(REFIID iid, void** out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    IEventTypeMap* types = customEvents_ ? customEvents_->types() : nullptr;
    EventMaker maker = customEvents_ ? customEvents_->maker() : EventMaker();
    // The copy's fixed events keep their kinds (a death keeps its cause); the others are made as before.
    std::map<std::u16string, EventKindMaker, TagLess> kinds;
    for (std::size_t index = 0; index < fixedTags_.size(); ++index)
        if (fixedKinds_[index]) kinds.emplace(fixedTags_[index], fixedKinds_[index]);
    // The new function takes over the old maker and asks it for tags without a fixed kind. For a
    // list that is itself a copy, kinds is empty and the maker passed on already carries the kinds
    // of the list it was cloned from.
    if (!kinds.empty())
        maker = [kinds = std::move(kinds), custom = std::move(maker)](IEventType* type) {
            auto kind = kinds.find(tag_Of(type));
            if (kind != kinds.end()) return kind->second();
            return custom ? custom(type) : std::unique_ptr<EventHolder>();
        };
    // The copy owns this CEventList, which will hold its counterparts of the fixed events as well
    // as the custom ones.
    auto copy = com::make_object<CEventListCopy>(std::make_unique<CEventList>(types, std::move(maker)),
                                                 eventTypes_.Get(), tree_, owner_);
    std::vector<ComPtr<IUnknown>> events;
    HRESULT hr = collect_Events(events);
    for (std::size_t index = 0; SUCCEEDED(hr) && index < events.size(); ++index) {
        // The cast back is valid because collect_Events stores the events through their IEvent
        // pointers, not through a query for IUnknown.
        auto* source = static_cast<IEvent*>(events[index].Get());
        ComPtr<IEvent> target;
        hr = copy->take_Event(event_Tag(source), &target);
        if (SUCCEEDED(hr)) hr = source->copy_To(target.Get());
    }
    return SUCCEEDED(hr) ? copy->QueryInterface(iid, out) : hr;
}

// With neither types nor maker the new list is empty and get_Event makes nothing in it; without a
// tree get_Root answers E_NOTIMPL.
HRESULT CEventListImpl::new_List(REFIID iid, void** out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    auto list = com::make_object<CEventListCopy>(std::make_unique<CEventList>(nullptr, EventMaker()), nullptr,
                                                 nullptr, nullptr);
    return list->QueryInterface(iid, out);
}

LONG CEventListImpl::clear_CustomEvents() {
    if (!customEvents_) return E_POINTER;
    customEvents_->clear();
    return 1;
}

HRESULT CEventListImpl::get_Caption(const char16_t** kind, const char16_t** text) {
    if (kind) *kind = load_String(kTextEventList);
    if (text) *text = nullptr;
    return S_OK;
}

HRESULT CEventListImpl::get_Properties(IUnknown** out) {
    return make_InfoCollection(IID_IUnknown, *this, reinterpret_cast<void**>(out));
}

HRESULT CEventListImpl::describe_Properties(CInfoRowSink& rows) {
    std::vector<ComPtr<IUnknown>> events;
    HRESULT hr = collect_Events(events);
    if (FAILED(hr)) return hr;
    // A walk that keeps only what has a text drops an event without a line unseen: it is spared judging
    // and describing most fixed events, which are empty. The fixed events come first, in their order.
    const bool all = rows.takes_Empty();
    // The index ties an event to fixedEvents_: with 10 fixed and 2 custom events, indexes 0 to 9
    // are tested for a text, while 10 and 11 are described in any case.
    for (std::size_t i = 0; i < events.size(); ++i) {
        const char16_t* line = nullptr;
        if (!all && i < fixedEvents_.size() && (FAILED(fixedEvents_[i]->get_Text(&line)) || !line || !*line))
            continue;
        add_ObjectInfo(rows, events[i].Get());
    }
    return S_OK;
}

HRESULT CEventListImpl::get_Icon(HICON* icon) {
    return no_EventIcon(icon);
}

HRESULT CEventListImpl::get_IconId(LONG* id) {
    if (!id) return E_POINTER;
    *id = kEventListIcon;
    return S_OK;
}

HRESULT CEventListImpl::get_Parent(IUnknown** out) {
    if (!out) return E_INVALIDARG;
    *out = owner_;
    if (!owner_) return E_INVALIDARG;
    owner_->AddRef();
    return S_OK;
}

HRESULT CEventListImpl::get_Root(IFamilyTree** out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    return tree_ ? tree_->QueryInterface(IID_PPV_ARGS(out)) : E_NOTIMPL;
}

// The string is kept in text_, so the pointer given out holds until the next call rebuilds it or
// the list goes. An object without a text adds nothing, which leaves the brackets empty for a
// missing owner.
HRESULT CEventListImpl::get_String(const char16_t** text) {
    if (!text) return E_POINTER;
    text_ = text_Of(eventTypes_.Get());
    text_ += u" (";
    text_ += text_Of(owner_);
    text_ += u")";
    *text = text_.c_str();
    return S_OK;
}

bool CEventListImpl::Configure(HWND owner, IUnknown* object, LONG_PTR context) {
    return SUCCEEDED(CCoreModule::get().configure_Object(IID_IEventList, static_cast<IEventList*>(this),
                                                         tree_, context, owner));
}

// ---- CEventListCopy ----

CEventListCopy::CEventListCopy(std::unique_ptr<CEventList> customEvents, IEventTypeMap* eventTypes,
                               IUnknown* tree, IUnknown* owner)
    : CEventListImpl(nullptr, customEvents.get(), eventTypes, tree, owner),
      ownEvents_(std::move(customEvents)) {}

// The map gives tag order, and the sort then applies compare_EventOrder. Because it is stable,
// events that compare as equal keep their tag order.
HRESULT CEventListCopy::collect_Events(std::vector<ComPtr<IUnknown>>& events) {
    std::vector<IEvent*> ordered;
    for (const auto& [tag, event] : eventsByTag_)
        ordered.push_back(event.Get());
    std::stable_sort(ordered.begin(), ordered.end(), compare_EventOrder);
    for (IEvent* event : ordered)
        events.emplace_back(event);
    return S_OK;
}

// Finds or makes the event of the tag, even a standard one, for which get_Event would give null;
// clone_List needs this to fill the copy. The map takes its own reference beside the one the
// caller gets.
HRESULT CEventListCopy::take_Event(std::u16string_view tag, IEvent** out) {
    if (IEvent* event = find_In(eventsByTag_, tag)) return hand_Out(event, out);
    EventHolder* holder = ownEvents_->get_Event(tag);
    HRESULT hr = holder ? holder->get_Event(tree_, out) : E_INVALIDARG;
    if (SUCCEEDED(hr) && *out) eventsByTag_.emplace(tag, *out);
    return hr;
}

HRESULT CEventListCopy::get_Event(IEventType* type, IEvent** out) {
    if (!type || !out) return E_INVALIDARG;
    *out = nullptr;
    // An event already in the copy is found first, standard or not. Otherwise a standard type
    // gives S_OK and null, and another type has its event made and entered in the map.
    if (IEvent* event = find_In(eventsByTag_, tag_Of(type))) return hand_Out(event, out);
    if (type->is_Standard() == S_OK) return S_OK;
    HRESULT hr = make_Event(type, out);
    if (SUCCEEDED(hr) && *out) eventsByTag_.emplace(tag_Of(type), *out);
    return hr;
}

HRESULT CEventListCopy::remove_Event(IEventType* type) {
    if (!type) return E_INVALIDARG;
    if (type->is_Standard() == S_OK) return E_FAIL;
    // The event stays in the own list, which keeps what handed-out event objects refer to.
    auto found = eventsByTag_.find(tag_Of(type));
    if (found == eventsByTag_.end()) return E_FAIL;
    eventsByTag_.erase(found);
    return S_OK;
}

// Asks the map alone, because ownEvents_ still holds events that remove_Event took out.
HRESULT CEventListCopy::get_EventByTag(const char16_t* tag, IEvent** out) {
    if (!tag || !out) return E_INVALIDARG;
    *out = nullptr;
    return hand_Out(find_In(eventsByTag_, tag), out);
}

// ---- CEventPairList ----

CEventPairList::CEventPairList(IUnknown* first, IUnknown* second) : first_(first), second_(second) {
    // The objects are taken in order and emplace keeps the first event of a tag: with X and Y from
    // the first and Y and Z from the second, the list holds X and Y from the first and Z from the
    // second. An object that is null, has no event list or fails to give its events adds nothing.
    for (IUnknown* object : {first, second}) {
        ComPtr<IEventList> list;
        std::vector<ComPtr<IEvent>> events;
        if (!object || FAILED(object->QueryInterface(IID_PPV_ARGS(&list))) ||
            FAILED(events_Of(list.Get(), events)))
            continue;
        for (auto& event : events)
            events_.emplace(event_Tag(event.Get()), std::move(event));
    }
}

// The order is that of the tags, with the events of both objects mixed. They were gathered in the
// constructor, so an event added to either object later is absent.
HRESULT CEventPairList::enum_Events(IEnumEvents** out) {
    std::vector<ComPtr<IUnknown>> events;
    for (const auto& [tag, event] : events_)
        events.emplace_back(event.Get());
    return make_EventEnumerator(std::move(events), out);
}

HRESULT CEventPairList::get_EventByTag(const char16_t* tag, IEvent** out) {
    if (!tag || !out) return E_INVALIDARG;
    *out = nullptr;
    return hand_Out(find_In(events_, tag), out);
}

// Gives the two texts as (first × second). get_Caption shares text_ through this method, so a
// pointer from either call holds only until the next call of one of them.
HRESULT CEventPairList::get_String(const char16_t** text) {
    if (!text) return E_POINTER;
    text_ = u"(";
    text_ += text_Of(first_.Get());
    text_ += u" \u00d7 ";
    text_ += text_Of(second_.Get());
    text_ += u")";
    *text = text_.c_str();
    return S_OK;
}

HRESULT CEventPairList::get_Caption(const char16_t** kind, const char16_t** text) {
    if (kind) *kind = load_String(kTextEventList);
    return text ? get_String(text) : S_OK;
}

HRESULT CEventPairList::get_Properties(IUnknown** out) {
    if (!out) return E_INVALIDARG;
    InfoRows rows;
    add_ObjectInfo(rows, first_.Get());
    add_ObjectInfo(rows, second_.Get());
    return make_InfoCollection(IID_IUnknown, std::move(rows), reinterpret_cast<void**>(out));
}

HRESULT CEventPairList::get_Icon(HICON* icon) {
    return no_EventIcon(icon);
}

// Joins both ids in one number that depends on their order: ids 2 and 5 give 2 * 31 + 5 = 67,
// while 5 and 2 give 157. An object that is null or has no icon source counts as 0.
HRESULT CEventPairList::get_IconId(LONG* id) {
    if (!id) return E_POINTER;
    LONG numbers[2] = {};
    for (int index = 0; index < 2; ++index) {
        ComPtr<IIconSource> source;
        IUnknown* object = index ? second_.Get() : first_.Get();
        if (object && SUCCEEDED(object->QueryInterface(IID_PPV_ARGS(&source))))
            source->get_IconId(&numbers[index]);
    }
    *id = numbers[0] * 31 + numbers[1];
    return S_OK;
}

// ---- makers ----

HRESULT create_EventList(EventHolder* const* holders, CEventList* customEvents, IEventTypeMap* eventTypes,
                         IUnknown* tree, IUnknown* owner, IEventList** out) {
    if (!holders || !customEvents || !eventTypes || !out) return E_INVALIDARG;
    return com::create_object<CEventListImpl, com::FailureAs<E_INVALIDARG>>(out, holders, customEvents,
                                                                            eventTypes, tree, owner);
}

// Asks the holders directly, without making event objects, and stops at the first one with data.
// Either argument may be null.
bool has_Events(EventHolder* const* holders, CEventList* customEvents) {
    for (; holders && *holders; ++holders)
        if (!(*holders)->is_Empty()) return true;
    return customEvents && customEvents->has_Data();
}

HRESULT create_EventPairList(IEventList** out, IUnknown* first, IUnknown* second) {
    return com::create_object<CEventPairList, com::FailureAs<E_INVALIDARG>>(out, first, second);
}

}  // namespace core
