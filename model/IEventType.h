// An event type: a GEDCOM tag with a short label, a long label and a description.
#pragma once

#include "platform/com/unknown.h"

struct IEventTypeMap;

struct IEventType : IUnknown {
    TAV_INTERFACE(IEventType, IUnknown, "13F360A7-70DF-41AE-BD35-72389C3B6C5A")
    virtual HRESULT get_DisplayText(const char16_t** text) = 0;
    virtual HRESULT get_Caption(const char16_t** text) = 0;
    // Each out may be null.
    virtual HRESULT get_Definition(const char16_t** tag, const char16_t** shortLabel,
                                   const char16_t** longLabel, const char16_t** description) = 0;
    [[nodiscard]] virtual HRESULT put_Definition(const char16_t* tag, const char16_t* shortLabel,
                                                 const char16_t* longLabel, const char16_t* description) = 0;
    // S_OK for a built-in type.
    virtual HRESULT is_Standard() = 0;
    virtual HRESULT is_PersonType() = 0;
    virtual HRESULT is_Known() = 0;
    virtual HRESULT get_Map(IEventTypeMap** out) = 0;
};

inline constexpr const IID& IID_IEventType = IEventType::tav_iid;
