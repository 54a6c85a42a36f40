// The device object a surface hands out, and the factory that makes one over a caller's device context.
#pragma once

#include "model/ICanvasDevice.h"

namespace TavGraph {

// A device over the surface with one reference; with `owns` its last release destroys the surface.
ICanvasDevice* new_CanvasDevice(ICanvas* canvas, bool owns);

// The factory the family tree's object factory makes for CLSID_CanvasDevice.
HRESULT create_DeviceFactory(REFIID iid, void** out);

}  // namespace TavGraph
