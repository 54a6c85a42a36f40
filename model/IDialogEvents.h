// The events every edit dialog fires through its connection point: a person dropped on it and an object
// selected in it; the other four belong to the dialogs that fire them.
//
// A person list fires them in this order of slots, with its IPersonManager as the list:
//   OnDialogEvent(list)                        filled
//   OnPersonDropped(data)                      something dropped on it
//   OnDialogNotify(person, list)               a person dragged out and moved
//   OnDialogChange(person, list)               a person selected
//   OnObjectSelected(person)                   a person activated (double click)
//   OnDialogMessage(person, x, y, list)        a context menu asked for at a screen point
// where a list travels as a LONG_PTR it is the IUnknown pointer, not counted.
#pragma once

#include "platform/com/dataobject.h"
#include "platform/com/unknown.h"
#include "platform/win/types.h"

struct IDialogEvents : IUnknown {
    TAV_INTERFACE(IDialogEvents, IUnknown, "A35FB802-933A-406A-9052-9AA3551E1977")
    virtual HRESULT OnDialogEvent(IUnknown* source) = 0;
    virtual HRESULT OnPersonDropped(IDataObject* data) = 0;
    virtual HRESULT OnDialogNotify(IUnknown* source, LONG_PTR arg) = 0;
    virtual HRESULT OnDialogChange(IUnknown* source, LONG_PTR arg) = 0;
    virtual HRESULT OnObjectSelected(IUnknown* object) = 0;
    virtual HRESULT OnDialogMessage(IUnknown* source, LONG_PTR first, LONG_PTR second, LONG_PTR third) = 0;
};

inline constexpr const IID& IID_IDialogEvents = IDialogEvents::tav_iid;
