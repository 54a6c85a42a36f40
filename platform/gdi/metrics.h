// System metrics: the sizes a desktop of 96 dots per inch gives. Only the indices below are served; any other
// gives 0.
#pragma once

#include "platform/win/export.h"
#include "platform/win/types.h"

inline constexpr int SM_CXICON = 11;
inline constexpr int SM_CYICON = 12;
inline constexpr int SM_CXSMICON = 49;
inline constexpr int SM_CYSMICON = 50;

TAV_EXPORT int GetSystemMetrics(int index);
