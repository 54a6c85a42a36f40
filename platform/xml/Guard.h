// How failures travel inside the layer: see platform/com/guard.h.
#pragma once

#include "platform/com/guard.h"

namespace xml {

using com::check;
using com::guard;

}  // namespace xml
