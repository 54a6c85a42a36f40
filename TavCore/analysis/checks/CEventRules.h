// The plausibility rules on event dates: the date-ordered event list of one object, the rule set with its
// precedence graph and interval table, and the limits a user can edit in a property view.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "TavCore/record/events/TagLess.h"
#include "model/IDate.h"
#include "model/IEvent.h"
#include "model/IObjectInfo.h"
#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"
#include "platform/com/StaticObject.h"
#include "platform/win/types.h"

struct IValidationResults;

// An interval bound that is not set.
inline constexpr LONG NO_BOUND = -1;

// A minimum and a maximum of completed years with the text id of its caption (-1 for none).
struct EventLimit {
    LONG minimum = NO_BOUND;
    LONG maximum = NO_BOUND;
    LONG caption = -1;
};

// A limit editable in a property view: its properties are two value items (IPropertyBag, VT_I4) for the
// minimum and the maximum. Not reference counted: it lives in the rule set.
class CLimitProperty : public com::StaticObject<com::ComObject<IObjectInfo>> {
public:
    explicit CLimitProperty(const EventLimit& limit);
    virtual ~CLimitProperty();

    const EventLimit& limit() const { return *limit_; }

    // IObjectInfo
    HRESULT query_Object(REFIID iid, void** out) override { return QueryInterface(iid, out); }
    HRESULT get_Caption(const char16_t** kind, const char16_t** text) override;
    HRESULT get_Properties(IUnknown** collection) override;

    // Shared with the value items, which may outlive a property view's walk.
    std::shared_ptr<EventLimit> limit_;
};

class CEventListEntry {
public:
    LONG flags_ = 0;
    com::ComPtr<IEvent> event_;
    com::ComPtr<IDate> date_;
    std::u16string text_;
    std::u16string tag_;

    // The entry of an event: its date, text and tag.
    static CEventListEntry of_Event(IEvent* event);
    // The entry of a date without an event.
    static CEventListEntry of_Date(IDate* date);
    // A date that is not null and not empty.
    bool is_Dated() const;
};

using EventIntervalTable = std::map<std::u16string, std::map<std::u16string, EventLimit, TagLess>, TagLess>;

// The dated events of one object sorted by their packed date; the tag map points to the last-dated event of
// each tag.
class CEventOrderList {
public:
    explicit CEventOrderList(IUnknown* object);
    CEventOrderList(const CEventOrderList&) = delete;
    CEventOrderList& operator=(const CEventOrderList&) = delete;

    // Appends the events of an IEventList or an IEnumEvents; false when the object is neither.
    bool add_Events(IUnknown* events);
    // Drops the undated entries, sorts by packed date and builds the tag map. Call once after adding.
    void order();
    // The entry of the tag; an empty entry (no event, no date) when the list has none.
    const CEventListEntry& entry_Of(std::u16string_view tag) const;

    LONG flags_ = 0;
    com::ComPtr<IUnknown> object_;
    std::map<std::u16string, CEventListEntry*, TagLess> byTag_;
    std::vector<CEventListEntry> entries_;
    const EventIntervalTable* intervals_ = nullptr;
};

// What one check collects: where its findings go, the object it validates and the severity bits found.
struct CCheckState {
    // Not owned; null reports nothing.
    IValidationResults* reporter = nullptr;
    // The validated object named with the events of a finding; may be null.
    IUnknown* subject = nullptr;
    LONG flags = 0;
};

class CEventRules : public com::StaticObject<com::ComObject<IObjectInfo>> {
public:
    CEventRules();
    virtual ~CEventRules();

    // IObjectInfo: caption 4191, the life-span and year-range limits as properties
    HRESULT query_Object(REFIID iid, void** out) override { return QueryInterface(iid, out); }
    HRESULT get_Caption(const char16_t** kind, const char16_t** text) override;
    HRESULT get_Properties(IUnknown** collection) override;

    // The interval of the pair; no bounds when the table has no row for it.
    const EventLimit& interval_Of(std::u16string_view first, std::u16string_view second) const;
    void set_Interval(std::u16string_view first, std::u16string_view second, const EventLimit& limit);

    // The rules; each returns the severities it reported (also ORed into the state).
    LONG check_EventOrder(CCheckState& state, const CEventListEntry& a, const CEventListEntry& b) const;
    LONG check_Interval(CCheckState& state, const CEventListEntry& first, const CEventListEntry& second,
                        const EventLimit& limit) const;
    LONG check_EventList(CCheckState& state, const CEventOrderList& list) const;
    LONG check_EventDate(CCheckState& state, const CEventListEntry& entry) const;
    LONG check_Partners(CCheckState& state, const CEventOrderList& first,
                        const CEventOrderList& second) const;
    // The object's own test (IValidate without a reporter) fails: 4439 with the object's text.
    LONG check_Object(CCheckState& state, IUnknown* object) const;

    // Completed years from the first entry's date to the second's; -1 when either has no year.
    static LONG years_Between(const CEventListEntry& first, const CEventListEntry& second);
    // The type's display name (else the event's text) and the date in parentheses.
    static std::u16string format_Entry(const CEventListEntry& entry);

    std::unique_ptr<CLimitProperty> lifeSpan_;
    std::unique_ptr<CLimitProperty> yearRange_;
    // For a tag A, the tags whose events may not be dated before A's event.
    std::map<std::u16string, std::set<std::u16string, TagLess>, TagLess> precedence_;
    EventIntervalTable intervals_;

private:
    void add_Precedence(const char16_t* before, const char16_t* after);
    void close_Precedence();
};
