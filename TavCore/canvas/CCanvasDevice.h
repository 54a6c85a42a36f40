// The device object a surface hands out, and the factory that makes one over a caller's device context.
#pragma once

#include "model/ICanvasDevice.h"

namespace TavGraph {

// What sets the device of a kind of surface apart: its class name and id, and the styled texts it makes.
struct CanvasDeviceKind {
    const char16_t* name;
    const GUID* classId;
    IStyledText* (*new_Text)();
};

// A device over the surface with one reference; with `owns` its last release destroys the surface.
ICanvasDevice* new_CanvasDevice(ICanvas* canvas, bool owns);
ICanvasDevice* new_CanvasDevice(ICanvas* canvas, bool owns, const CanvasDeviceKind& kind);

// The factory the family tree's object factory makes for CLSID_CanvasDevice.
HRESULT create_DeviceFactory(REFIID iid, void** out);

}  // namespace TavGraph
