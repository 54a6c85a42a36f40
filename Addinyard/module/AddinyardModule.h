// What the filter host library keeps for its life: the general services object and the DrawDib handle of
// the preview routine.
#pragma once

#include "platform/gdi/drawdib.h"

class IGeneral;

namespace addinyard {

// Taken once when first asked and kept for the library's life.
IGeneral& general();
// Opened once when first asked, closed when the library unloads.
HDRAWDIB drawdib();

}  // namespace addinyard
