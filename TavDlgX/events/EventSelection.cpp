/*
 * Copies the events that a test accepts from an enumeration into a vector, and supplies a tag set
 * that can serve as that test. collect_AcceptedEvents owns the cursor and its cleanup and leaves
 * the loop to copy_AcceptedEvents. The set learns while it is asked, so of several events with one
 * tag only the first passes.
 */
#include "TavDlgX/events/EventSelection.h"

#include "model/IEventType.h"
#include "platform/text/text.h"

namespace {

// A guard that releases the cursor's batch and enumerator whichever way the walk ends.
struct CursorReset {
    EventCursor& cursor;
    ~CursorReset() { cursor.reset(); }
};

}  // namespace

const EventCursor& end_EventCursor() {
    static const EventCursor end;
    return end;
}

EventAppender copy_AcceptedEvents(EventCursor& cursor, const EventCursor& end, EventAppender target,
                                  const EventTest& test) {
    while (cursor.index() != end.index()) {
        IEvent* event = cursor.get();
        if (test(event)) *target++ = ComPtr<IEvent>(event);
        cursor.advance();
    }
    return target;
}

EventAppender collect_AcceptedEvents(IEnumEvents* source, EventAppender target, const EventTest& test) {
    EventCursor cursor;
    if (source) cursor.attach(source);
    // Declared after the cursor, so it is destroyed before it and reset() still finds a live
    // object.
    CursorReset reset{cursor};
    return copy_AcceptedEvents(cursor, end_EventCursor(), target, test);
}

std::u16string tag_Of(IEvent* event) {
    ComPtr<IEventType> type;
    const char16_t* tag = nullptr;
    if (event && SUCCEEDED(event->get_Type(&type)) && type)
        type->get_Definition(&tag, nullptr, nullptr, nullptr);
    return std::u16string(text::view(tag));
}

// The set treats two tags as one when neither is less than the other, so "Birt" and "BIRT" share
// an entry.
bool CEventTagSet::NoCaseLess::operator()(const std::u16string& a, const std::u16string& b) const {
    return text::compare_NoCase(a, b) < 0;
}

CEventTagSet::CEventTagSet(const EventArray& events) {
    for (const auto& event : events)
        tags_.insert(tag_Of(event.Get()));
}

bool CEventTagSet::accept(IEvent* event) {
    // The insertion is question and record in one: asked twice for BIRT, it answers true and then
    // false.
    return tags_.insert(tag_Of(event)).second;
}
