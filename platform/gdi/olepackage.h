// Embedded documents. No program here serves documents as OLE objects, so every file embeds the way a file
// without a server does: as a package object that shows the file's icon with the file's name under it.
#pragma once

#include "platform/com/dataobject.h"
#include "platform/com/unknown.h"
#include "platform/gdi/gdi_types.h"
#include "platform/win/export.h"

// Aspects an object is drawn and measured in (the content aspect is the data object's).
inline constexpr DWORD DVASPECT_ICON = 4;

// How a new object keeps its presentation.
inline constexpr DWORD OLERENDER_NONE = 0;
inline constexpr DWORD OLERENDER_DRAW = 1;

inline constexpr HRESULT DV_E_DVASPECT = static_cast<HRESULT>(0x8004006Bu);

// The embedded object: its size.
struct IOleObject : IUnknown {
    TAV_INTERFACE(IOleObject, IUnknown, "00000112-0000-0000-C000-000000000046")
    // The size in HIMETRIC (0.01 mm) of the aspect.
    virtual HRESULT GetExtent(DWORD aspect, SIZEL* size) = 0;
};
inline constexpr const IID& IID_IOleObject = IOleObject::tav_iid;

// The embedded object's drawing.
struct IViewObject : IUnknown {
    TAV_INTERFACE(IViewObject, IUnknown, "0000010D-0000-0000-C000-000000000046")
    virtual HRESULT Draw(DWORD aspect, HDC dc, const RECTL* bounds) = 0;
};
inline constexpr const IID& IID_IViewObject = IViewObject::tav_iid;

// Embeds a file and answers the interface iid of the new object. clsid is CLSID_NULL (the class follows the
// file); any other class has no server here: REGDB_E_CLASSNOTREG. STG_E_FILENOTFOUND when the path names no
// file, E_INVALIDARG for a render option other than OLERENDER_NONE and OLERENDER_DRAW.
TAV_EXPORT HRESULT OleCreateFromFile(REFCLSID clsid, LPCWSTR file, REFIID iid, DWORD render, void** out);
// Sizes between HIMETRIC and the screen's pixels, at the screen's pixels per inch.
TAV_EXPORT SIZE himetric_ToScreen(SIZE himetric);
TAV_EXPORT SIZE screen_ToHimetric(SIZE pixels);
// Draws an object's aspect into the rectangle through its IViewObject.
TAV_EXPORT HRESULT OleDraw(IUnknown* object, DWORD aspect, HDC dc, const RECT* bounds);
