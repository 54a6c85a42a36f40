// The small modal dialogs that put an embeddable page into a hosting control between OK and Cancel: the font
// face of a chart configuration, the box layout, the person information and the person or family data.
#pragma once

#include "platform/com/unknown.h"
#include "platform/win/types.h"

// Each opens its dialog over the parent with (object, other object, context).
// The text font face (id 0) of the object's or the other object's IGraphConfig: S_OK after OK, else E_FAIL.
HRESULT show_FontDialog(IUnknown* object, IUnknown* other, IUnknown* context, HWND parent);
// The box picture layout page on the objects: S_OK after OK, S_FALSE otherwise.
HRESULT show_BoxLayout(IUnknown* object, IUnknown* other, IUnknown* context, HWND parent);
// The information page on the person of the object, else of the other object: E_INVALIDARG without one;
// S_OK after OK, else E_FAIL.
HRESULT show_PersonInfo(IUnknown* object, IUnknown* other, IUnknown* context, HWND parent);
// The person data page (kind 27) or the family data page (kind 28) on the objects: S_OK after OK, else
// E_FAIL.
HRESULT show_PersonDataDialog(IUnknown* object, IUnknown* other, IUnknown* context, HWND parent);
HRESULT show_PersonDataDialog2(IUnknown* object, IUnknown* other, IUnknown* context, HWND parent);
