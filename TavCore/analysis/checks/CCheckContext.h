// Between the tree's checks and the rules: where findings go, which progress the work runs under, and the
// rule tables. Each check builds a state, runs one rule and returns the severity flags it collected.
#pragma once

#include <memory>

#include "TavCore/analysis/checks/CEventRules.h"
#include "model/IObjectInfo.h"
#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"
#include "platform/com/StaticObject.h"
#include "platform/win/types.h"

class CProgress;
struct IDate;
struct IEvent;
struct IFamily;
struct IItemCollection;
struct IPerson;
struct IValidationResults;

// Not reference counted: the context lives inside its owner or on the stack. Its IObjectInfo is the rule
// set's (caption and the editable limits).
class CCheckContext : public com::StaticObject<com::ComObject<IObjectInfo>> {
public:
    // Built with no reporter and the silent progress.
    CCheckContext();
    virtual ~CCheckContext();

    void init_Context(IUnknown* reporter);
    // Findings go to the reporter's IValidationResults; none reports nothing.
    void set_Reporter(IUnknown* reporter);
    // Not owned; null selects the built-in silent progress.
    void set_Progress(CProgress* progress);
    CProgress* get_Progress() const;
    void release_Context();

    // IObjectInfo
    HRESULT query_Object(REFIID iid, void** out) override { return QueryInterface(iid, out); }
    HRESULT get_Caption(const char16_t** kind, const char16_t** text) override;
    HRESULT get_Properties(IUnknown** collection) override;

    // The checks; each answers the severity flags it found (0 for nothing).
    // The date rule on an entry that has the date and no event.
    LONG check_Date(IDate* date);
    // The date rule on the event's entry.
    LONG check_EventValue(IEvent* event, IUnknown* subject);
    // Order and interval rules on the events of an IEventList or IEnumEvents.
    LONG check_Events(IUnknown* events);
    // The same on the object's events taken together with the other's (both event lists or owners).
    LONG check_EventsWith(IUnknown* object, IUnknown* other, IUnknown* subject);
    // Order and interval rules on the person's own events.
    LONG check_Person(IPerson* person);
    LONG check_Record(const CEventOrderList& record, IUnknown* subject);
    // The person's events together with the family's.
    LONG check_PersonInFamily(IPerson* person, IFamily* family);
    // check_PersonInFamily for each present partner of the family except skip.
    LONG check_Partners(IFamily* family, IPerson* skip = nullptr);
    // For each family: the person in it and its other partner in it.
    LONG check_Families(IPerson* person, IItemCollection* families);
    // The pair rules on two partners' events: sexes, and births against deaths and burials.
    LONG check_Compare(IPerson* first, IPerson* second, IUnknown* subject);
    // check_Person, then the person's families through check_Families.
    LONG check_PersonAll(IPerson* person);
    // The object's own test.
    LONG check_Object(IUnknown* object, IUnknown* subject);
    // The object test on every object of an IObjectCollection, until the progress is cancelled.
    LONG check_All(IUnknown* source);
    // Fetches and releases the family's partners; finds nothing.
    LONG check_Family(IFamily* family);

    com::ComPtr<IValidationResults> reporter_;
    // Not owned; a built-in empty report stands in when none is set.
    CProgress* progress_ = nullptr;
    std::unique_ptr<CEventRules> rules_;

private:
    CCheckState new_State(IUnknown* subject) const;
};

// The event checker the data checker owns is this context.
using CEventChecker = CCheckContext;
