// The services every dialog of the library offers to the objects working for it: translating the dialog,
// popup menus owned by the dialog, its window and its context object. A plain table (no reference counting)
// embedded in each dialog; slots 0-3 are the same for all, 4 and 5 each dialog class supplies.
#pragma once

#include "platform/com/unknown.h"
#include "platform/ui/menus/Menus.h"
#include "platform/win/types.h"

struct IDialogServices {
    // Sets the caption to the text of `captionId` (not for 0) and translates the controls.
    virtual HRESULT translate_Dialog(int captionId) = 0;
    // The first popup of the menu resource at the screen point, owned by the dialog; E_FAIL for no menu.
    virtual HRESULT track_MenuResource(UINT menuId, const POINT* at) = 0;
    // The first popup of a loaded menu; E_FAIL for no menu.
    virtual HRESULT track_ContextMenu(HMENU menu, const POINT* at) = 0;
    // The first popup of a menu of the menu kit, its labels prepared from the texts first; E_FAIL for no
    // menu, S_OK without a first popup (nothing shown).
    virtual HRESULT track_OwnerDrawMenu(HMENU menu, const POINT* at) = 0;
    virtual HRESULT get_Window(HWND* out) = 0;
    // The context object with a reference, or null; S_OK.
    virtual HRESULT get_Context(IUnknown** out) = 0;

protected:
    ~IDialogServices() = default;
};

// Slots 0-3 over the dialog's get_Window; the menus' commands go to that window.
class CDialogServices : public IDialogServices {
public:
    HRESULT translate_Dialog(int captionId) override;
    HRESULT track_MenuResource(UINT menuId, const POINT* at) override;
    HRESULT track_ContextMenu(HMENU menu, const POINT* at) override;
    HRESULT track_OwnerDrawMenu(HMENU menu, const POINT* at) override;

protected:
    ~CDialogServices() = default;
    // The module whose menu resources track_MenuResource loads.
    virtual HMODULE menu_Module();
};

// Sets the window's text to the translated text of `captionId` when it is not 0, then lets the language
// object translate the window's controls. True when that succeeded.
bool translate_Dialog(int captionId, HWND window);
