// The translation of windows and menus needs the GUI layer, so it lives in a library of its own
// (TavBabelWindowsU.so), loaded when the first window or menu is translated: looking texts up loads no
// toolkit.
#pragma once

#include "TavBabel/Translation.h"
#include "platform/win/export.h"

namespace babel {

struct WindowTranslation {
    void (*controls)(HWND window, const TextSource& text);
    bool (*is_Menu)(HMENU menu);
    void (*menu_Items)(HMENU menu, const TextSource& text);
};

// The library's table, loaded on the first call; null when the library cannot be loaded.
const WindowTranslation* window_Translation();

}  // namespace babel

// The table of the loaded library.
extern "C" TAV_EXPORT const babel::WindowTranslation* TavBabelWindowTranslation();
