// What the library keeps for its whole life: the DrawDib handle its images draw with, opened when the library
// loads and closed when it unloads.
#pragma once

#include "platform/gdi/drawdib.h"

namespace pixelon {

HDRAWDIB get_DrawDib();

}  // namespace pixelon
