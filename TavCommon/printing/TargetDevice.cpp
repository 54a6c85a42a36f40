/*
 * Packs a printer's names and settings into one self-contained block of task memory and unpacks
 * such a block again. Making computes all offsets first, then allocates once and fills; reading
 * trusts no offset until it is checked against the size the block states. That size must itself be
 * true, since nothing here can verify it.
 */
#include "TavCommon/printing/TargetDevice.h"

#include <cstddef>
#include <cstring>
#include <limits>

namespace {

constexpr std::size_t kNamesStart = 16;

// The terminated UTF-16 text at an offset of the block, read unit by unit (the block need not be aligned).
bool read_Name(const BYTE* block, std::size_t size, std::size_t offset, std::u16string& name) {
    // An offset inside the 16-byte header, including 0, names no text.
    if (offset < kNamesStart) return false;
    name.clear();
    for (std::size_t at = offset; at + sizeof(char16_t) <= size; at += sizeof(char16_t)) {
        char16_t unit;
        std::memcpy(&unit, block + at, sizeof unit);
        if (unit == 0) return true;
        name.push_back(unit);
    }
    // The block ended before a terminator was found.
    return false;
}

}  // namespace

TargetDevicePtr make_TargetDevice(const DeviceNames& names, const DeviceMode& mode) {
    const std::u16string* parts[] = {&names.driver, &names.device, &names.port};
    std::size_t size = kNamesStart;
    for (const auto* part : parts)
        size += (part->size() + 1) * sizeof(char16_t);
    // Names of 3, 5 and 4 characters take (4 + 6 + 5) * 2 = 30 bytes, which puts the mode at 16 +
    // 30 = 46.
    const std::size_t modeOffset = size;
    size += mode.dmSize + mode.dmDriverExtra;
    // The mode has the largest offset, so if it fits a WORD the name offsets fit too. A smaller
    // dmSize would reserve less room than the final copy of a whole DeviceMode writes.
    if (modeOffset > std::numeric_limits<WORD>::max() || mode.dmSize < sizeof(DeviceMode)) return nullptr;
    TargetDevicePtr device(static_cast<DVTARGETDEVICE*>(CoTaskMemAlloc(size)));
    if (!device) return nullptr;
    auto* block = reinterpret_cast<BYTE*>(device.get());
    // The zeros also serve as the terminators of the names, which are copied without them.
    std::memset(block, 0, size);
    device->tdSize = static_cast<DWORD>(size);
    WORD* offsets[] = {&device->tdDriverNameOffset, &device->tdDeviceNameOffset, &device->tdPortNameOffset};
    std::size_t at = kNamesStart;
    for (std::size_t i = 0; i < 3; ++i) {
        *offsets[i] = static_cast<WORD>(at);
        std::memcpy(block + at, parts[i]->data(), parts[i]->size() * sizeof(char16_t));
        at += (parts[i]->size() + 1) * sizeof(char16_t);
    }
    device->tdExtDevmodeOffset = static_cast<WORD>(modeOffset);
    // The record itself; any driver extra stays zero.
    std::memcpy(block + modeOffset, &mode, sizeof(DeviceMode));
    return device;
}

bool read_TargetDevice(const DVTARGETDEVICE& device, DeviceNames& names, std::optional<DeviceMode>& mode) {
    const auto* block = reinterpret_cast<const BYTE*>(&device);
    const std::size_t size = device.tdSize;
    if (size < kNamesStart) return false;
    if (!read_Name(block, size, device.tdDriverNameOffset, names.driver) ||
        !read_Name(block, size, device.tdDeviceNameOffset, names.device) ||
        !read_Name(block, size, device.tdPortNameOffset, names.port))
        return false;
    mode.reset();
    if (device.tdExtDevmodeOffset == 0) return true;
    const std::size_t offset = device.tdExtDevmodeOffset;
    if (offset < kNamesStart || offset + sizeof(DeviceMode) > size) return false;
    DeviceMode read;
    std::memcpy(&read, block + offset, sizeof read);
    // The first check covered only the fixed record; this one also requires the driver extra it
    // announces to lie within the block. The caller's mode stays empty on failure.
    if (read.dmSize != sizeof(DeviceMode) || offset + read.dmSize + read.dmDriverExtra > size) return false;
    mode = read;
    return true;
}
