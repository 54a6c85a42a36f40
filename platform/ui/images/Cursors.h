// Cursors as wx cursors: a module's cursor resources ("cursor-<id>.png") and the system's standard cursors.
#pragma once

#include <wx/cursor.h>

#include "platform/win/types.h"

// The system's standard cursors (LoadCursor(nullptr, IDC_...)).
inline constexpr int IDC_ARROW = 32512;
inline constexpr int IDC_IBEAM = 32513;
inline constexpr int IDC_WAIT = 32514;
inline constexpr int IDC_CROSS = 32515;
inline constexpr int IDC_UPARROW = 32516;
inline constexpr int IDC_SIZENWSE = 32642;
inline constexpr int IDC_SIZENESW = 32643;
inline constexpr int IDC_SIZEWE = 32644;
inline constexpr int IDC_SIZENS = 32645;
inline constexpr int IDC_SIZEALL = 32646;
inline constexpr int IDC_NO = 32648;
inline constexpr int IDC_HAND = 32649;
inline constexpr int IDC_APPSTARTING = 32650;
inline constexpr int IDC_HELP = 32651;

namespace ui {

// The cursor `id` of the module (null: the main program); its point is the image's top left pixel. A null
// module with an IDC_* id gives the toolkit's stock cursor. !IsOk() when there is no such cursor or it
// cannot be decoded.
wxCursor LoadCursor(HMODULE module, int id);

}  // namespace ui
