// System colours of a plain light desktop theme. Only the indices below are served; any other gives 0 and a
// null brush.
#pragma once

#include "platform/gdi/gdi_types.h"
#include "platform/win/export.h"

inline constexpr int COLOR_WINDOW = 5;
inline constexpr int COLOR_WINDOWTEXT = 8;
inline constexpr int COLOR_3DLIGHT = 22;

TAV_EXPORT DWORD GetSysColor(int index);
// A shared brush of the system colour; callers do not delete it.
TAV_EXPORT HBRUSH GetSysColorBrush(int index);
