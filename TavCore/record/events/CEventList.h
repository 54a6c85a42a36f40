// The events of a person or family beyond the fixed ones, one per event type, kept sorted by the type's tag
// (without case). The list owns its events and tells its listener of each event it adds or removes. Event
// objects point into the data of their event, so a removed event's data stays until the list goes.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "TavCore/record/events/EventHolder.h"
#include "model/IChangeEvents.h"
#include "model/IEventType.h"
#include "model/IEventTypeMap.h"
#include "platform/com/ComPtr.h"

namespace core {

// Makes the holder of a new, empty event of the type; its class follows the type's tag. Null when it cannot.
using EventMaker = std::function<std::unique_ptr<EventHolder>(IEventType* type)>;

class CEventList {
public:
    // types makes the types of tags (IEventTypeMap::find).
    CEventList(IEventTypeMap* types, EventMaker maker);
    // A copy holds copies of the other's events; it has no listener.
    CEventList(const CEventList& other);
    CEventList& operator=(const CEventList&) = delete;
    ~CEventList();

    IEventTypeMap* types() const { return types_.Get(); }
    const EventMaker& maker() const { return maker_; }
    // Not counted: the listener removes itself before it goes.
    void set_Listener(IChangeEvents* listener) { listener_ = listener; }

    std::size_t count() const { return entries_.size(); }
    EventHolder* at(std::size_t index) const { return entries_[index].event.get(); }
    IEventType* type_At(std::size_t index) const { return entries_[index].type.Get(); }

    // The event of the type, made, inserted and announced when the list has none; null when none is made.
    EventHolder* get_Event(IEventType* type);
    // The event of the tag's type; the type is found or made first.
    EventHolder* get_Event(std::u16string_view tag);
    // The event of the tag, or null; makes nothing.
    EventHolder* find_Event(std::u16string_view tag) const;
    // Takes out and announces the event of the type; false when there is none.
    bool remove_Event(IEventType* type);
    // Takes out every event and tells the listener once.
    void clear();
    // Holds copies of the other's events instead of its own and tells the listener once; the events it
    // held stay for the event objects that may still show them.
    void assign(const CEventList& other);
    // Any event holds data.
    bool has_Data() const;
    // The events' features count as uses, or give their uses back (FeatureUse); a taken-out event no longer
    // counts.
    void set_Counted(bool counted);

private:
    struct Entry {
        std::u16string tag;
        ComPtr<IEventType> type;
        std::unique_ptr<EventHolder> event;
    };
    std::vector<Entry>::const_iterator position_Of(std::u16string_view tag) const;
    // Keeps the taken-out event for its event objects; its features no longer count.
    void retire(std::unique_ptr<EventHolder> event);

    ComPtr<IEventTypeMap> types_;
    EventMaker maker_;
    IChangeEvents* listener_ = nullptr;
    std::vector<Entry> entries_;
    // Events taken out, kept for the event objects that may still show them.
    std::vector<std::unique_ptr<EventHolder>> removed_;
};

// The tag of a type; empty when it has none.
std::u16string_view tag_Of(IEventType* type);

}  // namespace core
