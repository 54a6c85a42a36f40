// The events of a person or a family as one list: the fixed events the owner stores and its events of the
// other event types. The copy variant owns its events; the pair list joins the events of two objects.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "TavCore/events/TagLess.h"
#include "TavCore/model/IAttachments.h"
#include "TavCore/model/IConfigurable.h"
#include "TavCore/model/IEventList.h"
#include "TavCore/model/IIconSource.h"
#include "TavCore/model/IObjectInfo.h"
#include "TavCore/model/IParentLink.h"
#include "platform/com/ComPtr.h"
#include "platform/win/types.h"
#include "streams/stringable.h"

class CEventList;
struct IEvent;
struct IEventTypeMap;

// The face the list keeps for itself: clearing the custom events.
struct EventListInternalFace {
    // 1 when the custom events were cleared; E_POINTER without custom events.
    virtual LONG clear_CustomEvents() = 0;

protected:
    ~EventListInternalFace() = default;
};

// A fixed event of an owner: given the tree it hands out its event, and it names its tag.
struct FixedEventHolder {
    virtual HRESULT get_Event(IUnknown* tree, IEvent** event) = 0;
    virtual const char16_t* get_Tag() = 0;
    virtual bool is_Empty() = 0;

protected:
    ~FixedEventHolder() = default;
};

class CEventListImpl : public IEventList,
                       public IObjectInfo,
                       public IIconSource,
                       public IParentLink,
                       public IStringable,
                       public IAttachments,
                       public IConfigurable,
                       public EventListInternalFace {
public:
    virtual ~CEventListImpl();
    virtual HRESULT compare_To(IUnknown* other, LONG* difference);
    virtual HRESULT copy_From(IUnknown* other);
    virtual HRESULT clone_List(REFIID iid, void** out);
    virtual HRESULT new_List(REFIID iid, void** out);
    virtual HRESULT get_EventOfType(IEventType* type, IEvent** event);

    LONG refs_ = 0;
    CEventList* customEvents_ = nullptr;
    IUnknown* tree_ = nullptr;
    IUnknown* owner_ = nullptr;
    com::ComPtr<IEventTypeMap> eventTypes_;
    std::map<std::u16string, com::ComPtr<IEvent>, TagLess> eventsByTag_;
    std::vector<com::ComPtr<IEvent>> fixedEvents_;
};

// A free-standing copy that owns its events, all kept in the map by tag.
class CEventListCopy : public CEventListImpl {
public:
    ~CEventListCopy() override;

    std::unique_ptr<CEventList> ownEvents_;
};

class CEventPairList : public IEventList, public IStringable, public IObjectInfo, public IIconSource {
public:
    virtual ~CEventPairList();

    LONG refs_ = 0;
    com::ComPtr<IUnknown> first_;
    com::ComPtr<IUnknown> second_;
    std::map<std::u16string, com::ComPtr<IEvent>, TagLess> events_;
};

// holders is a null-terminated array of the owner's fixed-event holders.
HRESULT create_EventList(FixedEventHolder* const* holders, CEventList* customEvents,
                         IEventTypeMap* eventTypes, IUnknown* tree, IUnknown* owner, IEventList** out);
bool has_Events(FixedEventHolder* const* holders, CEventList* customEvents);
HRESULT create_EventPairList(IEventList** out, IUnknown* first, IUnknown* second);
