// The GUI layer as the general library reaches it: loaded by name on first need, never linked.
#pragma once

#include "platform/ui/services.h"

namespace general {

// The layer's services when the layer can be loaded and a display is there; else null (headless).
TAV_EXPORT ui::IGuiServices* get_Gui();

}  // namespace general
