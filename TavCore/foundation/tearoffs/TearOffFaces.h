// Internal operation tables that model objects keep for their tear-offs: the tear-off made for a query
// forwards each call to the same position of the owner's table. They are not answered by QueryInterface.
#pragma once

#include "platform/com/unknown.h"
#include "platform/gdi/icon.h"
#include "platform/win/types.h"

// The six operations an edit-dialog tear-off forwards.
struct EditTableFace {
    virtual HRESULT set_Objects(IUnknown* object, IUnknown* other) = 0;
    virtual HRESULT get_Object(REFIID iid, void** object) = 0;
    virtual HRESULT is_Modified() = 0;
    virtual HRESULT validate() = 0;
    virtual HRESULT apply() = 0;
    virtual HRESULT reset() = 0;

protected:
    ~EditTableFace() = default;
};

// The four operations an ordered-list tear-off forwards.
struct OrderedListFace {
    virtual HRESULT move_Up(IUnknown* item) = 0;
    virtual HRESULT move_Down(IUnknown* item) = 0;
    virtual HRESULT move_Before(IUnknown* before, IUnknown* item) = 0;
    virtual HRESULT remove_Item(IUnknown* item) = 0;

protected:
    ~OrderedListFace() = default;
};

// The three operations an information tear-off (IObjectInfo) forwards.
struct InfoTableFace {
    virtual HRESULT query_Object(REFIID iid, void** out) = 0;
    virtual HRESULT get_Caption(const char16_t** kind, const char16_t** text) = 0;
    virtual HRESULT get_Properties(void** out) = 0;

protected:
    ~InfoTableFace() = default;
};

// The two operations an icon tear-off (IIconSource) forwards.
struct IconTableFace {
    virtual HRESULT get_Icon(HICON* icon) = 0;
    virtual HRESULT get_IconId(LONG* id) = 0;

protected:
    ~IconTableFace() = default;
};

// The operation a copy tear-off (ICopyTo) forwards.
struct CopyTableFace {
    virtual HRESULT copy_To(IUnknown* target) = 0;

protected:
    ~CopyTableFace() = default;
};
