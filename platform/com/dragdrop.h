// OLE drag and drop inside the process: the drop-target face, and the registry of windows that accept drops.
// Registration records the target per window and tells the GUI layer, which joins the window to the toolkit's
// drop events.
#pragma once

#include "platform/com/dataobject.h"
#include "platform/com/unknown.h"
#include "platform/gdi/gdi_types.h"

inline constexpr DWORD DROPEFFECT_NONE = 0;
inline constexpr DWORD DROPEFFECT_COPY = 1;
inline constexpr DWORD DROPEFFECT_MOVE = 2;
inline constexpr DWORD DROPEFFECT_LINK = 4;

inline constexpr HRESULT DRAGDROP_E_NOTREGISTERED = static_cast<HRESULT>(0x80040100L);
inline constexpr HRESULT DRAGDROP_E_ALREADYREGISTERED = static_cast<HRESULT>(0x80040101L);
inline constexpr HRESULT DRAGDROP_E_INVALIDHWND = static_cast<HRESULT>(0x80040102L);
inline constexpr HRESULT DRAGDROP_S_DROP = static_cast<HRESULT>(0x00040100L);
inline constexpr HRESULT DRAGDROP_S_CANCEL = static_cast<HRESULT>(0x00040101L);
inline constexpr HRESULT DRAGDROP_S_USEDEFAULTCURSORS = static_cast<HRESULT>(0x00040102L);

struct IDropTarget : IUnknown {
    TAV_INTERFACE(IDropTarget, IUnknown, "00000122-0000-0000-C000-000000000046")
    virtual HRESULT DragEnter(IDataObject* data, DWORD keys, POINTL point, DWORD* effect) = 0;
    virtual HRESULT DragOver(DWORD keys, POINTL point, DWORD* effect) = 0;
    virtual HRESULT DragLeave() = 0;
    virtual HRESULT Drop(IDataObject* data, DWORD keys, POINTL point, DWORD* effect) = 0;
};

struct IDropSource : IUnknown {
    TAV_INTERFACE(IDropSource, IUnknown, "00000121-0000-0000-C000-000000000046")
    virtual HRESULT QueryContinueDrag(BOOL escape, DWORD keys) = 0;
    virtual HRESULT GiveFeedback(DWORD effect) = 0;
};

// Keeps the target (one reference) for the window; a window takes one target at a time.
HRESULT RegisterDragDrop(HWND window, IDropTarget* target);
// Drops the window's target.
HRESULT RevokeDragDrop(HWND window);
// Called on the registering thread after each registration or revocation, outside the registry's lock; the
// GUI layer installs it when the toolkit starts. Null removes it.
using DropRegistrationHook = void (*)(HWND window);
void set_DropRegistrationHook(DropRegistrationHook hook);
// The target registered for the window, with a reference; null when none.
HRESULT GetDropTarget(HWND window, IDropTarget** out);
// Runs a drag to its end: DRAGDROP_S_DROP with the effect the drop target answered (within `allowed`), or
// DRAGDROP_S_CANCEL with none. The GUI layer runs it on the toolkit's drag source; without the toolkit every
// drag ends at once as cancelled.
HRESULT DoDragDrop(IDataObject* data, IDropSource* source, DWORD allowed, DWORD* effect);
// Runs the drags; the GUI layer installs it when the toolkit starts. Null removes it.
using DragSourceHook = HRESULT (*)(IDataObject* data, IDropSource* source, DWORD allowed, DWORD* effect);
void set_DragSourceHook(DragSourceHook hook);
