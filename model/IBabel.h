// The language object of the process: translated texts by number, and the translation of windows and menus
// whose German resource texts carry message numbers (control ids, menu command ids, "0x300e" popups).
#pragma once

#include "platform/com/unknown.h"
#include "platform/win/types.h"

struct IBabel : IUnknown {
    TAV_INTERFACE(IBabel, IUnknown, "6FD53D58-3DBE-4B29-8116-631DDB744A0C")
    // The text of the message in the current language; never null ("" when there is none). It stays valid
    // until the language is switched.
    virtual LPCWSTR get_Text(UINT id) = 0;
    // The message with its %1-style inserts filled from pointer-sized values (texts unless the message says
    // "!d!" or the like). Valid until a few more formatted texts were made on this thread.
    virtual LPCWSTR format_Text(UINT id, const DWORD_PTR* inserts) = 0;
    // Static and button controls of the window and its descendants take the text of their control id.
    virtual HRESULT translate_Window(HWND window) = 0;
    // Items take the text of their command id, popups of the number their text names ("0x300e"); a menu
    // translated recently answers S_FALSE and stays as it is.
    virtual HRESULT translate_Menu(HMENU menu) = 0;
    // Switches to the language index (0 German, 1 English, 2 French, 3 Danish, 4 Swedish) and stores it;
    // false for an index outside 0-4 or when the language's texts cannot be loaded.
    virtual bool set_Language(int index) = 0;
    virtual int get_Language() = 0;
    // The two translations as yes/no answers (a menu answering S_FALSE counts as translated).
    virtual bool translate_Dialog(HWND window) = 0;
    virtual bool translate_Popup(HMENU menu) = 0;
};

inline constexpr const IID& IID_IBabel = IBabel::tav_iid;

// TavBabel's factory: the one language object of the process with a reference for the caller.
using CreateBabelProc = HRESULT (*)(IBabel** out);
