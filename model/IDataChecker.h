// Plausibility checks of dates, events, persons and couples. Each check writes its findings into the
// caller's results, stores the severity bits found into *flags and answers S_OK (nothing) or S_FALSE.
#pragma once

#include "platform/com/unknown.h"

struct IDate;
struct IEvent;
struct IFamily;
struct IPerson;
struct IValidationResults;

struct IDataChecker : IUnknown {
    TAV_INTERFACE(IDataChecker, IUnknown, "BF41D236-8122-48DB-B0F2-EE7BAF473825")
    virtual HRESULT check_Date(IDate* date, LONG* flags, IValidationResults* results) = 0;
    virtual HRESULT check_Value(IUnknown* object, LONG* flags, IValidationResults* results) = 0;
    virtual HRESULT check_Family(IFamily* family, IUnknown* object, LONG* flags,
                                 IValidationResults* results) = 0;
    // The male partner is checked first.
    virtual HRESULT check_Couple(IPerson* a, IPerson* b, LONG* flags, IValidationResults* results) = 0;
    virtual HRESULT check_Item(IUnknown* object, LONG* flags, IValidationResults* results) = 0;
    virtual HRESULT check_Person(IPerson* person, LONG* flags, IValidationResults* results) = 0;
    virtual HRESULT check_PartnerPair(IPerson* first, IPerson* second, LONG* flags,
                                      IValidationResults* results) = 0;
    virtual HRESULT check_Event(IEvent* event, LONG* flags, IValidationResults* results) = 0;
    virtual HRESULT check_EventCollection(IUnknown* events, LONG* flags, IValidationResults* results) = 0;
    // Reports the first missing object.
    virtual HRESULT check_Triple(IUnknown* first, IUnknown* second, IUnknown* third, LONG* flags,
                                 IValidationResults* results) = 0;
    // The object's own test.
    virtual HRESULT check_ObjectState(IUnknown* object, LONG* flags, IValidationResults* results) = 0;
    // The object test on every object the source enumerates.
    virtual HRESULT check_AllObjects(IUnknown* source, LONG* flags, IValidationResults* results) = 0;
};

inline constexpr const IID& IID_IDataChecker = IDataChecker::tav_iid;
