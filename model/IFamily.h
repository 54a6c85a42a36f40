// A family: husband, wife and the children they have together, sorted by person id. The family tree answers
// it as the root family whose children are all its persons. Persons passed in are resolved to the person
// objects behind them.
#pragma once

#include "model/IParentLink.h"
#include "platform/com/unknown.h"

struct IObjectCollection;
struct IPerson;

struct IFamily : IParentLink {
    TAV_INTERFACE(IFamily, IParentLink, "898B51F3-A094-4EBE-AE31-7409DEE575B1")
    virtual HRESULT has_Events() = 0;
    virtual HRESULT get_Partners(IPerson** husband, IPerson** wife) = 0;
    // The other partner of person; the husband for a null person.
    virtual HRESULT get_Partner(IPerson* person, IPerson** out) = 0;
    virtual HRESULT has_Children() = 0;
    virtual HRESULT get_Children(IObjectCollection** out) = 0;
    virtual HRESULT get_Events(IUnknown** out) = 0;
    virtual HRESULT get_Event(const char16_t* tag, IUnknown** out) = 0;
    // sex: 0 unknown, 1 male, 2 female.
    virtual HRESULT new_Child(LONG sex, IPerson** out) = 0;
    [[nodiscard]] virtual HRESULT add_Child(IPerson* person) = 0;
    [[nodiscard]] virtual HRESULT del_Child(IPerson* person) = 0;
    [[nodiscard]] virtual HRESULT replace_Partner(IPerson* oldPartner, IPerson* newPartner) = 0;
};

inline constexpr const IID& IID_IFamily = IFamily::tav_iid;
