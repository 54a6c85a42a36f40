// Icons as wx images: a module's icon resources ("icon-<id>-<size>.png") and the system's standard icons.
#pragma once

#include <wx/bmpbndl.h>

#include "platform/win/types.h"

// The system's standard icons (LoadIcon(nullptr, IDI_...)).
inline constexpr int IDI_APPLICATION = 32512;
inline constexpr int IDI_HAND = 32513;
inline constexpr int IDI_QUESTION = 32514;
inline constexpr int IDI_EXCLAMATION = 32515;
inline constexpr int IDI_ASTERISK = 32516;
inline constexpr int IDI_WINLOGO = 32517;
inline constexpr int IDI_SHIELD = 32518;
inline constexpr int IDI_WARNING = IDI_EXCLAMATION;
inline constexpr int IDI_ERROR = IDI_HAND;
inline constexpr int IDI_INFORMATION = IDI_ASTERISK;

namespace ui {

// The icon `id` of the module (null: the main program) whose default size is `size` pixels (0: the
// system's icon size); the larger variants of the resource serve higher resolutions, and a missing size
// is scaled from the next larger variant (else the largest). A null module with an IDI_* id gives the
// toolkit's standard icon. !IsOk() when there is no such icon or it cannot be decoded.
wxBitmapBundle LoadIcon(HMODULE module, int id, int size = 0);

}  // namespace ui
