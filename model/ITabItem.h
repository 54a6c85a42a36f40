// One tab of an event sheet: the event it shows and its page's event pane.
#pragma once

#include "platform/com/unknown.h"
#include "platform/win/types.h"

struct IEvent;

struct ITabItem : IUnknown {
    TAV_INTERFACE(ITabItem, IUnknown, "043812BF-FD82-4AF3-B1C0-476F7F52B272")
    virtual HRESULT get_Event(IEvent** out) = 0;
    // The page's set_Objects, then the tab is shown when activate is set.
    [[nodiscard]] virtual HRESULT put_Event(IUnknown* event, IUnknown* other, BOOL activate) = 0;
    virtual HRESULT Unadvise() = 0;

protected:
    virtual ~ITabItem() = default;

public:
    virtual HRESULT Advise() = 0;
    // The event of the pane inside the page.
    virtual HRESULT get_EventPane(IEvent** out) = 0;
};

inline constexpr const IID& IID_ITabItem = ITabItem::tav_iid;
