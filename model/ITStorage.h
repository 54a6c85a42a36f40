// The storage component of compiled help files: it opens a help file as a structured storage. The system has
// no such component of its own; a registered class of this id answers it.
#pragma once

#include "platform/com/stream.h"
#include "platform/com/unknown.h"
#include "platform/win/types.h"

struct ITStorage : IUnknown {
    TAV_INTERFACE(ITStorage, IUnknown, "88CC31DE-27AB-11D0-9DF9-00A0C922E6EC")
    // Opens the file with the storage mode flags.
    [[nodiscard]] virtual HRESULT open_Storage(const char16_t* path, IStorage* priority, DWORD mode,
                                               SNB exclude, DWORD reserved, IStorage** out) = 0;
};

inline constexpr const IID& IID_ITStorage = ITStorage::tav_iid;
// The class of the storage component.
inline constexpr GUID CLSID_ITStorage = {
    0x5D02926A, 0x212E, 0x11D0, {0x9D, 0xF9, 0x00, 0xA0, 0xC9, 0x22, 0xE6, 0xEC}};
