// Walks over event enumerations that keep the events a test accepts, and the test the event list panel
// passes: the events it already stands for, by the tag of their type. The test is asked once for every event,
// in enumeration order; the events it accepts keep that order in the target, each with one reference.
//
//     std::vector<ComPtr<IEvent>> events = events_OfTabs();
//     CEventTagSet shown(events);
//     collect_AcceptedEvents(list_Events.Get(), std::back_inserter(events),
//                            [&](IEvent* event) { return shown.accept(event); });
#pragma once

#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "model/IEnumEvents.h"
#include "model/IEvent.h"
#include "platform/com/ComPtr.h"
#include "platform/com/EnumCursor.h"

using EventArray = std::vector<ComPtr<IEvent>>;
using EventAppender = std::back_insert_iterator<EventArray>;
using EventCursor = com::CEnumCursor<IEnumEvents>;
using EventTest = std::function<bool(IEvent*)>;

// The cursor every walk ends at: no enumerator, index -1.
const EventCursor& end_EventCursor();

// From the cursor to the end cursor (cursors are equal when their indexes are): each accepted event is
// appended. The cursor is advanced in place; a failing fetch ends the walk. The target after the last event.
EventAppender copy_AcceptedEvents(EventCursor& cursor, const EventCursor& end, EventAppender target,
                                  const EventTest& test);

// The same walk over a new cursor on the enumeration (null or empty: nothing appended, the test never
// asked); the cursor's references are released when the walk ends, also by an exception.
EventAppender collect_AcceptedEvents(IEnumEvents* source, EventAppender target, const EventTest& test);

// The tags (without regard to case) of the events' types; an event without a type counts as the empty tag.
class CEventTagSet {
public:
    CEventTagSet() = default;
    explicit CEventTagSet(const EventArray& events);
    // True when no event of that tag was in the set; the event's tag is in the set afterwards.
    bool accept(IEvent* event);

private:
    struct NoCaseLess {
        bool operator()(const std::u16string& a, const std::u16string& b) const;
    };
    std::set<std::u16string, NoCaseLess> tags_;
};

// The tag of the event's type; empty when it has none.
std::u16string tag_Of(IEvent* event);
