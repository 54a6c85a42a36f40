// A view of the events of a person or family (tabs or a table): it turns to the event of a type.
#pragma once

#include "platform/com/unknown.h"
#include "platform/win/types.h"

struct IEvent;
struct IEventType;

struct IEventView : IUnknown {
    TAV_INTERFACE(IEventView, IUnknown, "C5F94282-D933-4368-A9A2-F3087F1D4A6E")
    // Shows the first event whose type has the GEDCOM tag (any case).
    virtual HRESULT select_Tab(const char16_t* tag) = 0;
    // Grows or shrinks the view to that many places.
    [[nodiscard]] virtual HRESULT set_Count(int count) = 0;
    virtual HRESULT get_Sheet(void** out) = 0;
    // Puts the event into the place at index; the result of the place's set_Objects.
    [[nodiscard]] virtual HRESULT set_Event(int index, IUnknown* event, IUnknown* other) = 0;
    // Turns to the place of the event's type, else puts it into the last place.
    virtual HRESULT show_Event(IUnknown* event, IUnknown* other, BOOL activate) = 0;
    virtual HRESULT assign_Event(int index, IUnknown* event, IUnknown* other, BOOL activate) = 0;
    [[nodiscard]] virtual HRESULT remove_All() = 0;

protected:
    virtual ~IEventView() = default;

public:
    virtual HRESULT find_Event(IEventType* type, IEvent** out) = 0;
    virtual HRESULT get_Tree(IUnknown** out) = 0;
    virtual HRESULT create_Object(REFIID iid, IUnknown** out) = 0;
};

inline constexpr const IID& IID_IEventView = IEventView::tav_iid;
