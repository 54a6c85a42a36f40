// The events of a person or a family as one list: the fixed events the owner stores and its events of the
// other event types. The copy variant owns its events; the pair list joins the events of two objects.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "TavCore/foundation/info/InfoRowSink.h"
#include "TavCore/record/events/CEventList.h"
#include "TavCore/record/events/EventHolder.h"
#include "TavCore/record/events/TagLess.h"
#include "model/IConfigurable.h"
#include "model/IEvent.h"
#include "model/IEventList.h"
#include "model/IEventTypeMap.h"
#include "model/IIconSource.h"
#include "model/IObjectInfo.h"
#include "model/IParentLink.h"
#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"
#include "streams/stringable.h"

namespace core {

using EventsByTag = std::map<std::u16string, ComPtr<IEvent>, TagLess>;

class CEventListImpl : public com::ComObject<IEventList, IObjectInfo, IIconSource, IParentLink, IStringable,
                                             IConfigurable, IInfoRowSource> {
public:
    // holders: the owner's fixed events, null-terminated; their events enter the map and the fixed vector.
    CEventListImpl(EventHolder* const* holders, CEventList* customEvents, IEventTypeMap* eventTypes,
                   IUnknown* tree, IUnknown* owner);

    // IEventList
    HRESULT enum_Events(IEnumEvents** out) override;
    HRESULT get_TypeMap(IEventTypeMap** out) override;
    HRESULT get_Event(IEventType* type, IEvent** out) override;
    HRESULT remove_Event(IEventType* type) override;
    HRESULT get_EventByTag(const char16_t* tag, IEvent** out) override;

    // The list's own operations, reached through the tear-offs.
    // The difference of the event counts, then the first difference event by event.
    HRESULT compare_To(IUnknown* other, LONG* difference);
    // Makes this list hold the other's event types with the other's event contents.
    HRESULT copy_From(IUnknown* other);
    // A free-standing copy with copies of the events.
    HRESULT clone_List(REFIID iid, void** out);
    // A new empty free-standing list without tree, owner and event types.
    HRESULT new_List(REFIID iid, void** out);
    HRESULT get_EventOfType(IEventType* type, IEvent** out);
    // Deletes the custom events: 1, or E_POINTER without custom events.
    LONG clear_CustomEvents();

    // IObjectInfo
    HRESULT query_Object(REFIID iid, void** out) override { return QueryInterface(iid, out); }
    HRESULT get_Caption(const char16_t** kind, const char16_t** text) override;
    HRESULT get_Properties(IUnknown** out) override;
    // Each event's information.
    HRESULT describe_Properties(CInfoRowSink& rows) override;

    // IIconSource
    HRESULT get_Icon(HICON* icon) override;
    HRESULT get_IconId(LONG* id) override;

    // IParentLink
    HRESULT get_Parent(IUnknown** out) override;
    HRESULT get_Root(IFamilyTree** out) override;
    HRESULT get_Members(IUnknown** out) override { return E_NOTIMPL; }

    // IStringable: the name of the event types, then the owner's text in parentheses.
    HRESULT get_String(const char16_t** text) override;

    // IConfigurable: nothing to load or save; configure opens the event-list dialog.
    bool load_Settings(IProperties* store) override { return true; }
    bool save_Settings(IProperties* store) override { return true; }
    bool Configure(HWND owner, IUnknown* object, LONG_PTR context) override;

protected:
    // Answers the tear-offs too.
    HRESULT query_TearOff(REFIID iid, void** out) override;
    // The events enum_Events hands out, in its order.
    virtual HRESULT collect_Events(std::vector<ComPtr<IUnknown>>& events);
    // The event of a non-standard type from the custom events, made when missing.
    HRESULT make_Event(IEventType* type, IEvent** out);

    CEventList* customEvents_;
    IUnknown* tree_;
    IUnknown* owner_;
    ComPtr<IEventTypeMap> eventTypes_;
    // The fixed events by tag; a copy keeps its events there directly.
    const EventsByTag& events_ByTag();

    EventsByTag eventsByTag_;
    std::vector<ComPtr<IEvent>> fixedEvents_;
    std::vector<std::u16string> fixedTags_;
    // The makers of the fixed events' kinds, by the fixed events' order; a copy makes its fixed events with
    // them.
    std::vector<EventKindMaker> fixedKinds_;
    // The fixed events already in eventsByTag_.
    std::size_t tagged_ = 0;

private:
    std::u16string text_;
};

// A free-standing copy that owns its events, all kept in the map by tag and listed in event order.
class CEventListCopy final : public CEventListImpl {
public:
    // customEvents: a new list of its own (over the source's event types).
    CEventListCopy(std::unique_ptr<CEventList> customEvents, IEventTypeMap* eventTypes, IUnknown* tree,
                   IUnknown* owner);

    HRESULT get_Event(IEventType* type, IEvent** out) override;
    HRESULT remove_Event(IEventType* type) override;
    HRESULT get_EventByTag(const char16_t* tag, IEvent** out) override;

    // The event of the tag from the own list, made when missing, entered in the map.
    HRESULT take_Event(std::u16string_view tag, IEvent** out);

private:
    HRESULT collect_Events(std::vector<ComPtr<IUnknown>>& events) override;

    std::unique_ptr<CEventList> ownEvents_;
};

// The events of two objects' lists joined, each tag once (the first object's event wins).
class CEventPairList final : public com::ComObject<IEventList, IStringable, IObjectInfo, IIconSource> {
public:
    CEventPairList(IUnknown* first, IUnknown* second);

    HRESULT enum_Events(IEnumEvents** out) override;
    HRESULT get_TypeMap(IEventTypeMap** out) override { return E_FAIL; }
    HRESULT get_Event(IEventType* type, IEvent** out) override { return E_FAIL; }
    HRESULT remove_Event(IEventType* type) override { return E_FAIL; }
    HRESULT get_EventByTag(const char16_t* tag, IEvent** out) override;

    // IStringable: "(first × second)".
    HRESULT get_String(const char16_t** text) override;

    // IObjectInfo: the information of both objects.
    HRESULT query_Object(REFIID iid, void** out) override { return QueryInterface(iid, out); }
    HRESULT get_Caption(const char16_t** kind, const char16_t** text) override;
    HRESULT get_Properties(IUnknown** out) override;

    // IIconSource: the icon number joins both objects' numbers.
    HRESULT get_Icon(HICON* icon) override;
    HRESULT get_IconId(LONG* id) override;

private:
    ComPtr<IUnknown> first_;
    ComPtr<IUnknown> second_;
    EventsByTag events_;
    std::u16string text_;
};

// holders is a null-terminated array of the owner's fixed-event holders.
HRESULT create_EventList(EventHolder* const* holders, CEventList* customEvents, IEventTypeMap* eventTypes,
                         IUnknown* tree, IUnknown* owner, IEventList** out);
// Any fixed or custom event (customEvents may be null) holds data.
bool has_Events(EventHolder* const* holders, CEventList* customEvents);
HRESULT create_EventPairList(IEventList** out, IUnknown* first, IUnknown* second);
// The difference of the event counts, then the first difference of the events in list order.
HRESULT compare_EventLists(IEventList* list, IEventList* other, LONG* difference);
// Makes target hold the source's event types, each with the content of the source's event.
HRESULT copy_EventList(IEventList* target, IEventList* source);

}  // namespace core
