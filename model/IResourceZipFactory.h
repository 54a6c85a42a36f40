// Opens ZIP archives stored among a module's resources.
#pragma once

#include "platform/com/unknown.h"
#include "platform/win/types.h"

struct IResourceZip;

struct IResourceZipFactory : IUnknown {
    TAV_INTERFACE(IResourceZipFactory, IUnknown, "005D5AB5-0392-41EF-A8EC-71FC12611CF7")
    // name is a resource name or an integer id; the archive unpacks at once.
    [[nodiscard]] virtual HRESULT open_Archive(const char16_t* name, const char16_t* folder,
                                               IResourceZip** archive) = 0;
};

inline constexpr const IID& IID_IResourceZipFactory = IResourceZipFactory::tav_iid;
