// The operations every event answers, shared by IEvent and IEvent2 in the same places. It has no identity
// of its own: an event answers it under IEvent, a death event also under IEvent2.
#pragma once

#include "platform/com/unknown.h"

struct IDate;
struct IEventType;
struct IFeature;
struct IFeatureList;
struct IImageManager;
struct INote;
struct ISourceable;

struct IEventBase : IUnknown {
    // S_OK when the event took place while nothing about it is recorded.
    virtual HRESULT is_Unknown() = 0;
    // S_OK or S_FALSE.
    virtual HRESULT has_Image() = 0;
    // S_OK or S_FALSE.
    virtual HRESULT has_Note() = 0;
    // The event's line, in the text ring.
    virtual HRESULT get_Text(const char16_t** text) = 0;
    virtual HRESULT get_Type(IEventType** out) = 0;
    // The tag of the event's kind.
    virtual HRESULT get_Type(const char16_t** tag) = 0;
    virtual HRESULT get_Date(IDate** out) = 0;
    // Fills only the out values given.
    virtual HRESULT get_Place(IFeature** place, IFeatureList** places) = 0;
    virtual HRESULT get_Images(IImageManager** out) = 0;
    virtual HRESULT get_Note(INote** out) = 0;
    virtual HRESULT get_Sources(ISourceable** out) = 0;
    // E_FAIL for kinds without a cause.
    virtual HRESULT get_Cause(IFeature** cause, IFeatureList** causes) = 0;
    [[nodiscard]] virtual HRESULT set_Cause(const char16_t* text) = 0;
    [[nodiscard]] virtual HRESULT set_Place(const char16_t* text) = 0;

protected:
    ~IEventBase() = default;
};
