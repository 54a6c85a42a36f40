// Target device descriptions: the driver, device and port names and the settings of a print device in one
// block of task memory, as printable objects receive them.
//
//     bytes 0-3 the block's size, 4-5 6-7 8-9 the offsets of the driver, device and port names, 10-11 the
//     offset of the device mode (0: none), 12-15 unused, from 16 the three names (UTF-16 with their
//     terminators) and the device mode.
#pragma once

#include <memory>
#include <optional>

#include "platform/com/memory.h"
#include "platform/com/picture.h"
#include "platform/gdi/print.h"

struct CTaskMemFree {
    void operator()(void* block) const { CoTaskMemFree(block); }
};
using TargetDevicePtr = std::unique_ptr<DVTARGETDEVICE, CTaskMemFree>;

// The description of a device; null when it cannot be made (out of memory, names too long for the offsets).
TargetDevicePtr make_TargetDevice(const DeviceNames& names, const DeviceMode& mode);

// The names and the device mode (none when the description carries none) of a description whose parts all lie
// within its stated size; false for any other block.
bool read_TargetDevice(const DVTARGETDEVICE& device, DeviceNames& names, std::optional<DeviceMode>& mode);
