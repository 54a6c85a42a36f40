// System metrics: what the installed system theme (platform/gdi/system_theme.h) answers, else the sizes a
// desktop of 96 dots per inch gives. Only the indices below are served; any other gives 0.
#pragma once

#include "platform/win/export.h"
#include "platform/win/types.h"

inline constexpr int SM_CXSCREEN = 0;
inline constexpr int SM_CYSCREEN = 1;
inline constexpr int SM_CXVSCROLL = 2;
inline constexpr int SM_CYHSCROLL = 3;
inline constexpr int SM_CXICON = 11;
inline constexpr int SM_CYICON = 12;
inline constexpr int SM_CXEDGE = 45;
inline constexpr int SM_CYEDGE = 46;
inline constexpr int SM_CXSMICON = 49;
inline constexpr int SM_CYSMICON = 50;
inline constexpr int SM_CXDRAG = 68;
inline constexpr int SM_CYDRAG = 69;

TAV_EXPORT int GetSystemMetrics(int index);
