// The plausibility rules on event dates: the date-ordered event list of one object, the rule set with its
// precedence graph and interval table, and the limits a user can edit in a property view.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "TavCore/events/TagLess.h"
#include "TavCore/model/IObjectInfo.h"
#include "platform/com/ComPtr.h"
#include "platform/win/types.h"

struct IDate;
struct IEvent;

// An interval bound that is not set.
inline constexpr LONG NO_BOUND = -1;

// A minimum and a maximum of completed years with the text id of its caption (-1 for none).
struct EventLimit {
    LONG minimum = NO_BOUND;
    LONG maximum = NO_BOUND;
    LONG caption = -1;
};

// A limit editable in a property view. Not reference counted: it lives in the rule set.
class CLimitProperty : public IObjectInfo {
public:
    explicit CLimitProperty(const EventLimit& limit);
    virtual ~CLimitProperty();

    EventLimit limit_;
};

class CEventListEntry {
public:
    LONG flags_ = 0;
    com::ComPtr<IEvent> event_;
    com::ComPtr<IDate> date_;
    std::u16string text_;
    std::u16string tag_;
};

using EventIntervalTable = std::map<std::u16string, std::map<std::u16string, EventLimit, TagLess>, TagLess>;

// The dated events of one object sorted by their packed date; the tag map points to the last-dated event of
// each tag.
class CEventOrderList {
public:
    LONG flags_ = 0;
    com::ComPtr<IUnknown> object_;
    std::map<std::u16string, CEventListEntry*, TagLess> byTag_;
    std::vector<CEventListEntry> entries_;
    const EventIntervalTable* intervals_ = nullptr;
};

class CEventRules : public IObjectInfo {
public:
    CEventRules();
    virtual ~CEventRules();

    std::unique_ptr<CLimitProperty> lifeSpan_;
    std::unique_ptr<CLimitProperty> yearRange_;
    // For a tag A, the tags whose events may not be dated before A's event.
    std::map<std::u16string, std::set<std::u16string, TagLess>, TagLess> precedence_;
    EventIntervalTable intervals_;
};
